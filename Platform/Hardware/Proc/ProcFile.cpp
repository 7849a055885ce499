/*
 * Reads whole files whose size is not known beforehand, in two ways: a single read that opens and
 * closes the file, and a kept reader that reuses its buffer and, on procfs, its descriptor. Strict
 * parsing of unsigned numbers for the table parsers stands beside them.
 */
#include "Platform/Hardware/Proc/ProcFile.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>

namespace platform {

namespace {

// Closes the descriptor on every way out of the reading function; copying is deleted because two
// owners would close it twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::optional<std::string> readProcFile(const std::filesystem::path& root, std::string_view relativePath) {
    // An absolute right-hand side would replace the root, so a leading slash is stripped first.
    const std::filesystem::path path = root / std::filesystem::path(relativePath).relative_path();
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;

    std::string text;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer.data(), buffer.size());
        if (count < 0) {
            // A signal interrupted the call before it read anything; the same read is tried again.
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (count == 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(count));
    }
    return text;
}

KeptProcFile::KeptProcFile(std::filesystem::path root, std::string_view relativePath)
    : path_(root / std::filesystem::path(relativePath).relative_path()) {}

std::optional<std::string_view> KeptProcFile::read() {
    if (file_.valid()) {
        if (readWhole(file_.get())) return std::string_view(text_.data(), size_);
        file_.reset();  // opened again once
    }
    UniqueFd opened(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!opened.valid()) return std::nullopt;
    if (!readWhole(opened.get())) return std::nullopt;
    struct statfs system {};
    // The descriptor is kept only on procfs; otherwise it closes on return, and the text is
    // already in the buffer.
    if (::fstatfs(opened.get(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC) file_ = std::move(opened);
    return std::string_view(text_.data(), size_);
}

bool KeptProcFile::readWhole(int fd) {
    // An empty buffer would stay empty when doubled, and the loop below would not end.
    if (text_.empty()) text_.resize(4096);
    std::size_t total = 0;
    for (;;) {
        // pread takes its own offset, so a kept descriptor starts at 0 again without a seek.
        const ssize_t count = ::pread(fd, text_.data() + total, text_.size() - total, static_cast<off_t>(total));
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        total += static_cast<std::size_t>(count);
        // A short read is the end: a pseudo-file fills what it is given, and a file ends there.
        if (total < text_.size()) break;
        // A full buffer may hide more text. A file of 10000 bytes fills 4096, then 8192, and ends
        // at 10000 of 16384.
        text_.resize(text_.size() * 2);
    }
    // The buffer is usually larger than the text, so the view handed out must be cut to this size.
    size_ = total;
    return true;
}

std::optional<std::uint64_t> parseUnsigned(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace platform
