/*
 * Checks when a timer's handler runs, mostly with clocks that the test itself moves. The fixture
 * tests advance a manual clock and compare the recorded offsets with the timer's grid, which is
 * the start plus whole intervals. Two tests fire alarms on request while a blocked item holds the
 * queue, so that firings pile up before a cancel or a merge. A timer starts suspended, so the
 * tests set a handler and a schedule and then resume it.
 */
#include "Platform/Core/DispatchTimer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <vector>

#include "Platform/Core/ManualClock.hpp"

using namespace std::chrono_literals;
using platform::AlarmDelivery;
using platform::Clock;
using platform::DispatchQueue;
using platform::DispatchTimer;
using platform::ManualClock;

namespace {

/// Records the clock's offsets (from the test's start) at which the handler ran.
class TimerTest : public ::testing::Test {
protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // Members are initialised in declaration order: the queue and `origin` both use `clock`, so it
    // has to stay above them.
    DispatchQueue queue{"org.example.timer", platform::QualityOfService::standard, clock};
    Clock::MonotonicTime origin = clock->monotonicNow();
    std::vector<std::chrono::milliseconds> firings;  // touched only on `queue`

    // The handler captures the fixture, so a recorded timer must not outlive it. Several timers
    // recorded in one test append to the same list.
    void record(DispatchTimer& timer) {
        timer.setEventHandler([this] {
            EXPECT_TRUE(queue.isCurrent());
            firings.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(clock->monotonicNow() - origin));
        });
    }
    std::vector<std::chrono::milliseconds> fired() {
        return queue.sync([&] { return firings; });
    }
    using Ms = std::vector<std::chrono::milliseconds>;
};

/// A clock whose alarms fire only when told to, delivered like the system clock's (posted to the queue), so a
/// test can line up a firing behind other work.
class PostingClock final : public Clock {
public:
    WallTime now() const override { return {}; }
    MonotonicTime monotonicNow() const override { return MonotonicTime{} + 1h; }
    // Deadline and tolerance are ignored, as time stands still on this clock: the handler waits in
    // the map for fireAll or a cancel.
    AlarmID scheduleAlarm(MonotonicTime, Duration, AlarmHandler handler) override {
        std::lock_guard lock(mutex_);
        alarms_[next_] = std::move(handler);
        return next_++;
    }
    void cancelAlarm(AlarmID id) override {
        std::lock_guard lock(mutex_);
        alarms_.erase(id);
    }
    // Takes the alarms out under the lock and calls them after releasing it. A handler that
    // schedules its next alarm locks the same non-recursive mutex and would otherwise deadlock.
    // Its new alarm lands in the emptied map and waits for the next fireAll.
    void fireAll() {
        std::map<AlarmID, AlarmHandler> due;
        {
            std::lock_guard lock(mutex_);
            due.swap(alarms_);
        }
        for (auto& [id, handler] : due) handler(AlarmDelivery::post);
    }

private:
    std::mutex mutex_;
    std::map<AlarmID, AlarmHandler> alarms_;
    AlarmID next_ = 1;
};

}  // namespace

TEST_F(TimerTest, RepeatingTimerFiresOnItsGridEachTimeInsideOneAdvance) {
    DispatchTimer timer(queue);
    record(timer);
    timer.schedule(origin + 1s, 1s, 200ms);
    clock->advance(5s);
    EXPECT_TRUE(fired().empty()) << "a new timer is suspended until resumed";
    timer.resume();  // at 5 s: the grid began at 1 s, so the next point is 5 s itself
    // Ends at 7.5 s, so the points 5, 6 and 7 s are reached and 8 s is not. Those from 1 to 4 s
    // are not made up for.
    clock->advance(2500ms);
    EXPECT_EQ(fired(), (Ms{5000ms, 6000ms, 7000ms}));
}

TEST_F(TimerTest, SuspendAndResumeKeepTheOriginalGrid) {
    DispatchTimer timer(queue);
    record(timer);
    timer.scheduleAfter(1s, 1s);
    timer.resume();
    clock->advance(2300ms);  // fires at 1 s, 2 s
    timer.suspend();
    clock->advance(3400ms);  // 5.7 s: 3 s, 4 s and 5 s are missed while suspended and dropped
    // The grid still counts from 1 s, so the next firing comes at 6 s and not at 6.7 s, one
    // interval after the resume.
    timer.resume();
    clock->advance(2300ms);  // 8.0 s
    EXPECT_EQ(fired(), (Ms{1000ms, 2000ms, 6000ms, 7000ms, 8000ms}));
}

TEST_F(TimerTest, SecondResumeOrSuspendInARowIsIgnored) {
    DispatchTimer timer(queue);
    record(timer);
    timer.scheduleAfter(1s, 1s);
    timer.suspend();  // before any resume: nothing
    timer.resume();
    timer.resume();  // ignored: a single suspend stops it
    clock->advance(1s);
    timer.suspend();
    clock->advance(3s);
    EXPECT_TRUE(timer.isSuspended());
    EXPECT_EQ(fired(), (Ms{1000ms}));
    EXPECT_EQ(clock->pendingAlarmCount(), 0u);
}

TEST_F(TimerTest, OneShotFiresOnceAndAnOverdueOneFiresOnResume) {
    DispatchTimer once(queue);
    record(once);
    once.scheduleAfter(1s);
    once.resume();
    clock->advance(10s);
    EXPECT_EQ(fired(), (Ms{1000ms}));

    DispatchTimer overdue(queue);
    record(overdue);
    overdue.scheduleAfter(1s);  // due at 11 s
    clock->advance(5s);
    overdue.resume();  // at 15 s, suspended past its deadline
    // Moves no time but runs what is already due. The offset recorded is 15 s, the moment of the
    // resume, not the missed 11 s.
    clock->advance(0s);
    EXPECT_EQ(fired(), (Ms{1000ms, 15000ms}));
}

TEST_F(TimerTest, RescheduleReplacesTheGrid) {
    DispatchTimer timer(queue);
    record(timer);
    timer.scheduleAfter(1s, 1s);
    timer.resume();
    clock->advance(1500ms);
    timer.scheduleAfter(250ms, 2s);  // new grid: 1.75 s, 3.75 s, ...
    // Ends at 4 s; the old grid would have added firings at 2, 3 and 4 s. The reschedule needs no
    // second resume.
    clock->advance(2500ms);
    EXPECT_EQ(fired(), (Ms{1000ms, 1750ms, 3750ms}));
    EXPECT_THROW(timer.scheduleAfter(1s, 0s), std::invalid_argument);
}

TEST_F(TimerTest, HandlerCanBeReplacedClearedAndCanCancelItsOwnTimer) {
    DispatchTimer timer(queue);
    int calls = 0;
    timer.setEventHandler([&] { ++calls; });
    timer.scheduleAfter(1s, 1s);
    timer.resume();
    clock->advance(1s);
    timer.setEventHandler({});  // firings do nothing
    clock->advance(2s);
    timer.setEventHandler([&] {
        calls += 10;
        timer.cancel();
    });
    // Covers 3 s to 8 s. The first handler added 1 at 1 s, the points 2 and 3 s counted nothing,
    // and the firing at 4 s adds 10 and cancels, which makes 11. Without the cancel the points 4
    // to 8 s would give 51.
    clock->advance(5s);
    EXPECT_EQ(calls, 11);
    EXPECT_TRUE(timer.isCancelled());
    EXPECT_EQ(clock->pendingAlarmCount(), 0u);
}

TEST_F(TimerTest, DestroyedTimerOrQueueStopsFiringWithoutTrouble) {
    int calls = 0;
    {
        DispatchTimer timer(queue);
        timer.setEventHandler([&] { ++calls; });
        timer.scheduleAfter(1s, 1s);
        timer.resume();
    }
    EXPECT_EQ(clock->pendingAlarmCount(), 0u);

    auto shortLived = std::make_unique<DispatchQueue>("org.example.short", platform::QualityOfService::standard, clock);
    DispatchTimer orphan(*shortLived);
    orphan.setEventHandler([&] { ++calls; });
    orphan.scheduleAfter(1s, 1s);
    orphan.resume();
    // The queue goes first while the timer is still armed, so the timer must not rely on the queue
    // outliving it.
    shortLived.reset();
    clock->advance(5s);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(orphan.isCancelled()) << "a timer whose queue is gone cancels itself";
}

TEST(DispatchTimer, CancelDropsAFiringThatIsAlreadyQueued) {
    auto clock = std::make_shared<PostingClock>();
    DispatchQueue queue("org.example.cancel", platform::QualityOfService::standard, clock);
    DispatchTimer timer(queue);
    std::atomic<int> calls{0};
    timer.setEventHandler([&] { ++calls; });
    timer.scheduleAfter(1s, 1s);
    timer.resume();

    std::promise<void> release;
    // Keeps the queue occupied until `release` is set. share() turns the move-only future into a
    // copyable one, so the closure can be copied too.
    queue.async([future = release.get_future().share()] { future.wait(); });
    clock->fireAll();  // the firing now waits behind the blocked item
    clock->fireAll();  // a second one merges into it
    // Has to come before the release; otherwise the queued firing could run before the cancel.
    timer.cancel();
    release.set_value();
    // This empty item runs behind the blocked one and the firing, so once it returns, a firing
    // that was not dropped would have been counted.
    queue.sync([] {});
    EXPECT_EQ(calls, 0);
}

TEST(DispatchTimer, FiringsMissedWhileTheQueueIsBusyMergeIntoOne) {
    auto clock = std::make_shared<PostingClock>();
    DispatchQueue queue("org.example.merge", platform::QualityOfService::standard, clock);
    DispatchTimer timer(queue);
    std::atomic<int> calls{0};
    timer.setEventHandler([&] { ++calls; });
    timer.scheduleAfter(1s, 1s);
    timer.resume();
    std::promise<void> release;
    queue.async([future = release.get_future().share()] { future.wait(); });
    for (int i = 0; i < 3; ++i) clock->fireAll();
    release.set_value();
    queue.sync([] {});
    EXPECT_EQ(calls, 1);
    // Gives a second call only if the merged run left the timer armed.
    clock->fireAll();
    queue.sync([] {});
    EXPECT_EQ(calls, 2);
}

TEST(DispatchTimer, RunsOnTheSystemClock) {
    DispatchQueue queue("org.example.system");
    DispatchTimer timer(queue);
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    timer.setEventHandler([&] {
        std::lock_guard lock(mutex);
        ++calls;
        changed.notify_all();
    });
    const auto start = std::chrono::steady_clock::now();
    timer.scheduleAfter(5ms, 5ms, 1ms);
    timer.resume();
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return calls >= 3; }));
    // The third firing is due 15 ms after the schedule, and `start` was taken before that, so a
    // shorter time means that one came early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 15ms) << "never early";
    // The sync below waits for a handler that is already running, and that handler needs this
    // mutex; keeping it locked would deadlock.
    lock.unlock();
    timer.cancel();
    const int afterCancel = queue.sync([&] {
        std::lock_guard relock(mutex);
        return calls;
    });
    std::promise<void> done;
    queue.asyncAfter(30ms, [&] { done.set_value(); });
    done.get_future().wait();
    std::lock_guard relock(mutex);
    EXPECT_EQ(calls, afterCancel);
}

TEST(DispatchTimer, MainQueueTimerDrivenByAManualClockRunsOnTheMainThread) {
    // Off the run loop, the process's main thread (this test's) acts for the main queue, so advancing the clock
    // here runs the handler inline instead of waiting for a loop that nobody runs.
    auto clock = std::make_shared<ManualClock>();
    DispatchTimer timer(DispatchQueue::main(), clock);
    // Needs no lock, because the handler runs on this thread during the advance.
    std::vector<bool> onMain;
    timer.setEventHandler([&] { onMain.push_back(DispatchQueue::main().isCurrent()); });
    timer.scheduleAfter(1s, 1s);
    timer.resume();
    clock->advance(2s);
    EXPECT_EQ(onMain, (std::vector<bool>{true, true}));
}
