#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The moment the system booted, in whole seconds since 1970: the btime line of /proc/stat. Absent when the
// line is missing or not a number.
std::optional<std::int64_t> parseBootTime(std::string_view procStat);
std::optional<std::int64_t> readBootTime(const std::filesystem::path& root = "/");

}  // namespace platform
