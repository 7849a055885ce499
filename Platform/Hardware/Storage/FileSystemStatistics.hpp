#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform {

// A file system's size figures as the kernel reports them: counts of blocks of `blockSize` bytes. Free blocks
// include those kept back for the superuser; available blocks are what ordinary users may still take.
struct FileSystemFigures {
    std::uint64_t blockSize = 0;
    std::uint64_t blocks = 0;
    std::uint64_t freeBlocks = 0;
    std::uint64_t availableBlocks = 0;

    friend bool operator==(const FileSystemFigures&, const FileSystemFigures&) = default;
};

// Where size figures come from: statvfs on a live system, a table in tests.
class FileSystemStatistics {
public:
    virtual ~FileSystemStatistics() = default;
    // Absent when the path cannot be asked.
    virtual std::optional<FileSystemFigures> figures(const std::string& path) const = 0;
};

// statvfs(3); the block size is the fragment size, the unit the block counts are in.
class StatvfsFileSystemStatistics final : public FileSystemStatistics {
public:
    std::optional<FileSystemFigures> figures(const std::string& path) const override;
};

// Fixed figures per path, for tests; other paths are absent.
class FixedFileSystemStatistics final : public FileSystemStatistics {
public:
    explicit FixedFileSystemStatistics(std::map<std::string, FileSystemFigures> figures = {})
        : figures_(std::move(figures)) {}
    std::optional<FileSystemFigures> figures(const std::string& path) const override;

private:
    std::map<std::string, FileSystemFigures> figures_;
};

}  // namespace platform
