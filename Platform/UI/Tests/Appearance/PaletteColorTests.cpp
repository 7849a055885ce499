/*
 * Checks the named palette colours in their light and dark columns: names map both ways, an
 * appearance picks its column, and text stays readable on the surfaces. Readability is measured,
 * not compared with fixed colours: the text is composited over its background, both become
 * luminances, and their ratio must reach a minimum. The remaining checks compare resolved colours
 * with the table or hold lightness and alpha within bounds.
 */
#include <gtest/gtest.h>

#include <set>

#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"

namespace platform {
namespace {

// Relative luminance of a colour composited over `under`.
double luminance(QColor color, QColor under) {
    const double a = color.alphaF();
    // Blending comes before the gamma curve, on the encoded values. Black at alpha 0.5 over white
    // gives 0.5 per channel, which the curve turns into about 0.21.
    auto channel = [&](double top, double bottom) {
        const double c = top * a + bottom * (1 - a);
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF(), under.redF()) + 0.7152 * channel(color.greenF(), under.greenF()) +
           0.0722 * channel(color.blueF(), under.blueF());
}

double contrast(QColor text, QColor background) {
    // Compositing the background over itself leaves its own colour whatever its alpha. The ratio
    // puts the larger luminance on top, so light on dark and dark on light count alike: black on
    // white gives 1.05 / 0.05 = 21.
    const double a = luminance(text, background), b = luminance(background, background);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TEST(PaletteColor, EveryNameIsUniqueAndReadsBack) {
    std::set<std::string_view> names;
    for (const PaletteColor color : palettecolor::allCases) {
        const auto name = palettecolor::rawValue(color);
        EXPECT_FALSE(name.empty());
        // The insertion reports false for a name already in the set, so two colours sharing a name
        // fail here.
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(palettecolor::fromRawValue(name), color);
    }
    EXPECT_EQ(palettecolor::fromRawValue("noSuchColour"), std::nullopt);
}

TEST(PaletteColor, TheDarkColumnIsUsedExactlyInADarkAppearance) {
    for (const PaletteColor color : palettecolor::allCases) {
        const auto values = palettecolor::values(color);
        EXPECT_EQ(palettecolor::resolve(color, Appearance::light()).rgba(), values.light);
        EXPECT_EQ(palettecolor::resolve(color, Appearance::darkAppearance()).rgba(), values.dark);
        // Vibrancy must not change the column: only the dark flag decides it.
        Appearance vibrantDark = Appearance::darkAppearance();
        vibrantDark.vibrant = true;
        EXPECT_EQ(palettecolor::resolve(color, vibrantDark).rgba(), values.dark);
    }
}

TEST(PaletteColor, ADynamicColorOfANameFollowsTheAppearanceItIsDrawnIn) {
    // Built once, outside both scopes, so the two results below can differ only if the colour is
    // looked up at each resolve.
    const DynamicColor window(PaletteColor::windowBackground);
    {
        AppearanceScope scope(Appearance::darkAppearance());
        EXPECT_LT(window.resolve().lightnessF(), 0.3);
    }
    AppearanceScope scope(Appearance::light());
    EXPECT_GT(window.resolve().lightnessF(), 0.9);
}

TEST(PaletteColor, TextReadsOnTheSurfacesInBothAppearances) {
    for (const Appearance& appearance : {Appearance::light(), Appearance::darkAppearance()}) {
        for (const PaletteColor surface : {PaletteColor::windowBackground, PaletteColor::contentBackground,
                                           PaletteColor::sidebarBackground}) {
            const QColor background = palettecolor::resolve(surface, appearance);
            EXPECT_GE(contrast(palettecolor::resolve(PaletteColor::primaryText, appearance), background), 7.0)
                << palettecolor::rawValue(surface) << (appearance.dark ? " dark" : " light");
            EXPECT_GE(contrast(palettecolor::resolve(PaletteColor::secondaryText, appearance), background), 3.0)
                << palettecolor::rawValue(surface) << (appearance.dark ? " dark" : " light");
        }
    }
}

TEST(PaletteColor, LinesAndWashesAreTranslucentSoTheyWorkOnAnySurface) {
    for (const PaletteColor wash : {PaletteColor::hairline, PaletteColor::controlBorder, PaletteColor::subtleWash,
                                    PaletteColor::selectionWash, PaletteColor::switchTrackOff}) {
        // Alpha must lie in 1 to 127 in both columns: under half opaque, yet not invisible.
        const auto values = palettecolor::values(wash);
        EXPECT_LT(qAlpha(values.light), 128) << palettecolor::rawValue(wash);
        EXPECT_LT(qAlpha(values.dark), 128) << palettecolor::rawValue(wash);
        EXPECT_GT(qAlpha(values.light), 0) << palettecolor::rawValue(wash);
        EXPECT_GT(qAlpha(values.dark), 0) << palettecolor::rawValue(wash);
    }
}

}  // namespace
}  // namespace platform
