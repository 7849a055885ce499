#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Core/UniqueFd.hpp"

namespace platform {

// Reads a whole pseudo-file under a root folder ("/" on a live system, a fixture tree in tests). Files in
// /proc report a size of 0, so this reads until the end instead of trusting the size. Absent when the file
// is missing or cannot be read; an empty file gives the empty text.
std::optional<std::string> readProcFile(const std::filesystem::path& root, std::string_view relativePath);

// One pseudo-file read again and again (a figure of the whole system sampled every second). On procfs the file
// stays open and each read starts again at its beginning, where the kernel writes it anew, into a buffer kept
// from one read to the next: no path to look up, no descriptor and no kernel buffer made and freed per read
// (/proc/stat's is a large one). Elsewhere (a fixture tree, whose files tests replace) the file is opened for each
// read. Not thread-safe.
class KeptProcFile {
public:
    KeptProcFile(std::filesystem::path root, std::string_view relativePath);

    // The file's whole text, valid until the next read; absent when it is missing or cannot be read.
    std::optional<std::string_view> read();
    const std::filesystem::path& path() const { return path_; }

private:
    bool readWhole(int fd);

    std::filesystem::path path_;
    UniqueFd file_;
    std::string text_;
    std::size_t size_ = 0;
};

// Parses an unsigned decimal number that fills the whole text; absent for anything else (signs, blanks,
// overflow).
std::optional<std::uint64_t> parseUnsigned(std::string_view text);

}  // namespace platform
