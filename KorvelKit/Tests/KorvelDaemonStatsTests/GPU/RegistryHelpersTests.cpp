/*
 * Checks the helpers that read loosely typed registry values: numbers are converted where they
 * fit, while text, containers and null pointers give no value. Two tables pair a stored value with
 * its expected result, and a last test covers look-ups by key and copying.
 */
#include <gtest/gtest.h>

#include <limits>

#include "KorvelDaemonStats/GPU/RegistryHelpers.hpp"

namespace {

using korvel::RegistryDictionary;
using korvel::RegistryList;
using korvel::RegistryValue;

TEST(RegistryHelpers, Integers) {
    struct Case {
        RegistryValue value;
        std::optional<std::uint64_t> integer;
    };
    // Truncation goes toward zero before the sign matters: -0.5 becomes 0 and is accepted, -1.0 is
    // refused. The largest 64-bit value must come through exactly, which a detour through double
    // would spoil.
    const Case cases[] = {
        {std::uint64_t{18446744073709551615u}, 18446744073709551615u},
        {std::int64_t{8192}, 8192},
        {std::int64_t{-1}, std::nullopt},
        {8192.0, 8192},
        {8192.9, 8192},  // read like a number object: truncated
        {-0.5, 0},
        {-1.0, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {1e30, std::nullopt},
        {0.5f, 0},
        {true, 1},
        {"8192", std::nullopt},
        {RegistryDictionary{}, std::nullopt},
        {RegistryList{}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(korvel::registryInteger(&c.value), c.integer);
    EXPECT_EQ(korvel::registryInteger(nullptr), std::nullopt);
}

TEST(RegistryHelpers, Doubles) {
    struct Case {
        RegistryValue value;
        std::optional<double> number;
    };
    // The fractions are exact in binary, so 0.5f widened to double still compares equal.
    const Case cases[] = {
        {0.25, 0.25},
        {0.5f, 0.5},
        {std::int64_t{-3}, -3.0},
        {std::uint64_t{7}, 7.0},
        {false, 0.0},
        {"0.5", std::nullopt},
        {korvel::RegistryData{1, 2}, std::nullopt},
        {RegistryDictionary{{"a", 1}}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(korvel::registryDouble(&c.value), c.number);
    EXPECT_EQ(korvel::registryDouble(nullptr), std::nullopt);
}

TEST(RegistryHelpers, LookUps) {
    const RegistryDictionary properties{{"PerformanceStatistics", RegistryDictionary{{"x", 1}}}, {"name", "gpu"}};
    ASSERT_NE(korvel::registryDictionary(properties, "PerformanceStatistics"), nullptr);
    // The key exists but holds text; a typed look-up answers null, as for an absent key.
    EXPECT_EQ(korvel::registryDictionary(properties, "name"), nullptr);
    EXPECT_EQ(korvel::registryValue(properties, "missing"), nullptr);
    // A copied value stays the value it was, not a one-element list of it.
    RegistryValue original = std::int64_t{5};
    RegistryValue copy = original;
    EXPECT_EQ(copy, original);
    // Asks for the stored type directly, in addition to equality.
    EXPECT_NE(copy.get<std::int64_t>(), nullptr);
}

}  // namespace
