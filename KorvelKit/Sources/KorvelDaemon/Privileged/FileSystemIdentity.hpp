#pragma once

#include <sys/types.h>

#include <vector>

#include "KorvelDaemon/Privileged/CallerAccount.hpp"

namespace korvel {

/// While it lives, the calling thread reaches files as the caller: its file-system user and group and its
/// supplementary groups become the caller's, so the kernel grants exactly what the caller could do itself (root's
/// overriding file capabilities fall away with the file-system uid). Only this thread changes: the daemon's other
/// connections go on as before. The destructor restores root's identity.
///
/// It does anything only in a daemon running as root for a caller other than root; otherwise the daemon has no
/// more rights than the caller already.
class FileSystemIdentity {
public:
    /// Throws std::system_error when the identity cannot be taken on (nothing is then changed).
    explicit FileSystemIdentity(const CallerAccount& caller);
    ~FileSystemIdentity();
    FileSystemIdentity(const FileSystemIdentity&) = delete;
    FileSystemIdentity& operator=(const FileSystemIdentity&) = delete;

    bool isActive() const { return active_; }

private:
    bool active_ = false;
    gid_t savedGroup_ = 0;
    std::vector<gid_t> savedGroups_;
};

}  // namespace korvel
