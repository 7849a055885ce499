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

    bool operator==(const CallerAccount&) const = default;

    /// From the user database; none when the uid has no entry or its home is not an absolute path.
    static std::optional<CallerAccount> lookup(uid_t uid);
};

}  // namespace korvel
