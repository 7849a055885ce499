/*
 * Moves animated values with a clock advanced by hand, so expected numbers follow from the time
 * given and not from real time. The fixture shares one clock with the animations for the length of
 * a test. The tests set a target, advance the clock or run a frame, then check values and
 * completions; the last asks a ViewAnimation directly and needs no clock.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

namespace platform {
namespace {

class AnimatedValueTest : public testing::Test {
protected:
    void SetUp() override { AnimationClock::setShared(clock); }
    void TearDown() override { AnimationClock::setShared(nullptr); }
    std::shared_ptr<TestAnimationClock> clock = std::make_shared<TestAnimationClock>();
};

TEST_F(AnimatedValueTest, FollowsTheCurveAndCompletesOnce) {
    int frames = 0, completions = 0;
    AnimatedValue<double> opacity(0.0, [&] { ++frames; });
    opacity.set(1.0, ViewAnimation::easeInOut(0.2), [&] { ++completions; });
    EXPECT_EQ(opacity.target(), 1.0);
    EXPECT_DOUBLE_EQ(opacity.value(), 0.0);
    clock->advance(0.05);
    EXPECT_NEAR(opacity.value(), 0.1291619310473198, 1e-9);
    clock->advance(0.05);
    EXPECT_NEAR(opacity.value(), 0.5, 1e-12);
    clock->advance(0.1001);  // just past the end, whatever the rounding of the clock's sums
    EXPECT_DOUBLE_EQ(opacity.value(), 1.0);
    EXPECT_FALSE(opacity.isAnimating());
    // An advance after the end adds neither a frame nor a completion: the three frames match the
    // three advances before it.
    clock->advance(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(frames, 3);
}

TEST_F(AnimatedValueTest, InterruptionStartsFromWhatIsShownAndCompletesTheEarlierChange) {
    AnimatedValue<double> x(0.0);
    std::vector<int> done;
    x.set(100.0, ViewAnimation::linear(1), [&] { done.push_back(1); });
    clock->advance(0.5);
    // Starts from the 50 shown halfway and completes the first change inside set(), before the
    // clock moves. Half of the new run gives 25; a start from 100 would give 50.
    x.set(0.0, ViewAnimation::linear(1), [&] { done.push_back(2); });
    EXPECT_EQ(done, std::vector<int>{1});
    clock->advance(0.5);
    EXPECT_NEAR(x.value(), 25, 1e-9);
    clock->advance(0.5);
    EXPECT_EQ(done, (std::vector<int>{1, 2}));
}

TEST_F(AnimatedValueTest, WithAnimationSuppliesTheAnimationAndWithoutOneChangesAtOnce) {
    AnimatedValue<QPointF> offset;
    offset.set(QPointF(10, 0));
    EXPECT_EQ(offset.value(), QPointF(10, 0));
    ViewTransaction::withAnimation(ViewAnimation::springAnimation(0.5, 0.8), [&] { offset.set(QPointF(0, 0)); });
    EXPECT_FALSE(ViewTransaction::current());
    clock->advance(0.1);
    EXPECT_GT(offset.value().x(), 0);
    EXPECT_LT(offset.value().x(), 10);
    clock->advance(ViewAnimation::springAnimation(0.5, 0.8).totalDuration());
    EXPECT_NEAR(offset.value().x(), 0, 1e-9);
}

TEST_F(AnimatedValueTest, WithAnimationOffACompletionThatStartsTheNextRunCannotRunTheStackOut) {
    ScopedMotionPreference off(false);
    AnimatedValue<double> progress(0.0);
    AnimatedValue<double> other(0.0);
    int runs = 0;
    int wanted = 1000000;  // a run that would start the next one for ever
    std::function<void()> run = [&] {
        if (++runs >= wanted) return;
        // Makes the set to 1 on odd rounds a change again. The other value is not put back, so
        // from its second turn on it is set to the 1 it already has, and must still complete for
        // the chain to go on.
        progress.set(0.0, std::nullopt);
        // Two values by turns: the guard is not one value's own.
        (runs % 2 ? progress : other).set(1.0, ViewAnimation::linear(1), run);
    };
    run();
    EXPECT_GT(runs, 2) << "the first rounds arrive in the same turn";
    EXPECT_LT(runs, 20);
    EXPECT_TRUE(clock->needsFrames()) << "the rest waits for the next frame";
    const int firstTurn = runs;
    clock->frame();
    EXPECT_GT(runs, firstTurn);
    EXPECT_LT(runs, 2 * firstTurn + 2);
    // Allows one more round, which returns before setting anything, so nothing is left waiting.
    wanted = runs + 1;
    clock->frame();
    EXPECT_EQ(runs, wanted);
    EXPECT_FALSE(clock->needsFrames());

    // A value gone before that frame takes the completions that wait for it along, as it does a running one's.
    auto gone = std::make_unique<AnimatedValue<double>>(0.0);
    int goneRuns = 0;
    std::function<void()> again = [&] {
        ++goneRuns;
        gone->set(1.0, ViewAnimation::linear(1), again);
    };
    again();
    const int beforeTheFrame = goneRuns;
    gone.reset();
    // A completion run now would call set() through the emptied pointer.
    clock->frame();
    EXPECT_EQ(goneRuns, beforeTheFrame);
}

TEST(ViewAnimation, DelayAndSpeedStretchTheTimeLine) {
    // Speed shortens the run but not the delay: 0.5 + 1 / 2 = 1. At 0.75 progress is (0.75 - 0.5)
    // / 0.5 = 0.5.
    const auto animation = ViewAnimation::linear(1).delayed(0.5).speeded(2);
    EXPECT_DOUBLE_EQ(animation.totalDuration(), 1.0);
    EXPECT_DOUBLE_EQ(animation.progress(0.4), 0);
    EXPECT_DOUBLE_EQ(animation.progress(0.75), 0.5);
    EXPECT_TRUE(animation.isFinished(1.0));
}

}  // namespace
}  // namespace platform
