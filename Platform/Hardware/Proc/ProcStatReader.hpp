#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {

// The cumulative clock ticks of one processor line of /proc/stat ("cpu" or "cpuN"), in the kernel's order.
// Guest time is already part of user (and guest_nice of nice), so it is not kept separately.
struct ProcessorTimes {
    std::uint64_t user = 0;
    std::uint64_t nice = 0;
    std::uint64_t system = 0;
    std::uint64_t idle = 0;
    std::uint64_t iowait = 0;
    std::uint64_t irq = 0;
    std::uint64_t softirq = 0;
    std::uint64_t steal = 0;

    bool operator==(const ProcessorTimes&) const = default;
};

struct ProcessorStatistics {
    ProcessorTimes total;                // the "cpu" line
    std::vector<ProcessorTimes> cores;   // the "cpuN" lines, in the kernel's order (online processors only)

    bool operator==(const ProcessorStatistics&) const = default;
};

// Absent when the "cpu" line is missing or any processor line is malformed (fewer than four counters or a
// counter that is not a number). Counters that an older kernel does not write are 0.
std::optional<ProcessorStatistics> parseProcStat(std::string_view text);

// Reads <root>/proc/stat.
class ProcStatReader {
public:
    explicit ProcStatReader(std::filesystem::path root = "/");

    std::optional<ProcessorStatistics> read();
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    KeptProcFile file_;  // kept open on procfs
};

}  // namespace platform
