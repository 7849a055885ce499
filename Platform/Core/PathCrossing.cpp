/*
 * Decides whether the way from a folder down to a path passes through a symbolic link or a mount
 * point, checking each directory in between on disk.
 */
#include "Platform/Core/PathCrossing.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>

namespace platform {

namespace fs = std::filesystem;

bool isMountRoot(const fs::path& path, const std::vector<std::string>& mountPoints) {
    struct statx info {};
    // The flags examine a link itself and keep the check from triggering an automount.
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS, &info) != 0)
        return false;
    if (std::find(mountPoints.begin(), mountPoints.end(), path.string()) != mountPoints.end()) return true;
    // The mask tells whether the attribute is reported at all; only then does its value count.
    if (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) return (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    // Kernels before 5.8: only another file system can be told apart here.
    struct stat folder {};
    if (::stat(path.parent_path().c_str(), &folder) != 0) return false;
    return makedev(info.stx_dev_major, info.stx_dev_minor) != folder.st_dev;
}

bool crossesLinkOrMount(const fs::path& folder, const fs::path& path, const std::vector<std::string>& mountPoints) {
    const fs::path relative = path.lexically_relative(folder);
    // A path that is the folder itself or lies outside it counts as crossing.
    if (folder.empty() || relative.empty() || *relative.begin() == ".." || *relative.begin() == ".") return true;
    fs::path step = folder;
    // The last component is not examined: for /a and /a/b/c only /a/b is.
    auto last = std::prev(relative.end());
    for (auto component = relative.begin(); component != last; ++component) {
        step /= *component;
        struct stat info {};
        if (::lstat(step.c_str(), &info) != 0 || S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode)) return true;
        if (isMountRoot(step, mountPoints)) return true;
    }
    return false;
}

}  // namespace platform
