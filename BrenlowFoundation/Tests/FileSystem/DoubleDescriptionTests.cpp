/*
 * Checks the text form of a double: the shortest digits that read back as the same value, with a
 * fraction or an exponent on every finite number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BrenlowFoundation/FileSystem/DoubleDescription.hpp"

namespace brenlow {
namespace {

TEST(DoubleDescriptionTest, ShortestRoundTripWithFractionOrExponent) {
    // In these cases plain notation reaches from 0.0001 to just below 2^53, and an exponent of at
    // least two digits is used beyond either end. Negative zero keeps its sign.
    const std::vector<std::pair<double, std::string>> cases{
        {500, "500.0"},
        {123.5, "123.5"},
        {0.1, "0.1"},
        {0.0001, "0.0001"},
        {1.5e-05, "1.5e-05"},
        {1e-05, "1e-05"},
        {-2.25, "-2.25"},
        {0, "0.0"},
        {-0.0, "-0.0"},
        {1e15, "1000000000000000.0"},
        {9007199254740991.0, "9007199254740991.0"},
        {9007199254740992.0, "9.007199254740992e+15"},
        {1e16, "1e+16"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(doubleDescription(value), text);
}

TEST(DoubleDescriptionTest, ReadsBackAsTheSameValue) {
    // Values such as 2.0 / 3.0 have no short decimal form, so exact equality fails if even one
    // needed digit is dropped.
    for (double value : {0.3, 2.0 / 3.0, 523.4567, 1e-7 / 3.0, 12345678.9})
        EXPECT_EQ(std::stod(doubleDescription(value)), value);
}

}  // namespace
}  // namespace brenlow
