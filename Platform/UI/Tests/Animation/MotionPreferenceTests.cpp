/*
 * Checks how the choice between motion and no motion is made, and what layer animations do when
 * motion is off. The choice comes from three sources in falling rank: an override text, the
 * desktop's setting and the style's own answer, where a source that says nothing passes the
 * question on. Further tests cover how portal settings turn into a desktop answer and how a
 * changed answer reaches observers. The last fixture switches motion off and expects animations to
 * end with their handlers and completion blocks without a clock step.
 */
#include <gtest/gtest.h>

#include <limits>

#include <QVariant>

#include "Platform/UI/Animation/BasicAnimation.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/PortalMotionSource.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Animation/Transaction.hpp"
#include "Platform/UI/Layers/Layer.hpp"

namespace platform {
namespace {

struct ResolveCase {
    const char* name;
    std::optional<bool> override;
    std::optional<bool> desktop;
    bool styleAnimates;
    bool enabled;
};

class MotionResolution : public testing::TestWithParam<ResolveCase> {};

TEST_P(MotionResolution, TheEnvironmentThenTheDesktopThenTheStyleDecide) {
    const auto& c = GetParam();
    EXPECT_EQ(MotionPreference::resolve(c.override, c.desktop, c.styleAnimates), c.enabled);
}

// In the last four rows the deciding source disagrees with the style, and in the last two with the
// desktop as well, so a wrong order of rank fails at least one row. An empty optional means that
// the source says nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MotionResolution,
    testing::Values(ResolveCase{"nothingSays", std::nullopt, std::nullopt, true, true},
                    ResolveCase{"styleOff", std::nullopt, std::nullopt, false, false},
                    ResolveCase{"desktopOffOverStyle", std::nullopt, false, true, false},
                    ResolveCase{"desktopOnOverStyle", std::nullopt, true, false, true},
                    ResolveCase{"environmentOnOverDesktop", true, false, false, true},
                    ResolveCase{"environmentOffOverDesktop", false, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MotionPreference, OverrideTextIsReadLeniently) {
    for (const char* off : {"0", "off", "OFF", "no", "false"}) EXPECT_EQ(MotionPreference::parseOverride(off), false) << off;
    for (const char* on : {"1", "on", "Yes", "true"}) EXPECT_EQ(MotionPreference::parseOverride(on), true) << on;
    // Case is ignored, but blanks are not trimmed: " off" counts as unknown, which is an empty
    // result and not false.
    for (const char* unknown : {"", "2", "maybe", " off"})
        EXPECT_EQ(MotionPreference::parseOverride(unknown), std::nullopt) << unknown;
}

TEST(MotionPreference, IsKeptAndToldOnlyWhenTheDesktopChangesIt) {
    auto source = std::make_unique<FixedMotionSource>(true);
    // Taken before the move, because the preference owns the source afterwards. The pointer stays
    // good as long as the preference lives.
    FixedMotionSource* desktop = source.get();
    int styleReads = 0;
    MotionPreference preference(std::move(source), std::nullopt, [&] {
        ++styleReads;
        return true;
    });
    std::vector<bool> heard;
    preference.observe([&](bool enabled) { heard.push_back(enabled); });
    EXPECT_TRUE(preference.enabled());
    // Counted after the first question, so the test does not depend on how often the style is read
    // before that.
    const int readsAtStart = styleReads;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(preference.enabled());
    EXPECT_EQ(styleReads, readsAtStart);  // read once, not per question

    desktop->set(false);
    EXPECT_FALSE(preference.enabled());
    // Repeats the value already in force, so observers hear nothing; the list below has two
    // entries for three calls.
    desktop->set(false);
    desktop->set(true);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST(MotionPreference, AnUnknownOverrideLeavesTheDesktopInCharge) {
    // The text cannot be read as on or off, so it counts as no override and the desktop's false
    // stands.
    MotionPreference preference(std::make_unique<FixedMotionSource>(false), "sometimes");
    EXPECT_FALSE(preference.enabled());
    MotionPreference forced(std::make_unique<FixedMotionSource>(false), "on");
    EXPECT_TRUE(forced.enabled());
}

struct PortalCase {
    const char* name;
    const char* group;
    const char* key;
    QVariant value;
    std::optional<bool> meaning;
};

class PortalSettings : public testing::TestWithParam<PortalCase> {};

TEST_P(PortalSettings, GnomeAndKdeSettingsSayWhetherToAnimate) {
    const auto& c = GetParam();
    EXPECT_EQ(PortalMotionSource::meaning(QString::fromLatin1(c.group), QString::fromLatin1(c.key), c.value), c.meaning);
}

// The GNOME key needs a boolean. The KDE factor may be a number or numeric text: 0 means off, a
// positive factor such as 2.0 means on, and a negative or unreadable one says nothing. The last
// two rows show that group and key must both match.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortalSettings,
    testing::Values(
        PortalCase{"gnomeOff", "org.gnome.desktop.interface", "enable-animations", QVariant(false), false},
        PortalCase{"gnomeOn", "org.gnome.desktop.interface", "enable-animations", QVariant(true), true},
        PortalCase{"gnomeNotABoolean", "org.gnome.desktop.interface", "enable-animations", QVariant(QStringLiteral("x")),
                   std::nullopt},
        PortalCase{"kdeZero", "org.kde.kdeglobals.KDE", "AnimationDurationFactor", QVariant(QStringLiteral("0")), false},
        PortalCase{"kdeSlow", "org.kde.kdeglobals.KDE", "AnimationDurationFactor", QVariant(2.0), true},
        PortalCase{"kdeNegative", "org.kde.kdeglobals.KDE", "AnimationDurationFactor", QVariant(-1.0), std::nullopt},
        PortalCase{"kdeText", "org.kde.kdeglobals.KDE", "AnimationDurationFactor", QVariant(QStringLiteral("fast")),
                   std::nullopt},
        PortalCase{"otherKey", "org.gnome.desktop.interface", "color-scheme", QVariant(false), std::nullopt},
        PortalCase{"otherGroup", "org.freedesktop.appearance", "enable-animations", QVariant(false), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Layer animations with animation off: what would be shown at the end is shown now, and the delegate and the
// transaction hear of the end in the same turn.
class LayerAnimationsWithoutMotion : public testing::Test {
protected:
    void SetUp() override { AnimationClock::setShared(clock); }
    void TearDown() override { AnimationClock::setShared(nullptr); }
    double opacity(const Layer& layer) { return std::get<double>(*layer.presentation()->value("opacity")); }

    std::shared_ptr<TestAnimationClock> clock = std::make_shared<TestAnimationClock>();
    // Keeps motion off for the life of the fixture, so it is in force before the test body adds an
    // animation.
    ScopedMotionPreference off{false};
};

TEST_F(LayerAnimationsWithoutMotion, EndAtOnceWithTheirDelegateAndTransaction) {
    auto layer = Layer::make();
    layer->setOpacity(0.5);
    std::vector<bool> stops;
    int completions = 0;
    Transaction::begin();
    Transaction::setCompletionBlock([&] { ++completions; });
    auto hold = BasicAnimation::make("opacity");
    hold->setFromValue(0.0);
    hold->setToValue(0.9);
    hold->setDuration(2);
    hold->setBeginTime(clock->now() + 5);  // a delay ends at once too
    // Holding forwards without removal makes 0.9 the value shown at the end; otherwise the model's
    // 0.5 would come back.
    hold->setFillMode(FillMode::forwards);
    hold->setRemovedOnCompletion(false);
    hold->setDidStop([&](bool finished) { stops.push_back(finished); });
    layer->addAnimation(hold, "hold");
    Transaction::commit();

    EXPECT_DOUBLE_EQ(opacity(*layer), 0.9);
    EXPECT_EQ(stops, std::vector<bool>{true});
    EXPECT_EQ(completions, 1);
}

TEST_F(LayerAnimationsWithoutMotion, AnEndlessAnimationEndsAfterOnePassAndAChainDoesNotRecurseForEver) {
    auto layer = Layer::make();
    layer->setOpacity(1);
    auto pulse = BasicAnimation::make("opacity");
    pulse->setFromValue(0.0);
    pulse->setToValue(1.0);
    pulse->setDuration(1);
    // Such an animation has no end to jump to, so with motion off it counts as ended after one
    // pass, at its to value of 1.
    pulse->setRepeatCount(std::numeric_limits<double>::infinity());
    int ends = 0;
    // A delegate that starts the animation again from its end: a loop that never stops on its own.
    std::function<void(bool)> again;
    again = [&](bool) {
        ++ends;
        // The limit lets the test finish even if the restarts were to run on without a pause.
        // Staying below 1000 after the first add therefore shows that the chain was broken off.
        if (ends < 1000) layer->addAnimation(pulse, "pulse");
    };
    pulse->setDidStop(again);
    layer->addAnimation(pulse, "pulse");
    EXPECT_DOUBLE_EQ(opacity(*layer), 1);
    EXPECT_GE(ends, 1);
    EXPECT_LT(ends, 1000);  // the rest waits for frames
    const int beforeFrame = ends;
    // The restarts that were held back go on with the next frame, so the count must rise here.
    clock->frame();
    EXPECT_GT(ends, beforeFrame);
}

}  // namespace
}  // namespace platform
