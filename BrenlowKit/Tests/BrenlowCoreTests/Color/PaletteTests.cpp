/*
 * Checks the shared colours and animations of the palette. Colours are resolved against
 * appearances built by hand and compared by order of brightness, so a shade may change as long as
 * its relation to the others holds, while the animations are pinned to exact numbers. A current
 * appearance is installed in the last test alone, which is about colours made while one is in
 * force.
 */
#include <gtest/gtest.h>

#include "BrenlowCore/Color/ColorHelpers.hpp"
#include "BrenlowCore/Palette/Palette.hpp"

namespace brenlow {
namespace {

using platform::Appearance;

TEST(Palette, AccentHighlightIsBrighterInEveryDarkAppearance) {
    auto light = Appearance::light();
    // The accent is copied into both dark variants, so the flags are the one difference between
    // the three resolutions.
    light.accent = QColor(40, 90, 160);
    auto dark = light;
    dark.dark = true;
    auto highContrastDark = dark;
    highContrastDark.highContrast = true;
    const double inLight = hsba(Palette::accentHighlight().resolve(light)).brightness;
    EXPECT_GT(hsba(Palette::accentHighlight().resolve(dark)).brightness, inLight);
    EXPECT_GT(hsba(Palette::accentHighlight().resolve(highContrastDark)).brightness, inLight);
}

TEST(Palette, LabelContrastBlendsWithWhiteOnlyOnVibrantDark) {
    auto vibrantDark = Appearance::darkAppearance();
    vibrantDark.vibrant = true;
    const QColor plainDark = Palette::labelContrast().resolve(Appearance::darkAppearance());
    const QColor vibrant = Palette::labelContrast().resolve(vibrantDark);
    EXPECT_GT(vibrant.lightness(), plainDark.lightness());
    // White half-way to black is about 128 of 255, so 160 leaves room for rounding but fails on an
    // unblended label.
    EXPECT_LT(plainDark.lightness(), 160);  // white label half-way to black
}

TEST(Palette, SharedAnimations) {
    EXPECT_DOUBLE_EQ(Animation::quickEaseInOut().duration, 0.2);
    EXPECT_DOUBLE_EQ(Animation::quickerEaseInOut().duration, 0.15);
    EXPECT_DOUBLE_EQ(Animation::quickestEaseInOut().duration, 0.1);
    // Addresses are compared, not values: each call has to hand out the same object.
    EXPECT_EQ(&Animation::quickEaseInOut(), &Animation::quickEaseInOut());
    EXPECT_EQ(Animation::softSpring().kind, platform::ViewAnimation::Kind::spring);
    EXPECT_EQ(Animation::softSpring().spring, platform::Spring::fromResponse(0.3, 0.7));
    EXPECT_EQ(Animation::snappySpring().spring, platform::Spring::fromResponse(0.2, 0.9));
}

TEST(Palette, DynamicOrFixedColours) {
    const auto label = Palette::dynamicLabel();
    QColor fixedInLight;
    platform::DynamicColor fixed, dynamic;
    {
        // Light is current while both colours are made. The checks after the block pass dark
        // explicitly.
        platform::AppearanceScope scope(Appearance::light());
        fixed = makeColor(label, false);
        dynamic = makeColor(label, true);
        fixedInLight = fixed.resolve();
    }
    EXPECT_EQ(fixed.resolve(Appearance::darkAppearance()), fixedInLight);
    EXPECT_NE(dynamic.resolve(Appearance::darkAppearance()), fixedInLight);
}

}  // namespace
}  // namespace brenlow
