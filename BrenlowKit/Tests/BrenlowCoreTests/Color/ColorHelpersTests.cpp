/*
 * Checks the colour helpers by passing base colours through them and reading hue, saturation and
 * brightness back with hsba. Hue folding has its own table of cases, because the shift and step
 * tests use foldedHue to work out what they expect. Most comparisons allow a tolerance, as
 * conversion and channel storage round. The dark mode test stands apart: it needs a
 * QGuiApplication and installs a shared appearance service, which it removes again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QGuiApplication>

#include "BrenlowCore/Color/ColorHelpers.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace brenlow {
namespace {

// A hue before folding and the hue it must become, both as fractions of a full turn.
struct FoldCase {
    double sum;
    double folded;
};

class HueFold : public testing::TestWithParam<FoldCase> {};

// A hue past either end wraps round the colour circle; within 0...1 it stays.
TEST_P(HueFold, WrapsRoundTheCircle) { EXPECT_NEAR(foldedHue(GetParam().sum), GetParam().folded, 1e-12); }

// A sum of 1 stays 1, so folding is not simply the fractional part, and 2.25 shows that more than
// one turn is taken off.
INSTANTIATE_TEST_SUITE_P(Sums, HueFold,
                         testing::Values(FoldCase{1.05, 0.05}, FoldCase{1.15, 0.15}, FoldCase{1.4, 0.4},
                                         FoldCase{-0.05, 0.95}, FoldCase{-0.15, 0.85}, FoldCase{0.5, 0.5},
                                         FoldCase{0, 0}, FoldCase{1, 1}, FoldCase{2.25, 0.25}),
                         [](const auto& info) {
                             // the sum in hundredths: minus5 is −0.05, 225 is 2.25
                             const long hundredths = std::lround(info.param.sum * 100);
                             // gtest accepts letters, digits and underscores in these names, so
                             // the minus sign is spelled out and the decimal point avoided. The
                             // rounding matters: 1.15 * 100 falls just short of 115 in double and
                             // would be cut to 114.
                             return (hundredths < 0 ? "minus" + std::to_string(-hundredths) : std::to_string(hundredths)) +
                                    "Hundredths";
                         });

TEST(ColorHelpers, AdjustedShiftsTheHueInDisplayP3) {
    const QColor base = QColor::fromHsvF(0.9f, 0.8f, 0.7f);
    // A shift of zero gives the base as adjusted itself sees it, so the starting hue is measured
    // there and not assumed to be 0.9.
    const double p3Hue = hsba(adjusted(base, 0, 0, 0)).hue;
    const HSBA shifted = hsba(adjusted(base, 0.15, 0, 0));
    EXPECT_NEAR(shifted.hue, foldedHue(p3Hue + 0.15), 1e-3);  // past 1: wrapped, not reflected
    EXPECT_LT(shifted.hue, 0.2);
    // An invalid colour comes out as black here, unlike in brightnessSteps, which hands it back
    // invalid.
    EXPECT_EQ(adjusted(QColor(), 0.1, 0, 0), QColor(Qt::black));
}

TEST(ColorHelpers, BrightnessStepsAroundTheBase) {
    const QColor base = QColor::fromHsvF(0.6f, 0.7f, 0.5f);
    const double baseHue = hsba(adjusted(base, 0, 0, 0)).hue;
    EXPECT_TRUE(brightnessSteps(base, 0).empty());
    const auto one = brightnessSteps(base, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(hsba(one[0]).hue, baseHue, 2e-3);
    const auto five = brightnessSteps(base, 5);
    ASSERT_EQ(five.size(), 5u);
    // The offsets checked here fit (index − count / 2) * 0.15 with integer division: for five,
    // index 0 gives −0.30, index 2 gives 0 and index 4 gives +0.30.
    EXPECT_NEAR(hsba(five[2]).hue, baseHue, 2e-3);
    EXPECT_NEAR(hsba(five[0]).hue, foldedHue(baseHue - 0.3), 2e-3);
    EXPECT_NEAR(hsba(five[4]).hue, foldedHue(baseHue + 0.3), 2e-3);
    // The base has about half brightness, yet the steps come out at full brightness: they differ
    // in hue.
    for (const auto& step : five) EXPECT_DOUBLE_EQ(hsba(step).brightness, 1.0);
    // Four steps are not symmetric: −0.30 ... +0.15.
    EXPECT_NEAR(hsba(brightnessSteps(base, 4)[3]).hue, foldedHue(baseHue + 0.15), 2e-3);
    // A colour without a P3 form gives unchanged copies.
    const auto copies = brightnessSteps(QColor(), 3);
    ASSERT_EQ(copies.size(), 3u);
    for (const auto& copy : copies) EXPECT_FALSE(copy.isValid());
}

TEST(ColorHelpers, CapsAndFloors) {
    const QColor dim = QColor::fromHsvF(0.3f, 0.9f, 0.2f), bright = QColor::fromHsvF(0.3f, 0.9f, 0.8f);
    // The brightness limit is a floor, so 0.2 is raised to 0.5 and 0.8 stays; the saturation limit
    // is a ceiling, so 0.9 drops to 0.5.
    EXPECT_NEAR(hsba(cappingSaturationRaisingBrightness(dim, 0.5, 0.5)).brightness, 0.5, 1e-4);
    EXPECT_NEAR(hsba(cappingSaturationRaisingBrightness(bright, 0.5, 0.5)).brightness, 0.8, 1e-4);
    EXPECT_NEAR(hsba(cappingSaturationRaisingBrightness(bright, 0.5, 0.5)).saturation, 0.5, 1e-4);
    const QColor capped = cappingSaturationAndBrightness(QColor::fromHsvF(0.3f, 0.9f, 0.9f, 0.4f), 0.6, 0.7);
    EXPECT_NEAR(hsba(capped).saturation, 0.6, 1e-4);
    EXPECT_NEAR(hsba(capped).brightness, 0.7, 1e-4);
    // The input had an alpha of 0.4; the capped colour is opaque.
    EXPECT_EQ(capped.alphaF(), 1.0f);
    const QColor grey = sRGBGray(0.5, 1);
    EXPECT_EQ(grey.redF(), grey.greenF());
    EXPECT_EQ(grey.greenF(), grey.blueF());
    EXPECT_NEAR(grey.redF(), 0.5, 1e-4);  // colours keep 16 bits a channel
}

TEST(ColorHelpers, LinearComponentsUndoTheSRGBCurve) {
    const auto components = linearSRGBComponents(QColor::fromRgbF(1, 0.5f, 0, 0.25f));
    ASSERT_TRUE(components);
    EXPECT_FLOAT_EQ((*components)[0], 1);
    // Above the short linear part of the curve the value is ((0.5 + 0.055) / 1.055)^2.4, about
    // 0.2140. Alpha is not on the curve, so 0.25 stays.
    EXPECT_NEAR((*components)[1], 0.2140, 1e-4);
    EXPECT_NEAR((*components)[3], 0.25, 1e-4);
    EXPECT_FALSE(linearSRGBComponents(QColor()));
}

TEST(ColorHelpers, DarkModeComesFromTheAppearanceServiceWhateverTheVariant) {
    // QGuiApplication keeps referring to argc and argv, so they are declared before it and outlive
    // it. The name is an array because argv needs writable char pointers.
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    source->set(platform::ColorSchemePreference::dark, /*highContrast=*/true);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    EXPECT_TRUE(isDarkMode());  // high-contrast dark is dark
    // The service is shared by the whole process, so it is removed before app is destroyed at the
    // end of the test.
    platform::AppearanceService::setShared(nullptr);
}

}  // namespace
}  // namespace brenlow
