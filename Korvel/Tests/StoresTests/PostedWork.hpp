#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace korvel::test {

/// A hand-moved GUI queue: readers and stores post from any thread, the test runs what was posted.
struct PostedWork {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> work;

    void post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex);
            work.push_back(std::move(job));
        }
        changed.notify_all();
    }
    /// Runs what is posted now, without waiting.
    void runPending() {
        while (auto job = take(std::chrono::seconds(0))) (*job)();
    }
    /// Waits for the next post and runs it; false when none came within a minute (a fault fails, never hangs).
    bool runNext() {
        auto job = take(std::chrono::seconds(60));
        if (!job) return false;
        (*job)();
        return true;
    }

private:
    std::optional<std::function<void()>> take(std::chrono::seconds wait) {
        std::unique_lock lock(mutex);
        if (!changed.wait_for(lock, wait, [&] { return !work.empty(); })) return std::nullopt;
        auto job = std::move(work.front());
        work.pop_front();
        return job;
    }
};

}  // namespace korvel::test
