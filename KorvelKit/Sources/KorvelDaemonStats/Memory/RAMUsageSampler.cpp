#include "KorvelDaemonStats/Memory/RAMUsageSampler.hpp"

#include <algorithm>
#include <utility>

namespace korvel {

namespace {

std::uint64_t saturatingSubtract(std::uint64_t from, std::uint64_t amount) {
    return from > amount ? from - amount : 0;
}

}  // namespace

std::optional<MemoryPageCounts> MemoryPageCounts::from(const platform::MemoryInfo& memory,
                                                       const std::optional<platform::VirtualMemoryStatistics>& vm,
                                                       std::uint64_t pageSize) {
    if (pageSize == 0) return std::nullopt;
    const auto free = memory.value("MemFree");
    const auto activeAnon = memory.value("Active(anon)");
    const auto inactiveAnon = memory.value("Inactive(anon)");
    const auto activeFile = memory.value("Active(file)");
    const auto inactiveFile = memory.value("Inactive(file)");
    if (!free || !activeAnon || !inactiveAnon || !activeFile || !inactiveFile) return std::nullopt;
    const auto pages = [&](std::uint64_t bytes) { return bytes / pageSize; };
    const auto optionalBytes = [&](const char* name) { return memory.value(name).value_or(0); };

    MemoryPageCounts counts;
    counts.totalBytes = optionalBytes("MemTotal");
    counts.availableBytes = memory.value("MemAvailable");
    counts.free = pages(*free);
    // The kernel keeps anonymous and shared-memory (tmpfs, SysV, memfd) pages on the anon lists and page
    // cache on the file lists; the lists are disjoint, so these are counted once each. The names "Active"
    // and "Inactive" say only how recently a page was used: both lists hold both kinds.
    counts.program = pages(*activeAnon + *inactiveAnon);
    counts.cachedFiles = pages(*activeFile + *inactiveFile);
    counts.reclaimable = pages(optionalBytes("SReclaimable"));
    // Pages holding compressed memory: the zswap pool, or the zsmalloc pages behind zram (and zswap). When
    // both are there they usually describe the same pages, so the larger one is taken, not the sum.
    const std::uint64_t zswap = pages(optionalBytes("Zswap"));
    const std::uint64_t zsmalloc = vm ? vm->value("nr_zspages").value_or(0) : 0;
    counts.compressed = std::max(zswap, zsmalloc);
    // What the kernel holds for itself: unevictable pages, unreclaimable slab, stacks, page tables, and the
    // allocations no counter names (vmalloc, drivers, huge pages set aside). Only the total accounts for the
    // last, so wired is what is left of it after every other kind; the named figures are the floor, for a
    // reading without a total or one taken while the figures moved.
    const std::uint64_t named = pages(optionalBytes("Unevictable") + optionalBytes("SUnreclaim") +
                                      optionalBytes("KernelStack") + optionalBytes("PageTables"));
    const std::uint64_t others = counts.free + counts.program + counts.cachedFiles + counts.reclaimable +
                                 counts.compressed;
    counts.wired = std::max(named, saturatingSubtract(pages(counts.totalBytes), others));
    return counts;
}

RAMUsageSample makeRAMUsageSample(const MemoryPageCounts& counts, std::uint64_t pageSize) {
    RAMUsageSample sample =
        RAMUsageSample::make(counts.wired, counts.program, counts.program + counts.wired, counts.compressed,
                             counts.available(), counts.totalBytes, pageSize);
    // With program pages counted as active and page cache as available, the generic pressure (wired and
    // compressed against everything) would not move when a program allocates. MemAvailable is the kernel's
    // estimate of what it can still hand out, reserves and unreclaimable cache taken into account.
    if (counts.totalBytes > 0 && counts.availableBytes) {
        const auto available = std::min(*counts.availableBytes, counts.totalBytes);
        sample.pressureFraction =
            1.0 - static_cast<double>(available) / static_cast<double>(counts.totalBytes);
    }
    return sample;
}

RAMUsageSampler::RAMUsageSampler(platform::MemInfoReader memInfo, platform::VmStatReader vmStat)
    : memInfo_(std::move(memInfo)), vmStat_(std::move(vmStat)) {}

std::optional<RAMUsageSample> RAMUsageSampler::sample() {
    swapOfLastSample_.reset();
    const auto memory = memInfo_.read();
    if (!memory) return std::nullopt;
    const std::uint64_t swapTotal = memory->value("SwapTotal").value_or(0);
    swapOfLastSample_ = SwapFigures{swapTotal, std::min(memory->value("SwapFree").value_or(0), swapTotal)};
    const std::uint64_t pageSize = RAMUsageSample::systemPageSize();
    // Compressed pages only ever back swap (zswap caches it, zram is a swap device), and /proc/vmstat is the
    // dearest of the three files to read, so it is left alone on machines without swap.
    const bool hasSwap = swapTotal > 0;
    const auto counts =
        MemoryPageCounts::from(*memory, hasSwap ? vmStat_.read() : std::nullopt, pageSize);
    if (!counts) return std::nullopt;
    return makeRAMUsageSample(*counts, pageSize);
}

SwapUsageSample RAMUsageSampler::swapUsage() {
    SwapFigures figures;
    if (swapOfLastSample_) {
        figures = *swapOfLastSample_;
        swapOfLastSample_.reset();
    } else if (const auto memory = memInfo_.read()) {
        figures.total = memory->value("SwapTotal").value_or(0);
        figures.free = std::min(memory->value("SwapFree").value_or(0), figures.total);
    }
    return SwapUsageSample::make(figures.total, figures.total - figures.free, figures.free);
}

}  // namespace korvel
