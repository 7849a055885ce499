/*
 * Checks how loosely typed storage properties become text, integers, booleans and an
 * internal-or-external answer. Each converter takes a pointer to a value and returns an optional,
 * so a value of an unsuitable kind gives an empty result instead of a default. The values are
 * built in the tests themselves, without files.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KorvelDaemonStats/Storage/StorageProperties.hpp"

namespace {

using korvel::StorageProperty;

// Wraps raw bytes as a data property. The view carries its own length, so NUL bytes inside it are
// kept.
StorageProperty data(std::string_view bytes) {
    return StorageProperty(StorageProperty::Data(bytes.begin(), bytes.end()));
}

TEST(StorageProperties, TextConversion) {
    struct Case {
        const char* label;
        std::optional<StorageProperty> value;
        std::optional<std::string> expected;
    };
    // Text keeps its spaces, whereas data loses NULs, spaces and newlines at both ends. The 12
    // bytes are given with their length because a plain literal would end at the first NUL.
    const Case cases[] = {
        {"text unchanged", StorageProperty(" Samsung "), " Samsung "},
        {"empty text", StorageProperty(""), std::nullopt},
        {"padded data", data(std::string_view("\0\0 WD Blue\n\0", 12)), "WD Blue"},
        {"data of padding only", data(std::string_view("\0 \n", 3)), std::nullopt},
        {"invalid UTF-8", data("\xff\xfe"), std::nullopt},
        {"integer", StorageProperty(512), "512"},
        {"real", StorageProperty(12.5), "12.5"},
        {"boolean", StorageProperty(true), std::nullopt},
        {"dictionary", StorageProperty(korvel::StorageDictionary{}), std::nullopt},
        {"no value", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korvel::storageStringValue(c.value ? &*c.value : nullptr), c.expected) << c.label;
}

TEST(StorageProperties, NumberAndBooleanConversions) {
    // 2^62 needs more than 32 bits, so any narrowing on the way would show.
    const StorageProperty negative(-1), big(std::int64_t{1} << 62), real(7.9), tiny(-0.5), nan(std::nan(""));
    EXPECT_EQ(korvel::storageUInt64Value(&big), std::uint64_t{1} << 62);
    EXPECT_FALSE(korvel::storageUInt64Value(&negative));
    EXPECT_EQ(korvel::storageUInt64Value(&real), 7u);
    EXPECT_EQ(korvel::storageUInt64Value(&tiny), 0u);  // cut toward zero, not negative
    EXPECT_FALSE(korvel::storageUInt64Value(&nan));
    const StorageProperty text("12"), flag(true);
    EXPECT_FALSE(korvel::storageUInt64Value(&text));
    EXPECT_FALSE(korvel::storageUInt64Value(&flag));
    EXPECT_EQ(korvel::storageIntValue(&negative), -1);
    EXPECT_EQ(korvel::storageIntValue(&real), 7);

    struct BoolCase {
        StorageProperty value;
        std::optional<bool> expected;
    };
    // Numbers other than zero count as true. The text "0" converts, but data holding the character
    // "1" does not.
    for (const BoolCase& c : {BoolCase{StorageProperty(true), true}, BoolCase{StorageProperty(0), false},
                              BoolCase{StorageProperty(2), true}, BoolCase{StorageProperty("YES"), true},
                              BoolCase{StorageProperty("False"), false}, BoolCase{StorageProperty("0"), false},
                              BoolCase{StorageProperty("maybe"), std::nullopt}, BoolCase{data("1"), std::nullopt}})
        EXPECT_EQ(korvel::storageBoolValue(&c.value), c.expected);
}

TEST(StorageProperties, InternalLocation) {
    // Matching ignores case, and "internal" wins when both words occur.
    const StorageProperty internal("Internal"), external("EXTERNAL"), both("internal external"), neither("Fabric");
    EXPECT_EQ(korvel::storageInternalLocation(&internal), true);
    EXPECT_EQ(korvel::storageInternalLocation(&external), false);
    EXPECT_EQ(korvel::storageInternalLocation(&both), true);
    EXPECT_EQ(korvel::storageInternalLocation(&neither), std::nullopt);
    EXPECT_EQ(korvel::storageInternalLocation(nullptr), std::nullopt);
}

}  // namespace
