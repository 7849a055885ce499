#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvel {

// One process's resource-usage counters. Times are in nanoseconds, like the tick stamps they are divided by;
// the start time only has to tell two processes under one pid apart.
struct ProcessResourceUsage {
    std::uint64_t userTime = 0;
    std::uint64_t systemTime = 0;
    std::uint64_t packageIdleWakeups = 0;
    std::uint64_t interruptWakeups = 0;
    std::uint64_t residentSize = 0;       // bytes
    std::uint64_t physicalFootprint = 0;  // bytes
    std::uint64_t startTime = 0;
    std::uint64_t diskBytesRead = 0;
    std::uint64_t diskBytesWritten = 0;
    std::uint64_t billedEnergy = 0;
    std::uint64_t servicedEnergy = 0;
    // Which groups of counters this reading holds (the others are 0 because they were not read).
    bool hasMemoryAndWakeups = false;  // physicalFootprint and the wakeups
    bool hasDiskIO = false;
    // How the process is named when it has no executable: the kernel's name of the task, and whether it is a
    // thread of the kernel itself.
    std::string commandName;
    bool isKernelThread = false;
    // Pages the process mapped in so far: with the times, tells whether its memory can have changed.
    std::uint64_t pageFaults = 0;
    // The nanoseconds it ran, where the cheap reading had them exactly (a kernel thread, a sleeping single
    // thread); 0 when not. The same figure at two readings: it did not run in between, so nothing it owns or
    // counts (footprint, wakeups, storage bytes) changed.
    std::uint64_t runTime = 0;

    friend bool operator==(const ProcessResourceUsage&, const ProcessResourceUsage&) = default;
};

// Which counters a collection needs; a source reads no more than that.
struct ProcessUsageNeeds {
    bool memoryAndWakeups = false;
    bool diskIO = false;

    friend bool operator==(const ProcessUsageNeeds&, const ProcessUsageNeeds&) = default;
};

struct ProcessUsageListing {
    struct Entry {
        std::int32_t processID = 0;
        ProcessResourceUsage usage;
    };
    struct Failure {
        std::int32_t processID = 0;
        int error = 0;
    };
    std::vector<Entry> readings;    // in list order
    std::vector<Failure> failures;  // processes whose counters could not be read
    // The most any one process can have swapped out (the swap in use on the machine): with resident memory, a
    // bound on a footprint that has not been read. 0 when nothing is swapped out.
    std::uint64_t swappedBytesBound = 0;
};

// Where the process collector reads the process list and each process's counters. Used from the engine's
// queue only.
class ProcessUsageSource {
public:
    virtual ~ProcessUsageSource() = default;
    // Every process with the counters that one cheap reading gives (times, start time, resident size, names);
    // absent when the processes cannot be listed.
    virtual std::optional<ProcessUsageListing> readAll() = 0;
    // The counters of `needs` (footprint and wakeups, storage bytes) for some processes of the last listing,
    // in the readings' fields of those counters; processes that went away are left out.
    virtual std::vector<ProcessUsageListing::Entry> readDetails(const std::vector<std::int32_t>& processIDs,
                                                                ProcessUsageNeeds needs) = 0;

    using ReadingSink = std::function<void(std::int32_t processID, const ProcessResourceUsage& usage)>;
    // As readAll, each reading handed to `reading` (valid during the call) in list order as it is read, the
    // failures and the swap bound into `listing` (whose readings stay empty): a source of many processes keeps no
    // list of them. False when the processes cannot be listed. By default from readAll.
    virtual bool readEach(ProcessUsageListing& listing, const ReadingSink& reading) {
        auto all = readAll();
        listing.failures.clear();
        listing.readings.clear();
        if (!all) return false;
        for (const auto& entry : all->readings) reading(entry.processID, entry.usage);
        listing.failures = std::move(all->failures);
        listing.swappedBytesBound = all->swappedBytesBound;
        return true;
    }
    // As readDetails, each reading handed to `reading`. By default from readDetails.
    virtual void readDetailsEach(const std::vector<std::int32_t>& processIDs, ProcessUsageNeeds needs,
                                 const ReadingSink& reading) {
        for (const auto& entry : readDetails(processIDs, needs)) reading(entry.processID, entry.usage);
    }
    // The executable's path; empty when there is none or it cannot be read.
    virtual std::string executablePath(std::int32_t processID) = 0;
    // The image of the running kernel; empty when it cannot be found.
    virtual std::string kernelImagePath() = 0;
};

}  // namespace korvel
