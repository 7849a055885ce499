/*
 * Checks that work given to the main `DispatchQueue` waits for the Qt event loop and runs there in
 * the order it was queued. Item 1 comes from the main thread and items 2 to 4 from a worker.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace platform {
namespace {

TEST(QtMainExecutor, MainQueueWorkRunsInTheQtLoopInOrderFromAnyThread) {
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    auto executor = QtMainExecutor::install();

    std::vector<int> order;
    std::vector<bool> onMain;
    DispatchQueue::main().async([&] {
        order.push_back(1);
        onMain.push_back(executor->isMainThread());
    });
    std::thread worker([&] {
        EXPECT_FALSE(executor->isMainThread());
        for (int i = 2; i <= 4; ++i)
            DispatchQueue::main().async([&, i] {
                order.push_back(i);
                onMain.push_back(executor->isMainThread());
            });
    });
    // With the worker joined, all four items are queued in a fixed order before the loop starts.
    worker.join();
    EXPECT_TRUE(order.empty());  // never inline

    QEventLoop loop;
    // Queued last, so the loop can quit this way only after the four items.
    DispatchQueue::main().async([&] { loop.quit(); });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);  // a guard, never reached when the queue works
    loop.exec();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(onMain, (std::vector<bool>(4, true)));
    // The main queue outlives this test, so the executor is taken off it before `app` goes.
    DispatchQueue::setMainExecutor(nullptr);
}

}  // namespace
}  // namespace platform
