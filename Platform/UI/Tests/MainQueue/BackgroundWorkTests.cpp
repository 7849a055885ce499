#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include <QThreadPool>

#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/MainQueue/BackgroundWork.hpp"

namespace platform {
namespace {

/// A flag one thread raises and another waits for (a bounded wait, so a fault fails rather than hangs).
class Signal {
public:
    void raise() {
        {
            std::lock_guard lock(mutex_);
            raised_ = true;
        }
        changed_.notify_all();
    }
    bool wait() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return raised_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};

/// The pool narrowed to one thread for a test, widened again afterwards.
struct NarrowPool {
    int was = backgroundWork().maxThreadCount();
    NarrowPool() {
        finishBackgroundWork();
        backgroundWork().setMaxThreadCount(1);
    }
    ~NarrowPool() {
        finishBackgroundWork();
        backgroundWork().setMaxThreadCount(was);
    }
};

// Work that may block never waits behind a job that holds every thread of the pool: here the busy job waits
// for the blocking one, which would never start if it were queued.
TEST(BackgroundWork, BlockingWorkStartsWhileEveryThreadIsBusy) {
    NarrowPool narrow;
    Signal blockingRan;
    std::atomic<bool> released = false;
    backgroundWork().start([&] { released = blockingRan.wait(); });
    startBlockingWork([&] { blockingRan.raise(); });
    finishBackgroundWork();
    EXPECT_TRUE(released);
}

/// How many threads of this process the pool holds (its threads carry its name).
int poolThreads() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "background work") ++count;
    }
    return count;
}

/// Waits (boundedly) until the pool holds at most `count` threads; the count it holds then.
int poolThreadsOnceAtMost(int count) {
    for (int i = 0; i < 300 && poolThreads() > count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return poolThreads();
}

// Blocking work takes the thread a finished job left idle; jobs that ran at once have a thread each while they run,
// and the pool lets those threads go within seconds of the work's end, not half a minute later.
TEST(BackgroundWork, ThePoolHoldsAThreadForEachJobThatRunsAndLetsIdleOnesGo) {
    finishBackgroundWork();  // the pool holds no thread
    ASSERT_EQ(poolThreads(), 0);
    for (int i = 0; i < 5; ++i) {
        Signal ran;
        startBlockingWork([&] { ran.raise(); });
        ASSERT_TRUE(ran.wait());
        while (backgroundWork().activeThreadCount() > 0) std::this_thread::yield();  // its thread waits idle
    }
    EXPECT_EQ(poolThreads(), 1) << "one after another";

    constexpr int kAtOnce = 4;
    Signal open;
    std::atomic<int> running = 0;
    std::atomic<int> ended = 0;
    for (int i = 0; i < kAtOnce; ++i) {
        startBlockingWork([&] {
            ++running;
            open.wait();
            ++ended;
        });
    }
    while (running < kAtOnce) std::this_thread::yield();
    EXPECT_EQ(poolThreads(), kAtOnce) << "while they run at once";
    open.raise();
    while (ended < kAtOnce) std::this_thread::yield();
    EXPECT_EQ(poolThreadsOnceAtMost(0), 0) << "after they ended";
}

// At the end of the program every job has ended, the ones still queued included, before anything they use goes.
TEST(BackgroundWork, FinishingWaitsForRunningAndQueuedJobs) {
    NarrowPool narrow;
    Signal open;
    std::atomic<int> ended = 0;
    for (int i = 0; i < 3; ++i) {
        backgroundWork().start([&] {
            open.wait();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++ended;
        });
    }
    startBlockingWork([&] {
        open.wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++ended;
    });
    open.raise();
    finishBackgroundWork();
    EXPECT_EQ(ended, 4);
}

// A serial queue's work ends at the end of the program too, whichever way it was started: a queue kept in a
// static is destroyed among the exit handlers, after the statics its work may still be using.
TEST(BackgroundWork, FinishingWaitsForTheWorkOfSerialQueues) {
    struct Case {
        const char* name;
        bool startedFromThePool;
    };
    for (const Case& c : {Case{"queued on the queue", false}, Case{"queued from a job of the pool", true}}) {
        SCOPED_TRACE(c.name);
        DispatchQueue queue("background work test");
        Signal running;
        std::atomic<int> ended = 0;
        const auto slowItems = [&] {
            queue.async([&] {
                running.raise();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                ++ended;
            });
            queue.async([&] { ++ended; });
        };
        if (c.startedFromThePool) {
            backgroundWork().start([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                slowItems();
            });
        } else {
            slowItems();
            ASSERT_TRUE(running.wait());
        }
        finishBackgroundWork();
        EXPECT_EQ(ended, 2);
    }
}

// A static object made during the launch and used by a job that runs until it is told to end: it stands for the
// program's state read off the GUI thread while Qt exits from inside the event loop (the display went away).
struct UsedByAJob {
    std::atomic<bool> alive = true;
    ~UsedByAJob() {
        alive = false;
        while (jobRuns) std::this_thread::yield();  // the job sees the object gone, and ends the process
    }
    static inline std::atomic<bool> jobRuns = false;
    static inline std::atomic<bool> told = false;
};

void startTheJob(UsedByAJob& used) {
    backgroundWork().start([&used] {
        UsedByAJob::jobRuns = true;
        while (!UsedByAJob::told) {
            if (!used.alive) std::_Exit(3);
            std::this_thread::yield();
        }
        UsedByAJob::jobRuns = false;
    });
    while (!UsedByAJob::jobRuns) std::this_thread::yield();
}

TEST(BackgroundWork, AnExitFromInsideTheLoopEndsTheWorkBeforeTheStaticObjects) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, with no exit handler registered yet
    EXPECT_EXIT(
        {
            static UsedByAJob used;
            finishBackgroundWorkOnExit([] { UsedByAJob::told = true; });
            startTheJob(used);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// After the program's own end the exit does not run the end again.
TEST(BackgroundWork, AnExitAfterTheProgramsEndRunsNoSecondEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            finishBackgroundWorkOnExit([] { std::_Exit(4); });
            finishBackgroundWork();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
