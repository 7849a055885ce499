/*
 * Checks that a property list value survives encoding to XML and to binary, and that bad input in
 * either direction is reported by a PropertyListError with a particular code. One sample value
 * goes through both encoders, and parse is handed either form with no hint of which it is. The
 * other tests compare values of different kinds, read XML written by hand, and loop over bad
 * inputs that must throw.
 */
#include <gtest/gtest.h>

#include "Platform/Core/PropertyList/PropertyListSerialization.hpp"

namespace platform {
namespace {

using Value = PropertyListValue;

Value sample() {
    using namespace std::chrono;
    // Includes values that are easy to lose in a round trip: an integer beyond 32 bits (2 to the
    // 40th), a real with no fraction, a zero byte in data, and empty containers and text.
    return Value(Value::Dictionary{
        {"text", "caf\u00e9"},
        {"integer", -42},
        {"big", std::int64_t{1} << 40},
        {"real", 2.5},
        {"wholeReal", 3.0},
        {"yes", true},
        {"no", false},
        {"date", Value::Date(seconds(978'307'200 + 86'400))},
        {"data", Value::Data{0x00, 0xff, 0x10}},
        {"list", Value::Array{1, "two", Value::Array{}}},
        {"nested", Value::Dictionary{{"empty", Value::Dictionary{}}, {"emptyText", ""}}},
    });
}

TEST(PropertyListValueTest, KindsStayDistinct) {
    // Equality has to tell kinds apart for the round-trip tests to mean anything: if 3.0 came back
    // as the integer 3, only this distinction would expose it.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value(0), Value(false));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_NE(Value(Value::Data{'a'}), Value("a"));
    EXPECT_TRUE(Value("x").is<Value::Text>());  // a literal is text, never a boolean
}

TEST(PropertyListSerializationTest, XmlAndBinaryRoundTripEveryKind) {
    const Value original = sample();
    const std::string xml = PropertyListSerialization::xmlData(original);
    EXPECT_NE(xml.find("<?xml version=\"1.0\""), std::string::npos);
    EXPECT_NE(xml.find("<plist version=\"1.0\">"), std::string::npos);
    EXPECT_EQ(PropertyListSerialization::parse(xml), original);

    const std::string binary = PropertyListSerialization::binaryData(original);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(binary.rfind("bplist00", 0), 0u);
    EXPECT_EQ(PropertyListSerialization::parse(binary), original);
}

TEST(PropertyListSerializationTest, ParsesHandWrittenXml) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>Label</key><string>org.example.agent</string>
  <key>RunAtLoad</key><true/>
  <key>Interval</key><integer>300</integer>
  <key>Ratio</key><real>0.5</real>
  <key>Args</key><array><string>/bin/true</string></array>
</dict></plist>)";
    const Value parsed = PropertyListSerialization::parse(xml);
    const auto* dictionary = parsed.get<Value::Dictionary>();
    // Ends the test on null, because the lookups below dereference the pointer.
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->at("Label"), Value("org.example.agent"));
    EXPECT_EQ(dictionary->at("RunAtLoad"), Value(true));
    EXPECT_EQ(dictionary->at("Interval"), Value(300));
    EXPECT_EQ(dictionary->at("Ratio"), Value(0.5));
    EXPECT_EQ(dictionary->at("Args"), Value(Value::Array{"/bin/true"}));
}

TEST(PropertyListSerializationTest, RejectsWhatIsNotAPropertyList) {
    // Covers empty input, plain text, XML cut off before its closing tags, and a binary header
    // with a meaningless body.
    for (const std::string& bad : {std::string(), std::string("just some text\n"), std::string("<plist><dict>"),
                                  std::string("bplist00garbage")}) {
        try {
            PropertyListSerialization::parse(bad);
            // Reached only when parse returns normally; the failure is not fatal, so the remaining
            // inputs still run.
            ADD_FAILURE() << "parsed: " << bad;
        } catch (const PropertyListError& error) {
            EXPECT_EQ(error.code(), PropertyListErrorCode::invalidData);
        }
    }
}

TEST(PropertyListSerializationTest, RefusesTextsThatCouldNotBeReadBack) {
    // The explicit length 3 keeps the embedded NUL, where a bare literal would end at "a". The
    // other bytes are invalid UTF-8: 0xff never occurs in it, 0xc3 lacks its continuation byte,
    // and ed a0 80 encodes a surrogate. The last two cases sit in a dictionary key and behind a
    // valid array element, so checking only top-level text would not be enough.
    const std::vector<Value> bad{
        Value(std::string("a\0b", 3)),
        Value(std::string("\xff\xfe")),
        Value(Value::Dictionary{{std::string("\xc3"), 1}}),
        Value(Value::Array{Value(std::string("ok")), Value(std::string("\xed\xa0\x80"))}),
    };
    for (const auto& value : bad) {
        try {
            PropertyListSerialization::xmlData(value);
            ADD_FAILURE() << "encoded a bad text";
        } catch (const PropertyListError& error) {
            EXPECT_EQ(error.code(), PropertyListErrorCode::unsupportedValue);
        }
    }
}

}  // namespace
}  // namespace platform
