/*
 * Forwards each virtual call to its POSIX counterpart and offers one shared instance that does so.
 */
#include "Platform/Core/FileCalls.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform {

int FileCalls::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int FileCalls::close(int fd) { return ::close(fd); }
ssize_t FileCalls::write(int fd, const void* bytes, std::size_t count) { return ::write(fd, bytes, count); }
ssize_t FileCalls::read(int fd, void* bytes, std::size_t count) { return ::read(fd, bytes, count); }
off_t FileCalls::seek(int fd, off_t offset) { return ::lseek(fd, offset, SEEK_SET); }
int FileCalls::syncData(int fd) { return ::fdatasync(fd); }
// Offset and length 0 cover the whole file. Pages not yet written back are not dropped, so call
// syncData() first.
int FileCalls::dropCachedPages(int fd) { return ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED); }

int FileCalls::enableDirectIO(int fd) {
    // F_SETFL replaces the status flags, so the current ones are read first; otherwise O_APPEND,
    // for example, would be lost.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return -1;
    return ::fcntl(fd, F_SETFL, flags | O_DIRECT);
}

std::int64_t FileCalls::fileSystemType(int fd) {
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0) return -1;
    return static_cast<std::int64_t>(info.f_type);
}

FileCalls& FileCalls::system() {
    static FileCalls calls;
    return calls;
}

// The -1 of a failed fileSystemType() matches neither number and gives false.
bool isMemoryFileSystem(std::int64_t fileSystemType) {
    return fileSystemType == static_cast<std::int64_t>(TMPFS_MAGIC) ||
           fileSystemType == static_cast<std::int64_t>(RAMFS_MAGIC);
}

}  // namespace platform
