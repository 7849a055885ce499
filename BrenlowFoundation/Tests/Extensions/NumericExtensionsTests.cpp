/*
 * Checks clamping to each kind of range, conversions between number types, linear mapping and a
 * quadratic curve. Floating and integer clamps are tested apart because an open upper bound means
 * the next lower double in one and the bound minus one in the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "BrenlowFoundation/Extensions/NumericExtensions.hpp"

using namespace brenlow;

TEST(NumericExtensions, FloatingClamps) {
    EXPECT_EQ(clamped(5.0, ClosedRange<double>{0.0, 1.0}), 1.0);
    EXPECT_EQ(clamped(5.0, HalfOpenRange<double>{0.0, 1.0}), std::nextafter(1.0, 0.0));
    EXPECT_EQ(clamped(5.0, PartialRangeFrom<double>{2.0}), 5.0);
    EXPECT_EQ(clamped(5.0, PartialRangeThrough<double>{4.0}), 4.0);
    EXPECT_EQ(clamped(5.0, PartialRangeUpTo<double>{4.0}), std::nextafter(4.0, 0.0));
    EXPECT_LT(clamped(3.0, HalfOpenRange<double>{2.0, 2.0}), 2.0);  // an empty range falls below its lower bound
}

TEST(NumericExtensions, IntegerClamps) {
    EXPECT_EQ(clamped(15, ClosedRange<int>{0, 10}), 10);
    EXPECT_EQ(clamped(15, HalfOpenRange<int>{0, 10}), 9);
    // The bound minus one would be 4, below the start of this empty range, so the lower bound
    // wins, unlike in the floating version.
    EXPECT_EQ(clamped(15, HalfOpenRange<int>{5, 5}), 5);
    EXPECT_EQ(clamped(15, PartialRangeFrom<int>{20}), 20);
    EXPECT_EQ(clamped(15, PartialRangeThrough<int>{12}), 12);
    EXPECT_EQ(clamped(15, PartialRangeUpTo<int>{12}), 11);
    EXPECT_EQ(clamped(-4, ClosedRange<int>{0, 10}), 0);
    // No unsigned value lies below 0, and 0 - 1 would wrap to 255, so the result stays 0.
    EXPECT_EQ(clamped(std::uint8_t{9}, PartialRangeUpTo<std::uint8_t>{0}), 0);
    EXPECT_EQ(clamped(std::int8_t{-128}, PartialRangeUpTo<std::int8_t>{-127}), -128);
}

TEST(NumericExtensions, ConversionsMappingAndBezier) {
    EXPECT_EQ(intValue(-2.7), -2);
    EXPECT_EQ(intValue(2.7), 2);
    // A double has 53 bits of precision, so 2^64 - 1 rounds up to 2^64.
    EXPECT_EQ(doubleValue(std::numeric_limits<std::uint64_t>::max()), 18446744073709551616.0);
    EXPECT_EQ(doubleValue(-3), -3.0);
    EXPECT_EQ(mapped(5.0, ClosedRange<double>{0, 10}, ClosedRange<double>{100, 200}), 150.0);
    // Input outside the source range is extrapolated, not clamped: 100 + 1.5 * 100 = 250.
    EXPECT_EQ(mapped(15.0, ClosedRange<double>{0, 10}, ClosedRange<double>{100, 200}), 250.0);
    EXPECT_TRUE(std::isnan(mapped(1.0, ClosedRange<double>{1, 1}, ClosedRange<double>{0, 1})));
    EXPECT_EQ(quadraticBezierValue(0.0, 2.0, 8.0, 4.0), 2.0);
    EXPECT_EQ(quadraticBezierValue(1.0, 2.0, 8.0, 4.0), 4.0);
    // At the midpoint the weights are 1/4, 1/2 and 1/4, giving 0.5 + 4 + 1 = 5.5.
    EXPECT_EQ(quadraticBezierValue(0.5, 2.0, 8.0, 4.0), 2.0 / 4 + 8.0 / 2 + 4.0 / 4);
}
