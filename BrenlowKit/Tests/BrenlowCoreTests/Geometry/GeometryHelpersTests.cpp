/*
 * Checks the small geometry helpers: rounding by rule, point arithmetic, the union of rectangles,
 * and the hashing and arithmetic of sizes. Rounding runs as a table with one row per rule, all on
 * the same point; the other tests compare results worked out by hand.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "BrenlowCore/Geometry/GeometryHelpers.hpp"

namespace brenlow {
namespace {

struct RoundingCase {
    FloatingPointRoundingRule rule;
    QPointF expected;  // for (−1.5, 2.5)
};

class PointRounding : public testing::TestWithParam<RoundingCase> {};

TEST_P(PointRounding, RoundsEachComponentByTheRule) {
    // Both components are exact halves, so the nearest rules must use their tie-break: 2.5 goes to
    // 3 away from zero but to 2 when even wins. The opposite signs separate up and down from the
    // rules that look at zero.
    EXPECT_EQ(rounded(QPointF(-1.5, 2.5), GetParam().rule), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, PointRounding,
                         testing::Values(RoundingCase{FloatingPointRoundingRule::toNearestOrAwayFromZero, {-2, 3}},
                                         RoundingCase{FloatingPointRoundingRule::toNearestOrEven, {-2, 2}},
                                         RoundingCase{FloatingPointRoundingRule::up, {-1, 3}},
                                         RoundingCase{FloatingPointRoundingRule::down, {-2, 2}},
                                         RoundingCase{FloatingPointRoundingRule::towardZero, {-1, 2}},
                                         RoundingCase{FloatingPointRoundingRule::awayFromZero, {-2, 3}}),
                         [](const auto& info) {
                             switch (info.param.rule) {
                             case FloatingPointRoundingRule::toNearestOrAwayFromZero: return "toNearestOrAwayFromZero";
                             case FloatingPointRoundingRule::toNearestOrEven: return "toNearestOrEven";
                             case FloatingPointRoundingRule::up: return "up";
                             case FloatingPointRoundingRule::down: return "down";
                             case FloatingPointRoundingRule::towardZero: return "towardZero";
                             case FloatingPointRoundingRule::awayFromZero: return "awayFromZero";
                             }
                             return "unknown";
                         });

TEST(GeometryHelpers, PointArithmetic) {
    EXPECT_EQ(description(QPointF(1, 2)), "(1.00, 2.00)");
    EXPECT_EQ(description(QPointF(3, -1.25)), "(3.00, -1.25)");
    EXPECT_DOUBLE_EQ(length(QPointF(3, 4)), 5);
    EXPECT_DOUBLE_EQ(distance(QPointF(1, 1), QPointF(4, 5)), 5);
    // QPointF's == allows for tiny rounding differences, so the point comparisons here are not bit
    // for bit.
    EXPECT_EQ(midpoint(QPointF(0, 0), QPointF(4, -2)), QPointF(2, -1));
    const QPointF p0(0, 0), p1(5, 10), p2(10, 0);
    EXPECT_EQ(quadraticBezier(0, p0, p1, p2), p0);
    EXPECT_EQ(quadraticBezier(1, p0, p1, p2), p2);
    // The weights at 0.5 are 0.25, 0.5 and 0.25: x = 2.5 + 2.5 = 5 and y = 0.5 * 10 = 5.
    EXPECT_EQ(quadraticBezier(0.5, p0, p1, p2), QPointF(5, 5));
    const double coordinates[] = {7, 8, 9};
    EXPECT_EQ(pointFromArray(coordinates), QPointF(7, 8));
}

TEST(GeometryHelpers, UnionBoundsRectanglesInNegativeSpace) {
    const QRectF rects[] = {QRectF(-10, -10, 5, 5), QRectF(-30, -20, 10, 5)};
    // x runs from -30 to -5 and y from -20 to -5, hence 25 x 15. A union that started from an
    // empty rectangle at the origin would stretch to 0 and fail.
    EXPECT_EQ(unionOf(rects), QRectF(-30, -20, 25, 15));
    EXPECT_EQ(unionOf(std::span(rects, 1)), rects[0]);
    EXPECT_EQ(unionOf({}), QRectF(0, 0, 0, 0));
}

TEST(GeometryHelpers, SizesHashNegativeZeroLikeZero) {
    EXPECT_FALSE(isPositive(QSizeF(0, 5)));
    EXPECT_TRUE(isPositive(QSizeF(1, 5)));
    // 0.0 and -0.0 compare equal but differ in their bits. Equal keys must hash alike in an
    // unordered container, so hashing the raw bits would lose entries.
    EXPECT_EQ(SizeHash{}(QSizeF(0, 1)), SizeHash{}(QSizeF(-0.0, 1)));
    // Swapped sides have to give another hash, which a plain XOR of the two would not.
    EXPECT_NE(SizeHash{}(QSizeF(1, 2)), SizeHash{}(QSizeF(2, 1)));
    EXPECT_EQ(QSizeF(6, 8) / QSizeF(2, 4), QSizeF(3, 2));
    EXPECT_EQ(componentMin(QSizeF(1, 9), QSizeF(5, 2)), QSizeF(1, 2));
}

}  // namespace
}  // namespace brenlow
