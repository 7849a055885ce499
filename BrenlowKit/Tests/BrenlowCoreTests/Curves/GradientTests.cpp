/*
 * Checks how a gradient is cut into stops and how two colours blend along a curve.
 * Gradient::interpolated is tested for stop count, locations and colours, and GradientInterpolator
 * for single blends, including invalid colours and curves that leave 0...1. Colours stay dynamic
 * until resolved, so a test names an appearance before it reads a channel.
 */
#include <gtest/gtest.h>

#include <string>

#include "BrenlowCore/Curves/Gradient.hpp"
#include "BrenlowCore/Curves/GradientInterpolator.hpp"

namespace brenlow {
namespace {

using platform::Appearance;
using platform::DynamicColor;

TEST(Gradient, StepsSpreadEvenlyWhileColoursFollowTheCurve) {
    const auto gradient = Gradient::interpolated(DynamicColor(QColor(0, 0, 0)), DynamicColor(QColor(255, 255, 255)),
                                                 CubicBezierCurve::easeInOut(), 16);
    // Has to abort on a mismatch: the loop below indexes 16 stops and would read past the end of a
    // shorter list.
    ASSERT_EQ(gradient.stops.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_DOUBLE_EQ(gradient.stops[i].location, static_cast<double>(i) / 15);
        const double expected = CubicBezierCurve::easeInOut().valueAt(static_cast<double>(i) / 15);
        // From black to white the red channel equals the curve's value, so it can be compared
        // directly. The tolerance covers QColor's 16-bit channels, whose step is about 1.5e-5.
        EXPECT_NEAR(gradient.stops[i].color.resolve(Appearance::light()).redF(), expected, 1e-4) << i;
    }
}

struct StepCase {
    int count;
    std::vector<double> locations;
};

class GradientSteps : public testing::TestWithParam<StepCase> {};

// Stops run from the first location to the second, both included: 3 steps between 0.2 and 0.6 are
// 0.4 / 2 = 0.2 apart, giving 0.2, 0.4, 0.6. Zero or negative counts give an empty gradient.
TEST_P(GradientSteps, GiveTheStopsAskedFor) {
    const GradientStop first{DynamicColor(Qt::red), 0.2}, second{DynamicColor(Qt::blue), 0.6};
    const auto gradient = Gradient::interpolated(first, second, UnitCurve::linear(), GetParam().count);
    std::vector<double> locations;
    for (const auto& stop : gradient.stops) locations.push_back(stop.location);
    ASSERT_EQ(locations.size(), GetParam().locations.size());
    for (std::size_t i = 0; i < locations.size(); ++i) EXPECT_DOUBLE_EQ(locations[i], GetParam().locations[i]);
}

// One step is a single stop at the start, with the first colour (not a division by zero).
INSTANTIATE_TEST_SUITE_P(Counts, GradientSteps,
                         testing::Values(StepCase{0, {}}, StepCase{-3, {}}, StepCase{1, {0.2}}, StepCase{2, {0.2, 0.6}},
                                         StepCase{3, {0.2, 0.4, 0.6}}),
                         [](const auto& info) {
                             const int count = info.param.count;
                             // Test names may not contain a minus sign, so -3 becomes
                             // "minus3Steps".
                             return (count < 0 ? "minus" + std::to_string(-count) : std::to_string(count)) + "Steps";
                         });

TEST(Gradient, OneStepKeepsTheFirstColour) {
    const auto gradient = Gradient::interpolated(DynamicColor(Qt::red), DynamicColor(Qt::blue), UnitCurve::linear(), 1);
    ASSERT_EQ(gradient.stops.size(), 1u);
    EXPECT_EQ(gradient.stops[0].color.resolve(Appearance::light()), QColor(Qt::red));
}

TEST(GradientInterpolator, BlendsAlphaAndTreatsUnconvertibleColoursAsClearBlack) {
    auto curve = std::make_shared<UnitCurve>(UnitCurve::linear());
    // From clear to an opaque colour the midpoint is half transparent and darkened (clear is black at alpha 0).
    const GradientInterpolator fade(curve, DynamicColor(QColor(0, 0, 0, 0)), DynamicColor(QColor(200, 100, 50, 255)));
    const QColor middle = fade.colorAt(0.5, Appearance::light());
    EXPECT_NEAR(middle.alphaF(), 0.5, 1e-4);
    // Channels are blended without weighting by alpha: red goes from 0 to 200, so halfway it is
    // 100 of 255.
    EXPECT_NEAR(middle.redF(), 100 / 255.0, 1e-4);
    const GradientInterpolator broken(curve, DynamicColor(QColor()), DynamicColor(QColor(255, 255, 255)));
    // At progress 0 only the start colour counts, so this shows what the invalid QColor was turned
    // into.
    const QColor start = broken.colorAt(0, Appearance::light());
    EXPECT_EQ(start.alpha(), 0);
    EXPECT_EQ(start.red(), 0);
}

// A curve that overshoots its ends (a back-out ease) holds every channel, the opacity too, to 0...1: the colour
// stays valid and opaque at the top of the swing, clear at the bottom, instead of coming out unusable.
TEST(GradientInterpolator, HoldsEveryChannelWhereTheCurveOvershoots) {
    struct Case {
        const char* name;
        double p1x, p1y, p2x, p2y;
        double progress;
        double alpha, red;
    };
    // Both curves have x = 0.1t³ + 0.9t, so progress 0.5 is reached near t = 0.538. There y is
    // about 1.50 for the first case and -0.44 for the second, well outside 0...1 on either side.
    const Case cases[] = {
        {"above one", 0.3, 1.8, 0.6, 1.8, 0.5, 1.0, 1.0},
        {"below zero", 0.3, -0.8, 0.6, -0.8, 0.5, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto curve = std::make_shared<CubicBezierCurve>(c.p1x, c.p1y, c.p2x, c.p2y);
        // Guards the case itself: if the curve stayed within 0...1 here, the checks below would
        // pass without any clamping.
        ASSERT_TRUE(curve->valueAt(c.progress) > 1 || curve->valueAt(c.progress) < 0);
        const GradientInterpolator swing(curve, DynamicColor(QColor(0, 0, 0, 0)),
                                         DynamicColor(QColor(255, 100, 50, 255)));
        const QColor color = swing.colorAt(c.progress, Appearance::light());
        ASSERT_TRUE(color.isValid());
        EXPECT_NEAR(color.alphaF(), c.alpha, 1e-4);
        EXPECT_NEAR(color.redF(), c.red, 1e-4);
    }
}

TEST(Gradient, SystemColoursFollowTheAppearanceWhenResolved) {
    const auto gradient = Gradient::interpolated(DynamicColor(QColor(0, 0, 0, 0)),
                                                 DynamicColor(platform::SystemColor::controlBackground).withAlpha(0.8),
                                                 CubicBezierCurve::easeInOut(), 16);
    // One gradient is resolved twice, so the difference in lightness can only come from the
    // appearance passed in; a colour fixed when the stops were built would give two equal results.
    const QColor light = gradient.resolve(Appearance::light()).last().second;
    const QColor dark = gradient.resolve(Appearance::darkAppearance()).last().second;
    EXPECT_GT(light.lightness(), dark.lightness());
    EXPECT_NEAR(light.alphaF(), 0.8, 1e-3);
}

}  // namespace
}  // namespace brenlow
