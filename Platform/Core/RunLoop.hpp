#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "Platform/Core/MainExecutor.hpp"

namespace platform {

/// The daemon's main loop: an epoll set with an eventfd that wakes it when work is posted. run() blocks on the
/// calling thread servicing posted work (main-queue blocks and the firings of main-queue timers and delayed work,
/// which the clock posts here) until stop().
///
/// Work runs in the order posted, one item at a time. An exception escaping a work item ends the process
/// (std::terminate), as it would on any other queue. Work still pending when the loop is destroyed is dropped.
class RunLoop final : public MainExecutor {
public:
    RunLoop();
    ~RunLoop() override;
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    /// The process's main run loop, which DispatchQueue::main() posts to unless another executor is installed.
    static RunLoop& main();
    /// The same loop as a shared pointer, for installing it as an executor again.
    static std::shared_ptr<RunLoop> sharedMain();

    /// Services posted work until stop() is called. A stop() requested before run() makes the next run() return
    /// at once. Calling run() while it is already running (from any thread) throws std::logic_error.
    void run();
    /// Makes run() return after the work item in progress; callable from any thread and from work items.
    void stop();
    bool isRunning() const;

    void post(std::function<void()> work) override;
    /// Calls `onReadable` on the loop's thread, between work items, whenever `fd` has something to read; the
    /// handler must read it, or it is called again at once. The descriptor stays the caller's and must stay open
    /// until unwatch(). Throws std::system_error when the descriptor cannot be watched.
    void watch(int fd, std::function<void()> onReadable);
    void unwatch(int fd);
    /// True on the thread inside run(); while the loop is not running, true on the process's main thread (the
    /// thread whose id equals the process id), which is where the daemon runs it.
    bool isMainThread() const override;

private:
    bool runOnePass();

    int epollFd_ = -1;
    int eventFd_ = -1;
    std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
    std::map<int, std::shared_ptr<std::function<void()>>> watched_;  // under mutex_
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> running_{false};
    std::atomic<std::thread::id> runningThread_{};
};

}  // namespace platform
