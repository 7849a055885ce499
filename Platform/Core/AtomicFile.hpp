#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

enum class AtomicFileErrorCode { createTemporaryFailed, writeFailed, syncFailed, renameFailed };

inline constexpr std::array<std::pair<AtomicFileErrorCode, std::string_view>, 4> kAtomicFileErrorCodeTable{{
    {AtomicFileErrorCode::createTemporaryFailed, "createTemporaryFailed"},
    {AtomicFileErrorCode::writeFailed, "writeFailed"},
    {AtomicFileErrorCode::syncFailed, "syncFailed"},
    {AtomicFileErrorCode::renameFailed, "renameFailed"},
}};

inline constexpr std::string_view rawValue(AtomicFileErrorCode code) {
    for (const auto& [value, raw] : kAtomicFileErrorCodeTable)
        if (value == code) return raw;
    return {};
}

inline constexpr std::optional<AtomicFileErrorCode> atomicFileErrorCodeFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : kAtomicFileErrorCodeTable)
        if (name == raw) return value;
    return std::nullopt;
}

class AtomicFileError : public std::runtime_error {
public:
    AtomicFileError(AtomicFileErrorCode code, const std::string& description, int systemError)
        : std::runtime_error(description), code_(code), systemError_(systemError) {}
    AtomicFileErrorCode code() const { return code_; }
    int systemError() const { return systemError_; }

private:
    AtomicFileErrorCode code_;
    int systemError_;
};

/// Replaces a file's contents all at once: readers see the old file or the new one, never a mix, and a crash
/// leaves one of the two.
struct AtomicFile {
    /// Writes `bytes` to a new temporary file in the target's folder, fsyncs it, renames it over `path`, then
    /// fsyncs the folder. The temporary file is made without a name (O_TMPFILE) and linked under a short name of
    /// fixed length once written; where the file system cannot (or /proc is missing) it is made under such a
    /// name at once, never through a link. So a target name of any length a folder takes can be written. An existing regular file keeps its permission bits (and, where we may set them, its
    /// owner and group); a new file gets 0666 less the umask. A symbolic link at `path` is replaced by the file,
    /// never followed. The folder must exist. On failure it throws AtomicFileError, the old file is untouched and
    /// no temporary file is left behind.
    static void write(const std::filesystem::path& path, std::string_view bytes);
};

namespace atomicfile {
/// AtomicFile::write, with the unnamed temporary file tried first or not at all: the second is the way taken on
/// file systems without unnamed files, which tests cannot choose otherwise.
void write(const std::filesystem::path& path, std::string_view bytes, bool unnamedFirst);
}  // namespace atomicfile

}  // namespace platform
