/*
 * Checks three coding aids: a published property that codes as its bare value, a field that stays
 * out of the coded form, and an encoder and decoder that work on JSON dictionaries. Two small
 * types with hand-written to_json and from_json functions serve as models. The JSON library finds
 * those functions by argument-dependent lookup, so they must stay in the same namespace as their
 * types.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BrenlowFoundation/Coding/CodableIgnored.hpp"
#include "BrenlowFoundation/Coding/DictionaryEncoder.hpp"
#include "BrenlowFoundation/Coding/PublishedCoding.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"

using namespace brenlow;

namespace {
struct Style : platform::ObservableObject {
    // Takes the object's own change publisher, which the base class provides; the base is built
    // before this member.
    platform::Published<int> size{0, &objectWillChange()};
    CodableIgnored<std::string> cache;
};
void to_json(JSON& json, const Style& style) {
    json = JSON::object();
    json["size"] = style.size;
    // The wrapper gets the object and the key but adds nothing, so the result holds "size" alone.
    style.cache.encode(json, "cache");
}
void from_json(const JSON& json, Style& style) {
    json.at("size").get_to(style.size);
    // Decoding yields an empty wrapper even when the key is present, and assigning it clears any
    // earlier cache.
    style.cache = CodableIgnored<std::string>::decode(json, "cache");
}

struct Record {
    double date = 0;  // seconds since 2001, as records write dates
    std::vector<std::uint8_t> bytes;
    double ratio = 0;
};
void to_json(JSON& json, const Record& r) {
    json = {{"date", r.date}, {"bytes", JSON::binary(r.bytes)}, {"ratio", r.ratio}};
}
// Leaves bytes untouched: the encoded dictionary holds them as base64 text, so only date and ratio
// make the round trip.
void from_json(const JSON& json, Record& r) {
    r.date = json.at("date").get<double>();
    r.ratio = json.at("ratio").get<double>();
}
}  // namespace

TEST(PublishedCoding, EncodesAsThePlainValue) {
    Style style;
    style.size = 5;
    style.cache.wrappedValue = "kept in memory only";
    EXPECT_EQ(JSON(style), JSON::parse(R"({"size":5})"));
    Style decoded;
    JSON::parse(R"({"size":7,"cache":"ignored"})").get_to(decoded);
    EXPECT_EQ(decoded.size.get(), 7);
    EXPECT_EQ(decoded.cache.wrappedValue, std::nullopt);
    EXPECT_THROW(JSON::parse(R"({"size":"big"})").get_to(decoded), JSON::exception);
    CodableIgnored<int> field{3};
    // An array is accepted for an int field, and the 3 held before is cleared.
    JSON::parse("[1,2]").get_to(field);
    EXPECT_EQ(field.wrappedValue, std::nullopt);
}

TEST(DictionaryCoders, RoundTripThroughJSONValues) {
    const Record record{12.5, {1, 2, 3}, 0.25};
    const JSON dictionary = DictionaryEncoder().encode(record);
    EXPECT_EQ(dictionary, (JSON{{"date", 12.5}, {"bytes", "AQID"}, {"ratio", 0.25}}));
    const Record back = DictionaryDecoder().decode<Record>(dictionary);
    EXPECT_EQ(back.date, 12.5);
    EXPECT_EQ(back.ratio, 0.25);

    EXPECT_THROW(DictionaryEncoder().encode(Record{0, {}, std::nan("")}), CodingError);
    EXPECT_THROW(DictionaryEncoder().encode(std::vector<int>{1, 2}), CodingError);
    // The missing "ratio" surfaces as the JSON library's own error from at(). A binary value in
    // the input is a CodingError instead.
    EXPECT_THROW(DictionaryDecoder().decode<Record>(JSON{{"date", 1}}), JSON::exception);
    EXPECT_THROW(DictionaryDecoder().decode<Record>(JSON{{"date", JSON::binary({1})}, {"ratio", 1}}), CodingError);
}
