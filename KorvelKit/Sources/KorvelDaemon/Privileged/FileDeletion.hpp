#pragma once

#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

#include "KorvelDaemon/Privileged/PrivilegedCaller.hpp"
#include "KorvelDaemon/Privileged/TreeRemover.hpp"
#include "KorvelXPC/Routes/PrivilegedFileDeleteRequest.hpp"

namespace korvel {

/// The "deleteFiles" and "deleteFilesWithOutcomes" routes: deletes what the guard allows for the request's
/// reason, path by path, for the caller. Paths in the caller's home are deleted with the caller's own file-system
/// rights; system locations only for an administrator, with the daemon's. Never throws.
///
/// stop() (the daemon is stopping) ends every deletion at work before its next file: the path being removed and
/// the ones after it answer `interrupted`, and so does every later request, so the caller learns at once what
/// was deleted.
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

    /// One outcome per path, in order; all `failed` (and nothing examined) for fewer than 1 or more than 200 paths.
    std::vector<PrivilegedFileDeleteOutcome> deleteFiles(const PrivilegedFileDeleteRequest& request,
                                                         PrivilegedCaller& caller) const;
    /// The same as flags: true exactly for the paths deleted.
    std::vector<bool> handleDeleteFiles(const PrivilegedFileDeleteRequest& request, PrivilegedCaller& caller) const;

    /// From any thread; lasts for the rest of the object's life.
    void stop() { stop_.request_stop(); }

private:
    PrivilegedFileDeleteOutcome deleteRequestedItem(const std::string& path, PrivilegedFileDeleteRequest::Reason reason,
                                                    PrivilegedCaller& caller) const;

    Options options_;
    std::stop_source stop_;
};

}  // namespace korvel
