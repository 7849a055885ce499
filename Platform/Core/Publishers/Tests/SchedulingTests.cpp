/*
 * Checks receiveOn, throttle and debounce on a dispatch queue whose time comes from a ManualClock,
 * so an interval ends when a test advances the clock and not by waiting. Values are sent mostly
 * from the test thread, while the subscriber runs on the queue. The checks rely on sync running
 * behind the deliveries queued before it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/ManualClock.hpp"
#include "Platform/Core/Publishers/PassthroughSubject.hpp"

using namespace platform;
using namespace std::chrono_literals;

namespace {
// The subscriber runs on the queue; the test reads what it saw through the queue, so no locks are needed.
struct QueueFixture : ::testing::Test {
    // Declared before the queue, whose initialiser uses it; members are initialised in declaration
    // order.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    DispatchQueue queue{"test.publishers", QualityOfService::standard, clock};
    PassthroughSubject<int> subject;
    std::vector<int> seen;
    // Stays false once a single callback has run off the queue.
    bool onQueue = true;
    int finished = 0;

    // The caller has to keep the returned handle, since dropping it ends the subscription.
    AnyCancellable record(const Publisher<int>& publisher) {
        return publisher.sink(
            [this](const Completion& c) {
                onQueue = onQueue && queue.isCurrent();
                // Adds 1 for a normal finish and 0 for a failure.
                finished += c.isFinished();
            },
            [this](int v) {
                onQueue = onQueue && queue.isCurrent();
                seen.push_back(v);
            });
    }
    std::vector<int> seenSoFar() {
        return queue.sync([this] { return seen; });
    }
};
}  // namespace

using ReceiveOn = QueueFixture;
TEST_F(ReceiveOn, DeliversInOrderOnTheQueue) {
    auto s = record(subject.publisher().receiveOn(queue));
    for (int v : {1, 2, 3}) subject.send(v);
    subject.send(Completion::finished());
    EXPECT_EQ(seenSoFar(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(queue.sync([this] { return onQueue && finished == 1; }));
}

TEST_F(ReceiveOn, NothingQueuedIsDeliveredAfterCancel) {
    auto s = record(subject.publisher().receiveOn(queue));
    // Sending and cancelling inside one block keeps the queue busy until the cancel is done. From
    // the test thread, the delivery of 1 could run before the cancel.
    queue.async([&] {
        subject.send(1);  // queued behind this block
        s.cancel();
    });
    EXPECT_TRUE(seenSoFar().empty());
}

using Throttle = QueueFixture;
TEST_F(Throttle, FirstValueAtOnceThenTheLatestOfEachInterval) {
    auto s = record(subject.publisher().throttle(50ms, queue, true));
    subject.send(1);
    EXPECT_EQ(seenSoFar(), std::vector<int>{1});
    subject.send(2);
    subject.send(3);
    clock->advance(49ms);
    EXPECT_EQ(seenSoFar(), std::vector<int>{1});
    // The interval opened by 1 ends at 50 ms; 3 has replaced 2 by then, so 2 is never seen.
    clock->advance(1ms);
    EXPECT_EQ(seenSoFar(), (std::vector<int>{1, 3}));
    // The delivery at 50 ms opened a new interval: 4 waits for its end.
    subject.send(4);
    EXPECT_EQ(seenSoFar(), (std::vector<int>{1, 3}));
    clock->advance(50ms);
    EXPECT_EQ(seenSoFar(), (std::vector<int>{1, 3, 4}));
    // A quiet interval closes the window; the next value goes through at once.
    clock->advance(200ms);
    // 4 went out at 100 ms and the clock now stands at 300 ms, well past the end of that interval.
    subject.send(5);
    EXPECT_EQ(seenSoFar(), (std::vector<int>{1, 3, 4, 5}));
    EXPECT_TRUE(queue.sync([this] { return onQueue; }));
}

TEST_F(Throttle, KeepsTheFirstWhenNotLatestAndFlushesOnFinish) {
    auto s = record(subject.publisher().throttle(50ms, queue, false));
    subject.send(1);
    subject.send(2);
    subject.send(3);
    // With latest off, 2 is kept as the first value of the interval and 3 is dropped.
    clock->advance(50ms);
    subject.send(4);
    // 4 is still waiting for the interval to end; finishing delivers it ahead of the completion
    // without moving the clock.
    subject.send(Completion::finished());
    EXPECT_EQ(seenSoFar(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(queue.sync([this] { return finished; }), 1);
}

TEST_F(Throttle, CancelStopsPendingDelivery) {
    auto s = record(subject.publisher().throttle(50ms, queue, true));
    subject.send(1);
    EXPECT_EQ(seenSoFar(), std::vector<int>{1});
    subject.send(2);
    s.cancel();
    clock->advance(100ms);
    EXPECT_EQ(seenSoFar(), std::vector<int>{1});
    // Cancelling has to withdraw the alarm itself, not just ignore it when it fires.
    EXPECT_EQ(clock->pendingAlarmCount(), 0u);
}

using Debounce = QueueFixture;
TEST_F(Debounce, DeliversOnlyAfterAQuietInterval) {
    auto s = record(subject.publisher().debounce(100ms, queue));
    subject.send(1);
    clock->advance(60ms);
    // Restarts the wait: 1 was due at 100 ms, but 2 arrives at 60 ms and moves the delivery to 160
    // ms. The check at 120 ms therefore finds nothing.
    subject.send(2);
    clock->advance(60ms);
    EXPECT_TRUE(seenSoFar().empty());
    clock->advance(40ms);
    EXPECT_EQ(seenSoFar(), std::vector<int>{2});
    subject.send(3);
    // Finishing flushes 3 without its quiet interval.
    subject.send(Completion::finished());
    EXPECT_EQ(seenSoFar(), (std::vector<int>{2, 3}));
    EXPECT_EQ(queue.sync([this] { return finished; }), 1);
}
