/*
 * Pins the numbers behind the easing presets: their polynomial coefficients, the values they give,
 * and the edge cases of solving x for the parameter t. Worked values run as a table through one
 * parameterized test. The table holds presets by address and its name generator tells them apart
 * the same way, so each accessor has to return the same object on every call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BrenlowCore/Curves/CubicBezierCurve.hpp"

namespace brenlow {
namespace {

TEST(CubicBezierCurve, CoefficientsAreComputedInDoublePrecision) {
    const auto& easeIn = CubicBezierCurve::easeIn();
    // Compared bit for bit, so a detour through float fails here. The x terms add up to 1 (-0.74 +
    // 0.48 + 1.26), which is what brings x to 1 at t = 1.
    EXPECT_EQ(easeIn.a().x(), -0.7400000000000002);
    EXPECT_EQ(easeIn.b().x(), 0.4800000000000002);
    EXPECT_DOUBLE_EQ(easeIn.c().x(), 1.26);
    EXPECT_DOUBLE_EQ(easeIn.a().y(), -2);
    EXPECT_DOUBLE_EQ(easeIn.b().y(), 3);
    const auto& easeInOut = CubicBezierCurve::easeInOut();
    EXPECT_NEAR(easeInOut.a().x(), 0.52, 1e-15);
    EXPECT_NEAR(easeInOut.b().x(), -0.78, 1e-15);
    EXPECT_DOUBLE_EQ(CubicBezierCurve::easeOut().b().x(), 1.74);
}

struct WorkedValue {
    const CubicBezierCurve* curve;
    double x;
    double y;
    double tolerance;
};

class CurveValues : public testing::TestWithParam<WorkedValue> {};

TEST_P(CurveValues, MatchTheWorkedValues) {
    const auto& c = GetParam();
    EXPECT_NEAR(c.curve->valueAt(c.x), c.y, c.tolerance) << "at " << c.x;
}

// Tolerance 0 demands an exact result at the ends and the midpoint; 5e-5 is half a unit of the
// fourth decimal. The rows mirror each other: 0.1292 + 0.8708 = 1, and easeIn's 0.3154 + easeOut's
// 0.6846 = 1.
INSTANTIATE_TEST_SUITE_P(Presets, CurveValues,
                         testing::Values(WorkedValue{&CubicBezierCurve::easeInOut(), 0, 0, 0},
                                         WorkedValue{&CubicBezierCurve::easeInOut(), 0.5, 0.5, 0},
                                         WorkedValue{&CubicBezierCurve::easeInOut(), 1, 1, 0},
                                         WorkedValue{&CubicBezierCurve::easeInOut(), 0.25, 0.1292, 5e-5},
                                         WorkedValue{&CubicBezierCurve::easeInOut(), 0.75, 0.8708, 5e-5},
                                         WorkedValue{&CubicBezierCurve::easeIn(), 0.5, 0.3154, 5e-5},
                                         WorkedValue{&CubicBezierCurve::easeOut(), 0.5, 0.6846, 5e-5}),
                         [](const auto& info) {
                             const auto* curve = info.param.curve;
                             const std::string preset = curve == &CubicBezierCurve::easeInOut() ? "easeInOut"
                                                        : curve == &CubicBezierCurve::easeIn()  ? "easeIn"
                                                                                                : "easeOut";
                             // x in hundredths: easeInOut_at25 is the value at x = 0.25
                             return preset + "_at" + std::to_string(static_cast<int>(std::lround(info.param.x * 100)));
                         });

TEST(CubicBezierCurve, EqualControlPointsAreTheIdentity) {
    const CubicBezierCurve curve(0.3, 0.8, 0.3, 0.8);
    // The inputs -1 and 2 show that the identity holds outside 0...1 as well, without clamping.
    for (const double x : {-1.0, 0.0, 0.17, 0.5, 2.0}) EXPECT_EQ(curve.valueAt(x), x);
}

TEST(CubicBezierCurve, FlatSlopeAtTheStartKeepsTheParameter) {
    // easeOut has c.x = 0: at x = 0 the slope is exactly 0 and t stays 0.
    EXPECT_EQ(CubicBezierCurve::easeOut().parameterForX(0), 0);
    EXPECT_EQ(CubicBezierCurve::easeOut().valueAt(0), 0);
}

TEST(CubicBezierCurve, InputsOutsideTheUnitRangeAreNotClamped) {
    // The extended polynomial bends back beyond the ends, so the values are neither 1 nor 0.
    const auto& curve = CubicBezierCurve::easeInOut();
    // For x = 1.2, t is about 1.145, where y = 3t² - 2t³ has fallen back to about 0.93; by
    // symmetry x = -0.2 gives about 0.07.
    EXPECT_GT(curve.parameterForX(1.2), 1);
    EXPECT_LT(curve.parameterForX(-0.2), 0);
    EXPECT_NE(curve.valueAt(1.2), 1);
    EXPECT_NE(curve.valueAt(-0.2), 0);
}

}  // namespace
}  // namespace brenlow
