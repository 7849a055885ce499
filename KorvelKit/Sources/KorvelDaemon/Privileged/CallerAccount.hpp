#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvel {

/// The user a privileged request is made for: the uid of the connection's peer, as the kernel reports it, with
/// that user's entry of the user database. The daemon acts for this user, never for whoever sits at the console.
struct CallerAccount {
    uid_t uid = 0;
    gid_t gid = 0;
    std::string name;
    std::filesystem::path home;  // as the user database gives it
    std::vector<gid_t> groups;   // supplementary groups, the primary one included
    /// XDG_CONFIG_HOME of the calling process, as the caller gave it: unchecked (the launch-item folder rule
    /// decides whether it is taken). None when the process has none, or cannot be read.
    std::optional<std::string> configHome;

    bool operator==(const CallerAccount&) const = default;

    /// From the user database; none when the uid has no entry or its home is not an absolute path.
    static std::optional<CallerAccount> lookup(uid_t uid);
    /// XDG_CONFIG_HOME from the environment process `pid` started with (/proc/PID/environ), when that process
    /// belongs to `uid`; none otherwise.
    static std::optional<std::string> configHomeOf(pid_t pid, uid_t uid);
};

}  // namespace korvel
