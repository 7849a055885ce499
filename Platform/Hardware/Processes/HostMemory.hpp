#pragma once

#include <cstdint>
#include <filesystem>

namespace platform {

// The machine's physical memory in bytes (MemTotal of <root>/proc/meminfo); 0 when it cannot be read.
std::uint64_t physicalMemoryBytes(const std::filesystem::path& root = "/");

}  // namespace platform
