#pragma once

#include <filesystem>

#include "KorvelDaemonStats/Processes/ProcessUsageSource.hpp"
#include "Platform/Hardware/Processes/ProcessTable.hpp"

namespace korvel {

// The counters of /proc/PID/{stat,status,io} (see docs/samplers.md for which figure stands for which
// counter): stat always (times, start time, resident size), status for the footprint and the wakeups, io for
// the storage bytes. The process files stay open between collections.
class ProcfsProcessUsageSource final : public ProcessUsageSource {
public:
    explicit ProcfsProcessUsageSource(std::filesystem::path root = "/", std::size_t descriptorBudget = 0);

    std::optional<ProcessUsageListing> readAll(ProcessUsageNeeds needs) override;
    std::string executablePath(std::int32_t processID) override;

    static ProcessResourceUsage usageOf(const platform::ProcessSample& sample, std::uint64_t nanosecondsPerTick,
                                        std::uint64_t pageSize);

    const platform::ProcessTable& table() const { return table_; }

private:
    platform::ProcessTable table_;
    std::uint64_t nanosecondsPerTick_;
    std::uint64_t pageSize_;
};

}  // namespace korvel
