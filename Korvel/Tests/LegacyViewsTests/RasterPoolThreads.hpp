#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace korvel {

namespace rasterpool {

/// Calls `each(status)` with the status file of every thread of this process that the raster engine's pool
/// started.
template <typename Each>
void forEachThread(Each each) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name != "Thread (pooled)") continue;
        std::ifstream status(task.path() / "status");
        each(status);
    }
}

}  // namespace rasterpool

/// How many threads of this process the raster engine's pool has started. They stay once started: a test that
/// counts them runs in a process of its own.
inline int rasterPoolThreads() {
    int count = 0;
    rasterpool::forEachThread([&](std::ifstream&) { ++count; });
    return count;
}

/// How many times the raster engine's pool threads have been switched to so far: it grows while the pool works.
inline std::uint64_t rasterPoolSwitches() {
    std::uint64_t switches = 0;
    rasterpool::forEachThread([&](std::ifstream& status) {
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
                switches += std::stoull(line.substr(line.find(':') + 1));
    });
    return switches;
}

}  // namespace korvel
