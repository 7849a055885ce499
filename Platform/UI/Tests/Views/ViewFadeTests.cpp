/*
 * Checks how a widget's opacity fades on a hand-moved clock and what the completion is told: true
 * on arrival, false when another fade or a stop cuts it short. A child widget carries its opacity
 * in a graphics effect and a top-level one in its window opacity. The later tests switch motion
 * off and expect fades, animated values and groups to finish inside the call that starts them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QWidget>

#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"
#include "Platform/UI/Views/ViewAnimationContext.hpp"
#include "Platform/UI/Views/ViewFade.hpp"

namespace platform {
namespace {

class ViewFadeTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override { AnimationClock::setShared(clock); }
    void TearDown() override { AnimationClock::setShared(nullptr); }

    // Reads the effect directly instead of asking ViewFade, and takes a widget without an effect
    // as fully opaque.
    static double effectOpacity(const QWidget* widget) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
        return effect ? effect->opacity() : 1;
    }

    std::shared_ptr<TestAnimationClock> clock = std::make_shared<TestAnimationClock>();
};

TEST_F(ViewFadeTest, FadesOnTheClockAndAtRestAtOneCarriesNoEffect) {
    QWidget window;
    auto* view = new QWidget(&window);
    std::vector<bool> done;
    ViewFade::set(view, 0);
    ASSERT_NE(view->graphicsEffect(), nullptr);
    ViewFade::fade(view, 1, ViewAnimation::linear(0.2), [&](bool finished) { done.push_back(finished); });
    EXPECT_DOUBLE_EQ(ViewFade::target(view), 1);
    EXPECT_TRUE(ViewFade::isFading(view));
    clock->advance(0.1);
    EXPECT_NEAR(effectOpacity(view), 0.5, 1e-9);
    EXPECT_TRUE(done.empty());
    // The clock now stands at 0.21, past the 0.2 second duration, so the fade has arrived.
    clock->advance(0.11);
    EXPECT_EQ(done, std::vector<bool>{true});
    EXPECT_EQ(view->graphicsEffect(), nullptr);
    EXPECT_DOUBLE_EQ(ViewFade::shown(view), 1);
}

TEST_F(ViewFadeTest, ALaterFadeTakesOverFromWhatIsShown) {
    QWidget window;
    auto* view = new QWidget(&window);
    std::vector<int> finished, replaced;
    ViewFade::fade(view, 0, ViewAnimation::linear(1), [&](bool f) { (f ? finished : replaced).push_back(1); });
    clock->advance(0.5);
    // Replacing the fade reports false to the first completion within this call. The new fade
    // starts from the 0.5 on show, so half its second later the view is at 0.5 + 0.5 * 0.5 = 0.75.
    ViewFade::fade(view, 1, ViewAnimation::linear(1), [&](bool f) { (f ? finished : replaced).push_back(2); });
    EXPECT_EQ(replaced, std::vector<int>{1});
    EXPECT_NEAR(ViewFade::shown(view), 0.5, 1e-9);
    clock->advance(0.5);
    EXPECT_NEAR(ViewFade::shown(view), 0.75, 1e-9);
    clock->advance(0.6);
    EXPECT_EQ(finished, std::vector<int>{2});
    ViewFade::fade(view, 0.3, ViewAnimation::linear(1), [&](bool f) { (f ? finished : replaced).push_back(3); });
    // Stopping reports false as well, which puts 3 among the replaced ones without any step of the
    // clock.
    ViewFade::stop(view);
    EXPECT_EQ(replaced, (std::vector<int>{1, 3}));
    EXPECT_FALSE(ViewFade::isFading(view));
}

TEST_F(ViewFadeTest, ATopLevelWidgetFadesItsWindowOpacity) {
    QWidget window;
    ViewFade::set(&window, 0.25);
    // 0.25 is 63.75 steps of 255, so it can't be read back exactly; the tolerance is one step.
    EXPECT_NEAR(window.windowOpacity(), 0.25, 1.0 / 255);  // kept in eight bits
    EXPECT_EQ(window.graphicsEffect(), nullptr);
    ViewFade::fade(&window, 1, ViewAnimation::linear(0.2));
    clock->advance(0.3);
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1);
}

TEST_F(ViewFadeTest, TheFadeBelongsToTheWidgetNotToWhoeverStartedIt) {
    QWidget window;
    QPointer<QWidget> view = new QWidget(&window);
    bool removed = false;
    {
        // Whoever asks may be gone long before the fade ends.
        auto requester = std::make_unique<int>(0);
        // The requester dies at the end of this block, before the clock moves. The completion
        // captures nothing of it and holds the view through a QPointer, which turns null if the
        // widget is deleted first.
        ViewFade::fade(view, 0, ViewAnimation::easeInOut(0.4), [view, &removed](bool finished) {
            if (!finished || !view) return;
            view->hide();
            // Leaving the parent from within the completion also ends the window's ownership,
            // which is why the test deletes the view itself at the end.
            view->setParent(nullptr);
            removed = true;
        });
    }
    clock->advance(0.2);
    clock->advance(0.25);
    EXPECT_TRUE(removed);
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view->parentWidget(), nullptr);
    delete view.data();
}

TEST_F(ViewFadeTest, SetByHandInBetweenTheNextFadeStartsFromWhatIsShown) {
    QWidget window;
    auto* view = new QWidget(&window);
    ViewFade::fade(view, 0.5, std::nullopt);
    // Changes the effect behind ViewFade's back. The next fade has to start from 0.2, giving 0.2 +
    // 0.8 * 0.5 = 0.6 halfway; starting from the remembered 0.5 would give 0.75.
    static_cast<QGraphicsOpacityEffect*>(view->graphicsEffect())->setOpacity(0.2);
    ViewFade::fade(view, 1, ViewAnimation::linear(1));
    clock->advance(0.5);
    EXPECT_NEAR(ViewFade::shown(view), 0.6, 1e-9);
}

// With animation off every kind of animation arrives in the turn it was asked for, completions included.
class WithoutMotion : public ViewFadeTest {
protected:
    // As a member of the fixture it is in force before SetUp and until after TearDown, so it
    // covers the whole test.
    ScopedMotionPreference off{false};
};

TEST_F(WithoutMotion, AFadeEndsAtOnce) {
    QWidget window;
    auto* view = new QWidget(&window);
    std::vector<bool> done;
    ViewFade::fade(view, 0, ViewAnimation::easeInOut(0.4), [&](bool finished) { done.push_back(finished); });
    EXPECT_EQ(done, std::vector<bool>{true});
    EXPECT_DOUBLE_EQ(ViewFade::shown(view), 0);
    EXPECT_FALSE(ViewFade::isFading(view));
    // The clock was never advanced, and no animation may be left behind asking it for frames.
    EXPECT_FALSE(clock->needsFrames());
}

TEST_F(WithoutMotion, AnAnimatedValueAndAGroupEndAtOnce) {
    int completions = 0;
    AnimatedValue<double> x(0.0);
    x.set(10.0, ViewAnimation::springAnimation(), [&] { ++completions; });
    EXPECT_DOUBLE_EQ(x.value(), 10);
    EXPECT_FALSE(x.isAnimating());

    QWidget window;
    auto* view = new QWidget(&window);
    view->setGeometry(0, 0, 10, 10);
    ViewAnimationContext::runAnimationGroup(
        0.5, TimingFunction::linear(),
        [&] {
            ViewAnimationContext::animator(view).setAlpha(0.4);
            ViewAnimationContext::animator(view).setFrame(QRect(50, 0, 10, 10));
        },
        [&] { ++completions; });
    EXPECT_DOUBLE_EQ(ViewAnimationContext::presentedAlpha(view), 0.4);
    EXPECT_EQ(view->geometry(), QRect(50, 0, 10, 10));
    // One completion comes from the animated value and one from the group, which reports once
    // although it changed both alpha and frame.
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(clock->needsFrames());
}

}  // namespace
}  // namespace platform
