/*
 * Holds the encoder to the exact bytes that nlohmann's to_cbor writes, because comparing decoded
 * values alone would miss a change of width or order. libraryBytes supplies the expected bytes to
 * three checks: a table of hand-picked boundary values, random trees from a fixed seed, and an
 * append to a buffer that already holds data. The table also sends most of its values back through
 * decodeCbor. The builders keep no state of their own; randomValue advances the generator its
 * caller passes in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Platform/IPC/CborCodec.hpp"

namespace platform::ipc {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::json;

// The library's own writer is the reference: what the peers decode, and what every frame held before.
Bytes libraryBytes(const Json& value) {
    return Json::to_cbor(value);
}

Json objectOfSize(std::size_t size) {
    // A default Json is null, so without this a size of 0 would give null and not an empty map.
    Json object = Json::object();
    // The library keeps object keys in text order, so key10 is written before key2, whatever the
    // order of insertion.
    for (std::size_t i = 0; i < size; ++i) object["key" + std::to_string(i)] = i;
    return object;
}

Json arrayOfSize(std::size_t size) {
    Json array = Json::array();
    // The offset puts both signs in one array: size 23 holds -12 to 10. The cast has to come
    // before the subtraction, since an unsigned i below 12 would wrap to a huge number.
    for (std::size_t i = 0; i < size; ++i) array.push_back(static_cast<std::int64_t>(i) - 12);
    return array;
}

// Many rows sit on either side of a change in head size: up to 23 a value fits in the first byte,
// from 24 it takes one more byte, from 256 two, from 65536 four and from 2^32 eight. Negative n is
// stored as -1 - n, so -24 becomes 23 and is the last to fit in one byte, while -257 becomes 256
// and needs two more. Text, byte, array and map lengths follow the same steps.
TEST(CborCodecTests, EveryKindAndLengthBoundaryEncodesAsTheLibraryDoes) {
    using I = std::int64_t;
    using U = std::uint64_t;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Kept as a float and widened in the rows, so that doubling it gives a finite double beyond
    // single range and not infinity.
    const float floatMax = std::numeric_limits<float>::max();
    const struct {
        const char* name;
        Json value;
    } cases[] = {
        {"null", nullptr},
        {"true", true},
        {"false", false},
        // Signed integers that are not negative take the unsigned form, at every width boundary.
        {"signed 0", I{0}},
        {"signed 23", I{23}},
        {"signed 24", I{24}},
        {"signed 255", I{255}},
        {"signed 256", I{256}},
        {"signed 65535", I{65535}},
        {"signed 65536", I{65536}},
        {"signed 2^32 - 1", I{4294967295}},
        {"signed 2^32", I{4294967296}},
        {"signed maximum", std::numeric_limits<I>::max()},
        {"signed -1", I{-1}},
        {"signed -24", I{-24}},
        {"signed -25", I{-25}},
        {"signed -256", I{-256}},
        {"signed -257", I{-257}},
        {"signed -65536", I{-65536}},
        {"signed -65537", I{-65537}},
        {"signed -2^32", I{-4294967296}},
        {"signed -2^32 - 1", I{-4294967297}},
        {"signed minimum", std::numeric_limits<I>::min()},
        {"unsigned 0", U{0}},
        {"unsigned 23", U{23}},
        {"unsigned 24", U{24}},
        {"unsigned 256", U{256}},
        {"unsigned 65536", U{65536}},
        {"unsigned 2^32", U{4294967296}},
        {"unsigned maximum", std::numeric_limits<U>::max()},
        // Floats: single precision when exact, double otherwise; the three special values in half precision.
        {"float zero", 0.0},
        {"float negative zero", -0.0},
        {"float exact in single", 1.5},
        {"float needing double", 0.1},
        {"float single maximum", static_cast<double>(floatMax)},
        {"float single lowest", static_cast<double>(std::numeric_limits<float>::lowest())},
        {"float above single range", static_cast<double>(floatMax) * 2},
        {"float single denormal", static_cast<double>(std::numeric_limits<float>::denorm_min())},
        {"float double denormal", std::numeric_limits<double>::denorm_min()},
        {"float large integral", 1e300},
        {"float NaN", nan},
        {"float infinity", infinity},
        {"float negative infinity", -infinity},
        {"text empty", ""},
        {"text 23", std::string(23, 'a')},
        {"text 24", std::string(24, 'b')},
        {"text 255", std::string(255, 'c')},
        {"text 256", std::string(256, 'd')},
        {"text 65535", std::string(65535, 'e')},
        {"text 65536", std::string(65536, 'f')},
        {"text not ASCII", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac"},
        {"text holding zero bytes", std::string("a\0b", 3)},
        {"array empty", Json::array()},
        {"array 23", arrayOfSize(23)},
        {"array 24", arrayOfSize(24)},
        {"array 256", arrayOfSize(256)},
        {"array 65536", arrayOfSize(65536)},
        {"map empty", Json::object()},
        {"map 23", objectOfSize(23)},
        {"map 24", objectOfSize(24)},
        {"map 256", objectOfSize(256)},
        {"map keys written in sorted order", Json{{"zeta", 1}, {"alpha", 2}, {"Mid", 3}, {"", 4}}},
        {"bytes", Json::binary({1, 2, 3})},
        {"bytes 24", Json::binary(std::vector<std::uint8_t>(24, 7))},
        {"bytes with subtype 0", Json::binary({1}, 0)},
        {"bytes with subtype 23", Json::binary({1}, 23)},
        {"bytes with subtype 255", Json::binary({1}, 255)},
        {"bytes with subtype 256", Json::binary({1}, 256)},
        {"bytes with subtype 2^32", Json::binary({1}, std::uint64_t{4294967296})},
        {"nested", Json{{"list", {1, {{"deep", {nullptr, 2.5, "x", Json::array({Json::object()})}}}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed EXPECT lets the loop go on, so one wrong row does not hide the others.
        EXPECT_EQ(encodeCbor(c.value), libraryBytes(c.value));
        // And it decodes back to the same value (NaN compares unequal to itself).
        if (c.value.is_number_float() && std::isnan(c.value.get<double>())) continue;
        if (c.value.is_binary() && c.value.get_binary().has_subtype()) continue;  // tags are refused on decode
        // Json compares signed and unsigned numbers by value, so a signed 23 may come back
        // unsigned and still match. -0.0 equals 0.0 here; its sign is checked only by the byte
        // comparison above.
        EXPECT_EQ(decodeCbor(encodeCbor(c.value)), c.value);
    }
}

// A tree of random shape and contents, drawing every kind of value the encoder handles.
Json randomValue(std::mt19937_64& random, int depth) {
    // Kinds 7 and 8 are the containers. From depth 4 on only 0 to 6 can be drawn, which ends the
    // recursion.
    const int kind = static_cast<int>(random() % (depth >= 4 ? 7 : 9));
    const auto anyBits = [&] { return random() >> (random() % 64); };  // spreads values over every width
    switch (kind) {
    case 0: return nullptr;
    case 1: return random() % 2 == 0;
    case 2: {
        // Dropping one bit keeps the value within the positive range of a signed 64-bit integer.
        const auto magnitude = static_cast<std::int64_t>(anyBits() >> 1);
        // Subtracting from -1 cannot overflow: magnitude 0 gives -1, and 2^63 - 1 gives -2^63, the
        // minimum.
        return random() % 2 == 0 ? magnitude : -1 - magnitude;
    }
    case 3: return static_cast<std::uint64_t>(anyBits());
    case 4: {
        // Eighths up to 12499.875 are exact in single precision, thirds mostly need double, and
        // the last choice gives whole numbers from -999 up to -0.0.
        const double choices[] = {static_cast<double>(static_cast<float>(random() % 100000) / 8.0f),
                                  static_cast<double>(anyBits()) / 3.0, -static_cast<double>(random() % 1000)};
        return choices[random() % 3];
    }
    // Lengths 0 to 39 cross the step at 24. Plain letters keep the text valid UTF-8, which dump()
    // needs for the failure message.
    case 5: return std::string(random() % 40, static_cast<char>('a' + random() % 26));
    case 6: return Json::binary(std::vector<std::uint8_t>(random() % 30, static_cast<std::uint8_t>(random())));
    case 7: {
        Json array = Json::array();
        for (std::size_t i = random() % 30; i > 0; --i) array.push_back(randomValue(random, depth + 1));
        return array;
    }
    default: {
        Json object = Json::object();
        // Up to 29 keys are drawn from 1000 names; a repeated name overwrites its earlier value,
        // so the map can be smaller than the count drawn.
        for (std::size_t i = random() % 30; i > 0; --i)
            object["k" + std::to_string(random() % 1000)] = randomValue(random, depth + 1);
        return object;
    }
    }
}

TEST(CborCodecTests, RandomTreesEncodeAsTheLibraryDoes) {
    std::mt19937_64 random(47);  // fixed, so that a failure repeats
    for (int tree = 0; tree < 300; ++tree) {
        const Json value = randomValue(random, 0);
        // Stops at the first differing tree. The dump is built only on failure, so its size costs
        // nothing in a passing run.
        ASSERT_EQ(encodeCbor(value), libraryBytes(value)) << "tree " << tree << ": " << value.dump();
    }
}

TEST(CborCodecTests, AppendingKeepsWhatTheBufferHeld) {
    const Json value = {{"id", 3}, {"names", {"a", "b"}}};
    // Two marker bytes: an encoder that cleared the buffer or wrote from its start would lose
    // them.
    Bytes out = {0xAA, 0xBB};
    appendCbor(value, out);
    Bytes expected = {0xAA, 0xBB};
    const Bytes cbor = libraryBytes(value);
    expected.insert(expected.end(), cbor.begin(), cbor.end());
    EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace platform::ipc
