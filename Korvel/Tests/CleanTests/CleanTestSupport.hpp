#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>

#include "Korvel/Procedures/Procedure.hpp"

namespace korvel::cleantest {

/// Runs one procedure on a queue of its own and waits for it to finish (a minute at most, so a hang fails the
/// test instead of stalling the suite).
inline bool runToEnd(const std::shared_ptr<Procedure>& procedure) {
    ProcedureQueue queue(1);
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    procedure->addDidFinishObserver([&](Procedure&, std::exception_ptr) {
        std::lock_guard lock(mutex);
        finished = true;
        done.notify_all();
    });
    queue.add(procedure);
    std::unique_lock lock(mutex);
    const bool ended = done.wait_for(lock, std::chrono::minutes(1), [&] { return finished; });
    lock.unlock();
    queue.waitUntilAllFinished();
    return ended;
}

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

/// Makes a file of `size` bytes without writing them (a hole), for large-file cases.
inline void makeSparseFile(const std::filesystem::path& path, std::uintmax_t size) {
    std::filesystem::create_directories(path.parent_path());
    { std::ofstream create(path); }
    std::filesystem::resize_file(path, size);
}

}  // namespace korvel::cleantest
