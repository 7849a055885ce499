/*
 * Converts the process table's samples into resource-usage readings, in a cheap pass over every
 * process and a dearer one over chosen pids. Both passes run each sample through the same
 * conversion into the member usage_ and hand that one object to the caller's sink, so a reading
 * holds only until the sink returns. The forms that return a list are wrappers whose sinks copy
 * each reading. Since usage_ and failures_ are shared by both passes, one must finish before
 * another starts.
 */
#include "KorvelDaemonStats/Processes/ProcfsProcessUsageSource.hpp"

#include <sys/sysinfo.h>

#include <cerrno>
#include <utility>

#include "Platform/Hardware/Proc/MemInfoReader.hpp"

namespace korvel {

// The root is copied into root_ before it is moved into the table, which relies on root_ being
// declared ahead of table_. The tick length is a whole number of nanoseconds: at 100 ticks a
// second it is 10,000,000, so 250 user ticks become 2,500,000,000 ns.
ProcfsProcessUsageSource::ProcfsProcessUsageSource(std::filesystem::path root, std::size_t descriptorBudget)
    : root_(root),
      table_(std::move(root), descriptorBudget),
      nanosecondsPerTick_(1'000'000'000 / platform::ProcessTable::clockTicksPerSecond()),
      pageSize_(platform::ProcessTable::pageSize()) {}

ProcessResourceUsage ProcfsProcessUsageSource::usageOf(const platform::ProcessSample& sample, std::uint64_t nanosecondsPerTick,
                                                       std::uint64_t pageSize) {
    ProcessResourceUsage usage;
    usageOf(sample, nanosecondsPerTick, pageSize, usage);
    return usage;
}

// Overwrites all of `usage`. A section absent from the sample leaves its counters at 0, and the
// two has... flags tell such a 0 from one that was read.
void ProcfsProcessUsageSource::usageOf(const platform::ProcessSample& sample, std::uint64_t nanosecondsPerTick,
                                       std::uint64_t pageSize, ProcessResourceUsage& usage) {
    // The string is taken out before the reset and put back at the end, so a reused reading can
    // keep its name's storage. It has to be cleared because the name is appended, and would
    // otherwise follow that of the previous process.
    std::string name = std::move(usage.commandName);
    name.clear();
    usage = ProcessResourceUsage();
    if (sample.stat) {
        usage.userTime = sample.stat->userTicks * nanosecondsPerTick;
        usage.systemTime = sample.stat->systemTicks * nanosecondsPerTick;
        // Left in ticks, unlike the times above: it is compared for identity, not measured.
        usage.startTime = sample.stat->startTicks;
        usage.residentSize = sample.stat->residentPages * pageSize;
        usage.isKernelThread = sample.stat->isKernelThread(sample.processID);
        // The kernel's threads are named as one: their own names are not needed.
        if (!usage.isKernelThread) platform::appendRepairedUTF8(sample.stat->commandName, name);
        usage.pageFaults = sample.stat->pageFaults;
        usage.runTime = sample.runTime;
    }
    usage.commandName = std::move(name);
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
}

std::optional<ProcessUsageListing> ProcfsProcessUsageSource::readAll() {
    ProcessUsageListing listing;
    if (!readEach(listing, [&](std::int32_t processID, const ProcessResourceUsage& usage) {
            listing.readings.push_back({processID, usage});
        }))
        return std::nullopt;
    return listing;
}

bool ProcfsProcessUsageSource::readEach(ProcessUsageListing& listing, const ReadingSink& reading) {
    // Emptied before the table is read, because the sink from readAll fills this same list during
    // the read.
    listing.readings.clear();
    listing.failures.clear();
    failures_.clear();
    const bool listed = table_.read(
        {true, false, false, true, true},
        [&](const platform::ProcessSample& sample) {
            // Without its stat line a process has no start time to be known by.
            if (!sample.stat) {
                // There is no error number from the table at this point, so EINVAL stands for the
                // absent line.
                listing.failures.push_back({sample.processID, EINVAL});
                return;
            }
            usageOf(sample, nanosecondsPerTick_, pageSize_, usage_);
            reading(sample.processID, usage_);
        },
        failures_);
    if (!listed) return false;
    for (const auto& failure : failures_) listing.failures.push_back({failure.processID, failure.error});
    listing.swappedBytesBound = swapInUse();
    return true;
}

// Under another root the figures come from that tree's own memory information, as sysinfo
// describes only the running machine. Without a free figure the whole total counts as used, which
// keeps the bound high.
std::uint64_t ProcfsProcessUsageSource::swapInUse() const {
    if (root_ != "/") {
        const auto memory = platform::MemInfoReader(root_).read();
        if (!memory) return 0;
        const auto total = memory->value("SwapTotal").value_or(0);
        const auto free = memory->value("SwapFree").value_or(0);
        // The comparison keeps the unsigned subtraction from wrapping to a huge bound.
        return total > free ? total - free : 0;
    }
    struct sysinfo system {};
    if (::sysinfo(&system) != 0 || system.totalswap <= system.freeswap) return 0;
    // The counts are in units of mem_unit bytes; widening first keeps the product in 64 bits where
    // unsigned long has 32.
    return static_cast<std::uint64_t>(system.totalswap - system.freeswap) * system.mem_unit;
}

std::vector<ProcessUsageListing::Entry> ProcfsProcessUsageSource::readDetails(const std::vector<std::int32_t>& processIDs,
                                                                              ProcessUsageNeeds needs) {
    std::vector<ProcessUsageListing::Entry> details;
    readDetailsEach(processIDs, needs, [&](std::int32_t processID, const ProcessResourceUsage& usage) {
        details.push_back({processID, usage});
    });
    return details;
}

void ProcfsProcessUsageSource::readDetailsEach(const std::vector<std::int32_t>& processIDs, ProcessUsageNeeds needs,
                                               const ReadingSink& reading) {
    if (!needs.memoryAndWakeups && !needs.diskIO) return;
    // Failures gathered here are not passed on: a process that went away just yields no reading.
    failures_.clear();
    table_.readSome(
        processIDs, {false, needs.memoryAndWakeups || needs.diskIO, needs.diskIO},
        [&](const platform::ProcessSample& sample) {
            usageOf(sample, nanosecondsPerTick_, pageSize_, usage_);
            reading(sample.processID, usage_);
        },
        failures_);
}

std::string ProcfsProcessUsageSource::kernelImagePath() {
    // Looked up at the first call and reused afterwards.
    if (!kernelImagePath_) kernelImagePath_ = platform::kernelImagePath(root_);
    return *kernelImagePath_;
}

std::string ProcfsProcessUsageSource::executablePath(std::int32_t processID) { return table_.executablePath(processID); }

}  // namespace korvel
