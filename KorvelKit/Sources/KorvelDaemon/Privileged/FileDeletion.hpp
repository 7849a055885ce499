#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "KorvelDaemon/Privileged/PrivilegedCaller.hpp"
#include "KorvelDaemon/Privileged/TreeRemover.hpp"
#include "KorvelXPC/Routes/PrivilegedFileDeleteRequest.hpp"

namespace korvel {

/// The "deleteFiles" route: deletes what the guard allows for the request's reason, path by path, for the
/// caller. Paths in the caller's home are deleted with the caller's own file-system rights; system locations
/// only for an administrator, with the daemon's. Never throws.
class FileDeletion {
public:
    struct Options {
        std::filesystem::path root{"/"};
        /// Take on the caller's file-system identity for paths in its home (effective only as root).
        bool actAsCaller = true;
        TreeRemover::FolderHook folderHook;  // tests
    };

    static constexpr std::size_t maxPaths = 200;

    explicit FileDeletion(Options options);

    /// One result per path, in order; all false (and nothing examined) for fewer than 1 or more than 200 paths.
    std::vector<bool> handleDeleteFiles(const PrivilegedFileDeleteRequest& request, PrivilegedCaller& caller) const;

private:
    bool deleteRequestedItem(const std::string& path, PrivilegedFileDeleteRequest::Reason reason,
                             PrivilegedCaller& caller) const;

    Options options_;
};

}  // namespace korvel
