#include <gtest/gtest.h>

#include <sched.h>

#include <QSemaphore>
#include <QThreadPool>

#include "Platform/UI/MainQueue/GuiProcess.hpp"

namespace platform {
namespace {

// The policy of the thread that runs a job on Qt's global pool, as the raster engine's fill pieces run.
int policyOfAPoolJob() {
    QSemaphore done;
    int policy = -1;
    QThreadPool::globalInstance()->start([&] {
        policy = ::sched_getscheduler(0);
        done.release();
    });
    if (!done.tryAcquire(1, 5000)) return -2;
    return policy;
}

TEST(GuiProcess, ThePoolsOneThreadRunsAsBatchWorkAndStays) {
    configureGuiProcess();
    EXPECT_EQ(QThreadPool::globalInstance()->maxThreadCount(), 1);
    EXPECT_EQ(policyOfAPoolJob(), SCHED_BATCH);
    // Past the pool's default expiry a thread made again would take the policy of the thread that starts it.
    EXPECT_LT(QThreadPool::globalInstance()->expiryTimeout(), 0);
    EXPECT_EQ(policyOfAPoolJob(), SCHED_BATCH);
    // The thread that configured the process keeps its own policy.
    EXPECT_EQ(::sched_getscheduler(0), SCHED_OTHER);
}

}  // namespace
}  // namespace platform
