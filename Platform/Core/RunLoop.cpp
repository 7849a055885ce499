/*
 * Runs posted work and descriptor handlers on the thread that calls run(). That thread sleeps in
 * epoll_wait, and post() and stop() wake it by writing to an eventfd in the same epoll set. After
 * a wakeup it runs the handlers of ready descriptors, then drains the posted items. mutex_ guards
 * the queue and the handler map but is not held while work runs, so an item may itself call
 * post(), watch() or unwatch().
 */
#include "Platform/Core/RunLoop.hpp"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace platform {

namespace {
void runItem(const std::function<void()>& work) noexcept { work(); }  // an escaping exception terminates
}  // namespace

RunLoop::RunLoop() {
    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    if (epollFd_ < 0) throw std::system_error(errno, std::generic_category(), "epoll_create1");
    // Non-blocking because run() reads until nothing is left; a blocking read would hang there.
    eventFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (eventFd_ < 0) {
        // Saved first because close may overwrite errno. The destructor does not run when a
        // constructor throws, so each failure path closes what is already open.
        const int error = errno;
        ::close(epollFd_);
        throw std::system_error(error, std::generic_category(), "eventfd");
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = eventFd_;
    if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, eventFd_, &event) != 0) {
        const int error = errno;
        ::close(eventFd_);
        ::close(epollFd_);
        throw std::system_error(error, std::generic_category(), "epoll_ctl");
    }
}

// Descriptors passed to watch() are not closed here; they stay with the caller.
RunLoop::~RunLoop() {
    ::close(eventFd_);
    ::close(epollFd_);
}

RunLoop& RunLoop::main() { return *sharedMain(); }

std::shared_ptr<RunLoop> RunLoop::sharedMain() {
    // Never destroyed, like the main queue in front of it: work posted while the process exits is dropped.
    static const auto* const loop = new std::shared_ptr<RunLoop>(std::make_shared<RunLoop>());
    return *loop;
}

void RunLoop::run() {
    bool expected = false;
    // Throws before finish exists, so a refused second call leaves the state of the active run
    // alone.
    if (!running_.compare_exchange_strong(expected, true)) throw std::logic_error("RunLoop::run is already running");
    runningThread_ = std::this_thread::get_id();
    struct Finish {  // on every way out, so that a later run() is possible
        RunLoop& loop;
        ~Finish() {
            loop.stopRequested_ = false;
            loop.runningThread_ = std::thread::id{};
            // Cleared last, so another run() cannot begin until the two fields above are reset.
            loop.running_ = false;
        }
    } finish{*this};
    while (!stopRequested_.load()) {
        epoll_event events[4];
        const int count = epoll_wait(epollFd_, events, 4, -1);
        // After EINTR count is -1: the handler loop is skipped and posted items are still drained.
        if (count < 0 && errno != EINTR) throw std::system_error(errno, std::generic_category(), "epoll_wait");
        std::uint64_t counter = 0;
        // Empties the counter before the queue is drained. post() queues first and writes second,
        // so an item that misses this drain leaves a write that ends the next wait.
        while (::read(eventFd_, &counter, sizeof counter) > 0) {
        }
        for (int i = 0; i < count && !stopRequested_.load(); ++i) {
            if (events[i].data.fd == eventFd_) continue;
            // A shared copy keeps the function alive if the handler unwatches its own descriptor.
            // It stays null when an earlier handler of this batch removed the entry.
            std::shared_ptr<std::function<void()>> handler;
            {
                std::lock_guard lock(mutex_);
                if (const auto found = watched_.find(events[i].data.fd); found != watched_.end())
                    handler = found->second;
            }
            if (handler) runItem(*handler);
        }
        // Also runs items that these items post; a stop leaves the rest in pending_.
        while (!stopRequested_.load() && runOnePass()) {
        }
    }
}

bool RunLoop::runOnePass() {
    std::function<void()> work;
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return false;
        work = std::move(pending_.front());
        pending_.pop_front();
    }
    runItem(work);
    return true;
}

void RunLoop::stop() {
    // Set before the write, so the woken thread finds the flag.
    stopRequested_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(eventFd_, &one, sizeof one);
}

bool RunLoop::isRunning() const { return running_.load(); }

void RunLoop::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(eventFd_, &one, sizeof one);
}

// Level-triggered: a handler that leaves data unread is called again after the next wait. Adding a
// descriptor that is already watched throws and keeps the old handler, because the map is changed
// last.
void RunLoop::watch(int fd, std::function<void()> onReadable) {
    std::lock_guard lock(mutex_);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) != 0)
        throw std::system_error(errno, std::generic_category(), "epoll_ctl");
    watched_[fd] = std::make_shared<std::function<void()>>(std::move(onReadable));
}

void RunLoop::unwatch(int fd) {
    std::lock_guard lock(mutex_);
    // A descriptor that is not in the map is ignored.
    if (watched_.erase(fd) != 0) epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
}

bool RunLoop::isMainThread() const {
    // While the loop runs, the thread inside run() counts as main; otherwise it is the initial
    // thread of the process, whose thread id equals the process id.
    if (running_.load()) return runningThread_.load() == std::this_thread::get_id();
    return ::gettid() == ::getpid();
}

}  // namespace platform
