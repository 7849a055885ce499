/*
 * Reads a small regular file whole into a string, within a size limit, and answers nullopt for
 * whatever goes wrong.
 */
#include "Platform/Core/ConfigurationFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Platform/Core/UniqueFd.hpp"

namespace platform {

std::optional<std::string> readConfigurationFile(const std::filesystem::path& path, std::size_t limit) {
    // Judged before the open too: opening some devices has effects of its own.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > limit)
        return std::nullopt;
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) return std::nullopt;
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > limit)
        return std::nullopt;
    std::string text;
    // One byte of room past the limit shows a file that has grown: with a limit of 4, reading 5
    // bytes means refusal, 4 are accepted.
    text.resize(limit + 1);
    std::size_t total = 0;
    while (total < text.size()) {
        const ssize_t count = ::read(file.get(), text.data() + total, text.size() - total);
        // A read interrupted by a signal before any byte arrived is simply tried again.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) break;
        total += static_cast<std::size_t>(count);
    }
    if (total > limit) return std::nullopt;
    text.resize(total);
    return text;
}

}  // namespace platform
