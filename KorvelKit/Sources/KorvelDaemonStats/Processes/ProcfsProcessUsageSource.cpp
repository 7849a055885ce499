#include "KorvelDaemonStats/Processes/ProcfsProcessUsageSource.hpp"

#include <sys/sysinfo.h>

#include <cerrno>
#include <utility>

#include "Platform/Hardware/Proc/MemInfoReader.hpp"

namespace korvel {

ProcfsProcessUsageSource::ProcfsProcessUsageSource(std::filesystem::path root, std::size_t descriptorBudget)
    : root_(root),
      table_(std::move(root), descriptorBudget),
      nanosecondsPerTick_(1'000'000'000 / platform::ProcessTable::clockTicksPerSecond()),
      pageSize_(platform::ProcessTable::pageSize()) {}

ProcessResourceUsage ProcfsProcessUsageSource::usageOf(const platform::ProcessSample& sample, std::uint64_t nanosecondsPerTick,
                                                       std::uint64_t pageSize) {
    ProcessResourceUsage usage;
    if (sample.stat) {
        usage.userTime = sample.stat->userTicks * nanosecondsPerTick;
        usage.systemTime = sample.stat->systemTicks * nanosecondsPerTick;
        usage.startTime = sample.stat->startTicks;
        usage.residentSize = sample.stat->residentPages * pageSize;
        usage.isKernelThread = sample.stat->isKernelThread(sample.processID);
        // The kernel's threads are named as one: their own names are not needed.
        if (!usage.isKernelThread) usage.commandName = platform::repairedUTF8(sample.stat->commandName);
        usage.pageFaults = sample.stat->pageFaults;
        usage.runTime = sample.runTime;
    }
    if (sample.status) {
        // What the process itself owns: its anonymous and shared-memory pages, resident or swapped out.
        usage.physicalFootprint = sample.status->anonymousResidentBytes + sample.status->sharedMemoryResidentBytes +
                                  sample.status->swappedBytes;
        // Each voluntary switch is a sleep the process later woke from.
        usage.interruptWakeups = sample.status->voluntaryContextSwitches;
        usage.hasMemoryAndWakeups = true;
    }
    if (sample.io) {
        usage.diskBytesRead = sample.io->readBytes;
        usage.diskBytesWritten = sample.io->writtenBytes;
        usage.hasDiskIO = true;
    }
    return usage;
}

std::optional<ProcessUsageListing> ProcfsProcessUsageSource::readAll() {
    const auto listing = table_.read({true, false, false, true, true});
    if (!listing) return std::nullopt;
    ProcessUsageListing result;
    result.readings.reserve(listing->samples.size());
    for (const auto& sample : listing->samples) {
        // Without its stat line a process has no start time to be known by.
        if (!sample.stat) {
            result.failures.push_back({sample.processID, EINVAL});
            continue;
        }
        result.readings.push_back({sample.processID, usageOf(sample, nanosecondsPerTick_, pageSize_)});
    }
    for (const auto& failure : listing->failures) result.failures.push_back({failure.processID, failure.error});
    result.swappedBytesBound = swapInUse();
    return result;
}

std::uint64_t ProcfsProcessUsageSource::swapInUse() const {
    if (root_ != "/") {
        const auto memory = platform::MemInfoReader(root_).read();
        if (!memory) return 0;
        const auto total = memory->value("SwapTotal").value_or(0);
        const auto free = memory->value("SwapFree").value_or(0);
        return total > free ? total - free : 0;
    }
    struct sysinfo system {};
    if (::sysinfo(&system) != 0 || system.totalswap <= system.freeswap) return 0;
    return static_cast<std::uint64_t>(system.totalswap - system.freeswap) * system.mem_unit;
}

std::vector<ProcessUsageListing::Entry> ProcfsProcessUsageSource::readDetails(const std::vector<std::int32_t>& processIDs,
                                                                              ProcessUsageNeeds needs) {
    std::vector<ProcessUsageListing::Entry> details;
    if (!needs.memoryAndWakeups && !needs.diskIO) return details;
    const auto listing = table_.readSome(processIDs, {false, needs.memoryAndWakeups || needs.diskIO, needs.diskIO});
    details.reserve(listing.samples.size());
    for (const auto& sample : listing.samples) details.push_back({sample.processID, usageOf(sample, nanosecondsPerTick_, pageSize_)});
    return details;
}

std::string ProcfsProcessUsageSource::kernelImagePath() {
    if (!kernelImagePath_) kernelImagePath_ = platform::kernelImagePath(root_);
    return *kernelImagePath_;
}

std::string ProcfsProcessUsageSource::executablePath(std::int32_t processID) { return table_.executablePath(processID); }

}  // namespace korvel
