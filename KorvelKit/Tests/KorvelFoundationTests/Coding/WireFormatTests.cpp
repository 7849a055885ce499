#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/WireFormat.hpp"

namespace korvel {
namespace {

TEST(WireFormat, CBORAndJSONCarryTheSameKeyedForm) {
    const JSON document =
        JSON::parse(R"({"a": [1, -2, 0.5, "x", true, null], "b": {"c": 18446744073709551615}})");
    const auto bytes = wire::encodeCBOR(document);
    EXPECT_EQ(wire::decodeCBOR<JSON>(bytes), document);
    EXPECT_EQ(wire::decodeJSONText<JSON>(wire::encodeJSONText(document)), document);
}

TEST(WireFormat, MalformedBytesAreDataCorrupted) {
    const std::vector<std::uint8_t> truncated{0xA1, 0x61, 0x61};  // a map whose only value is missing
    const std::vector<std::uint8_t> trailing{0x01, 0x02};
    for (const auto& bytes : {truncated, trailing, std::vector<std::uint8_t>{}}) {
        try {
            wire::parseCBOR(bytes);
            FAIL();
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.code(), DecodingError::Code::dataCorrupted);
        }
    }
    EXPECT_THROW(wire::parseJSONText("{\"a\": "), DecodingError);
}

TEST(WireFormat, CBORTextMustBeUTF8) {
    const std::vector<std::uint8_t> valid{0x62, 0xC3, 0xA9};  // "é"
    EXPECT_EQ(wire::parseCBOR(valid), JSON("\u00e9"));
    const std::vector<std::vector<std::uint8_t>> invalid{
        {0x61, 0xFF},              // not a UTF-8 byte
        {0x62, 0xC0, 0xAF},        // overlong "/"
        {0x63, 0xED, 0xA0, 0x80},  // a surrogate
        {0x61, 0xC3},              // cut short
        {0xA1, 0x61, 0xFF, 0x01},  // in a key
    };
    for (const auto& bytes : invalid) {
        EXPECT_THROW(wire::parseCBOR(bytes), DecodingError);
    }
}

TEST(WireFormat, RefusesDeepNestingInBothForms) {
    const std::size_t depth = wire::kMaximumNestingDepth;
    std::vector<std::uint8_t> allowed(depth, 0x81);  // arrays of one element, nested
    allowed.push_back(0x00);
    EXPECT_NO_THROW(wire::parseCBOR(allowed));

    std::vector<std::uint8_t> tooDeep(100000, 0x81);
    tooDeep.push_back(0x00);
    EXPECT_THROW(wire::parseCBOR(tooDeep), DecodingError);
    EXPECT_THROW(wire::parseJSONText(std::string(depth + 1, '[') + std::string(depth + 1, ']')),
                 DecodingError);
}

TEST(WireFormat, HugeDeclaredLengthsFailWithoutAllocating) {
    // An array announcing 2^63 elements, then nothing.
    const std::vector<std::uint8_t> bytes{0x9B, 0x80, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_THROW(wire::parseCBOR(bytes), DecodingError);
}

}  // namespace
}  // namespace korvel
