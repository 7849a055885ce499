/*
 * Checks the value side of the material effects: the colours and factors each preset carries, the
 * rule that picks one style for a situation, the replacement of a preset at run time, the ring
 * geometry of a rim and the identity of blend groups. The larger checks are tables fed to
 * parameterised tests, so a new preset or rule is a new row, and the row's name becomes the test's
 * name. Colours go through isGrey, which allows for the rounding in QColor. Presets and group
 * observers outlive a single test, so a test that changes either puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "MaterialView/Effects/BlendGroup.hpp"
#include "MaterialView/Effects/MaterialEffect.hpp"
#include "MaterialView/Effects/RimLayer.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace brenlow {
namespace {

using Preset = MaterialEffect::Preset;

// A grey level and its opacity, both from 0 to 1. The level stands for red, green and blue at
// once, so {0.9647, 0.45} asks for 0.9647 in all three channels.
struct Grey {
    double white;
    double alpha;
};

::testing::AssertionResult isGrey(const QColor& color, Grey expected) {
    // A value such as 0.9647 comes back from QColor slightly off. The tolerance absorbs that, yet
    // stays far below one step of an 8-bit channel, which is about 0.0039.
    const double tolerance = 1e-4;
    // Alpha does not excuse the other channels: the subtle tint, {1.0, 0}, must still be white
    // although it is fully clear.
    if (std::abs(color.redF() - expected.white) > tolerance || std::abs(color.greenF() - expected.white) > tolerance ||
        std::abs(color.blueF() - expected.white) > tolerance || std::abs(color.alphaF() - expected.alpha) > tolerance)
        return ::testing::AssertionFailure() << color.name(QColor::HexArgb).toStdString() << " is not grey "
                                             << expected.white << " at " << expected.alpha;
    return ::testing::AssertionSuccess();
}

// One preset and the active style it must carry. An empty optional demands that the style leaves
// the setting unset, which differs from setting it to 0 or 1.
struct PresetCase {
    const char* name;
    Preset preset;
    Grey background;
    Grey tint;
    std::optional<QString> filter;
    std::optional<double> saturation;
    std::optional<double> blur;
    // GoogleTest finds this through the argument's type and prints the row by name in a failure,
    // instead of dumping its bytes.
    friend void PrintTo(const PresetCase& c, std::ostream* out) { *out << c.name; }
};

class MaterialPresetTest : public ::testing::TestWithParam<PresetCase> {};

TEST_P(MaterialPresetTest, TheActiveStyleHasTheTablesValues) {
    const auto& c = GetParam();
    const MaterialEffect effect = MaterialEffect::preset(c.preset);
    // A reference into the local effect, so the effect has to stay alive for as long as s is read.
    const MaterialStyle& s = effect.active;
    EXPECT_TRUE(isGrey(s.backgroundColor(), c.background));
    EXPECT_TRUE(isGrey(s.tintColor(), c.tint));
    EXPECT_EQ(s.tintFilter, c.filter);
    EXPECT_EQ(s.saturationFactor, c.saturation);
    EXPECT_EQ(s.blurRadius, c.blur);
    // These hold for every row and so have no column: a listed preset that gains a brightness, a
    // bleed or a rim width fails here until the table grows one.
    EXPECT_FALSE(s.brightnessFactor);
    EXPECT_FALSE(s.bleedAmount);
    EXPECT_EQ(effect.rimWidth.inner, 0);
    EXPECT_EQ(effect.rimWidth.outer, 0);
}

// The closing lambda names each instance after its row. GoogleTest needs those names to be unique
// and made of letters, digits and underscores, so a row's name can't hold a space.
INSTANTIATE_TEST_SUITE_P(
    Table, MaterialPresetTest,
    ::testing::Values(PresetCase{"subtle", Preset::subtle, {1.0, 0.05}, {1.0, 0}, std::nullopt, std::nullopt, std::nullopt},
                      PresetCase{"frost", Preset::frost, {1.0, 0.3}, {0.94, 1}, material::darkenBlendMode, std::nullopt, std::nullopt},
                      PresetCase{"light", Preset::light, {0.9647, 0.45}, {0.9333, 0.5}, material::darkenBlendMode, 1.8, 30},
                      PresetCase{"dark", Preset::dark, {0.2157, 0.45}, {0.08627, 0.5}, material::lightenBlendMode, 1.6, 30},
                      PresetCase{"frostThick", Preset::frostThick, {0.97, 0.7}, {0.94, 1}, material::darkenBlendMode, std::nullopt, std::nullopt},
                      PresetCase{"frostDense", Preset::frostDense, {0.97, 0.85}, {0.94, 1}, material::darkenBlendMode, std::nullopt, std::nullopt},
                      PresetCase{"frostGray", Preset::frostGray, {1.0, 0.4}, {0.84, 1}, material::darkenBlendMode, std::nullopt, std::nullopt},
                      PresetCase{"smoke", Preset::smoke, {0.12, 0.45}, {0.16, 1}, material::lightenBlendMode, std::nullopt, std::nullopt},
                      PresetCase{"smokeThick", Preset::smokeThick, {0.12, 0.8}, {0.01, 1}, material::lightenBlendMode, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MaterialPresetStylesTest, LightAndDarkCarryEveryStyleAndTheirRims) {
    const MaterialEffect light = MaterialEffect::light();
    // An assertion rather than an expectation: the lines below reach through these styles, so the
    // test must stop when one is missing.
    ASSERT_TRUE(light.inactive && light.emphasized && light.reducedTransparency && light.increasedContrast);
    EXPECT_TRUE(isGrey(light.inactive->backgroundColor(), {0.92, 0.6}));
    EXPECT_EQ(light.inactive->saturationFactor, 1.2);
    EXPECT_EQ(light.emphasized->saturationFactor, 2.2);
    EXPECT_TRUE(isGrey(light.reducedTransparency->backgroundColor(), {0.8784, 1}));
    EXPECT_TRUE(isGrey(light.increasedContrast->backgroundColor(), {0.8235, 1}));
    EXPECT_TRUE(isGrey(light.rimColor.outer, {1, 0.5}));
    EXPECT_EQ(light.rimColor.inner.alpha(), 0);

    const MaterialEffect dark = MaterialEffect::dark();
    ASSERT_TRUE(dark.inactive && dark.emphasized && dark.reducedTransparency && dark.increasedContrast);
    EXPECT_TRUE(isGrey(dark.emphasized->backgroundColor(), {0.24, 0.55}));
    EXPECT_EQ(dark.emphasized->saturationFactor, 2.0);
    EXPECT_TRUE(isGrey(dark.increasedContrast->backgroundColor(), {0.09804, 1}));
    EXPECT_TRUE(isGrey(dark.rimColor.inner, {1, 0.2}));
    EXPECT_TRUE(isGrey(dark.rimColor.outer, {0, 0.8}));
    EXPECT_EQ(MaterialEffect::focus().active.tintFilter, material::destOverBlendMode);
    // Frost has no inactive style, which is why the table below expects an inactive frost to
    // resolve to its active one.
    EXPECT_FALSE(MaterialEffect::frost().inactive);
}

// One situation and the style it must resolve to. The four flags go to resolvedStyle in the order
// they are declared, so the booleans of a row can be read off in that order.
struct ResolutionCase {
    const char* name;
    Preset preset;
    bool isActive, isEmphasized, reduce, contrast;
    Grey background;
    std::optional<double> saturation;
    std::optional<QString> filter;
    friend void PrintTo(const ResolutionCase& c, std::ostream* out) { *out << c.name; }
};

class MaterialResolutionTest : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(MaterialResolutionTest, PicksTheStyleForTheSituation) {
    const auto& c = GetParam();
    const MaterialStyle s = MaterialEffect::preset(c.preset).resolvedStyle(c.isActive, c.isEmphasized, c.reduce, c.contrast);
    EXPECT_TRUE(isGrey(s.backgroundColor(), c.background));
    EXPECT_EQ(s.saturationFactor, c.saturation);
    EXPECT_EQ(s.tintFilter, c.filter);
}

// The rows pin the precedence: contrast beats reduced transparency, and emphasis beats inactivity.
// They also pin what changes on the way: subtle has no active saturation but resolves to 1.2 when
// emphasized, and a reduced frost keeps its level of 1.0 while alpha goes from 0.3 to 1 and the
// tint filter disappears.
INSTANTIATE_TEST_SUITE_P(
    Rules, MaterialResolutionTest,
    ::testing::Values(
        ResolutionCase{"FrostInactiveIsActive", Preset::frost, false, false, false, false, {1.0, 0.3}, std::nullopt, material::darkenBlendMode},
        ResolutionCase{"SubtleEmphasizedGetsMoreSaturation", Preset::subtle, true, true, false, false, {1.0, 0.05}, 1.2, std::nullopt},
        ResolutionCase{"LightContrastWinsOverReduce", Preset::light, true, false, true, true, {0.8235, 1}, std::nullopt, std::nullopt},
        ResolutionCase{"FrostReducedIsOpaqueActive", Preset::frost, true, false, true, false, {1.0, 1}, std::nullopt, std::nullopt},
        ResolutionCase{"EmphasisWinsOverInactive", Preset::light, false, true, false, false, {0.95, 0.55}, 2.2, material::darkenBlendMode},
        ResolutionCase{"LightInactive", Preset::light, false, false, false, false, {0.92, 0.6}, 1.2, material::darkenBlendMode},
        ResolutionCase{"DarkReduced", Preset::dark, true, false, true, false, {0.12, 1}, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MaterialPresetReplacementTest, ALaterReaderGetsTheReplacementAndCopiesKeepTheOldValue) {
    const MaterialEffect before = MaterialEffect::smoke();
    MaterialEffect replacement = before;
    replacement.active.blurRadius = 12;
    MaterialEffect::setPreset(Preset::smoke, replacement);
    EXPECT_EQ(MaterialEffect::smoke().active.blurRadius, 12);
    EXPECT_FALSE(before.active.blurRadius);
    // Without this, later tests in the same process would read a smoke with a blur of 12, and its
    // row in the preset table wants none.
    MaterialEffect::setPreset(Preset::smoke, before);
    EXPECT_FALSE(MaterialEffect::smoke().active.blurRadius);
}

TEST(MaterialColorTest, AnSRGBGreyHasThreeEqualComponents) {
    const QColor grey = material::sRGBGray(0.5, 1);
    // The channels can be compared exactly with each other, since each rounds the same input in
    // the same way.
    EXPECT_EQ(grey.redF(), grey.greenF());
    EXPECT_EQ(grey.greenF(), grey.blueF());
    EXPECT_NEAR(grey.redF(), 0.5, 1e-4);  // QColor keeps 16 bits a channel
}

TEST(RimLayerTest, RingsAreConcentricAndTheInnerOneLiesInsideTheBorder) {
    RimLayer rim;
    EXPECT_EQ(rim.name, "rim");
    EXPECT_EQ(rim.borderWidth(), 0.5);
    EXPECT_EQ(rim.innerBorderWidth(), 1);
    EXPECT_EQ(rim.cornerRadius(), 0.5);
    EXPECT_EQ(rim.innerColor.alpha(), 0);
    EXPECT_EQ(rim.outerColor.alpha(), 0);

    rim.setMaterialCornerRadius(12);
    rim.setBorderWidth(1);
    rim.applyCornerRule();
    // The outer ring's radius is the material's 12 plus the border width of 1, while the inner
    // ring keeps 12. The two curves then share a centre and the gap between them stays even.
    EXPECT_EQ(rim.cornerRadius(), 13);
    EXPECT_EQ(rim.innerCornerRadius(), 12);

    rim.setBorderWidth(2);
    rim.setFrame(QRectF(0, 0, 100, 50));
    // The inner ring starts where the border ends: 2 in from each side leaves 100 - 4 by 50 - 4.
    EXPECT_EQ(rim.innerFrame(), QRectF(2, 2, 96, 46));
}

class BlendGroupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication refers to argc and argv for as long as it lives, so they must not be
        // ordinary locals.
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        // A process may hold only one application, and another suite may have created it already.
        if (!QApplication::instance()) new QApplication(argc, argv);
        static auto executor = platform::QtMainExecutor::install();
    }
};

TEST_F(BlendGroupTest, GroupsHaveOwnStableValuesAndAnnounceTheirEndOnce) {
    auto first = std::make_shared<BlendGroup>();
    auto second = std::make_shared<BlendGroup>();
    EXPECT_NE(first->value(), second->value());
    EXPECT_EQ(first->value(), first->value());
    EXPECT_EQ(first->value(), first->value().toUpper());
    EXPECT_EQ(first->value().size(), 36);
    EXPECT_EQ(BlendGroup::shared()->value(), BlendGroup::shared()->value());

    std::vector<QString> ended;
    const auto id = BlendGroup::observeDeinit([&](const QString& value) { ended.push_back(value); });
    const QString value = first->value();
    // first is the only owner, so this ends the group. Its value was read beforehand because the
    // pointer is null from here on.
    first.reset();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    // The observer writes to a local vector, so it has to go before that vector does.
    BlendGroup::removeObserver(id);
    // Exactly one entry: a repeated announcement, or one for second, which is still alive, would
    // fail.
    EXPECT_EQ(ended, std::vector<QString>{value});
}

}  // namespace
}  // namespace brenlow
