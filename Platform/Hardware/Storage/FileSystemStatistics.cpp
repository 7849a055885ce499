/*
 * Answers size questions about a path, either by asking the kernel through statvfs or from a fixed
 * table, and gives nothing when the path is not known there.
 */
#include "Platform/Hardware/Storage/FileSystemStatistics.hpp"

#include <sys/statvfs.h>

#include <cerrno>

namespace platform {

std::optional<FileSystemFigures> StatvfsFileSystemStatistics::figures(const std::string& path) const {
    struct statvfs figures {};
    int result;
    // A signal can interrupt the call; that is no failure, so ask again.
    do {
        result = ::statvfs(path.c_str(), &figures);
    } while (result != 0 && errno == EINTR);
    if (result != 0) return std::nullopt;
    // Falls back to f_bsize when the fragment size is reported as zero.
    const std::uint64_t blockSize = figures.f_frsize != 0 ? figures.f_frsize : figures.f_bsize;
    return FileSystemFigures{blockSize, figures.f_blocks, figures.f_bfree, figures.f_bavail};
}

std::optional<FileSystemFigures> FixedFileSystemStatistics::figures(const std::string& path) const {
    const auto found = figures_.find(path);
    if (found == figures_.end()) return std::nullopt;
    return found->second;
}

}  // namespace platform
