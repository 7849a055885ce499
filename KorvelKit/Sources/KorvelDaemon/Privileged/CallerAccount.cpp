/*
 * Builds the account a privileged request acts for from the user and group databases, and
 * separately reads one variable from the calling process's environment. The two lookups are
 * independent: lookup() leaves configHome unset, and the caller of configHomeOf() has to store its
 * result.
 */
#include "KorvelDaemon/Privileged/CallerAccount.hpp"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace korvel {

std::optional<CallerAccount> CallerAccount::lookup(uid_t uid) {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // ERANGE means the entry did not fit. From 16384 bytes the buffer doubles at most six times,
    // to 1 MiB; if that is still too small, found stays null and the result is none.
    while (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') return std::nullopt;

    CallerAccount account;
    account.uid = uid;
    account.gid = found->pw_gid;
    account.name = found->pw_name ? found->pw_name : "";
    account.home = found->pw_dir;
    int count = 32;
    account.groups.resize(static_cast<std::size_t>(count));
    // When 32 slots are too few, the call fails but sets count to the number needed, so the second
    // try has room. If that fails too, the primary group alone is kept.
    if (::getgrouplist(account.name.c_str(), account.gid, account.groups.data(), &count) < 0) {
        account.groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(account.name.c_str(), account.gid, account.groups.data(), &count) < 0) count = 0;
    }
    account.groups.resize(static_cast<std::size_t>(count));
    if (account.groups.empty()) account.groups.push_back(account.gid);
    return account;
}

std::optional<std::string> CallerAccount::configHomeOf(pid_t pid, uid_t uid) {
    if (pid <= 0) return std::nullopt;
    const std::string path = "/proc/" + std::to_string(pid) + "/environ";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::string environment;
    // The file's owner is the process's: a pid taken over by another user's process is not read.
    if (::fstat(fd, &info) == 0 && info.st_uid == uid) {
        char buffer[4096];
        ssize_t count = 0;
        // Stops at the first chunk that arrives once 1 MiB has been gathered, which bounds the
        // memory a huge environment can take.
        while ((count = ::read(fd, buffer, sizeof buffer)) > 0 && environment.size() < (1u << 20))
            environment.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    constexpr std::string_view key = "XDG_CONFIG_HOME=";
    std::size_t start = 0;
    while (start < environment.size()) {
        std::size_t end = environment.find('\0', start);
        if (end == std::string::npos) end = environment.size();
        const std::string_view entry(environment.data() + start, end - start);
        // The key includes the equals sign, so a longer variable name cannot match. The first
        // match wins, and a variable set to nothing gives an empty string rather than none.
        if (entry.starts_with(key)) return std::string(entry.substr(key.size()));
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace korvel
