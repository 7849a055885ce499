#include "Platform/Core/DispatchQueue.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Core/ManualClock.hpp"
#include "Platform/Core/RunLoop.hpp"
#include "Platform/Core/SerialQueues.hpp"
#include "Platform/TestSupport/ThreadCount.hpp"

using namespace std::chrono_literals;
using platform::DispatchQueue;
using platform::ManualClock;
using platform::QualityOfService;
using platform::RunLoop;

TEST(DispatchQueue, RunsAsyncWorkInSubmissionOrderOneItemAtATime) {
    DispatchQueue queue("org.example.ordering", QualityOfService::utility);
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::thread> submitters;
    // Two submitters: each one's items keep their relative order; never two items run at once, and none on a
    // submitter's thread.
    for (int submitter = 0; submitter < 2; ++submitter) {
        submitters.emplace_back([&, submitter] {
            for (int i = 0; i < 500; ++i) {
                queue.async([&, value = submitter * 1000 + i] {
                    if (inside.fetch_add(1) != 0) overlapped = true;
                    order.push_back(value);
                    threads.push_back(std::this_thread::get_id());
                    inside.fetch_sub(1);
                });
            }
        });
    }
    std::vector<std::thread::id> submitterThreads;
    for (auto& thread : submitters) {
        submitterThreads.push_back(thread.get_id());
        thread.join();
    }
    queue.sync([] {});
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 1000u);
    int last[2] = {-1, 999};
    for (int value : order) {
        const int submitter = value / 1000;
        EXPECT_GT(value, last[submitter]);
        last[submitter] = value;
    }
    for (const auto& id : threads) {
        EXPECT_NE(id, std::this_thread::get_id());
        for (const auto& submitterThread : submitterThreads) EXPECT_NE(id, submitterThread);
    }
}

namespace {
int threadsNamed(const std::string& name) { return static_cast<int>(korvel::testsupport::threadCount(name)); }

bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}
}  // namespace

// A queue holds a thread only while it has work: none before the first item, one while items run, none again a
// moment after the last, and one again for the next item.
TEST(DispatchQueue, AnIdleQueueHoldsNoThread) {
    const std::string label = "org.example.idle-queue";
    DispatchQueue queue(label, QualityOfService::background);
    const std::string name = label.substr(label.size() - 15);
    EXPECT_EQ(threadsNamed(name), 0);
    std::promise<void> release;
    std::promise<void> started;
    queue.async([&, future = release.get_future().share()] {
        started.set_value();
        future.wait();
    });
    started.get_future().wait();
    EXPECT_EQ(threadsNamed(name), 1);
    for (int i = 0; i < 10; ++i) queue.async([] {});
    release.set_value();
    queue.sync([] {});
    EXPECT_LE(threadsNamed(name), 1);
    EXPECT_TRUE(eventually([&] { return threadsNamed(name) == 0; }));
    EXPECT_EQ(queue.sync([&] { return threadsNamed(name); }), 1);
    EXPECT_TRUE(eventually([&] { return threadsNamed(name) == 0; }));
}

TEST(DispatchQueue, SyncReturnsResultRunsOnQueueAndPropagatesExceptions) {
    DispatchQueue queue("org.example.sync");
    EXPECT_FALSE(queue.isCurrent());
    const auto [value, current, label] = queue.sync([&] {
        return std::tuple{42, queue.isCurrent(), DispatchQueue::currentLabel()};
    });
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(current);
    EXPECT_EQ(label, "org.example.sync");
    EXPECT_THROW(queue.sync([]() -> int { throw std::runtime_error("boom"); }), std::runtime_error);
    EXPECT_EQ(queue.sync([] { return 7; }), 7);  // the queue survives the exception
}

TEST(DispatchQueue, SyncOnItselfAndBackThroughAWaitingQueueRunsInline) {
    DispatchQueue a("org.example.a");
    DispatchQueue b("org.example.b");
    std::vector<std::string> steps;
    a.sync([&] {
        a.sync([&] { steps.push_back("a inline"); });
        b.sync([&] {
            steps.push_back("b");
            // a is blocked waiting for this work: running inline keeps it serial and cannot deadlock.
            a.sync([&] {
                steps.push_back(*DispatchQueue::currentLabel());
                EXPECT_TRUE(a.isCurrent());
            });
        });
    });
    EXPECT_EQ(steps, (std::vector<std::string>{"a inline", "b", "org.example.a"}));
}

TEST(DispatchQueue, CurrentLabelIsEmptyOffAnyQueue) {
    std::optional<std::string> label{"unset"};
    std::thread([&] { label = DispatchQueue::currentLabel(); }).join();
    EXPECT_EQ(label, std::nullopt);
}

TEST(DispatchQueue, AsyncAfterRunsInDeadlineOrderWhenTheManualClockReachesIt) {
    auto clock = std::make_shared<ManualClock>();
    DispatchQueue queue("org.example.after", QualityOfService::standard, clock);
    std::vector<std::string> ran;
    queue.asyncAfter(3s, [&] { ran.push_back("3s"); });
    queue.asyncAfter(1s, [&] { ran.push_back("1s"); });
    queue.asyncAfter(2s, [&] { ran.push_back("2s"); });
    queue.asyncAfter(1s, [&] { ran.push_back("1s again"); });  // equal deadlines keep submission order

    clock->advance(999ms);
    EXPECT_TRUE(queue.sync([&] { return ran.empty(); }));
    clock->advance(1ms);
    EXPECT_EQ(queue.sync([&] { return ran; }), (std::vector<std::string>{"1s", "1s again"}));
    clock->advance(10s);
    EXPECT_EQ(queue.sync([&] { return ran; }), (std::vector<std::string>{"1s", "1s again", "2s", "3s"}));
}

TEST(DispatchQueue, AsyncAfterWithAnExplicitClockIgnoresTheQueueClock) {
    auto queueClock = std::make_shared<ManualClock>();
    auto other = std::make_shared<ManualClock>();
    DispatchQueue queue("org.example.explicit", QualityOfService::standard, queueClock);
    std::atomic<int> ran{0};
    queue.asyncAfter(1s, [&] { ++ran; }, other);
    queueClock->advance(5s);
    EXPECT_EQ(ran, 0);
    other->advance(1s);
    EXPECT_EQ(ran, 1);
}

TEST(DispatchQueue, DestructionDrainsQueuedWorkAndDropsDelayedWork) {
    auto clock = std::make_shared<ManualClock>();
    std::atomic<int> ran{0};
    std::atomic<bool> delayedRan{false};
    {
        std::promise<void> release;
        DispatchQueue queue("org.example.drain", QualityOfService::background, clock);
        queue.async([future = release.get_future().share()] { future.wait(); });  // holds the rest back
        for (int i = 0; i < 100; ++i) queue.async([&] { ++ran; });
        queue.async([&] { queue.async([&] { ++ran; }); });  // enqueued while draining: runs too
        queue.asyncAfter(1s, [&] { delayedRan = true; });
        release.set_value();
    }
    EXPECT_EQ(ran, 101);
    clock->advance(2s);  // the queue is gone: the delayed block is dropped, not run
    EXPECT_FALSE(delayedRan);
}

// At the end of a program its queues' work is waited for: what runs and what is queued behind it, on every
// queue but the caller's own (which would never end).
TEST(DispatchQueue, WaitingForSerialQueuesWaitsForEveryQueueButTheCallersOwn) {
    EXPECT_FALSE(platform::waitForSerialQueues());  // nothing to wait for
    std::promise<void> release;
    std::atomic<int> ran{0};
    DispatchQueue busy("org.example.busy");
    busy.async([future = release.get_future().share(), &ran] {
        future.wait();
        std::this_thread::sleep_for(20ms);
        ++ran;
    });
    busy.async([&] { ++ran; });
    std::promise<bool> fromOwnWork;
    DispatchQueue caller("org.example.caller");
    caller.async([&] { fromOwnWork.set_value(platform::waitForSerialQueues()); });  // waits for `busy` only
    release.set_value();
    auto waited = fromOwnWork.get_future();
    ASSERT_EQ(waited.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(waited.get());
    EXPECT_EQ(ran, 2);
}

TEST(DispatchQueue, CanBeDestroyedFromItsOwnWork) {
    auto* queue = new DispatchQueue("org.example.self");
    std::promise<bool> drained;
    std::atomic<int> ran{0};
    queue->async([&, queue] {
        queue->async([&] { drained.set_value(ran == 1); });  // still runs: destruction drains
        delete queue;
        ++ran;
    });
    auto future = drained.get_future();
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(future.get());
}

TEST(MainQueue, RunLoopRunsMainWorkInOrderOnTheCallingThreadUntilStopped) {
    std::vector<int> order;
    bool wasCurrent = true;
    DispatchQueue::main().async([&] { order.push_back(1); });
    std::thread other([&] {
        // From another thread: sync waits for the loop to run it.
        DispatchQueue::main().sync([&] { order.push_back(2); });
        wasCurrent = DispatchQueue::main().isCurrent();
        DispatchQueue::main().async([&] {
            order.push_back(3);
            EXPECT_EQ(DispatchQueue::currentLabel(), "main");
            RunLoop::main().stop();
        });
    });
    RunLoop::main().run();
    other.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(wasCurrent);
    EXPECT_FALSE(RunLoop::main().isRunning());
}

TEST(MainQueue, WatchedDescriptorIsHandledOnTheLoopsThreadUntilUnwatched) {
    RunLoop loop;
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    std::vector<char> received;
    std::thread::id handledOn;
    loop.watch(ends[0], [&] {
        char byte;
        while (::read(ends[0], &byte, 1) == 1) received.push_back(byte);
        handledOn = std::this_thread::get_id();
        if (received.size() == 2) loop.stop();
    });
    std::thread writer([&] {
        for (const char byte : {'a', 'b'}) ASSERT_EQ(::write(ends[1], &byte, 1), 1);
    });
    loop.run();
    writer.join();
    EXPECT_EQ(received, (std::vector<char>{'a', 'b'}));
    EXPECT_EQ(handledOn, std::this_thread::get_id());

    // Once unwatched, the descriptor no longer calls in: only posted work does.
    loop.unwatch(ends[0]);
    ASSERT_EQ(::write(ends[1], "c", 1), 1);
    loop.post([&] { loop.stop(); });
    loop.run();
    EXPECT_EQ(received.size(), 2u);
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST(MainQueue, StopBeforeRunReturnsAtOnceAndRunIsNotReentrant) {
    RunLoop loop;
    loop.stop();
    loop.run();  // returns at once
    bool threw = false;
    loop.post([&] {
        try {
            loop.run();
        } catch (const std::logic_error&) {
            threw = true;
        }
        loop.stop();
    });
    loop.run();
    EXPECT_TRUE(threw);
}

namespace {
class RecordingExecutor final : public platform::MainExecutor {
public:
    void post(std::function<void()> work) override { posted.push_back(std::move(work)); }
    bool isMainThread() const override { return false; }
    std::vector<std::function<void()>> posted;
};
}  // namespace

TEST(MainQueue, PostsToAnInstalledExecutorUntilTheDefaultIsRestored) {
    auto executor = std::make_shared<RecordingExecutor>();
    DispatchQueue::setMainExecutor(executor);
    bool ran = false;
    DispatchQueue::main().async([&] { ran = true; });
    DispatchQueue::setMainExecutor(nullptr);
    ASSERT_EQ(executor->posted.size(), 1u);
    EXPECT_FALSE(ran);
    executor->posted.front()();
    EXPECT_TRUE(ran);
}

// An exit handler registered before the main queue is first used runs after the queue's own clean-up would
// have: it stands for a detached thread that posts its completion while the process exits.
TEST(MainQueue, OutlivesTheExitHandlersSoALatePostIsDropped) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, where nothing has used the queue yet
    EXPECT_EXIT(
        {
            std::atexit([] { DispatchQueue::main().async([] {}); });
            DispatchQueue::main().async([] {});
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// exit() called from a main-queue item (Qt's, when the display goes away) destroys the thread's own objects
// before the exit handlers run: a handler that waits for the serial queues finds the thread acting for none.
TEST(MainQueue, AnExitFromItsWorkLeavesTheExitHandlersAThreadActingForNoQueue) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit([] {
                platform::waitForSerialQueues();
                if (DispatchQueue::currentLabel() != std::nullopt && DispatchQueue::currentLabel() != "main")
                    std::_Exit(2);
            });
            static auto* const serial = new DispatchQueue("exit test");
            serial->sync([] {});
            auto executor = std::make_shared<RecordingExecutor>();
            DispatchQueue::setMainExecutor(executor);
            DispatchQueue::main().async([] { std::exit(0); });
            executor->posted.front()();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(QualityOfService, RawValuesRoundTrip) {
    for (auto qos : platform::allCases(QualityOfService{})) {
        EXPECT_EQ(platform::qualityOfServiceFromRawValue(platform::rawValue(qos)), qos);
    }
    EXPECT_EQ(platform::qualityOfServiceFromRawValue("default"), QualityOfService::standard);
    EXPECT_EQ(platform::qualityOfServiceFromRawValue("Default"), std::nullopt);
}
