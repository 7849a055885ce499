#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "Platform/UI/Animation/AnimationLoop.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"

namespace platform {
namespace {

class AnimationLoopTest : public testing::Test {
protected:
    void SetUp() override { AnimationClock::setShared(clock); }
    void TearDown() override { AnimationClock::setShared(nullptr); }
    std::shared_ptr<TestAnimationClock> clock = std::make_shared<TestAnimationClock>();
};

TEST_F(AnimationLoopTest, RunsOnEveryFrameUntilStoppedAndRestartsFromZero) {
    std::vector<double> seen;
    AnimationLoop loop([&](double elapsed) { seen.push_back(elapsed); });
    loop.start();
    EXPECT_TRUE(loop.isRunning());
    EXPECT_TRUE(clock->needsFrames());
    clock->advance(0.5);
    clock->advance(0.5);
    loop.start();
    clock->advance(0.25);
    loop.stop();
    clock->advance(1);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.5, 1e-9);
    EXPECT_NEAR(seen[1], 1.0, 1e-9);
    EXPECT_NEAR(seen[2], 0.25, 1e-9);
    EXPECT_FALSE(loop.isRunning());
    EXPECT_FALSE(clock->needsFrames());
}

// Loops that need fewer frames than the screen shows let the clock deliver fewer: at the shortest interval any of
// them asks for, and at every frame of the screen while one of them needs them all.
TEST_F(AnimationLoopTest, TheClockDeliversFramesAsOftenAsTheLoopsRunningNeedThem) {
    AnimationLoop slow([](double) {}, 1.0 / 8), visual([](double) {}, 1.0 / 15), every([](double) {});
    const struct Step {
        const char* what;
        std::function<void()> act;
        double interval;
    } steps[] = {
        {"a slow loop", [&] { slow.start(); }, 1.0 / 8},
        {"and a faster one", [&] { visual.start(); }, 1.0 / 15},
        {"and one that needs every frame", [&] { every.start(); }, 0},
        {"that one stopped", [&] { every.stop(); }, 1.0 / 15},
        {"the slow one alone", [&] { visual.stop(); }, 1.0 / 8},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_DOUBLE_EQ(clock->frameInterval(), step.interval);
        EXPECT_TRUE(clock->needsFrames());
    }
    slow.stop();
    EXPECT_FALSE(clock->needsFrames());
}

// A loop started inside a frame-interval scope that asks for every frame asks for the scope's interval; one of its
// own keeps its own; the innermost scope holds, and a loop started after the scopes end asks for every frame.
TEST_F(AnimationLoopTest, ALoopStartedInAFrameIntervalScopeAsksForTheScopesInterval) {
    AnimationLoop every([](double) {}), slow([](double) {}, 1.0 / 8);
    const struct Case {
        const char* what;
        double outer, inner;  // 0: no scope
        AnimationLoop* loop;
        double interval;
    } cases[] = {
        {"no scope", 0, 0, &every, 0},
        {"a scope", 0.2, 0, &every, 0.2},
        {"nested scopes", 0.2, 0.05, &every, 0.05},
        {"an interval of its own", 0.2, 0, &slow, 1.0 / 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::optional<AnimationEngine::FrameIntervalScope> outer, inner;
            if (c.outer > 0) outer.emplace(c.outer);
            if (c.inner > 0) inner.emplace(c.inner);
            c.loop->start();
        }
        EXPECT_DOUBLE_EQ(clock->frameInterval(), c.interval);
        EXPECT_DOUBLE_EQ(AnimationEngine::shared().scopedFrameInterval(), 0);
        c.loop->stop();
    }
    every.start();
    EXPECT_DOUBLE_EQ(clock->frameInterval(), 0);
}

TEST_F(AnimationLoopTest, ALoopGoneAsksForNoMoreFrames) {
    int frames = 0;
    {
        AnimationLoop loop([&](double) { ++frames; });
        loop.start();
    }
    clock->advance(1);
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(clock->needsFrames());
}

TEST_F(AnimationLoopTest, WithAnimationOffItDoesNotRunAndARunningOneStopsWhereItIs) {
    int frames = 0;
    AnimationLoop loop([&](double) { ++frames; });
    {
        ScopedMotionPreference off(false);
        loop.start();
        EXPECT_FALSE(loop.isRunning());
        clock->advance(1);
        EXPECT_EQ(frames, 0);
    }
    loop.start();
    clock->advance(0.1);
    EXPECT_EQ(frames, 1);
    ScopedMotionPreference off(false);
    clock->advance(0.1);
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(loop.isRunning());
    EXPECT_FALSE(clock->needsFrames());
}

}  // namespace
}  // namespace platform
