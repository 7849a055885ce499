#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace platform {

/// The handful of descriptor calls that code moving bulk data makes, behind one interface so that tests can make
/// a call come back short, interrupted or failed. Every member has the POSIX call's contract (the return value,
/// and errno on failure); the system implementation is the call itself.
class FileCalls {
public:
    virtual ~FileCalls() = default;

    virtual int open(const char* path, int flags, mode_t mode);
    virtual int close(int fd);
    virtual ssize_t write(int fd, const void* bytes, std::size_t count);
    virtual ssize_t read(int fd, void* bytes, std::size_t count);
    virtual off_t seek(int fd, off_t offset);  // from the start of the file
    virtual int syncData(int fd);              // fdatasync
    /// Drops the file's pages from the page cache (posix_fadvise DONTNEED); returns 0 or an error number.
    virtual int dropCachedPages(int fd);
    /// Switches direct I/O (O_DIRECT) on for an open descriptor; -1 with errno when the file system refuses it.
    virtual int enableDirectIO(int fd);
    /// The file system magic number of the descriptor's file (fstatfs f_type); -1 with errno on failure.
    virtual std::int64_t fileSystemType(int fd);

    /// The calls as the system makes them.
    static FileCalls& system();
};

/// File system magic numbers of the file systems that keep files in memory (tmpfs, ramfs): transfers there
/// measure memory, never a drive.
bool isMemoryFileSystem(std::int64_t fileSystemType);

}  // namespace platform
