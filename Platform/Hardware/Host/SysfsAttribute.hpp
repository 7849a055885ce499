#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One attribute file of sysfs or procfs under a root folder, with surrounding blanks and line breaks removed.
// Absent when the file is missing, cannot be read, or holds nothing but blanks: the kernel writes an empty
// attribute for a value it does not know.
std::optional<std::string> readSysfsText(const std::filesystem::path& root, std::string_view relativePath);

// The raw bytes of an attribute (EDID blobs, device-tree cells); absent when missing or unreadable.
std::optional<std::string> readSysfsBytes(const std::filesystem::path& root, std::string_view relativePath);

// A decimal attribute; absent when missing or not a whole unsigned number.
std::optional<std::uint64_t> readSysfsUnsigned(const std::filesystem::path& root, std::string_view relativePath);

// A hexadecimal attribute with or without "0x" ("0x8086", "1d6b"); absent for anything else or past 64 bits.
std::optional<std::uint64_t> parseHexadecimal(std::string_view text);

// `text` without leading and trailing blanks, tabs, line breaks and NUL characters.
std::string trimmedText(std::string_view text);

// The value of `key` in the text of a uevent attribute ("KEY=value" lines), as written after the first "=" of the
// first line that names it; absent when no line does.
std::optional<std::string> ueventValue(std::string_view uevent, std::string_view key);

}  // namespace platform
