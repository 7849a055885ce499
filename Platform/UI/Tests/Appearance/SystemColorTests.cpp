/*
 * Checks that system colours turn with the appearance, contrast setting and accent they are
 * resolved for, and that a dynamic colour puts off that choice until it is resolved. The
 * appearance is either passed in directly or taken from the innermost scope alive at that moment.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace platform {
namespace {

TEST(SystemColor, RawValuesRoundTrip) {
    for (const auto color : systemcolor::allCases)
        EXPECT_EQ(systemcolor::fromRawValue(systemcolor::rawValue(color)), color);
    EXPECT_EQ(systemcolor::fromRawValue("labelColor"), std::nullopt);
}

TEST(SystemColor, LabelsContrastWithTheirAppearance) {
    const QColor lightLabel = systemcolor::resolve(SystemColor::label, Appearance::light());
    const QColor darkLabel = systemcolor::resolve(SystemColor::label, Appearance::darkAppearance());
    EXPECT_LT(lightLabel.lightness(), 60);
    EXPECT_GT(darkLabel.lightness(), 200);
    // Secondary labels are fainter than labels; high contrast makes them stronger.
    auto contrast = Appearance::light();
    // Only the contrast flag differs from the plain light appearance, so the stronger alpha below
    // can come from nothing else.
    contrast.highContrast = true;
    EXPECT_LT(systemcolor::resolve(SystemColor::secondaryLabel, Appearance::light()).alphaF(), lightLabel.alphaF());
    EXPECT_GT(systemcolor::resolve(SystemColor::secondaryLabel, contrast).alphaF(),
              systemcolor::resolve(SystemColor::secondaryLabel, Appearance::light()).alphaF());
}

TEST(SystemColor, AccentComesFromTheAppearance) {
    auto appearance = Appearance::light();
    // An arbitrary accent, so a built-in default could not match it by chance.
    appearance.accent = QColor(10, 200, 30);
    EXPECT_EQ(systemcolor::resolve(SystemColor::controlAccent, appearance), QColor(10, 200, 30));
    EXPECT_EQ(systemcolor::resolve(SystemColor::selectedContentBackground, appearance), QColor(10, 200, 30));
}

TEST(DynamicColor, ResolvesAtDrawTimeForTheCurrentAppearance) {
    const DynamicColor label = SystemColor::label;
    QColor inLight, inDark;
    {
        AppearanceScope scope(Appearance::light());
        inLight = label.resolve();
        // The nested scope overrides the outer one while both are alive, so the same colour object
        // now resolves as dark.
        AppearanceScope nested(Appearance::darkAppearance());
        inDark = label.resolve();
    }
    EXPECT_NE(inLight, inDark);
    // Half black and half white gives 0.5 in red, and the alpha is then set apart from the blend.
    // The tolerance allows for the rounding of stored channels.
    const DynamicColor half = DynamicColor(Qt::black).blended(0.5, Qt::white).withAlpha(0.5);
    const QColor resolved = half.resolve(Appearance::light());
    EXPECT_NEAR(resolved.redF(), 0.5, 0.01);
    EXPECT_NEAR(resolved.alphaF(), 0.5, 0.01);
}

}  // namespace
}  // namespace platform
