#include "Platform/Core/AtomicFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "Platform/Core/UniqueFd.hpp"

namespace platform {

namespace {

[[noreturn]] void fail(AtomicFileErrorCode code, const std::string& what, const std::filesystem::path& path,
                       int error) {
    throw AtomicFileError(code, "Cannot write " + path.string() + ": " + what + ": " + std::strerror(error), error);
}

// A name of its own length, whatever the target's: a target of 255 bytes (the longest a folder takes) must not
// make a temporary name longer than that.
std::string temporaryName() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = ".tmp-";
    for (int index = 0; index < 12; ++index) name += kAlphabet[generator() % (sizeof kAlphabet - 1)];
    return name;
}

constexpr int kNameAttempts = 100;

/// The temporary file: open, and named in the folder once it has a name; the name is removed unless it was
/// renamed into place.
struct Temporary {
    int folder = -1;
    std::string name;
    UniqueFd fd;
    bool committed = false;
    ~Temporary() {
        fd.reset();
        if (!committed && !name.empty()) ::unlinkat(folder, name.c_str(), 0);
    }
};

// Creates a file without a name in the folder; none where the file system has no such files.
UniqueFd openUnnamed(int folder, const std::filesystem::path& target) {
    // O_TMPFILE without O_EXCL: the file may be linked into the folder once written.
    const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) return UniqueFd(fd);
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return {};
    fail(AtomicFileErrorCode::createTemporaryFailed, "cannot create a temporary file", target, errno);
}

// Creates the temporary file under a fresh name of its own, never through a link.
void openNamed(Temporary& temporary, const std::filesystem::path& target) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = temporaryName();
        const int fd =
            ::openat(temporary.folder, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            temporary.name = std::move(candidate);
            temporary.fd.reset(fd);
            return;
        }
        if (errno != EEXIST)
            fail(AtomicFileErrorCode::createTemporaryFailed, "cannot create a temporary file", target, errno);
    }
    fail(AtomicFileErrorCode::createTemporaryFailed, "no free temporary name", target, EEXIST);
}

// Gives the written unnamed file a fresh name in the folder (linkat never replaces a name, nor follows a link
// at it). False when it cannot be linked (no /proc): the caller writes a named file instead.
bool linkUnnamed(Temporary& temporary, const std::filesystem::path& target) {
    const std::string self = "/proc/self/fd/" + std::to_string(temporary.fd.get());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = temporaryName();
        if (::linkat(AT_FDCWD, self.c_str(), temporary.folder, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary.name = std::move(candidate);
            return true;
        }
        if (errno == EEXIST) continue;
        if (errno == ENOENT) return false;
        fail(AtomicFileErrorCode::createTemporaryFailed, "cannot name the temporary file", target, errno);
    }
    fail(AtomicFileErrorCode::createTemporaryFailed, "no free temporary name", target, EEXIST);
}

void fill(Temporary& temporary, const std::filesystem::path& target, std::string_view bytes) {
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        // Keeps the owner when we may (root writing a user's file); a normal user cannot give files away.
        [[maybe_unused]] const int ignored = ::fchown(temporary.fd.get(), existing.st_uid, existing.st_gid);
        if (::fchmod(temporary.fd.get(), existing.st_mode & 07777) != 0)  // chown may clear set-id bits
            fail(AtomicFileErrorCode::writeFailed, "cannot keep the file's mode", target, errno);
    }

    std::string_view remaining = bytes;
    while (!remaining.empty()) {
        const ssize_t written = ::write(temporary.fd.get(), remaining.data(), remaining.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            fail(AtomicFileErrorCode::writeFailed, "write", target, errno);
        }
        remaining.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(temporary.fd.get()) != 0) fail(AtomicFileErrorCode::syncFailed, "fsync", target, errno);
}

}  // namespace

namespace atomicfile {

void write(const std::filesystem::path& path, std::string_view bytes, bool unnamedFirst) {
    const std::filesystem::path target = path.is_absolute() ? path : std::filesystem::absolute(path);
    const std::filesystem::path folder = target.parent_path();

    UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd) fail(AtomicFileErrorCode::createTemporaryFailed, "cannot open the folder", target, errno);

    Temporary temporary;
    temporary.folder = folderFd.get();
    if (unnamedFirst) temporary.fd = openUnnamed(folderFd.get(), target);
    if (temporary.fd) {
        fill(temporary, target, bytes);
        if (!linkUnnamed(temporary, target)) temporary.fd.reset();
    }
    if (!temporary.fd) {
        openNamed(temporary, target);
        fill(temporary, target, bytes);
    }
    if (::close(temporary.fd.release()) != 0) fail(AtomicFileErrorCode::writeFailed, "close", target, errno);

    if (::renameat(folderFd.get(), temporary.name.c_str(), AT_FDCWD, target.c_str()) != 0)
        fail(AtomicFileErrorCode::renameFailed, "rename", target, errno);
    temporary.committed = true;

    // Some file systems cannot sync a folder (EINVAL); the rename has happened, so that is not a failure.
    if (::fsync(folderFd.get()) != 0 && errno != EINVAL)
        fail(AtomicFileErrorCode::syncFailed, "fsync of the folder", target, errno);
}

}  // namespace atomicfile

void AtomicFile::write(const std::filesystem::path& path, std::string_view bytes) {
    atomicfile::write(path, bytes, true);
}

}  // namespace platform
