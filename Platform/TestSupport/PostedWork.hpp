#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace korvel::testsupport {

/// A stand-in for the main queue: work posted from any thread runs when the test drains it.
class PostedWork {
public:
    void post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
        available_.notify_all();
    }
    /// Runs posted work until `done` holds (a minute at most); false when it never did.
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done()) {
            std::function<void()> next;
            {
                std::unique_lock lock(mutex_);
                if (!available_.wait_until(lock, deadline, [&] { return !work_.empty(); })) return false;
                next = std::move(work_.front());
                work_.pop_front();
            }
            next();
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable available_;
    std::deque<std::function<void()>> work_;
};

}  // namespace korvel::testsupport
