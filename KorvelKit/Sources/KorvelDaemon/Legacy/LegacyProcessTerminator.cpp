/*
 * Finds processes by reading the exe links under the proc folder and ends them through pidfds.
 * find yields only a snapshot of pids, so terminate repeats the same matches test once it holds
 * the process.
 */
#include "KorvelDaemon/Legacy/LegacyProcessTerminator.hpp"

#include <dirent.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <system_error>
#include <utility>

#include "Platform/Core/UniqueFd.hpp"

namespace korvel {

namespace {

// Linux appends this to the exe link's target once the running file has been unlinked; matches
// strips it so that such a process is still recognised.
constexpr std::string_view kDeletedSuffix = " (deleted)";

// A pidfd becomes readable when its process exits. A limit of 0 only asks whether that has already
// happened.
bool waitForExit(int pidfd, std::chrono::milliseconds limit) {
    pollfd entry{pidfd, POLLIN, 0};
    int result;
    do result = ::poll(&entry, 1, static_cast<int>(limit.count()));
    while (result < 0 && errno == EINTR);
    return result > 0;
}

}  // namespace

LegacyProcessTerminator::LegacyProcessTerminator(Options options) : options_(std::move(options)) {}

bool LegacyProcessTerminator::matches(pid_t pid, const std::filesystem::path& folder, const std::string& name) const {
    const std::filesystem::path exe = options_.proc / std::to_string(pid) / "exe";
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(exe.c_str(), target.data(), target.size());
    // readlink does not report truncation, so a result that fills the whole buffer is rejected
    // along with a link that cannot be read.
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return false;
    target.resize(static_cast<std::size_t>(length));
    if (target.ends_with(kDeletedSuffix)) target.resize(target.size() - kDeletedSuffix.size());
    // The trailing slash keeps sibling folders out: "/opt/Korvel/KorvelMonitor.app2/x" does not
    // start with "/opt/Korvel/KorvelMonitor.app/".
    const std::string prefix = folder.string() + "/";
    return target.starts_with(prefix) && std::filesystem::path(target).filename() == name;
}

std::vector<pid_t> LegacyProcessTerminator::find(const std::filesystem::path& folder, const std::string& name) const {
    DIR* listing = ::opendir(options_.proc.c_str());
    if (listing == nullptr) throw std::system_error(errno, std::generic_category(), options_.proc.string());
    std::vector<pid_t> found;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view text = entry->d_name;
        pid_t pid = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
        // Only entries that are a positive number to their last character are pids; "self" or
        // "12a" is skipped.
        if (error != std::errc() || end != text.data() + text.size() || pid <= 0) continue;
        if (matches(pid, folder, name)) found.push_back(pid);
    }
    ::closedir(listing);
    return found;
}

bool LegacyProcessTerminator::terminate(pid_t pid, const std::filesystem::path& folder, const std::string& name) const {
    // Opening the pidfd has to come before the match: checked the other way round, the pid could
    // pass to another process in between.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    // ESRCH means that the process is already gone, which counts as success; any other error is a
    // failure.
    if (fd < 0) return errno == ESRCH;
    platform::UniqueFd pidfd(fd);
    // The pidfd holds this very process: if it still runs our program now, it is the one to end.
    if (!matches(pid, folder, name)) return waitForExit(pidfd.get(), std::chrono::milliseconds(0));
    if (::syscall(SYS_pidfd_send_signal, pidfd.get(), SIGTERM, nullptr, 0) != 0) return errno == ESRCH;
    // The grace period applies once after each signal, so with the default 3000 ms the two waits
    // come to about six seconds.
    if (waitForExit(pidfd.get(), options_.grace)) return true;
    if (::syscall(SYS_pidfd_send_signal, pidfd.get(), SIGKILL, nullptr, 0) != 0) return errno == ESRCH;
    return waitForExit(pidfd.get(), options_.grace);
}

}  // namespace korvel
