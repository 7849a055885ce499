#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Reads a whole pseudo-file under a root folder ("/" on a live system, a fixture tree in tests). Files in
// /proc report a size of 0, so this reads until the end instead of trusting the size. Absent when the file
// is missing or cannot be read; an empty file gives the empty text.
std::optional<std::string> readProcFile(const std::filesystem::path& root, std::string_view relativePath);

// Parses an unsigned decimal number that fills the whole text; absent for anything else (signs, blanks,
// overflow).
std::optional<std::uint64_t> parseUnsigned(std::string_view text);

}  // namespace platform
