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

std::string randomSuffix() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix(8, 'x');
    for (auto& character : suffix) character = kAlphabet[generator() % (sizeof kAlphabet - 1)];
    return suffix;
}

/// The temporary file, removed unless it was renamed into place.
struct Temporary {
    std::filesystem::path path;
    UniqueFd fd;
    bool committed = false;
    ~Temporary() {
        fd.reset();
        if (!committed && !path.empty()) ::unlink(path.c_str());
    }
};

}  // namespace

void AtomicFile::write(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path target = path.is_absolute() ? path : std::filesystem::absolute(path);
    const std::filesystem::path folder = target.parent_path();

    Temporary temporary;
    for (int attempt = 0; attempt < 100 && !temporary.fd; ++attempt) {
        auto candidate = folder / ("." + target.filename().string() + ".tmp-" + randomSuffix());
        // 0666 less the umask, like any new file; an existing file's mode is copied below.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            temporary.path = std::move(candidate);
            temporary.fd.reset(fd);
        } else if (errno != EEXIST) {
            fail(AtomicFileErrorCode::createTemporaryFailed, "cannot create a temporary file", target, errno);
        }
    }
    if (!temporary.fd) fail(AtomicFileErrorCode::createTemporaryFailed, "no free temporary name", target, EEXIST);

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
    if (::close(temporary.fd.release()) != 0) fail(AtomicFileErrorCode::writeFailed, "close", target, errno);

    if (::rename(temporary.path.c_str(), target.c_str()) != 0)
        fail(AtomicFileErrorCode::renameFailed, "rename", target, errno);
    temporary.committed = true;

    UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Some file systems cannot sync a folder (EINVAL); the rename has happened, so that is not a failure.
    if (!folderFd || (::fsync(folderFd.get()) != 0 && errno != EINVAL))
        fail(AtomicFileErrorCode::syncFailed, "fsync of the folder", target, errno);
}

}  // namespace platform
