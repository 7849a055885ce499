/*
 * Drives animation groups with a hand-moved clock and compares two readings of a view: the model
 * value, which takes the target at once, and the presented value, which follows as the clock
 * advances. Completions are counted along the way to pin down when a group counts as done. Nothing
 * moves between two calls to advance, so each expected value follows from the elapsed share of the
 * duration.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Views/ViewAnimationContext.hpp"

namespace platform {
namespace {

class ViewAnimationContextTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    // GoogleTest builds a new fixture for each test, so each one starts on its own clock, which
    // has to be shared before the test body starts an animation.
    void SetUp() override { AnimationClock::setShared(clock); }
    void TearDown() override { AnimationClock::setShared(nullptr); }
    std::shared_ptr<TestAnimationClock> clock = std::make_shared<TestAnimationClock>();
};

TEST_F(ViewAnimationContextTest, AnimatorFadesInsideAGroupAndTheModelValueChangesAtOnce) {
    QWidget window;
    auto* view = new QWidget(&window);
    int completions = 0;
    ViewAnimationContext::runAnimationGroup(
        0.2, TimingFunction::linear(), [&] { ViewAnimationContext::animator(view).setAlpha(0); },
        [&] { ++completions; });
    EXPECT_DOUBLE_EQ(ViewAnimationContext::alpha(view), 0);
    EXPECT_DOUBLE_EQ(ViewAnimationContext::presentedAlpha(view), 1);
    // Half of the 0.2 seconds on a linear curve takes alpha from 1 to 0.5.
    clock->advance(0.1);
    EXPECT_NEAR(ViewAnimationContext::presentedAlpha(view), 0.5, 1e-9);
    EXPECT_EQ(completions, 0);
    clock->advance(0.1);
    EXPECT_DOUBLE_EQ(ViewAnimationContext::presentedAlpha(view), 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(ViewAnimationContextTest, PlainChangesAnimateOnlyWhenTheGroupAllowsImplicitAnimation) {
    QWidget window;
    auto* view = new QWidget(&window);
    view->setGeometry(0, 0, 10, 10);
    // Without the last argument of the call below, a change made outside animator() is shown at
    // once, with no step of the clock.
    ViewAnimationContext::runAnimationGroup(0.2, std::nullopt, [&] { ViewAnimationContext::setAlpha(view, 0.5); });
    EXPECT_DOUBLE_EQ(ViewAnimationContext::presentedAlpha(view), 0.5);
    ViewAnimationContext::runAnimationGroup(
        1, TimingFunction::linear(), [&] { ViewAnimationContext::setFrame(view, QRect(100, 0, 10, 10)); }, {}, true);
    clock->advance(0.5);
    // The widget's real geometry is the presented frame, 0 + 100 * 0.5 = 50, while frame() already
    // answers with the target.
    EXPECT_EQ(view->geometry().x(), 50);
    EXPECT_EQ(ViewAnimationContext::frame(view).x(), 100);
}

TEST_F(ViewAnimationContextTest, ReplacedAnimationLetsItsGroupComplete) {
    QWidget window;
    window.setWindowOpacity(1);
    std::vector<int> done;
    ViewAnimationContext::runAnimationGroup(
        1, TimingFunction::linear(), [&] { ViewAnimationContext::animator(&window).setAlpha(0); },
        [&] { done.push_back(1); });
    clock->advance(0.5);
    ViewAnimationContext::runAnimationGroup(
        0.2, TimingFunction::linear(), [&] { ViewAnimationContext::animator(&window).setAlpha(1); },
        [&] { done.push_back(2); });
    // The first completion ran inside the second call, before the clock moved again. A completion
    // therefore doesn't prove that its target was reached, and code in it has to look at the model
    // value.
    EXPECT_EQ(done, std::vector<int>{1});
    EXPECT_DOUBLE_EQ(ViewAnimationContext::alpha(&window), 1);  // the fade-out's completion sees alpha 1
    clock->advance(0.2);
    EXPECT_EQ(done, (std::vector<int>{1, 2}));
}

TEST_F(ViewAnimationContextTest, GroupWithoutAnimationsCompletesAtOnce) {
    int completions = 0;
    ViewAnimationContext::runAnimationGroup(0.3, std::nullopt, [] {}, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace platform
