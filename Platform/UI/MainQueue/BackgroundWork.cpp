#include "Platform/UI/MainQueue/BackgroundWork.hpp"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>

#include <QThreadPool>

#include "Platform/Core/SerialQueues.hpp"

namespace platform {

QThreadPool& backgroundWork() {
    static auto* pool = [] {
        // Never destroyed: `finishBackgroundWork` ends its jobs while the program's objects are still there.
        auto* made = new QThreadPool;
        made->setObjectName(QStringLiteral("background work"));
        // A burst of work (a page's first loads) starts a thread for each job; idle, they go after a while,
        // not after the half minute they would otherwise stay. Work that comes back every second or so keeps
        // its thread.
        made->setExpiryTimeout(kIdleThreadExpiry);
        return made;
    }();
    return *pool;
}

namespace {
std::mutex growth;  // guards the changes of the pool's maximum below
}  // namespace

void startBlockingWork(std::function<void()> work) {
    auto& pool = backgroundWork();
    // The pool keeps copies of what it is given. The work lives in one place that the job empties as it runs,
    // so what the work holds ends on the pool's thread, never here: a caller on a thread that the work's
    // captures own (a queue let go from its own thread) must not be the one that ends them.
    auto job = std::make_shared<std::function<void()>>(std::move(work));
    auto run = [job] {
        auto taken = std::move(*job);
        *job = nullptr;
        taken();
    };
    if (pool.tryStart(run)) return;
    // Every thread is busy: the job goes first in the queue, and the pool grows by the thread that takes it,
    // then shrinks again when the job ends.
    std::lock_guard lock(growth);
    pool.start(
        [&pool, run] {
            run();
            std::lock_guard shrink(growth);
            pool.setMaxThreadCount(pool.maxThreadCount() - 1);
        },
        std::numeric_limits<int>::max());
    pool.setMaxThreadCount(pool.maxThreadCount() + 1);
}

namespace {

std::atomic<bool> finishingAtExit{false};
std::atomic<void (*)()> beforeFinishingAtExit{nullptr};

void finishAtExit() {
    if (!finishingAtExit.exchange(false)) return;
    if (const auto beforeFinish = beforeFinishingAtExit.load()) beforeFinish();
    finishBackgroundWork();
}

}  // namespace

void finishBackgroundWorkOnExit(void (*beforeFinish)()) {
    beforeFinishingAtExit = beforeFinish;
    finishingAtExit = true;
    // Exit handlers run in the reverse order of their registration, interleaved with the destructors of the static
    // objects made before them: registered once, after what the launch made.
    [[maybe_unused]] static const bool registered = std::atexit(finishAtExit) == 0;
}

void finishBackgroundWork() {
    finishingAtExit = false;
    // A job may queue work on a serial queue and that work a job again: both are waited for until neither had
    // anything left (a few rounds at most, so a timer that keeps firing cannot hold the end up).
    for (int round = 0; round < 4; ++round) {
        backgroundWork().waitForDone();
        if (!waitForSerialQueues()) break;
    }
    backgroundWork().waitForDone();
}

}  // namespace platform
