#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The cumulative I/O counters of one block device, from its "stat" file. Sectors are 512 bytes whatever the
// device's block size; times are the milliseconds requests spent in flight, summed over requests.
struct BlockDeviceCounters {
    std::uint64_t readOperations = 0;
    std::uint64_t readSectors = 0;
    std::uint64_t readMilliseconds = 0;
    std::uint64_t writeOperations = 0;
    std::uint64_t writeSectors = 0;
    std::uint64_t writeMilliseconds = 0;

    friend bool operator==(const BlockDeviceCounters&, const BlockDeviceCounters&) = default;
};

// Absent unless the text holds at least the kernel's first eight fields, all unsigned decimal numbers.
std::optional<BlockDeviceCounters> parseBlockDeviceStat(std::string_view text);

// Reads <root>/sys/block/<name>/stat; absent for a name that is not a device name or a file that is missing
// or malformed.
std::optional<BlockDeviceCounters> readBlockDeviceStat(const std::filesystem::path& root, const std::string& name);

}  // namespace platform
