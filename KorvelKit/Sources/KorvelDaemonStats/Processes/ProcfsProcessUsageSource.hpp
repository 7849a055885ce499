#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "KorvelDaemonStats/Processes/ProcessUsageSource.hpp"
#include "Platform/Hardware/Processes/ProcessTable.hpp"

namespace korvel {

// The counters of /proc/PID/{stat,status,io} (see docs/samplers.md for which figure stands for which
// counter): stat for every process (times, start time, resident size, names), status (footprint, wakeups)
// and io (storage bytes) only for the processes asked for. The process files stay open between collections; a
// kernel thread's times come from its schedstat after its first stat.
class ProcfsProcessUsageSource final : public ProcessUsageSource {
public:
    explicit ProcfsProcessUsageSource(std::filesystem::path root = "/", std::size_t descriptorBudget = 0);

    std::optional<ProcessUsageListing> readAll() override;
    std::vector<ProcessUsageListing::Entry> readDetails(const std::vector<std::int32_t>& processIDs,
                                                        ProcessUsageNeeds needs) override;
    bool readEach(ProcessUsageListing& listing, const ReadingSink& reading) override;
    void readDetailsEach(const std::vector<std::int32_t>& processIDs, ProcessUsageNeeds needs,
                         const ReadingSink& reading) override;
    std::string executablePath(std::int32_t processID) override;
    std::string kernelImagePath() override;

    static ProcessResourceUsage usageOf(const platform::ProcessSample& sample, std::uint64_t nanosecondsPerTick,
                                        std::uint64_t pageSize);
    // The same into `usage`, whose name keeps its storage.
    static void usageOf(const platform::ProcessSample& sample, std::uint64_t nanosecondsPerTick, std::uint64_t pageSize,
                        ProcessResourceUsage& usage);

    const platform::ProcessTable& table() const { return table_; }

private:
    // Swap in use, from the system (or from the meminfo of a root other than "/").
    std::uint64_t swapInUse() const;

    std::filesystem::path root_;
    platform::ProcessTable table_;
    std::optional<std::string> kernelImagePath_;
    // Kept from one reading to the next.
    std::vector<platform::ProcessReadFailure> failures_;
    ProcessResourceUsage usage_;
    std::uint64_t nanosecondsPerTick_;
    std::uint64_t pageSize_;
};

}  // namespace korvel
