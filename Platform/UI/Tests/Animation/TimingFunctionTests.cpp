/*
 * Checks that timing functions turn a progress x into the eased y, for named curves, a curve given
 * by control points and a custom function, and that progress outside 0 to 1 is clamped.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Animation/TimingFunction.hpp"

namespace platform {
namespace {

struct CurveCase {
    const char* name;
    TimingFunction curve;
    double x;
    double y;
};

class TimingFunctionValues : public testing::TestWithParam<CurveCase> {};

// Reference values computed independently from the control points (bisection on the Bézier to 1e-15).
TEST_P(TimingFunctionValues, SolvesTheBezierForX) {
    const auto& c = GetParam();
    EXPECT_NEAR(c.curve.value(c.x), c.y, 1e-9) << c.name << " at " << c.x;
}

// The index is added to the name because easeInEaseOut occurs five times and test names must be
// unique. Ease-in and ease-out mirror each other, so their values at 0.5 add up to 1. The snap
// curve has a control point above 1 in y.
INSTANTIATE_TEST_SUITE_P(
    NamedCurves, TimingFunctionValues,
    testing::Values(CurveCase{"easeInEaseOut", TimingFunction::easeInEaseOut(), 0, 0},
                    CurveCase{"easeInEaseOut", TimingFunction::easeInEaseOut(), 0.25, 0.1291619310473198},
                    CurveCase{"easeInEaseOut", TimingFunction::easeInEaseOut(), 0.5, 0.5},
                    CurveCase{"easeInEaseOut", TimingFunction::easeInEaseOut(), 0.75, 0.8708380689526802},
                    CurveCase{"easeInEaseOut", TimingFunction::easeInEaseOut(), 1, 1},
                    CurveCase{"easeIn", TimingFunction::easeIn(), 0.5, 0.31535681257253945},
                    CurveCase{"easeOut", TimingFunction::easeOut(), 0.5, 0.6846431874274606},
                    CurveCase{"linear", TimingFunction::linear(), 0.3, 0.3},
                    CurveCase{"snap", TimingFunction(0, 0, 0.097721, 1.021759), 0.5, 0.8766616604366134}),
    [](const auto& info) { return std::string(info.param.name) + std::to_string(info.index); });

TEST(TimingFunction, ClampsProgressOutsideTheUnitInterval) {
    const auto curve = TimingFunction::easeInEaseOut();
    EXPECT_EQ(curve.value(-0.5), 0);
    EXPECT_EQ(curve.value(1.5), 1);
}

TEST(TimingFunction, CustomFunctionIsUsedAsGiven) {
    const auto curve = TimingFunction::custom([](double x) { return x * x; });
    EXPECT_DOUBLE_EQ(curve.value(0.5), 0.25);
    // A custom function has no Bézier behind it, so there are no control points to give; code that
    // reads them must allow for that.
    EXPECT_FALSE(curve.controlPoints());
}

}  // namespace
}  // namespace platform
