/*
 * Checks that a dictionary of JSON values is coded as a single base64 string holding its JSON
 * text, and comes back equal. JSON text has no byte type, so byte buffers travel as marker objects
 * that are put in before writing and turned back after reading. The other cases cover refused
 * input: malformed encodings, a non-finite number, a repeated literal key and loosely written
 * base64.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "BrenlowFoundation/Coding/Base64.hpp"
#include "BrenlowFoundation/Coding/CodableDictionary.hpp"
#include "BrenlowFoundation/Coding/CodingError.hpp"

using namespace brenlow;

namespace {
JSON bytes(std::vector<std::uint8_t> b) { return JSON::binary(std::move(b)); }
CodableDictionary roundTrip(const CodableDictionary& d) { return JSON(d).get<CodableDictionary>(); }
// Wraps the text without checking it, so a test can hand the decoder a payload that is not a
// dictionary's JSON.
JSON encodedText(const std::string& text) { return base64Encoded(std::vector<std::uint8_t>(text.begin(), text.end())); }
}  // namespace

TEST(CodableDictionary, EncodesAsOneBase64TextOfItsJSON) {
    CodableDictionary empty;
    EXPECT_EQ(empty.jsonText(), "{}");
    EXPECT_EQ(JSON(empty), JSON("e30="));
    EXPECT_TRUE(roundTrip(empty).dict.empty());
    CodableDictionary d{{"name", "disk"}, {"count", 3}};
    EXPECT_TRUE(JSON(d).is_string());
    EXPECT_EQ(roundTrip(d), d);
}

TEST(CodableDictionary, ByteBuffersSurviveAtAnyDepth) {
    // One buffer sits in an array inside a nested object, the other is empty and at the top. The
    // replacement has to reach every level, and an empty buffer must stay a buffer.
    CodableDictionary d{{"outer", JSON{{"list", JSON::array({1, bytes({0, 255, 7})})}}}, {"top", bytes({})}};
    const auto back = roundTrip(d);
    EXPECT_EQ(back.dict["outer"]["list"][1], bytes({0, 255, 7}));
    EXPECT_EQ(back.dict["top"], bytes({}));
    EXPECT_EQ(CodableDictionary::replacingDataWithMarkers(bytes({1, 2, 3})),
              (JSON{{"type", "data"}, {"base64", "AQID"}}));
}

TEST(CodableDictionary, OnlyAnExactMarkerBecomesBytes) {
    const JSON marker = {{"type", "data"}, {"base64", "AQID"}};
    // The third key makes this ordinary data, so it stays an object although its base64 would
    // decode.
    const JSON lookalike = {{"type", "data"}, {"base64", "AQID"}, {"owner", "me"}};
    const JSON badBase64 = {{"type", "data"}, {"base64", "A?=="}};
    // Without a base64 entry this is no marker itself, but the walk still enters it and converts
    // the marker under "inner".
    const JSON noBase64 = {{"type", "data"}, {"inner", marker}};
    EXPECT_EQ(CodableDictionary::replacingMarkersWithData(marker), bytes({1, 2, 3}));
    // The caller's own dictionary keeps all its entries.
    EXPECT_EQ(CodableDictionary::replacingMarkersWithData(lookalike), lookalike);
    EXPECT_EQ(CodableDictionary::replacingMarkersWithData(badBase64), badBase64);
    EXPECT_EQ(CodableDictionary::replacingMarkersWithData(noBase64)["inner"], bytes({1, 2, 3}));
    CodableDictionary d{{"mine", lookalike}};
    EXPECT_EQ(roundTrip(d).dict["mine"], lookalike);
}

TEST(CodableDictionary, DecodingFailures) {
    // A value of the wrong JSON type is a typeMismatch. Text that fails later, as base64, as JSON
    // or for not being an object at the top, is dataCorrupted.
    struct Case {
        JSON encoded;
        CodingError::Code code;
    } cases[] = {
        {encodedText("[1,2]"), CodingError::Code::dataCorrupted},  // not an object
        {encodedText("\"text\""), CodingError::Code::dataCorrupted},
        {encodedText("{\"a\":"), CodingError::Code::dataCorrupted},  // not JSON
        {JSON("not base64!"), CodingError::Code::dataCorrupted},
        {JSON(5), CodingError::Code::typeMismatch},
    };
    for (const auto& c : cases) {
        try {
            c.encoded.get<CodableDictionary>();
            // Reached only when decoding did not throw. The failure is non-fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.encoded.dump();
        } catch (const CodingError& error) {
            EXPECT_EQ(error.code(), c.code) << c.encoded.dump();
        }
    }
    try {
        encodedText("[1]").get<CodableDictionary>();
    } catch (const CodingError& error) {
        EXPECT_STREQ(error.what(), "Expected top-level JSON object");
    }
    // JSON has no spelling for infinity, and the library would write null in its place, so
    // encoding throws instead of losing the value.
    CodableDictionary notFinite{{"x", std::numeric_limits<double>::infinity()}};
    EXPECT_THROW(JSON{notFinite}, CodingError);
}

TEST(CodableDictionary, DuplicateLiteralKeysAreRefused) {
    try {
        // The error comes while the literal is being built, so neither value silently wins.
        CodableDictionary d{{"a", 1}, {"a", 2}};
        FAIL();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Duplicate values for key: 'a'");
    }
}

TEST(Base64, StrictDecoding) {
    EXPECT_EQ(base64Encoded({'f', 'o', 'o', 'b'}), "Zm9vYg==");
    EXPECT_EQ(base64Decoded("Zm9vYg=="), (std::vector<std::uint8_t>{'f', 'o', 'o', 'b'}));
    EXPECT_EQ(base64Decoded(""), std::vector<std::uint8_t>{});
    // In turn: one padding character too few, a space inside, a character after the padding,
    // padding at the start, and a line break. Each gives nullopt, not a partial result.
    for (const char* bad : {"Zm9vYg=", "Zm9v Yg==", "Zg=a", "=Zm9", "Zm\n9v"}) EXPECT_EQ(base64Decoded(bad), std::nullopt) << bad;
}
