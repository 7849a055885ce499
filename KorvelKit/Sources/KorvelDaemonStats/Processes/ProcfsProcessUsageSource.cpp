#include "KorvelDaemonStats/Processes/ProcfsProcessUsageSource.hpp"

#include <cerrno>
#include <utility>

namespace korvel {

ProcfsProcessUsageSource::ProcfsProcessUsageSource(std::filesystem::path root, std::size_t descriptorBudget)
    : table_(std::move(root), descriptorBudget),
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

std::optional<ProcessUsageListing> ProcfsProcessUsageSource::readAll(ProcessUsageNeeds needs) {
    const auto listing = table_.read({true, needs.memoryAndWakeups || needs.diskIO, needs.diskIO});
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
    return result;
}

std::string ProcfsProcessUsageSource::executablePath(std::int32_t processID) { return table_.executablePath(processID); }

}  // namespace korvel
