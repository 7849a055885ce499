#include "KorvelDaemonStats/Memory/RAMUsageSampler.hpp"

#include <algorithm>
#include <utility>

namespace korvel {

std::optional<MemoryPageCounts> MemoryPageCounts::from(const platform::MemoryInfo& memory,
                                                       const std::optional<platform::VirtualMemoryStatistics>& vm,
                                                       std::uint64_t pageSize) {
    if (pageSize == 0) return std::nullopt;
    const auto active = memory.value("Active");
    const auto inactive = memory.value("Inactive");
    const auto free = memory.value("MemFree");
    const auto unevictable = memory.value("Unevictable");
    if (!active || !inactive || !free || !unevictable) return std::nullopt;
    const auto pages = [&](std::uint64_t bytes) { return bytes / pageSize; };
    const auto optionalBytes = [&](const char* name) { return memory.value(name).value_or(0); };

    MemoryPageCounts counts;
    // Memory that cannot be paged out or reclaimed: locked and unevictable pages plus the kernel's own
    // unreclaimable allocations.
    counts.wired = pages(*unevictable + optionalBytes("SUnreclaim") + optionalBytes("KernelStack") +
                         optionalBytes("PageTables"));
    counts.active = pages(*active);
    counts.inactive = pages(*inactive);
    counts.free = pages(*free);
    // Pages holding compressed memory: the zswap pool, or the zsmalloc pages behind zram (and zswap). When
    // both are there they usually describe the same pages, so the larger one is taken, not the sum.
    const std::uint64_t zswap = pages(optionalBytes("Zswap"));
    const std::uint64_t zsmalloc = vm ? vm->value("nr_zspages").value_or(0) : 0;
    counts.compressed = std::max(zswap, zsmalloc);
    counts.totalBytes = optionalBytes("MemTotal");
    return counts;
}

RAMUsageSampler::RAMUsageSampler(platform::MemInfoReader memInfo, platform::VmStatReader vmStat)
    : memInfo_(std::move(memInfo)), vmStat_(std::move(vmStat)) {}

std::optional<RAMUsageSample> RAMUsageSampler::sample() {
    const auto memory = memInfo_.read();
    if (!memory) return std::nullopt;
    const std::uint64_t pageSize = RAMUsageSample::systemPageSize();
    // Compressed pages only ever back swap (zswap caches it, zram is a swap device), and /proc/vmstat is the
    // dearest of the three files to read, so it is left alone on machines without swap.
    const bool hasSwap = memory->value("SwapTotal").value_or(0) > 0;
    const auto counts =
        MemoryPageCounts::from(*memory, hasSwap ? vmStat_.read() : std::nullopt, pageSize);
    if (!counts) return std::nullopt;
    return RAMUsageSample::make(counts->wired, counts->active, counts->active + counts->wired, counts->compressed,
                                counts->inactive + counts->free, counts->totalBytes, pageSize);
}

SwapUsageSample RAMUsageSampler::swapUsage() {
    const auto memory = memInfo_.read();
    const std::uint64_t total = memory ? memory->value("SwapTotal").value_or(0) : 0;
    const std::uint64_t free = memory ? std::min(memory->value("SwapFree").value_or(0), total) : 0;
    return SwapUsageSample::make(total, total - free, free);
}

}  // namespace korvel
