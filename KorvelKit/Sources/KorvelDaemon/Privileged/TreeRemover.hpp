#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>

namespace korvel {

/// Why an item could not be removed: the system's reason as text (what()) and its errno.
class TreeRemovalError : public std::runtime_error {
public:
    TreeRemovalError(int systemError, const std::string& description)
        : std::runtime_error(description), systemError_(systemError) {}
    int systemError() const { return systemError_; }

private:
    int systemError_;
};

/// Removes one item, a folder with everything in it, from verified folder descriptors only.
///
/// The path's folders are opened one by one from `root` with O_NOFOLLOW, so a folder that became a symbolic link
/// after the path was judged stops the removal instead of redirecting it. The item itself is never followed: a
/// link is removed as a link. A folder is emptied through its own descriptor (openat, unlinkat), entries that are
/// links or files are unlinked, never opened, and a folder in another mount than the item's is not entered (the
/// removal fails there with EXDEV): mounts are told apart by their mount ids (statx STATX_MNT_ID), so a bind
/// mount of a folder of the same file system counts as another mount; kernels without mount ids fall back to
/// the device number, which tells only other file systems apart. Whatever was removed before a failure stays removed; nothing outside the item is
/// touched. A stop requested on the token ends the removal before its next entry (ECANCELED).
class TreeRemover {
public:
    /// Called with the path of each folder right after its descriptor has been opened and checked, before its
    /// entries are read. Tests use it to change the tree in the middle of a removal.
    using FolderHook = std::function<void(const std::filesystem::path& folder)>;

    explicit TreeRemover(std::filesystem::path root = "/", FolderHook afterOpeningFolder = {},
                         std::stop_token stop = {});

    /// Which mount an open folder belongs to.
    struct MountIdentity {
        dev_t device = 0;
        std::optional<std::uint64_t> mountID;  // absent when the kernel does not give mount ids

        bool isSameMount(const MountIdentity& other) const;
    };
    static MountIdentity mountIdentityOf(int fd);

    /// `path` is absolute and normalised, as the system sees it. Throws TreeRemovalError.
    void remove(std::string_view path) const;

private:
    std::filesystem::path root_;
    FolderHook afterOpeningFolder_;
    std::stop_token stop_;
};

}  // namespace korvel
