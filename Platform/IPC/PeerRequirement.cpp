/*
 * Builds peer checks as immutable nodes, each a predicate with its description, and evaluates them
 * against a PeerIdentity. The factories make single checks; && and || make a node that keeps both
 * operands' nodes alive through shared pointers. Checks on files query the file system each time
 * isSatisfiedBy() runs, so the answer for one identity can change between calls. An identity
 * without an executable fails the executable checks but can still pass a user check.
 */
#include "Platform/IPC/PeerRequirement.hpp"

#include <sys/stat.h>

#include <system_error>
#include <utility>

namespace platform::ipc {

namespace {

// stat() follows symbolic links, so a link to the running file counts as that file. A path that
// cannot be examined matches nothing.
bool sameFile(const PeerExecutable& executable, const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    return info.st_dev == executable.device && info.st_ino == executable.inode;
}

// Mode 0755 passes; 0775 fails on the group's write bit.
bool ownedByRootAndLocked(const struct stat& info) {
    return info.st_uid == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The canonical form of a folder, or the lexical one when it does not exist (then nothing is inside it).
std::filesystem::path canonicalFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::canonical(folder, error);
    return error ? folder.lexically_normal() : resolved;
}

// Compares whole components, so /opt/application/x is not inside /opt/app, though the text begins
// alike. The folder itself does not count as inside either.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto pathPart = path.begin();
    for (auto folderPart = folder.begin(); folderPart != folder.end(); ++folderPart, ++pathPart) {
        if (folderPart->empty()) continue;  // the empty last component of a trailing slash
        if (pathPart == path.end() || *pathPart != *folderPart) return false;
    }
    return pathPart != path.end();
}

}  // namespace

PeerRequirement::PeerRequirement(Predicate predicate, std::string description, bool compound)
    : node_(std::make_shared<const Node>(Node{std::move(predicate), std::move(description), compound})) {}

PeerRequirement PeerRequirement::executable(std::filesystem::path path) {
    // Composed before the capture below moves path away.
    std::string description = "executable " + path.string();
    return PeerRequirement(
        [path = std::move(path)](const PeerIdentity& peer) {
            return peer.executable && sameFile(*peer.executable, path);
        },
        std::move(description), false);
}

PeerRequirement PeerRequirement::user(uid_t uid) {
    return PeerRequirement([uid](const PeerIdentity& peer) { return peer.uid == uid; },
                           "user " + std::to_string(uid), false);
}

PeerRequirement PeerRequirement::executableInside(std::filesystem::path folder) {
    // Resolved once, here: a symbolic link in folder that changes later is not followed.
    std::filesystem::path resolved = canonicalFolder(folder);
    std::string description = "executable inside " + resolved.string();
    return PeerRequirement(
        [resolved = std::move(resolved)](const PeerIdentity& peer) {
            // The path is only the link's text, so sameFile() also requires that this name still
            // leads to the file the peer runs.
            return peer.executable && isInside(std::filesystem::path(peer.executable->path), resolved) &&
                   sameFile(*peer.executable, peer.executable->path);
        },
        std::move(description), false);
}

PeerRequirement PeerRequirement::trustedExecutable() {
    return PeerRequirement(
        [](const PeerIdentity& peer) {
            // The first check judges the file now found under the name; the second ties that file
            // to the running one by device and inode.
            return peer.executable && isTrustedInstallPath(peer.executable->path) &&
                   sameFile(*peer.executable, peer.executable->path);
        },
        "installed executable", false);
}

bool PeerRequirement::isSatisfiedBy(const PeerIdentity& peer) const {
    return node_->predicate(peer);
}

const std::string& PeerRequirement::description() const {
    return node_->description;
}

namespace {
// Keeps nested descriptions unambiguous: "a and b" joined with c by || reads "(a and b) or c".
std::string operand(const std::string& description, bool compound) {
    return compound ? "(" + description + ")" : description;
}
}  // namespace

PeerRequirement operator&&(const PeerRequirement& lhs, const PeerRequirement& rhs) {
    std::string description = operand(lhs.node_->description, lhs.node_->compound) + " and " +
                              operand(rhs.node_->description, rhs.node_->compound);
    return PeerRequirement(
        [left = lhs.node_, right = rhs.node_](const PeerIdentity& peer) {
            // The right predicate runs only when the left one holds, so putting the cheaper check
            // first saves file system calls.
            return left->predicate(peer) && right->predicate(peer);
        },
        std::move(description), true);
}

PeerRequirement operator||(const PeerRequirement& lhs, const PeerRequirement& rhs) {
    std::string description = operand(lhs.node_->description, lhs.node_->compound) + " or " +
                              operand(rhs.node_->description, rhs.node_->compound);
    return PeerRequirement(
        [left = lhs.node_, right = rhs.node_](const PeerIdentity& peer) {
            return left->predicate(peer) || right->predicate(peer);
        },
        std::move(description), true);
}

bool isTrustedInstallPath(const std::filesystem::path& path) {
    if (!path.is_absolute()) return false;
    struct stat info {};
    // lstat() reports a symbolic link as itself, so a link fails S_ISREG here, and a linked folder
    // fails S_ISDIR below.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !ownedByRootAndLocked(info)) return false;
    for (std::filesystem::path folder = path.parent_path();; folder = folder.parent_path()) {
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !ownedByRootAndLocked(info))
            return false;
        // Tested after the folder's own check, so the root is examined too: /usr/bin/tool needs
        // /usr/bin, /usr and / to pass.
        if (folder == folder.root_path()) return true;
    }
}

}  // namespace platform::ipc
