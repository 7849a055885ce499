#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Hardware/Storage/BlockDevice.hpp"

namespace platform {

// Reads the block devices of <root>/sys/block: each whole device followed by its partitions, whole devices in
// plain name order. A tree that is missing gives an empty list. Names that could not be device names (dot
// entries) are skipped.
std::vector<BlockDevice> readBlockDevices(const std::filesystem::path& root);

// One attribute file of sysfs, trimmed of the line break and blanks around it; absent when missing, unreadable
// or empty.
std::optional<std::string> readSysfsText(const std::filesystem::path& file);

// Whether a name can be a kernel block device name and so be used as one path component under /dev or /sys:
// letters, digits and "-", "_", ".", ":", "+", "!" only, not starting with "." or "-", at most 64 characters.
bool isBlockDeviceName(std::string_view name);

}  // namespace platform
