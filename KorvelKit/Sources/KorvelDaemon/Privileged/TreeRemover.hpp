#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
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
/// links or files are unlinked, never opened, and a folder on another file system than its parent is not entered
/// (the removal fails there). Whatever was removed before a failure stays removed; nothing outside the item is
/// touched.
class TreeRemover {
public:
    /// Called with the path of each folder right after its descriptor has been opened and checked, before its
    /// entries are read. Tests use it to change the tree in the middle of a removal.
    using FolderHook = std::function<void(const std::filesystem::path& folder)>;

    explicit TreeRemover(std::filesystem::path root = "/", FolderHook afterOpeningFolder = {});

    /// `path` is absolute and normalised, as the system sees it. Throws TreeRemovalError.
    void remove(std::string_view path) const;

private:
    std::filesystem::path root_;
    FolderHook afterOpeningFolder_;
};

}  // namespace korvel
