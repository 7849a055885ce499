#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

/// Whether the entry at `path`, not followed, is where a mount begins (a bind mount of a folder or a file
/// included): statx's STATX_ATTR_MOUNT_ROOT where the kernel tells it, else (before Linux 5.8) another device
/// than its folder's; or it is one of `mountPoints`, the mount table's, which knows the bind mounts of one file
/// system that an old kernel cannot tell apart. False when nothing is there.
bool isMountRoot(const std::filesystem::path& path, const std::vector<std::string>& mountPoints = {});

/// Whether the way from `folder` down to `path` passes a symbolic link or a mount: whether one of the entries
/// below `folder` that lead to `path`'s last component is a link or where a mount begins (`folder` itself and
/// the last component are the caller's to judge). A path that lies on the way through a link or a mount is not
/// where its text says: what it names lies somewhere else (a bind mount of the documents at ~/Applications puts
/// the documents at ~/Applications/...). Both paths are taken as written, absolute and lexically normal; a
/// `path` that does not lie below `folder`, and a way that cannot be read to its end, count as crossing.
bool crossesLinkOrMount(const std::filesystem::path& folder, const std::filesystem::path& path,
                        const std::vector<std::string>& mountPoints = {});

}  // namespace platform
