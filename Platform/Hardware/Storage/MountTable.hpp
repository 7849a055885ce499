#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/UniqueFd.hpp"

namespace platform {

// One line of /proc/self/mountinfo, paths unescaped ("\040" is a space).
struct MountEntry {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::string root;        // the folder of the file system that is mounted ("/" for all of it)
    std::string mountPoint;
    std::string fileSystemType;
    std::string source;      // "/dev/vda", "server:/export", "tmpfs"…

    friend bool operator==(const MountEntry&, const MountEntry&) = default;
};

// Lines that do not have the mountinfo shape are skipped; the rest keep the kernel's order (parents before
// the mounts on top of them).
std::vector<MountEntry> parseMountInfo(std::string_view text);

// Reads <root>/proc/self/mountinfo; an empty list when it cannot be read.
std::vector<MountEntry> readMountTable(const std::filesystem::path& root);

// The file system types the kernel lists as needing no block device ("nodev" in <root>/proc/filesystems).
// Absent when the list cannot be read.
std::optional<std::vector<std::string>> readDevicelessFileSystemTypes(const std::filesystem::path& root);

// Tells whether the mount table may have changed since the last time it was asked: the kernel flags an open
// /proc/self/mountinfo (POLLPRI) at every mount and unmount. The first question, and every question about another
// root than "/" (a fixture has no such flag) or when the file cannot be kept open, answers yes.
class MountTableWatch {
public:
    explicit MountTableWatch(std::filesystem::path root = "/");
    bool changed();

private:
    std::filesystem::path root_;
    UniqueFd file_;
};

}  // namespace platform
