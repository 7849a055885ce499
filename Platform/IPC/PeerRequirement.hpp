#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Platform/IPC/PeerIdentity.hpp"

namespace platform::ipc {

/// What a peer must be for a connection to be served: a predicate over its identity, built from a few checks
/// and combined with and / or. Every endpoint has one; a peer that fails it gets an "insecure" error.
class PeerRequirement {
public:
    /// The peer runs this very file: the same device and inode as `path` has when the peer is checked (so an
    /// upgraded installed file is followed, and a copy elsewhere is not it).
    static PeerRequirement executable(std::filesystem::path path);
    /// The peer's process runs as this user.
    static PeerRequirement user(uid_t uid);
    /// The peer's executable lies inside `folder` (compared after resolving the folder's symbolic links).
    static PeerRequirement executableInside(std::filesystem::path folder);
    /// The peer's executable is an installed file: owned by root and writable by nobody else, in folders that are
    /// owned by root and writable by nobody else, up to "/". Stands in for "signed by us" on a system install.
    static PeerRequirement trustedExecutable();

    bool isSatisfiedBy(const PeerIdentity& peer) const;
    /// The requirement in words, for refusal messages: "executable /usr/bin/korvel and installed executable".
    const std::string& description() const;

    friend PeerRequirement operator&&(const PeerRequirement& lhs, const PeerRequirement& rhs);
    friend PeerRequirement operator||(const PeerRequirement& lhs, const PeerRequirement& rhs);

private:
    using Predicate = std::function<bool(const PeerIdentity&)>;
    PeerRequirement(Predicate predicate, std::string description, bool compound);

    struct Node {
        Predicate predicate;
        std::string description;
        bool compound;
    };
    std::shared_ptr<const Node> node_;
};

/// True when `path` names a regular file owned by root, not writable by group or others, each folder above it
/// likewise owned by root and not writable by group or others. Symbolic links in `path` are not followed.
bool isTrustedInstallPath(const std::filesystem::path& path);

}  // namespace platform::ipc
