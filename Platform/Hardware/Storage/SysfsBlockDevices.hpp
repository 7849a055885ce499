#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Hardware/Storage/BlockDevice.hpp"

namespace platform {

// Reads the block devices of <root>/sys/block: each whole device followed by its partitions, whole devices in
// plain name order. A tree that is missing gives an empty list. Names that could not be device names (dot
// entries) are skipped.
//
// `Detail::stacking` reads only what places a whole device in its stack (size, numbers, slaves, holders, mapper
// and RAID names, the NVMe controller) and no partitions, for callers that walk drives rather than media.
enum class BlockDeviceDetail { full, stacking };
std::vector<BlockDevice> readBlockDevices(const std::filesystem::path& root,
                                          BlockDeviceDetail detail = BlockDeviceDetail::full);

// One attribute file of sysfs, trimmed of the line break and blanks around it; absent when missing, unreadable
// or empty.
std::optional<std::string> readSysfsText(const std::filesystem::path& file);

// Whether a name can be a kernel block device name and so be used as one path component under /dev or /sys:
// letters, digits and "-", "_", ".", ":", "+", "!" only, not starting with "." or "-", at most 64 characters.
bool isBlockDeviceName(std::string_view name);

// The entries of <root>/sys/block with their inode numbers, in order of name: a device added, removed or made
// anew under an old name changes it. Empty when the folder cannot be read. One directory read, no attribute.
using BlockDeviceListing = std::vector<std::pair<std::string, std::uint64_t>>;
BlockDeviceListing readBlockDeviceListing(const std::filesystem::path& root);

}  // namespace platform
