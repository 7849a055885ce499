#pragma once

#include "Platform/TestSupport/PostedWork.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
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

/// Makes a file of `size` bytes whose blocks are allocated but not written (fast), for large-file cases.
inline void makeAllocatedFile(const std::filesystem::path& path, off_t size) {
    std::filesystem::create_directories(path.parent_path());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path.string());
    const int error = ::posix_fallocate(fd, 0, size);
    ::close(fd);
    if (error != 0) throw std::runtime_error("cannot allocate " + path.string());
}

/// What a file takes on disk, as the scanners count it: its allocated blocks.
inline std::int64_t allocatedSize(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return -1;
    return static_cast<std::int64_t>(info.st_blocks) * 512;
}

}  // namespace korvel::cleantest
