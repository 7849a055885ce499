#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "KorvelFoundation/Timers/RepeatingTimer.hpp"
#include "Platform/Core/ManualClock.hpp"

namespace korvel {
namespace {

using namespace std::chrono_literals;

class RepeatingTimerTest : public ::testing::Test {
protected:
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<platform::DispatchQueue> queue =
        std::make_shared<platform::DispatchQueue>("timer test", platform::QualityOfService::standard, clock);
    std::mutex mutex;
    std::vector<platform::Clock::MonotonicTime> ticks;

    RepeatingTimer::Handler recorder() {
        return [this] {
            std::lock_guard lock(mutex);
            ticks.push_back(clock->monotonicNow());
        };
    }
    std::size_t tickCount() {
        std::lock_guard lock(mutex);
        return ticks.size();
    }
};

TEST_F(RepeatingTimerTest, SuspendBeforeAnyResumeMakesNoSource) {
    RepeatingTimer timer(1.0, queue);
    timer.suspend();
    EXPECT_EQ(timer.state(), RepeatingTimer::State::suspended);
    EXPECT_EQ(clock->pendingAlarmCount(), 0u);
    timer.setEventHandler(recorder());
    clock->advance(5s);
    EXPECT_EQ(tickCount(), 0u);
}

TEST_F(RepeatingTimerTest, TicksEveryIntervalAndASecondResumeChangesNothing) {
    RepeatingTimer timer(1.0, queue);
    timer.setEventHandler(recorder());
    timer.resume();
    timer.resume();
    EXPECT_EQ(timer.state(), RepeatingTimer::State::resumed);
    clock->advance(3500ms);
    EXPECT_EQ(tickCount(), 3u);
}

TEST_F(RepeatingTimerTest, DeadlinesKeepTheGridOfTheFirstResume) {
    RepeatingTimer timer(1.0, queue);
    timer.setEventHandler(recorder());
    const auto start = clock->monotonicNow();
    timer.resume();
    clock->advance(2500ms);  // ticks at 1 and 2
    timer.suspend();
    timer.suspend();
    clock->advance(1000ms);  // 3 passes while suspended
    timer.resume();          // at 3.5: the next tick is 4, not 4.5
    clock->advance(600ms);
    std::lock_guard lock(mutex);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0] - start, 1s);
    EXPECT_EQ(ticks[1] - start, 2s);
    EXPECT_EQ(ticks[2] - start, 4s);
}

TEST_F(RepeatingTimerTest, TickWithoutHandlerDoesNothingAndLaterHandlerIsUsed) {
    RepeatingTimer timer(1.0, queue);
    timer.resume();
    clock->advance(1s);
    EXPECT_FALSE(timer.eventHandler());
    timer.setEventHandler(recorder());
    clock->advance(1s);
    EXPECT_EQ(tickCount(), 1u);
}

TEST_F(RepeatingTimerTest, ReleasedTimerNeverCallsItsHandlerAgain) {
    for (const bool resumed : {true, false}) {
        auto timer = std::make_unique<RepeatingTimer>(1.0, queue);
        timer->setEventHandler(recorder());
        timer->resume();
        clock->advance(1s);
        if (!resumed) timer->suspend();
        const auto before = tickCount();
        timer.reset();
        clock->advance(5s);
        EXPECT_EQ(tickCount(), before);
        EXPECT_EQ(clock->pendingAlarmCount(), 0u);
    }
}

TEST_F(RepeatingTimerTest, HandlerRunsOnItsQueueOrTheDefaultQueue) {
    std::atomic<bool> onGiven{false}, onDefault{false};
    RepeatingTimer given(1.0, queue);
    given.setEventHandler([&] { onGiven = queue->isCurrent(); });
    RepeatingTimer fallback(1.0, nullptr, {}, clock);
    fallback.setEventHandler([&] { onDefault = RepeatingTimer::defaultQueue()->isCurrent(); });
    given.resume();
    fallback.resume();
    clock->advance(1s);
    EXPECT_TRUE(onGiven);
    EXPECT_TRUE(onDefault);
}

}  // namespace
}  // namespace korvel
