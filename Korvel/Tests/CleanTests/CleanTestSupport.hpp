#pragma once

#include "Platform/TestSupport/PostedWork.hpp"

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

using testsupport::PostedWork;

/// Makes a file of `size` bytes without writing them (a hole), for large-file cases.
inline void makeSparseFile(const std::filesystem::path& path, std::uintmax_t size) {
    std::filesystem::create_directories(path.parent_path());
    { std::ofstream create(path); }
    std::filesystem::resize_file(path, size);
}

}  // namespace korvel::cleantest
