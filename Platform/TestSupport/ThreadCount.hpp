#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace korvel::testsupport {

/// How many threads this process runs now (the entries of /proc/self/task); with a name, only those that carry it
/// (the kernel keeps 15 characters of a thread's name).
inline std::size_t threadCount(std::optional<std::string_view> name = std::nullopt) {
    std::size_t count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        if (!name) {
            ++count;
            continue;
        }
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == *name) ++count;
    }
    return count;
}

}  // namespace korvel::testsupport
