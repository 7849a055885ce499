#pragma once

#include <cstdint>
#include <optional>

#include "KorvelDaemonStats/Hub/StatsCollectors.hpp"
#include "Platform/Hardware/Proc/MemInfoReader.hpp"
#include "Platform/Hardware/Proc/VmStatReader.hpp"

namespace korvel {

// The kernel's memory figures in pages, sorted by what the pages hold into the kinds the usage figures are
// made of (docs/engine.md gives the mapping and why).
struct MemoryPageCounts {
    std::uint64_t wired = 0;        // held by the kernel and not reclaimable
    std::uint64_t program = 0;      // anonymous and shared-memory pages
    std::uint64_t cachedFiles = 0;  // page cache of files
    std::uint64_t reclaimable = 0;  // kernel caches the kernel gives back under pressure
    std::uint64_t free = 0;
    std::uint64_t compressed = 0;
    std::uint64_t totalBytes = 0;                   // 0 when the kernel does not say
    std::optional<std::uint64_t> availableBytes;    // the kernel's own estimate, when it writes one

    std::uint64_t available() const { return cachedFiles + reclaimable + free; }

    // Absent when a figure every supported kernel writes (MemFree and the four LRU lists) is missing.
    static std::optional<MemoryPageCounts> from(const platform::MemoryInfo& memory,
                                                const std::optional<platform::VirtualMemoryStatistics>& vm,
                                                std::uint64_t pageSize);

    friend bool operator==(const MemoryPageCounts&, const MemoryPageCounts&) = default;
};

// The usage figures of one reading. The pressure is the share of memory the kernel could not hand out
// without swapping (1 - MemAvailable / MemTotal), so that it grows with what programs hold; the generic
// formula is used only on kernels without MemAvailable.
RAMUsageSample makeRAMUsageSample(const MemoryPageCounts& counts, std::uint64_t pageSize);

// Physical memory from /proc/meminfo (and the compressed-page count of /proc/vmstat), swap from
// /proc/meminfo. The swap usage asked for right after a sample comes from that sample's reading of meminfo
// (one reading of the file per collection); otherwise every reading stands alone.
class RAMUsageSampler final : public RAMUsageSampling {
public:
    explicit RAMUsageSampler(platform::MemInfoReader memInfo = platform::MemInfoReader(),
                             platform::VmStatReader vmStat = platform::VmStatReader());

    std::optional<RAMUsageSample> sample() override;
    // Zeros when the swap figures cannot be read.
    SwapUsageSample swapUsage() override;

private:
    struct SwapFigures {
        std::uint64_t total = 0;
        std::uint64_t free = 0;
    };

    platform::MemInfoReader memInfo_;
    platform::VmStatReader vmStat_;
    std::optional<SwapFigures> swapOfLastSample_;  // taken by the next swapUsage()
};

}  // namespace korvel
