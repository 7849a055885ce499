#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {

// The counters of /proc/vmstat by name ("nr_free_pages", "nr_zspages", "pswpin"...), as the kernel writes
// them (most are page counts, a few are event counts).
struct VirtualMemoryStatistics {
    std::map<std::string, std::uint64_t, std::less<>> counters;

    std::optional<std::uint64_t> value(std::string_view name) const;

    bool operator==(const VirtualMemoryStatistics&) const = default;
};

// Absent when a line is not "name number" or a name appears twice. An empty text gives no counters.
std::optional<VirtualMemoryStatistics> parseVmStat(std::string_view text);

// Reads <root>/proc/vmstat.
class VmStatReader {
public:
    explicit VmStatReader(std::filesystem::path root = "/");

    std::optional<VirtualMemoryStatistics> read();

private:
    std::filesystem::path root_;
    KeptProcFile file_;  // kept open on procfs
};

}  // namespace platform
