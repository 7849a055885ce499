#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {

// The figures of /proc/meminfo by name ("MemTotal", "Active", "SwapFree"...). Figures that the kernel writes
// in kB are kept in bytes; the few without a unit (HugePages_Total...) are kept as the plain count.
struct MemoryInfo {
    std::map<std::string, std::uint64_t, std::less<>> entries;

    std::optional<std::uint64_t> value(std::string_view name) const;

    bool operator==(const MemoryInfo&) const = default;
};

// Absent when a line is malformed (no colon, a figure that is not a number, a unit other than kB, or a name
// that appears twice), so a damaged file never yields half-right figures. An empty text gives no entries.
std::optional<MemoryInfo> parseMemInfo(std::string_view text);

// Reads <root>/proc/meminfo.
class MemInfoReader {
public:
    explicit MemInfoReader(std::filesystem::path root = "/");

    std::optional<MemoryInfo> read();

private:
    std::filesystem::path root_;
    KeptProcFile file_;  // kept open on procfs
};

}  // namespace platform
