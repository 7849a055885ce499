/*
 * Checks how values and the end of a stream pass from continuations to one consumer. The tests
 * read either by pulling, with next() and values(), or through forEach, which hands values to a
 * receiver. Finishing lets buffered values drain before nullopt, while cancelling discards them;
 * after either, yield reports terminated. Plain variables written on another thread are read only
 * after a join, which makes those writes visible.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "Platform/Core/Tasks/AsyncStream.hpp"
#include "Platform/Core/Tasks/Task.hpp"

using namespace platform;

TEST(AsyncStream, ValuesFromAnotherThreadThenTheEnd) {
    auto [stream, continuation] = AsyncStream<int>::makeStream();
    std::optional<StreamTermination> ended;
    continuation.setOnTermination([&](StreamTermination why) { ended = why; });
    std::thread producer([c = continuation] {
        for (int i = 1; i <= 100; ++i) c.yield(i);
        c.finish();
        // A repeated finish has to be harmless.
        c.finish();
    });
    std::vector<int> seen;
    for (int v : stream.values()) seen.push_back(v);
    producer.join();
    ASSERT_EQ(seen.size(), 100u);
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_EQ(ended, StreamTermination::finished);
    // `continuation` is still held here, so it was the explicit finish that ended the stream, not
    // the loss of the last continuation.
    EXPECT_EQ(continuation.yield(101), YieldResult::terminated);
    EXPECT_EQ(stream.next(), std::nullopt);
}

TEST(AsyncStream, BufferedValuesSurviveFinishButNotCancel) {
    auto [stream, continuation] = AsyncStream<int>::makeStream();
    continuation.yield(1);
    continuation.yield(2);
    continuation.finish();
    // 1 was buffered before the finish and still arrives; cancel then drops 2, so the next call
    // gives nullopt in its place.
    EXPECT_EQ(stream.next(), 1);
    stream.cancel();
    EXPECT_EQ(stream.next(), std::nullopt);
}

TEST(AsyncStream, BufferingPolicies) {
    auto [newest, toNewest] = AsyncStream<int>::makeStream(BufferingPolicy::bufferingNewest(2));
    auto [oldest, toOldest] = AsyncStream<int>::makeStream(BufferingPolicy::bufferingOldest(2));
    std::vector<YieldResult> results;
    // With room for two, the third yield pushes 1 out of the newest buffer, leaving 2 and 3, while
    // the oldest buffer refuses 3 and keeps 1 and 2. Only the second stream's results are
    // recorded.
    for (int v : {1, 2, 3}) {
        toNewest.yield(v);
        results.push_back(toOldest.yield(v));
    }
    // Both continuations are still alive, so without these calls the loops below would wait for
    // more after the second value.
    toNewest.finish();
    toOldest.finish();
    EXPECT_EQ(results, (std::vector<YieldResult>{YieldResult::enqueued, YieldResult::enqueued, YieldResult::dropped}));
    std::vector<int> a, b;
    for (int v : newest.values()) a.push_back(v);
    for (int v : oldest.values()) b.push_back(v);
    EXPECT_EQ(a, (std::vector<int>{2, 3}));
    EXPECT_EQ(b, (std::vector<int>{1, 2}));
}

TEST(AsyncStream, ConsumerCancellationEndsAWaitAndTellsTheProducer) {
    auto [stream, continuation] = AsyncStream<int>::makeStream();
    std::atomic<int> cancelled{0};
    continuation.setOnTermination([&](StreamTermination why) { cancelled += why == StreamTermination::cancelled; });
    std::atomic<bool> gotNothing{false};
    {
        Task consumer([&, s = &stream](std::stop_token token) { gotNothing = !s->next(token).has_value(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // let it start waiting (either order passes)
    }  // destroying the task cancels it
    EXPECT_TRUE(gotNothing);
    // Counting, rather than storing the reason, shows that the handler ran exactly once.
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(continuation.yield(1), YieldResult::terminated);
}

TEST(AsyncStream, DroppingTheLastContinuationFinishesTheStream) {
    std::optional<AsyncStream<int>> stream;
    // The builder keeps no copy of its continuation, so the stream ends once it returns; the 7
    // yielded before that stays readable.
    stream.emplace([](AsyncStream<int>::Continuation c) { c.yield(7); });
    EXPECT_EQ(stream->next(), 7);
    EXPECT_EQ(stream->next(), std::nullopt);
}

// A receiver hears the buffered values first, then each later one on the producer's thread, in order, and
// nothing once the stream is cancelled.
TEST(AsyncStream, AReceiverHearsBufferedThenLaterValuesInOrderUntilCancelled) {
    auto [stream, continuation] = AsyncStream<int>::makeStream();
    continuation.yield(1);
    continuation.yield(2);
    std::vector<int> heard;
    std::vector<std::thread::id> threads;
    stream.forEach([&](int value) {
        heard.push_back(value);
        threads.push_back(std::this_thread::get_id());
    });
    // Both buffered values have to be delivered inside forEach, before it returns.
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    std::thread::id producerThread;
    std::thread producer([&, c = continuation] {
        producerThread = std::this_thread::get_id();
        // The receiver runs inside each yield; these 198 values and the two buffered ones make
        // 200.
        for (int i = 3; i <= 200; ++i) EXPECT_EQ(c.yield(i), YieldResult::enqueued);
    });
    producer.join();
    ASSERT_EQ(heard.size(), 200u);
    for (std::size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(heard[i], static_cast<int>(i) + 1);
    EXPECT_EQ(threads.front(), std::this_thread::get_id());
    EXPECT_EQ(threads.back(), producerThread);
    std::optional<StreamTermination> ended;
    continuation.setOnTermination([&](StreamTermination why) { ended = why; });
    stream.cancel();
    // `ended` is read without any wait, so the handler has to run inside cancel().
    EXPECT_EQ(ended, StreamTermination::cancelled);
    EXPECT_EQ(continuation.yield(201), YieldResult::terminated);
    EXPECT_EQ(heard.size(), 200u);
}

// Values yielded from several threads while the receiver is being set up are each heard once, never two at once.
TEST(AsyncStream, AReceiverSetWhileThreadsYieldHearsEveryValueOnceAndOneAtATime) {
    auto [stream, continuation] = AsyncStream<int>::makeStream();
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p) {
        producers.emplace_back([&, p, c = continuation] {
            while (!go) std::this_thread::yield();
            // A value carries its producer: 2499 is item 499 of producer 2, since 2499 / 1000 = 2.
            for (int i = 0; i < 500; ++i) c.yield(p * 1000 + i);
        });
    }
    std::vector<int> heard;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    // The producers are released before the receiver is set, so values can reach it both through
    // the buffer and directly.
    go = true;
    stream.forEach([&](int value) {
        // A previous count other than zero means another call is still inside. `heard` has no lock
        // of its own and relies on calls never overlapping.
        if (inside.fetch_add(1) != 0) overlapped = true;
        heard.push_back(value);
        inside.fetch_sub(1);
    });
    for (auto& producer : producers) producer.join();
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(heard.size(), 2000u);
    // Starts one below each producer's first value, so 0, 1000, 2000 and 3000 pass the strict
    // comparison; a repeated value would fail it.
    int last[4] = {-1, 999, 1999, 2999};
    for (const int value : heard) {
        EXPECT_GT(value, last[value / 1000]);  // each producer's values in its order
        last[value / 1000] = value;
    }
}
