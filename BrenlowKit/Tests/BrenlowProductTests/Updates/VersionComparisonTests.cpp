/*
 * Checks how two version texts are ordered and how a build joins in. The text comparison works on
 * one string at a time; `isNewerVersion` takes version and build pairs and turns to the build only
 * on a tie.
 */
#include "BrenlowProduct/Updates/VersionComparison.hpp"

#include <gtest/gtest.h>

namespace brenlow {
namespace {

TEST(VersionComparison, DigitRunsCompareByValueAndTheRestByCharacter) {
    struct Case {
        const char* left;
        const char* right;
        int expected;  // -1 older, 0 same, 1 newer
    };
    // Leading zeros do not count (007 equals 7), a text that ends first is older, and the longest
    // number has more digits than 64 bits can hold, so it cannot be compared by converting to an
    // integer.
    const Case cases[] = {
        {"2.10", "2.9", 1},   {"2.9", "2.10", -1},  {"120", "99", 1},     {"1.5", "1.5", 0},
        {"007", "7", 0},      {"1.2", "1.2.1", -1}, {"1.2.1", "1.2", 1},  {"1.0b2", "1.0b10", -1},
        {"1.0a", "1.0b", -1}, {"", "0", -1},        {"", "", 0},          {"10000000000000000000001", "9", 1},
        {"1.4", "1.5", -1},   {"2", "10", -1},
    };
    for (const auto& c : cases) {
        const auto order = compareVersionText(c.left, c.right);
        // Only the sign of the result matters; it is reduced to -1, 0 or 1 to match the table.
        const int got = order < 0 ? -1 : (order > 0 ? 1 : 0);
        EXPECT_EQ(got, c.expected) << c.left << " vs " << c.right;
    }
}

TEST(VersionComparison, ABuildCountsOnlyWhenTheVersionsAreTheSame) {
    EXPECT_TRUE(isNewerVersion({"1.5", "120"}, {"1.5", "99"}));
    EXPECT_FALSE(isNewerVersion({"1.5", "99"}, {"1.5", "99"}));
    EXPECT_FALSE(isNewerVersion({"1.4", "999"}, {"1.5", "1"}));
    EXPECT_TRUE(isNewerVersion({"1.6", "1"}, {"1.5", "999"}));
}

}  // namespace
}  // namespace brenlow
