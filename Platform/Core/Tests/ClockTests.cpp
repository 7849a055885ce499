/*
 * Checks Clock's time conversions and the alarms of two implementations. The tests move
 * ManualClock by hand and its due alarms run inside advance(), so exact times can be asserted.
 * SystemClock calls its handlers on another thread, so its tests use promises, bounded waits and
 * lower limits instead. Alarm deadlines are monotonic times, which is why a change of wall time
 * does not fire them.
 */
#include "Platform/Core/Clock.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Core/ManualClock.hpp"
#include "Platform/Core/SystemClock.hpp"

using namespace std::chrono_literals;
using platform::Clock;
using platform::ManualClock;

TEST(Clock, ConvertsWallTimeToAndFromSecondsSinceTheReferenceDate) {
    struct Case {
        std::int64_t unixMicroseconds;
        double referenceSeconds;
    };
    // The two epochs lie 978'307'200 s apart: 1'700'000'000.123456 minus that gives
    // 721'692'800.123456. The last row is one microsecond before the reference date and covers a
    // negative fraction.
    const Case cases[] = {
        {978'307'200'000'000, 0.0},                 // 2001-01-01 00:00:00 UTC
        {978'307'201'500'000, 1.5},
        {0, -978'307'200.0},                        // the Unix epoch
        {1'700'000'000'123'456, 721'692'800.123456},
        {978'307'199'999'999, -0.000001},
    };
    for (const auto& c : cases) {
        const Clock::WallTime time{std::chrono::microseconds(c.unixMicroseconds)};
        EXPECT_NEAR(Clock::toReferenceSeconds(time), c.referenceSeconds, 1e-6) << c.unixMicroseconds;
        // Exact equality needs rounding to the nearest microsecond: doubles near 7.2e8 are about
        // 1.2e-7 apart, so truncation could land one microsecond low.
        EXPECT_EQ(Clock::fromReferenceSeconds(c.referenceSeconds), time) << c.unixMicroseconds;
    }
}

TEST(Clock, OutOfRangeReferenceSecondsGiveTheReferenceDate) {
    const Clock::WallTime reference{std::chrono::seconds(Clock::kReferenceDateUnixSeconds)};
    // None of these has a microsecond count that fits, and casting such a double to an integer is
    // undefined in C++, so a fixed result is expected.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity(), 1e300}) {
        EXPECT_EQ(Clock::fromReferenceSeconds(bad), reference) << bad;
    }
}

TEST(Clock, SystemClockReportsTodayAndMovesForward) {
    auto clock = Clock::system();
    EXPECT_EQ(clock, Clock::system());
    EXPECT_GT(clock->referenceSeconds(), 700'000'000.0);  // after 2023
    const auto before = clock->monotonicNow();
    // Two readings may be equal, so strict growth cannot be asked for.
    EXPECT_LE(before, clock->monotonicNow());
}

TEST(ManualClock, WallAndMonotonicTimeAdvanceTogetherAndWallCanJump) {
    ManualClock clock;
    const auto wall = clock.now();
    const auto monotonic = clock.monotonicNow();
    // A new ManualClock stands one day, 86'400 s, after the reference date.
    EXPECT_DOUBLE_EQ(clock.referenceSeconds(), 86'400.0);
    clock.advance(1500ms);
    EXPECT_EQ(clock.now() - wall, 1500ms);
    EXPECT_EQ(clock.monotonicNow() - monotonic, 1500ms);
    clock.advance(-5s);  // never backwards
    EXPECT_EQ(clock.monotonicNow() - monotonic, 1500ms);

    int fired = 0;
    clock.scheduleAlarm(clock.monotonicNow() + 1s, 0s, [&](platform::AlarmDelivery) { ++fired; });
    clock.setWallTime(wall + 24h);  // a calendar jump moves no deadline
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(clock.now(), wall + 24h);
    EXPECT_EQ(clock.monotonicNow() - monotonic, 1500ms);
}

TEST(ManualClock, FiresAlarmsScheduledDuringAdvanceWhenTheyFallInsideTheWindow) {
    ManualClock clock;
    const auto start = clock.monotonicNow();
    std::vector<std::chrono::milliseconds> seen;
    // Each call schedules the next one 400 ms later, from inside advance(). The 1300 ms window
    // takes those at 400, 800 and 1200; the one for 1600 lies outside and is the single alarm
    // still pending at the end.
    std::function<void(platform::AlarmDelivery)> chain = [&](platform::AlarmDelivery delivery) {
        EXPECT_EQ(delivery, platform::AlarmDelivery::runToCompletion);
        // During the call the clock has to stand at the alarm's own deadline, not at the end of
        // the window.
        seen.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(clock.monotonicNow() - start));
        clock.scheduleAlarm(clock.monotonicNow() + 400ms, 0s, chain);
    };
    clock.scheduleAlarm(start + 400ms, 0s, chain);
    // No real reading is negative, so -1ms would give this alarm away in `seen`.
    const auto cancelled = clock.scheduleAlarm(start + 500ms, 0s, [&](platform::AlarmDelivery) { seen.push_back(-1ms); });
    clock.cancelAlarm(cancelled);
    clock.advance(1300ms);
    EXPECT_EQ(seen, (std::vector<std::chrono::milliseconds>{400ms, 800ms, 1200ms}));
    EXPECT_EQ(clock.pendingAlarmCount(), 1u);
}

TEST(SystemClock, AlarmsComeNoEarlierThanTheirDeadlineAndCancelledOnesNever) {
    platform::SystemClock clock;
    std::promise<Clock::MonotonicTime> fired;
    std::atomic<bool> cancelledFired{false};
    // The cancel must come before the cancelled alarm falls due, even on a loaded machine: give it a quarter of
    // a second.
    const auto deadline = clock.monotonicNow() + 300ms;
    const auto cancelled =
        clock.scheduleAlarm(deadline - 50ms, 0s, [&](platform::AlarmDelivery) { cancelledFired = true; });
    clock.scheduleAlarm(deadline, 5ms, [&](platform::AlarmDelivery delivery) {
        EXPECT_EQ(delivery, platform::AlarmDelivery::post);
        // The time is taken inside the handler, so a late wake-up of the test thread cannot hide
        // an early alarm.
        fired.set_value(std::chrono::steady_clock::now());
    });
    clock.cancelAlarm(cancelled);
    auto future = fired.get_future();
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
    EXPECT_GE(future.get(), deadline);
    // This alarm was due 50 ms before the one that fired, so its turn would have come first.
    EXPECT_FALSE(cancelledFired);
}

namespace {
// Threads of this process with the given name.
int threadsNamed(const std::string& name) {
    int count = 0;
    // Linux lists each thread of the process here as a folder, with its name in `comm`. A thread
    // may end between the listing and the read; getline then fails and it is not counted.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name) ++count;
    }
    return count;
}
}  // namespace

TEST(SystemClock, AHandlerOwningTheLastReferenceMayDestroyTheClockOnItsOwnThread) {
    // Other clocks in this process may have alarm threads of their own, so the count is compared
    // with this baseline and not with zero.
    const int before = threadsNamed("clock-alarms");
    auto clock = std::make_shared<platform::SystemClock>();
    const std::weak_ptr<platform::SystemClock> watched = clock;
    std::promise<void> released;
    std::promise<void> fired;
    // The handler waits until the test has let go, so that releasing the handler after its call releases the
    // clock, on the clock's own thread.
    clock->scheduleAlarm(clock->monotonicNow(), 0s,
                         [owner = clock, released = released.get_future().share(), &fired](platform::AlarmDelivery) {
                             released.wait();
                             fired.set_value();
                         });
    // From here the handler's `owner` is the last strong reference; `watched` observes the clock
    // without keeping it alive.
    clock.reset();
    released.set_value();
    ASSERT_EQ(fired.get_future().wait_for(10s), std::future_status::ready);
    // `fired` is set while the handler still runs, before its captures are released, so the
    // clock's end has to be polled for: up to 10'000 rounds of at least 1 ms, about ten seconds.
    for (int i = 0; i < 10'000 && (!watched.expired() || threadsNamed("clock-alarms") > before); ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(threadsNamed("clock-alarms"), before) << "the alarm thread ended by itself";
}
