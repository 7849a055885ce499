/*
 * Checks how C++ values become JSON and are read back, through coding::encodeValue and
 * coding::decodeValue. Two enumerations with raw-value tables and two records, one nested in the
 * other, serve as subjects; their to_json and from_json functions show the required, optional and
 * defaulted kinds of key. The tests go from single numbers and raw values to records, then to
 * maps, sets and identifiers. Unacceptable input has to end in a DecodingError, and for nested
 * records its code and path are checked as well.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Coding/UUIDIdentifier.hpp"

namespace korvel {
namespace {

enum class Colour { red, green };
// The last template argument is the number of rows, so a third colour needs both a new row and a 3
// here.
inline constexpr RawValueTable<Colour, std::string_view, 2> kColourRawValues{{{
    {Colour::red, "red"},
    {Colour::green, "green"},
}}};
KORVEL_RAW_VALUE_CODING(Colour, kColourRawValues)

enum class Level { low = 0, high = 1 };
// The raw values 10 and 20 differ on purpose from the underlying 0 and 1, so a decoder that merely
// cast the number would be noticed.
inline constexpr RawValueTable<Level, std::int64_t, 2> kLevelRawValues{{{
    {Level::low, 10},
    {Level::high, 20},
}}};
KORVEL_RAW_VALUE_CODING(Level, kLevelRawValues)

struct Sample {
    std::int64_t count = 0;
    std::optional<std::string> name;
    std::vector<Colour> colours;
    // from_json names the same default again. The two have to agree if a missing key is to read
    // like a freshly made Sample.
    std::uint8_t health = 100;
    // Compares all the members, so a round trip that loses or alters a field fails.
    friend bool operator==(const Sample&, const Sample&) = default;
};

void to_json(JSON& json, const Sample& sample) {
    KeyedEncoder encoder(json);
    encoder.required("count", sample.count);
    // Writes the key only when there is a name; an empty optional leaves no trace in the object,
    // not even a null.
    encoder.optional("name", sample.name);
    encoder.required("colours", sample.colours);
    // Written even when it equals the default, although the decoder could do without it.
    encoder.required("health", sample.health);
}

void from_json(const JSON& json, Sample& sample) {
    KeyedDecoder decoder(json);
    decoder.required("count", sample.count);
    decoder.optional("name", sample.name);
    decoder.required("colours", sample.colours);
    // Falls back to 100 for a missing or null key. A value that is present but does not fit still
    // throws.
    decoder.defaulted("health", sample.health, 100);
}

// Adds a level of nesting, so that error paths have to pass through a key and an array index.
struct Outer {
    std::vector<Sample> samples;
    friend bool operator==(const Outer&, const Outer&) = default;
};

void to_json(JSON& json, const Outer& outer) {
    KeyedEncoder encoder(json);
    encoder.required("samples", outer.samples);
}

void from_json(const JSON& json, Outer& outer) {
    KeyedDecoder decoder(json);
    decoder.required("samples", outer.samples);
}

struct IntegerCase {
    // Kept as text so that the parser sees the number as written: 2 and 2.0 are different input,
    // and some cases exceed 64 signed bits.
    const char* json;
    bool accepted;
    // Compared only when the case is accepted; rejected rows just carry 0.
    std::int64_t value;
};

class Int64Decoding : public testing::TestWithParam<IntegerCase> {};

TEST_P(Int64Decoding, AcceptsOnlyIntegralNumbersInRange) {
    const auto& c = GetParam();
    const auto json = JSON::parse(c.json);
    if (c.accepted) {
        EXPECT_EQ(coding::decodeValue<std::int64_t>(json), c.value);
    } else {
        EXPECT_THROW(coding::decodeValue<std::int64_t>(json), DecodingError);
    }
}

// The rows sit at the edges of the rule. A fraction of zero is fine, so 2.0 reads as 2.
// 9223372036854775807 is the largest value and the next integer fails, as does 9.3e18, which is
// whole but above 2^63, about 9.22e18. Strings, booleans and null are not converted.
INSTANTIATE_TEST_SUITE_P(Table, Int64Decoding,
                         testing::Values(IntegerCase{"0", true, 0}, IntegerCase{"-7", true, -7},
                                         IntegerCase{"2.0", true, 2}, IntegerCase{"-3.0", true, -3},
                                         IntegerCase{"9223372036854775807", true, INT64_MAX},
                                         IntegerCase{"0.5", false, 0}, IntegerCase{"-0.25", false, 0},
                                         IntegerCase{"9223372036854775808", false, 0},
                                         IntegerCase{"9.3e18", false, 0}, IntegerCase{"\"1\"", false, 0},
                                         IntegerCase{"true", false, 0}, IntegerCase{"null", false, 0}),
                         [](const auto& info) {
                             // the JSON text spelt out: "-0.25" → "minus0point25", "\"1\"" → "quoted1"
                             std::string name;
                             // GoogleTest wants unique parameter names without punctuation, so
                             // signs become words: "2.0" gives "2point0". Only an opening quote
                             // adds "quoted", because the name is no longer empty at the closing
                             // one.
                             for (const char* c = info.param.json; *c; ++c) {
                                 if (*c == '-') name += "minus";
                                 else if (*c == '.') name += "point";
                                 else if (*c == '"') name += name.empty() ? "quoted" : "";
                                 else name += *c;
                             }
                             return name;
                         });

TEST(IntegerDecoding, NarrowTypesCheckTheirOwnRange) {
    EXPECT_EQ(coding::decodeValue<std::uint8_t>(JSON(255)), 255);
    // A plain cast would wrap 256 to 0 and, in the next line, -1 to 255. Both have to be refused
    // instead.
    EXPECT_THROW(coding::decodeValue<std::uint8_t>(JSON(256)), DecodingError);
    EXPECT_THROW(coding::decodeValue<std::uint8_t>(JSON(-1)), DecodingError);
    EXPECT_THROW(coding::decodeValue<std::int32_t>(JSON(2147483648LL)), DecodingError);
    EXPECT_EQ(coding::decodeValue<std::int32_t>(JSON(-2147483648LL)), INT32_MIN);
    EXPECT_EQ(coding::decodeValue<std::uint64_t>(JSON(UINT64_MAX)), UINT64_MAX);
    EXPECT_THROW(coding::decodeValue<std::uint64_t>(JSON(-1)), DecodingError);
    // This double is exactly 2^64, one above the maximum. UINT64_MAX converted to double rounds up
    // to the same number, so a simple "not greater than" test would let it through.
    EXPECT_THROW(coding::decodeValue<std::uint64_t>(JSON(1.8446744073709552e19)), DecodingError);
}

TEST(FloatingPointDecoding, AcceptsIntegersAndRejectsOtherTypes) {
    EXPECT_DOUBLE_EQ(coding::decodeValue<double>(JSON(3)), 3.0);
    EXPECT_DOUBLE_EQ(coding::decodeValue<double>(JSON(0.25)), 0.25);
    EXPECT_THROW(coding::decodeValue<double>(JSON("0.25")), DecodingError);
    // Finite as a double but far beyond the largest float, about 3.4e38, so narrowing it would
    // give infinity.
    EXPECT_THROW(coding::decodeValue<float>(JSON(1e300)), DecodingError);
    EXPECT_THROW(coding::decodeValue<double>(JSON(std::numeric_limits<double>::quiet_NaN())), DecodingError);
}

TEST(RawValueCoding, WritesRawValuesAndRejectsEverythingElse) {
    EXPECT_EQ(JSON(Colour::green), JSON("green"));
    EXPECT_EQ(JSON(Level::high), JSON(20));
    EXPECT_EQ(coding::decodeValue<Colour>(JSON("red")), Colour::red);
    EXPECT_EQ(coding::decodeValue<Level>(JSON(10)), Level::low);
    // Wrong case, an unknown word, the underlying value of red and null: none of them may pass for
    // a colour.
    for (const auto* bad : {R"("Red")", R"("blue")", "0", "null"}) {
        EXPECT_THROW(coding::decodeValue<Colour>(JSON::parse(bad)), DecodingError) << bad;
    }
    // The enumeration's own underlying values are not its raw values.
    EXPECT_THROW(coding::decodeValue<Level>(JSON(1)), DecodingError);
    // Truncation would turn 10.5 into 10, the raw value of low, so the fraction has to be caught
    // first.
    EXPECT_THROW(coding::decodeValue<Level>(JSON(10.5)), DecodingError);
}

TEST(KeyedCoding, AbsentOptionalWritesNoKeyAndNullReadsAsAbsent) {
    const Sample sample{3, std::nullopt, {Colour::red}, 90};
    const JSON json = coding::encodeValue(sample);
    EXPECT_FALSE(json.contains("name"));
    EXPECT_EQ(coding::decodeValue<Sample>(json), sample);

    // A null name is accepted from other writers, though the encoder above never produces one.
    const auto withNull = JSON::parse(R"({"count": 3, "name": null, "colours": ["red"], "health": 90})");
    EXPECT_EQ(coding::decodeValue<Sample>(withNull), sample);

    const Sample named{3, "disk", {}, 90};
    EXPECT_EQ(coding::decodeValue<Sample>(coding::encodeValue(named)), named);
}

TEST(KeyedCoding, DefaultsApplyToMissingOrNullKeysOnly) {
    // The unknown key is passed over without an error.
    auto json = JSON::parse(R"({"count": 1, "colours": [], "unknownKey": {"ignored": true}})");
    EXPECT_EQ(coding::decodeValue<Sample>(json).health, 100);
    json["health"] = nullptr;
    EXPECT_EQ(coding::decodeValue<Sample>(json).health, 100);
    // Does not fit in eight bits, where it would wrap to 44. A bad value is an error and does not
    // bring the default back.
    json["health"] = 300;
    EXPECT_THROW(coding::decodeValue<Sample>(json), DecodingError);
}

struct FailureCase {
    const char* name;
    const char* json;
    DecodingError::Code code;
    // Keys are joined by dots and array positions stand in brackets, counted from 0, starting at
    // the outermost record.
    const char* path;
};

class RecordDecodingFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(RecordDecodingFailure, FailsTheWholeRecordWithItsPath) {
    const auto& c = GetParam();
    try {
        coding::decodeValue<Outer>(JSON::parse(c.json));
        // Reached only if decoding did not throw.
        FAIL() << "decoded " << c.json;
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.codingPath(), c.path);
        EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos);
    }
}

// Each row has a single fault, so the expected path is unambiguous. In FractionalInteger the first
// sample is good and the second has the count 0.5, hence samples[1].count. The codes differ by
// kind: 0.5 is a number with an unusable value and gives dataCorrupted, while 4 for a name has the
// wrong JSON type and gives typeMismatch.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordDecodingFailure,
    testing::Values(
        FailureCase{"NotAnObject", "[]", DecodingError::Code::typeMismatch, ""},
        FailureCase{"MissingRequired", "{}", DecodingError::Code::keyNotFound, "samples"},
        FailureCase{"NullRequired", R"({"samples": null})", DecodingError::Code::valueNotFound, "samples"},
        FailureCase{"FractionalInteger",
                    R"({"samples": [{"count": 1, "colours": []}, {"count": 0.5, "colours": []}]})",
                    DecodingError::Code::dataCorrupted, "samples[1].count"},
        FailureCase{"UnknownRawValue", R"({"samples": [{"count": 1, "colours": ["red", "blue"]}]})",
                    DecodingError::Code::dataCorrupted, "samples[0].colours[1]"},
        FailureCase{"MalformedOptional", R"({"samples": [{"count": 1, "colours": [], "name": 4}]})",
                    DecodingError::Code::typeMismatch, "samples[0].name"}),
    [](const auto& info) { return info.param.name; });

TEST(KeyedCoding, NestedRecordsRoundTrip) {
    const Outer outer{{Sample{1, "a", {Colour::green, Colour::red}, 7}, Sample{-2, std::nullopt, {}, 100}}};
    EXPECT_EQ(coding::decodeValue<Outer>(coding::encodeValue(outer)), outer);
}

TEST(FlatMapCoding, AlternatesKeysAndValues) {
    // The array follows the order of the map, which sorts by enumerator: red comes before green,
    // although the alphabet says otherwise.
    const std::map<Colour, std::set<std::int64_t>> map{{Colour::red, {}}, {Colour::green, {0, 1}}};
    const JSON json = coding::encodeValue(map);
    EXPECT_EQ(json, JSON::parse(R"(["red", [], "green", [0, 1]])"));
    EXPECT_EQ((coding::decodeValue<std::map<Colour, std::set<std::int64_t>>>(json)), map);
}

TEST(FlatMapCoding, LaterPairWinsAndOddLengthFails) {
    using Map = std::map<Colour, std::int64_t>;
    // The second pair for red replaces the first, so 2 remains and the repetition is no error.
    EXPECT_EQ(coding::decodeValue<Map>(JSON::parse(R"(["red", 1, "red", 2])")), (Map{{Colour::red, 2}}));
    EXPECT_EQ(coding::decodeValue<Map>(JSON::array()), Map{});
    EXPECT_THROW(coding::decodeValue<Map>(JSON::parse(R"(["red"])")), DecodingError);
    // An object is refused even where its keys are valid raw values; only the flat array counts as
    // a map.
    EXPECT_THROW(coding::decodeValue<Map>(JSON::parse(R"({"red": 1})")), DecodingError);
}

// Repeated elements are no error either: 3, 3, 1 becomes the set of 1 and 3.
TEST(SetCoding, DuplicatesCollapse) {
    EXPECT_EQ(coding::decodeValue<std::set<std::int64_t>>(JSON::parse("[3, 3, 1]")),
              (std::set<std::int64_t>{1, 3}));
}

using WidgetID = UUIDIdentifier<struct WidgetIDTag>;

TEST(UUIDIdentifierCoding, IsARecordWithRawValue) {
    const auto uuid = *UUID::fromString("1c6a3e8f-0b52-4d0e-9a67-1f2e3d4c5b6a");
    const JSON json = coding::encodeValue(WidgetID(uuid));
    EXPECT_EQ(json, JSON::parse(R"({"rawValue": "1c6a3e8f-0b52-4d0e-9a67-1f2e3d4c5b6a"})"));
    EXPECT_EQ(coding::decodeValue<WidgetID>(json), WidgetID(uuid));
    EXPECT_THROW(coding::decodeValue<WidgetID>(JSON::object()), DecodingError);
    EXPECT_THROW(coding::decodeValue<WidgetID>(JSON::parse(R"({"rawValue": "not a uuid"})")), DecodingError);
    // The bare string is a valid UUID, yet only the record form with its rawValue key is accepted.
    EXPECT_THROW(coding::decodeValue<WidgetID>(JSON("1c6a3e8f-0b52-4d0e-9a67-1f2e3d4c5b6a")), DecodingError);
}

}  // namespace
}  // namespace korvel
