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
        c.finish();
    });
    std::vector<int> seen;
    for (int v : stream.values()) seen.push_back(v);
    producer.join();
    ASSERT_EQ(seen.size(), 100u);
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_EQ(ended, StreamTermination::finished);
    EXPECT_EQ(continuation.yield(101), YieldResult::terminated);
    EXPECT_EQ(stream.next(), std::nullopt);
}

TEST(AsyncStream, BufferedValuesSurviveFinishButNotCancel) {
    auto [stream, continuation] = AsyncStream<int>::makeStream();
    continuation.yield(1);
    continuation.yield(2);
    continuation.finish();
    EXPECT_EQ(stream.next(), 1);
    stream.cancel();
    EXPECT_EQ(stream.next(), std::nullopt);
}

TEST(AsyncStream, BufferingPolicies) {
    auto [newest, toNewest] = AsyncStream<int>::makeStream(BufferingPolicy::bufferingNewest(2));
    auto [oldest, toOldest] = AsyncStream<int>::makeStream(BufferingPolicy::bufferingOldest(2));
    std::vector<YieldResult> results;
    for (int v : {1, 2, 3}) {
        toNewest.yield(v);
        results.push_back(toOldest.yield(v));
    }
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
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(continuation.yield(1), YieldResult::terminated);
}

TEST(AsyncStream, DroppingTheLastContinuationFinishesTheStream) {
    std::optional<AsyncStream<int>> stream;
    stream.emplace([](AsyncStream<int>::Continuation c) { c.yield(7); });
    EXPECT_EQ(stream->next(), 7);
    EXPECT_EQ(stream->next(), std::nullopt);
}
