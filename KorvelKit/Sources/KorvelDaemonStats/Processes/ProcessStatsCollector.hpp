#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "KorvelDaemonStats/Hub/StatsCollectors.hpp"
#include "KorvelDaemonStats/Processes/ProcessUsageSource.hpp"
#include "Platform/Core/Clock.hpp"

namespace korvel {

// The heaviest processes by processor, footprint, resident memory and energy impact. Processes that share a
// display name (an application and its helpers) count as one group; the 15 largest groups of each requested
// statistic are reported. Processor and energy figures come from the change since the previous collection.
class ProcessStatsCollector final : public ProcessStatsCollecting {
public:
    using Warning = std::function<void(std::string_view)>;

    struct ResourceReading {
        ProcessResourceUsage info;
        std::uint64_t tickStamp = 0;  // monotonic nanoseconds at the collection's listing

        friend bool operator==(const ResourceReading&, const ResourceReading&) = default;
    };

    struct ProcessIdentityKey {
        std::int32_t processID = 0;
        std::uint64_t startTime = 0;

        friend bool operator==(const ProcessIdentityKey&, const ProcessIdentityKey&) = default;
    };

    struct ProcessIdentity {
        std::int32_t processID = 0;
        std::string name;
        std::string path;
        std::string applicationPath;

        friend bool operator==(const ProcessIdentity&, const ProcessIdentity&) = default;
    };

    struct ProcessUsageCandidate {
        std::int32_t processID = 0;
        std::uint64_t processStartTime = 0;
        double sortValue = 0;
        std::optional<double> value;
        std::optional<double> fraction;

        friend bool operator==(const ProcessUsageCandidate&, const ProcessUsageCandidate&) = default;
    };

    struct ProcessUsageGroup {
        ProcessIdentity identity;
        std::int32_t representativeProcessID = 0;
        double representativeSortValue = 0;
        double sortValue = 0;
        std::optional<double> value;
        std::optional<double> fraction;
    };

    using Readings = std::unordered_map<std::int32_t, ResourceReading>;

    static constexpr std::size_t defaultMaxCount = 15;

    // totalRAMBytes: the machine's physical memory; 0 counts as 1. The warning goes to the log by default.
    ProcessStatsCollector(std::unique_ptr<ProcessUsageSource> source, std::uint64_t totalRAMBytes,
                          std::shared_ptr<platform::Clock> clock = nullptr, Warning warning = nullptr);

    std::vector<StatsProcessUsageSnapshot> processUsageSnapshots(const StatisticSet& statistics) override;

    static std::vector<ProcessUsageCandidate> cpuUsageCandidates(const std::vector<std::pair<std::int32_t, ResourceReading>>& current,
                                                                 const Readings& previous);
    std::vector<ProcessUsageCandidate> memoryUsageCandidates(const std::vector<std::pair<std::int32_t, ResourceReading>>& current,
                                                             WidgetStatistic statistic) const;
    static std::optional<ProcessUsageCandidate> energyUsageCandidate(std::int32_t processID, const ResourceReading& current,
                                                                     const Readings& previous);

    std::size_t maxCount() const { return maxCount_; }
    std::uint64_t totalRAMBytes() const { return totalRAMBytes_; }
    const Readings& lastReadings() const { return lastReadings_; }
    std::size_t identityCacheSize() const { return identityCache_.size(); }

private:
    struct KeyHash {
        std::size_t operator()(const ProcessIdentityKey& key) const noexcept {
            return std::hash<std::uint64_t>()(key.startTime * 1'000'003u ^ static_cast<std::uint32_t>(key.processID));
        }
    };

    std::vector<std::pair<std::int32_t, ResourceReading>> currentReadings(ProcessUsageNeeds needs);
    void pruneIdentityCache(const std::vector<std::pair<std::int32_t, ResourceReading>>& live);
    std::vector<ProcessUsageGroup> groupCandidates(const std::vector<ProcessUsageCandidate>& candidates);
    std::vector<StatsProcessUsageSnapshot> rankedSnapshots(WidgetStatistic statistic,
                                                           const std::vector<ProcessUsageCandidate>& candidates, Date now);
    const ProcessIdentity& resolveIdentity(std::int32_t processID, std::uint64_t startTime);

    std::unique_ptr<ProcessUsageSource> source_;
    std::shared_ptr<platform::Clock> clock_;
    Warning warning_;
    std::size_t maxCount_ = defaultMaxCount;
    std::uint64_t totalRAMBytes_;
    Readings lastReadings_;
    std::unordered_map<ProcessIdentityKey, ProcessIdentity, KeyHash> identityCache_;
    bool rusageFailureLogged_ = false;
};

}  // namespace korvel
