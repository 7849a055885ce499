#include "Platform/UI/MainQueue/BackgroundWork.hpp"

#include <limits>
#include <mutex>

#include <QThreadPool>

namespace platform {

QThreadPool& backgroundWork() {
    static auto* pool = [] {
        // Never destroyed: `finishBackgroundWork` ends its jobs while the program's objects are still there.
        auto* made = new QThreadPool;
        made->setObjectName(QStringLiteral("background work"));
        return made;
    }();
    return *pool;
}

namespace {
std::mutex growth;  // guards the changes of the pool's maximum below
}  // namespace

void startBlockingWork(std::function<void()> work) {
    auto& pool = backgroundWork();
    if (pool.tryStart(work)) return;
    // Every thread is busy: the job goes first in the queue, and the pool grows by the thread that takes it,
    // then shrinks again when the job ends.
    std::lock_guard lock(growth);
    pool.start(
        [&pool, work = std::move(work)] {
            work();
            std::lock_guard shrink(growth);
            pool.setMaxThreadCount(pool.maxThreadCount() - 1);
        },
        std::numeric_limits<int>::max());
    pool.setMaxThreadCount(pool.maxThreadCount() + 1);
}

void finishBackgroundWork() { backgroundWork().waitForDone(); }

}  // namespace platform
