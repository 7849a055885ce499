/*
 * Checks the named panel colours against values worked out from the platform's system colours. The
 * parameterized tests take their cases from appearanceCases(), and the flag in each case picks the
 * expected step, grey or alpha. The plain tests at the end build their own appearances and look at
 * mixing ratios. Since most expected values come from system() at run time, the assertions state
 * how two colours relate and seldom give a fixed colour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "KorvelUI/Components/WidgetColors.hpp"
#include "KorvelUI/NamedColors.hpp"
#include "KorvelUI/Views/ListKindViews.hpp"
#include "KorvelUI/Views/StorageViews.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {
namespace {

using platform::Appearance;
using platform::SystemColor;

// Only the vibrant flag differs from the preset, so vibrant(true) still has dark set. That is what
// separates a rule that reads dark alone from one that reads vibrant as well.
Appearance vibrant(bool dark) {
    Appearance appearance = dark ? Appearance::darkAppearance() : Appearance::light();
    appearance.vibrant = true;
    return appearance;
}

QColor system(SystemColor color, const Appearance& appearance) {
    return platform::systemcolor::resolve(color, appearance);
}

// countsAsDark is written by hand for each case and not computed from appearance, so it stays
// independent of isPlainDark, which is compared with it below.
struct AppearanceCase {
    std::string name;
    Appearance appearance;
    bool countsAsDark;
};

// GoogleTest finds this through argument-dependent lookup and prints the case name in failure
// messages, so it has to stay in the same namespace as AppearanceCase.
void PrintTo(const AppearanceCase& c, std::ostream* out) { *out << c.name; }

// The names also become test name suffixes, so they must be unique and free of spaces and
// punctuation. VibrantDark is the telling row: dark is set, yet the expected flag is false.
std::vector<AppearanceCase> appearanceCases() {
    return {{"Light", Appearance::light(), false},
            {"Dark", Appearance::darkAppearance(), true},
            {"VibrantLight", vibrant(false), false},
            {"VibrantDark", vibrant(true), false}};
}

class NamedColorsByAppearance : public testing::TestWithParam<AppearanceCase> {};

TEST_P(NamedColorsByAppearance, HighlightsBrightenMoreOnlyInPlainDark) {
    // Bound by value because the accent is changed on the next line; the parameter itself is
    // const.
    auto [name, appearance, countsAsDark] = GetParam();
    appearance.accent = QColor::fromHsvF(0.6f, 0.5f, 0.3f);  // dim enough that either step shows
    const double step = countsAsDark ? 0.6 : 0.1;
    for (const SystemColor color : {SystemColor::controlAccent, SystemColor::systemRed}) {
        const QColor base = system(color, appearance).toHsv();
        const QColor bright = NamedColors::highlight(color, appearance).toHsv();
        // HSV value cannot exceed 1, hence the cap: a base of 0.3 gives 0.9 in plain dark and 0.4
        // otherwise, while a base of 0.95 would give 1.0 in both and hide the difference.
        EXPECT_NEAR(bright.valueF(), std::min(1.0, base.valueF() + step), 0.002);
        EXPECT_NEAR(bright.saturationF(), base.saturationF(), 0.002);
        EXPECT_NEAR(bright.alphaF(), base.alphaF(), 0.002);
    }
    EXPECT_EQ(NamedColors::accentHighlight(appearance), NamedColors::highlight(SystemColor::controlAccent, appearance));
    EXPECT_EQ(NamedColors::redHighlight(appearance), NamedColors::highlight(SystemColor::systemRed, appearance));
}

TEST_P(NamedColorsByAppearance, FillsAreWhiteInPlainDarkAndGreyOtherwise) {
    const auto& [name, appearance, countsAsDark] = GetParam();
    const QColor subtle = NamedColors::subtleFill(appearance), strong = NamedColors::strongFill(appearance);
    // QColor keeps 16 bits per RGB channel, and a third is exactly 21845 of 65535, so the strict
    // float comparison below holds. A grey such as 0.3 would be rounded when stored.
    const float grey = countsAsDark ? 1.0f : 1.0f / 3;
    for (const QColor& fill : {subtle, strong}) {
        EXPECT_FLOAT_EQ(fill.redF(), grey);
        EXPECT_FLOAT_EQ(fill.greenF(), grey);
        EXPECT_FLOAT_EQ(fill.blueF(), grey);
    }
    EXPECT_NEAR(subtle.alphaF(), countsAsDark ? 0.08 : 0.11, 0.001);
    EXPECT_NEAR(strong.alphaF(), 0.15, 0.001);
}

TEST_P(NamedColorsByAppearance, DynamicColorsResolveForTheAppearanceDrawnIn) {
    const auto& appearance = GetParam().appearance;
    // Pairs a colour that gets its appearance when resolved with the function that computes it
    // directly. A further colour is covered only once it has a row in the list below.
    struct Named {
        platform::DynamicColor dynamic;
        QColor (*direct)(const Appearance&);
    };
    const std::vector<Named> named = {
        {NamedColors::dynamicStatusLabel(), &NamedColors::statusLabel},
        {NamedColors::dynamicAccentHighlight(), &NamedColors::accentHighlight},
        {NamedColors::dynamicRedHighlight(), &NamedColors::redHighlight},
        {NamedColors::dynamicAccentShade(), &NamedColors::accentShade},
        {NamedColors::dynamicSecondaryLabelBlend(), &NamedColors::secondaryLabelBlend},
        {NamedColors::dynamicSubtleFill(), &NamedColors::subtleFill},
        {NamedColors::dynamicStrongFill(), &NamedColors::strongFill},
        {NamedColors::dynamicSelectionHighlight(), &NamedColors::selectionHighlight},
        {NamedColors::dynamicHoverBackground(), &NamedColors::hoverBackground},
    };
    // Must stay alive through the loop: resolve() without an argument has no other source for the
    // appearance, while resolve(appearance) is handed it.
    const platform::AppearanceScope scope(appearance);
    for (std::size_t i = 0; i < named.size(); ++i) {
        // The index in the message identifies the row, so colour 2 is the red highlight.
        EXPECT_EQ(named[i].dynamic.resolve(), named[i].direct(appearance)) << "colour " << i;
        EXPECT_EQ(named[i].dynamic.resolve(appearance), named[i].direct(appearance)) << "colour " << i;
    }
}

// The widget components' colours are the named colours, and every colour that depends on darkness counts a
// dark vibrant surface as light.
TEST_P(NamedColorsByAppearance, WidgetColorsAreTheNamedColoursUnderTheSameRule) {
    const auto& [name, appearance, countsAsDark] = GetParam();
    EXPECT_EQ(NamedColors::isPlainDark(appearance), countsAsDark);
    EXPECT_EQ(WidgetColors::panelTrack(appearance), NamedColors::subtleFill(appearance));
    EXPECT_EQ(WidgetColors::panelTrackBorder(appearance), NamedColors::strongFill(appearance));
    EXPECT_EQ(WidgetColors::accentGradientStart(appearance), NamedColors::accentHighlight(appearance));
    EXPECT_EQ(WidgetColors::accentGradientEnd(appearance), NamedColors::accentShade(appearance));
    EXPECT_EQ(WidgetColors::statusForeground(appearance), NamedColors::statusLabel(appearance));
    EXPECT_EQ(storageHealthRed(appearance), NamedColors::redHighlight(appearance));

    // A battery bar at 0.5 starts 0.2 brighter than its colour in plain dark, 0.05 otherwise.
    const auto gradient = WidgetColors::batteryLevelGradient(&WidgetColors::batteryChargeColor, 0.5f, appearance);
    // Leaves the test here when there is no gradient, because the next check dereferences it.
    ASSERT_TRUE(gradient);
    // The last stop is the bar's own colour and the first is the brighter one. A last value of 0.9
    // expects 1.0 in plain dark, by the cap, and 0.95 otherwise.
    EXPECT_NEAR(gradient->front().toHsv().valueF(), std::min(1.0, gradient->back().toHsv().valueF() + (countsAsDark ? 0.2 : 0.05)),
                0.002);

    // The temperature scale's fifth colour is darkened by 0.15 except in plain dark.
    if (appearance.dark) {
        // The reference differs from the case only in the vibrant flag, so nothing else can
        // separate the two scales. For VibrantDark, a reference value of 0.9 expects 0.75.
        Appearance plainDark = appearance;
        plainDark.vibrant = false;
        const QColor fifth = temperatureGradientColors(appearance)[4], ofPlainDark = temperatureGradientColors(plainDark)[4];
        if (countsAsDark) EXPECT_EQ(fifth, ofPlainDark);
        else EXPECT_NEAR(fifth.toHsv().valueF(), ofPlainDark.toHsv().valueF() - 0.15, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Appearances, NamedColorsByAppearance, testing::ValuesIn(appearanceCases()),
                         [](const testing::TestParamInfo<AppearanceCase>& info) { return info.param.name; });

TEST(NamedColors, StatusLabelMixesWithWhiteOnlyOnADarkBar) {
    // Averages alpha along with the colour channels: a label of alpha 0.8 mixed with an opaque
    // colour gives 0.9.
    const auto half = [](const QColor& a, const QColor& b) {
        return QColor::fromRgbF((a.redF() + b.redF()) / 2, (a.greenF() + b.greenF()) / 2,
                                (a.blueF() + b.blueF()) / 2, (a.alphaF() + b.alphaF()) / 2);
    };
    // Plain dark sits with the light cases here, the reverse of the fills: only vibrant dark mixes
    // with white.
    for (const Appearance& appearance : {Appearance::light(), Appearance::darkAppearance(), vibrant(false)}) {
        const QColor label = system(SystemColor::label, appearance);
        EXPECT_EQ(NamedColors::statusLabel(appearance).rgba(), half(label, Qt::black).rgba());
    }
    const QColor darkLabel = system(SystemColor::label, vibrant(true));
    EXPECT_EQ(NamedColors::statusLabel(vibrant(true)).rgba(), half(darkLabel, Qt::white).rgba());
}

TEST(NamedColors, SelectionLeansFivePercentToTheAccentAtFourFifthsAlpha) {
    Appearance appearance = Appearance::light();
    // With channels at exactly 1 and 0, the five percent shows in both directions: a base of 0.86
    // rises to 0.867 in red and falls to 0.817 in green.
    appearance.accent = QColor(255, 0, 0);
    const QColor base = system(SystemColor::unemphasizedSelectedTextBackground, appearance);
    const QColor selection = NamedColors::selectionHighlight(appearance);
    EXPECT_NEAR(selection.redF(), base.redF() + (1 - base.redF()) * 0.05, 0.002);
    EXPECT_NEAR(selection.greenF(), base.greenF() * 0.95, 0.002);
    EXPECT_NEAR(selection.alphaF(), 0.8, 0.002);
}

TEST(NamedColors, HoverBackgroundTakesTheSelectionOnlyInLight) {
    const Appearance dark = Appearance::darkAppearance();
    EXPECT_EQ(NamedColors::hoverBackground(dark).rgba(),
              system(SystemColor::alternatingContentBackground, dark).rgba());
    const Appearance light = Appearance::light();
    const QColor row = system(SystemColor::alternatingContentBackground, light);
    const QColor selection = NamedColors::selectionHighlight(light);
    const QColor hover = NamedColors::hoverBackground(light);
    // Hover moves 30 percent of the way from the row colour to the selection, alpha included: a
    // row alpha of 1 and a selection alpha of 0.8 give 0.94.
    EXPECT_NEAR(hover.redF(), row.redF() + (selection.redF() - row.redF()) * 0.3, 0.002);
    EXPECT_NEAR(hover.alphaF(), row.alphaF() + (selection.alphaF() - row.alphaF()) * 0.3, 0.002);
}

TEST(NamedColors, SecondaryLabelBlendLiesHalfWay) {
    for (const Appearance& appearance : {Appearance::light(), Appearance::darkAppearance()}) {
        const QColor label = system(SystemColor::label, appearance);
        const QColor secondary = system(SystemColor::secondaryLabel, appearance);
        EXPECT_NEAR(NamedColors::secondaryLabelBlend(appearance).alphaF(), (label.alphaF() + secondary.alphaF()) / 2,
                    0.002);
    }
}

TEST(NamedColors, AccentShadeIsMoreSaturatedAndSlightlyDarker) {
    Appearance appearance = Appearance::light();
    // Saturation and value start far enough from 0 and 1 that nothing is clamped: 0.5 rises by 0.2
    // to 0.7, and 0.8 drops by 0.025 to 0.775.
    appearance.accent = QColor::fromHsvF(0.6f, 0.5f, 0.8f);
    const QColor shade = NamedColors::accentShade(appearance).toHsv();
    EXPECT_NEAR(shade.hueF(), 0.6, 0.002);
    EXPECT_NEAR(shade.saturationF(), 0.7, 0.002);
    EXPECT_NEAR(shade.valueF(), 0.775, 0.002);
}

}  // namespace
}  // namespace korvel
