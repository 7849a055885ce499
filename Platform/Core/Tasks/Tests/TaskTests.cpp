/*
 * Takes a Task through running, failing, cancelling and being destroyed. Bodies that sleep use a
 * ManualClock, so no test waits for real hours or seconds. Bodies capture locals by reference,
 * which works because each handle is declared after those locals and so is joined before they go.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>

#include "Platform/Core/ManualClock.hpp"
#include "Platform/Core/Tasks/Task.hpp"

using namespace platform;
using namespace std::chrono_literals;

TEST(Task, RunsTheBodyAndRethrowsWhatEscapedItOnce) {
    std::atomic<int> ran{0};
    Task ok([&](std::stop_token) { ran = 1; });
    ok.wait();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(ok.isFinished());

    Task failing([](std::stop_token) { throw std::runtime_error("no disk"); });
    EXPECT_THROW(failing.wait(), std::runtime_error);
    EXPECT_NO_THROW(failing.wait());
}

TEST(Task, CancelIsCooperativeAndCheckCancellationThrows) {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Task task([&](std::stop_token token) {
        // Nothing advances this clock, so only cancellation ends the loop: sleepFor returns false,
        // checkCancellation throws, and wait() rethrows.
        while (Task::sleepFor(token, 1h, clock)) {
        }
        Task::checkCancellation(token);
    });
    EXPECT_FALSE(task.isCancelled());
    task.cancel();
    EXPECT_TRUE(task.isCancelled());
    EXPECT_THROW(task.wait(), CancellationError);
}

TEST(Task, DestroyingTheHandleStopsAndWaits) {
    std::atomic<bool> stopped{false};
    {
        Task task([&](std::stop_token token) {
            while (!token.stop_requested()) std::this_thread::yield();
            stopped = true;
        });
    }
    EXPECT_TRUE(stopped);
}

TEST(Task, SleepForEndsWhenTheClockReachesTheDeadline) {
    auto clock = std::make_shared<ManualClock>();
    std::atomic<bool> woke{false};
    Task task([&](std::stop_token token) { woke = Task::sleepFor(token, 10s, clock); });
    while (clock->pendingAlarmCount() == 0) std::this_thread::yield();
    // The alarm had to be registered before time moves, or its deadline would count from the later
    // time. 9 s stays short of 10 s; one more second reaches it.
    clock->advance(9s);
    EXPECT_FALSE(task.isFinished());
    clock->advance(1s);
    task.wait();
    EXPECT_TRUE(woke);
}
