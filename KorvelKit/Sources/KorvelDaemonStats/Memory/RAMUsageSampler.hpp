#pragma once

#include <cstdint>
#include <optional>

#include "KorvelDaemonStats/Hub/StatsCollectors.hpp"
#include "Platform/Hardware/Proc/MemInfoReader.hpp"
#include "Platform/Hardware/Proc/VmStatReader.hpp"

namespace korvel {

// The kernel's memory figures in pages, sorted into the kinds the usage figures are made of (see
// docs/engine.md for which Linux figures stand for which kind).
struct MemoryPageCounts {
    std::uint64_t wired = 0;
    std::uint64_t active = 0;
    std::uint64_t inactive = 0;
    std::uint64_t free = 0;
    std::uint64_t compressed = 0;
    std::uint64_t totalBytes = 0;   // 0 when the kernel does not say

    // Absent when a figure every kernel writes (Active, Inactive, MemFree, Unevictable) is missing.
    static std::optional<MemoryPageCounts> from(const platform::MemoryInfo& memory,
                                                const std::optional<platform::VirtualMemoryStatistics>& vm,
                                                std::uint64_t pageSize);

    friend bool operator==(const MemoryPageCounts&, const MemoryPageCounts&) = default;
};

// Physical memory from /proc/meminfo (and the compressed-page count of /proc/vmstat), swap from
// /proc/meminfo. Every reading stands alone.
class RAMUsageSampler final : public RAMUsageSampling {
public:
    explicit RAMUsageSampler(platform::MemInfoReader memInfo = platform::MemInfoReader(),
                             platform::VmStatReader vmStat = platform::VmStatReader());

    std::optional<RAMUsageSample> sample() override;
    // Zeros when the swap figures cannot be read.
    SwapUsageSample swapUsage() override;

private:
    platform::MemInfoReader memInfo_;
    platform::VmStatReader vmStat_;
};

}  // namespace korvel
