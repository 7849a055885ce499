#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "KorvelDaemonStats/Hub/StatsCollectors.hpp"
#include "KorvelDaemonStats/Processes/ProcessUsageSource.hpp"
#include "Platform/Core/Clock.hpp"

namespace korvel {

// The heaviest processes by processor, footprint, resident memory and energy impact. Processes that share a
// display name (an application and its helpers) count as one group, and the kernel's own threads form one
// group named "Linux Kernel"; the 15 largest groups of each requested statistic are reported. Processor and
// energy figures come from the change since the previous collection.
//
// One cheap reading of every process (times, page faults, resident size) ranks the processor and resident
// lists exactly. The dearer counters (footprint, wakeups, storage bytes) are read only for stale processes:
// those whose times or page faults moved since their last such reading, plus one in ten in turn (one in sixty of
// those found idle at their last turn; none whose exact run time, where the source has it, stood still since
// that reading); the others keep their last footprint and, not having run, score no
// energy. For the footprint alone, stale processes are read only in groups whose bound (kept footprints,
// resident memory plus the swap in use for the stale) can still reach the list, in order of that bound until 15
// groups are known to be larger than every bound left. A process first listed after the first collection has
// its dearer counters read from its second listing on, as it gets a processor share from its second: until
// then it is in neither the footprint nor the energy list (with nothing to compare them with, its counters
// could not score energy yet, and most such processes on a busy machine end within the second).
class ProcessStatsCollector final : public ProcessStatsCollecting {
public:
    using Warning = std::function<void(std::string_view)>;

    struct ResourceReading {
        ProcessResourceUsage info;
        std::uint64_t tickStamp = 0;  // monotonic nanoseconds at the collection's listing
        // Of a detailed reading: the collection at which the process is read again even if it stood still.
        std::uint64_t checkDue = 0;

        friend bool operator==(const ResourceReading&, const ResourceReading&) = default;
    };

    struct ProcessIdentityKey {
        std::int32_t processID = 0;
        std::uint64_t startTime = 0;

        friend bool operator==(const ProcessIdentityKey&, const ProcessIdentityKey&) = default;
    };

    // What the processes of one program (one path and name) share, kept once for all of them.
    struct ProgramIdentity {
        std::string name;
        std::string path;
        std::string applicationPath;
        std::uint32_t nameNumber = 0;  // the same for every identity of one name: groups without string keys
        std::uint32_t processes = 0;   // identities that refer to it
    };

    struct ProcessIdentity {
        std::int32_t processID = 0;  // 0 for the kernel's entry
        ProgramIdentity* program = nullptr;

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
        const ProcessIdentity* identity = nullptr;  // of the representative, in the identity cache
        std::int32_t representativeProcessID = 0;
        double representativeSortValue = 0;
        double sortValue = 0;
        std::optional<double> value;
        std::optional<double> fraction;
    };

    // One collection's readings, ordered by pid.
    using Readings = std::vector<std::pair<std::int32_t, ResourceReading>>;
    static const ResourceReading* find(const Readings& readings, std::int32_t processID);

    static constexpr std::size_t defaultMaxCount = 15;
    // Each collection also reads the dearer counters of one process in this many (by pid), whether or not it
    // ran, so that what a brief wake-up or a change without a page fault did is seen within that many. A process
    // whose counters were found as they were at its turn has its next turn idleRefreshInterval collections later;
    // one found changed is back to every detailRefreshInterval.
    static constexpr std::uint64_t detailRefreshInterval = 10;
    static constexpr std::uint64_t idleRefreshInterval = 60;
    static constexpr std::string_view kernelName = "Linux Kernel";

    // totalRAMBytes: the machine's physical memory; processorCount: its online processors; 0 counts as 1 for
    // either. A process's memory fraction is its share of the memory, and its processor fraction its share of
    // all the processors (the machine's usage is 1.0 when every processor is busy), so that the figures of the
    // rows read against the machine's own; the processor figure is ranked by that share too (the same order as
    // its time over the interval, without a rounding apart of the groups' sums). The warning goes to the log by
    // default.
    ProcessStatsCollector(std::unique_ptr<ProcessUsageSource> source, std::uint64_t totalRAMBytes,
                          std::uint32_t processorCount, std::shared_ptr<platform::Clock> clock = nullptr,
                          Warning warning = nullptr);

    std::vector<StatsProcessUsageSnapshot> processUsageSnapshots(const StatisticSet& statistics) override;

    // The candidates are appended to `into`.
    void cpuUsageCandidates(const Readings& current, const Readings& previous,
                            std::vector<ProcessUsageCandidate>& into) const;
    void memoryUsageCandidates(const Readings& current, WidgetStatistic statistic,
                               std::vector<ProcessUsageCandidate>& into) const;
    // `countScale` scales the wakeup and storage counts (not the rates): a comparison with a reading older than
    // the last collection counts them as if spread evenly, per collection interval.
    static std::optional<ProcessUsageCandidate> energyUsageCandidate(std::int32_t processID, const ResourceReading& current,
                                                                     const Readings& previous, double countScale = 1.0);

    std::size_t maxCount() const { return maxCount_; }
    std::uint64_t totalRAMBytes() const { return totalRAMBytes_; }
    std::uint32_t processorCount() const { return processorCount_; }
    const Readings& lastReadings() const { return lastReadings_; }
    std::size_t identityCacheSize() const { return identityCache_.size(); }
    std::size_t programCount() const { return programs_.size(); }

private:
    struct KeyHash {
        std::size_t operator()(const ProcessIdentityKey& key) const noexcept {
            return std::hash<std::uint64_t>()(key.startTime * 1'000'003u ^ static_cast<std::uint32_t>(key.processID));
        }
    };

    using CurrentReadings = Readings;

    std::optional<std::uint64_t> currentReadings(CurrentReadings& readings);
    // Reads the dearer counters of `processIDs` into their current readings and marks them in detailed_.
    void readDetails(CurrentReadings& current, const std::vector<std::int32_t>& processIDs, ProcessUsageNeeds needs);
    void readFootprintCandidates(CurrentReadings& current, ProcessUsageNeeds needs, std::uint64_t swappedBytesBound);
    std::size_t positionOf(const CurrentReadings& current, std::int32_t processID) const;
    const ProcessResourceUsage* currentUsage(std::int32_t processID);
    void pruneIdentityCache(const Readings& live);
    std::uint32_t nameNumber(const std::string& name);
    void groupCandidates(const std::vector<ProcessUsageCandidate>& candidates);
    void appendRankedSnapshots(WidgetStatistic statistic, const std::vector<ProcessUsageCandidate>& candidates, Date now,
                               std::vector<StatsProcessUsageSnapshot>& into);
    const ProcessIdentity& resolveIdentity(std::int32_t processID, std::uint64_t startTime);
    // One process of the program less; the program goes with its last.
    void releaseProgram(ProgramIdentity& program);

    std::unique_ptr<ProcessUsageSource> source_;
    std::shared_ptr<platform::Clock> clock_;
    Warning warning_;
    std::size_t maxCount_ = defaultMaxCount;
    std::uint64_t totalRAMBytes_;
    std::uint32_t processorCount_;
    Readings lastReadings_;
    Readings lastDetailedReadings_;  // the last reading with wakeups of each process, for energy
    std::uint64_t collections_ = 0;
    const CurrentReadings* current_ = nullptr;  // during a collection, for naming
    std::unordered_map<ProcessIdentityKey, ProcessIdentity, KeyHash> identityCache_;
    std::unordered_map<std::string, ProgramIdentity> programs_;  // by path, a NUL and name
    std::unordered_map<std::string, std::uint32_t> nameNumbers_;
    bool rusageFailureLogged_ = false;

    // Working storage kept from one collection to the next, so that a steady state allocates nothing per process
    // (the two lists of readings below, as large as the process list, are made once a collection and let go
    // after it).
    CurrentReadings currentBuffer_;  // this collection's readings
    ProcessUsageListing listing_;     // the failures and swap bound of the source's listing
    Readings previousDetailed_;       // during a collection, the details of the last one
    std::vector<char> stale_;     // by position in the current readings
    std::vector<char> detailed_;  // by position: its dearer counters were read in this collection
    std::vector<std::int32_t> processIDs_;
    std::vector<ProcessUsageCandidate> candidates_;
    std::vector<ProcessUsageGroup> groups_;
    std::vector<std::uint32_t> groupSlot_;   // by name number: the group's place in groups_ + 1, 0 when none yet
    std::vector<std::uint32_t> memberGroup_;  // by position
    std::vector<double> groupBounds_;
    std::vector<std::uint32_t> groupStarts_;  // members of group g: groupMembers_[groupStarts_[g] .. groupStarts_[g + 1])
    std::vector<std::uint32_t> groupMembers_;
    std::vector<std::size_t> order_;
    std::vector<double> largest_;
};

}  // namespace korvel
