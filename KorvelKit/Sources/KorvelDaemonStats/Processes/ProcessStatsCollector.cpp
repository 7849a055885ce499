#include "KorvelDaemonStats/Processes/ProcessStatsCollector.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelDaemonStats/Processes/ProcessPaths.hpp"

namespace korvel {

namespace {

constexpr std::uint64_t signedMaximum = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

bool isProcessStatistic(WidgetStatistic statistic) {
    return statistic == WidgetStatistic::processCPUUsage || statistic == WidgetStatistic::processRAMUsage ||
           statistic == WidgetStatistic::processRAMRealUsage || statistic == WidgetStatistic::processEnergyUsage;
}

std::optional<double> sumOfOptionals(std::optional<double> a, std::optional<double> b) {
    if (a && b) return *a + *b;
    return a ? a : b;
}

// Changes of counters that only grow; absent when one went back.
std::optional<std::uint64_t> growth(std::uint64_t current, std::uint64_t previous) {
    if (current < previous) return std::nullopt;
    return current - previous;
}

std::optional<std::uint64_t> checkedSum(std::optional<std::uint64_t> a, std::optional<std::uint64_t> b) {
    std::uint64_t sum = 0;
    if (!a || !b || __builtin_add_overflow(*a, *b, &sum)) return std::nullopt;
    return sum;
}

std::int64_t cappedEnergy(std::uint64_t counter) { return static_cast<std::int64_t>(std::min(counter, signedMaximum)); }

}  // namespace

ProcessStatsCollector::ProcessStatsCollector(std::unique_ptr<ProcessUsageSource> source, std::uint64_t totalRAMBytes,
                                             std::shared_ptr<platform::Clock> clock, Warning warning)
    : source_(std::move(source)),
      clock_(clock ? std::move(clock) : platform::Clock::system()),
      warning_(warning ? std::move(warning) : Warning([](std::string_view message) { brenlow::AppLogger::warning(message); })),
      totalRAMBytes_(std::max<std::uint64_t>(totalRAMBytes, 1)) {}

std::vector<StatsProcessUsageSnapshot> ProcessStatsCollector::processUsageSnapshots(const StatisticSet& statistics) {
    if (std::none_of(statistics.begin(), statistics.end(), isProcessStatistic)) return {};
    const bool cpu = statistics.contains(WidgetStatistic::processCPUUsage);
    const bool footprint = statistics.contains(WidgetStatistic::processRAMUsage);
    const bool resident = statistics.contains(WidgetStatistic::processRAMRealUsage);
    const bool energy = statistics.contains(WidgetStatistic::processEnergyUsage);

    CurrentReadings current;
    const auto swappedBytesBound = currentReadings(current);
    Readings previous = std::move(lastReadings_);
    current_ = &current;
    currentIndex_.clear();
    pruneIdentityCache(current);

    // The dearer counters. A process whose times and page faults stand still since its last such reading
    // keeps that reading's footprint; the others are stale, and are read where they can reach a list.
    Readings previousDetailed = std::move(lastDetailedReadings_);
    lastDetailedReadings_.clear();
    const bool hadDetails = !previousDetailed.empty();
    std::vector<bool> stale(current.size(), true);
    for (std::size_t i = 0; i < current.size(); ++i) {
        auto& [processID, reading] = current[i];
        const auto kept = previousDetailed.find(processID);
        if (kept == previousDetailed.end()) continue;
        const ProcessResourceUsage& before = kept->second.info;
        const bool rotation = static_cast<std::uint64_t>(processID) % detailRefreshInterval ==
                              collections_ % detailRefreshInterval;
        if (before.startTime != reading.info.startTime || rotation || before.userTime != reading.info.userTime ||
            before.systemTime != reading.info.systemTime || before.pageFaults != reading.info.pageFaults)
            continue;
        stale[i] = false;
        reading.info.physicalFootprint = before.physicalFootprint;  // known without reading
        lastDetailedReadings_.insert(*kept);
    }
    const ProcessUsageNeeds needs{footprint || energy, energy};
    std::unordered_map<std::int32_t, bool> detailed;
    if (swappedBytesBound && (footprint || energy)) {
        if (energy) {
            // Every process that ran may have woken or written: all stale ones are read.
            std::vector<std::int32_t> processIDs;
            for (std::size_t i = 0; i < current.size(); ++i)
                if (stale[i]) processIDs.push_back(current[i].first);
            readDetails(current, processIDs, needs, detailed);
        } else {
            readFootprintCandidates(current, stale, needs, *swappedBytesBound, detailed);
        }
    }
    for (const auto& [processID, reading] : current)
        if (detailed.contains(processID)) lastDetailedReadings_[processID] = reading;
    ++collections_;
    lastReadings_ = Readings(current.begin(), current.end());
    const Date now = Date::fromTimePoint(clock_->now());

    std::vector<StatsProcessUsageSnapshot> result;
    const auto append = [&](std::vector<StatsProcessUsageSnapshot> block) {
        result.insert(result.end(), std::make_move_iterator(block.begin()), std::make_move_iterator(block.end()));
    };
    if (cpu && !previous.empty())
        append(rankedSnapshots(WidgetStatistic::processCPUUsage, cpuUsageCandidates(current, previous), now));
    if (footprint)
        append(rankedSnapshots(WidgetStatistic::processRAMUsage, memoryUsageCandidates(current, WidgetStatistic::processRAMUsage), now));
    if (resident)
        append(rankedSnapshots(WidgetStatistic::processRAMRealUsage,
                               memoryUsageCandidates(current, WidgetStatistic::processRAMRealUsage), now));
    if (energy && hadDetails) {
        // Processes that did not run since their last reading score nothing; the others are compared with it.
        std::vector<ProcessUsageCandidate> candidates;
        for (const auto& [processID, reading] : current) {
            if (!detailed.contains(processID)) continue;
            // Against a reading older than the last collection, counts are taken per collection interval.
            double scale = 1.0;
            const auto kept = previousDetailed.find(processID);
            const auto last = previous.find(processID);
            if (kept != previousDetailed.end() && last != previous.end() &&
                kept->second.tickStamp < last->second.tickStamp && last->second.tickStamp < reading.tickStamp)
                scale = static_cast<double>(reading.tickStamp - last->second.tickStamp) /
                        static_cast<double>(reading.tickStamp - kept->second.tickStamp);
            if (auto candidate = energyUsageCandidate(processID, reading, previousDetailed, scale))
                candidates.push_back(*candidate);
        }
        append(rankedSnapshots(WidgetStatistic::processEnergyUsage, candidates, now));
    }
    current_ = nullptr;
    currentIndex_.clear();
    return result;
}

std::optional<std::uint64_t> ProcessStatsCollector::currentReadings(CurrentReadings& readings) {
    const auto listing = source_->readAll();
    if (!listing) return std::nullopt;
    const auto tickStamp = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(clock_->monotonicNow().time_since_epoch()).count());
    if (!listing->failures.empty() && !rusageFailureLogged_) {
        rusageFailureLogged_ = true;
        const auto& failure = listing->failures.front();
        warning_("Process rusage failed with errno " + std::to_string(failure.error) + " for pid " +
                 std::to_string(failure.processID));
    }
    readings.reserve(listing->readings.size());
    for (const auto& entry : listing->readings)
        if (entry.processID >= 0) readings.emplace_back(entry.processID, ResourceReading{entry.usage, tickStamp});
    return listing->swappedBytesBound;
}

const ProcessResourceUsage* ProcessStatsCollector::currentUsage(std::int32_t processID) {
    if (current_ == nullptr) return nullptr;
    if (currentIndex_.empty()) {
        currentIndex_.reserve(current_->size());
        for (std::size_t i = 0; i < current_->size(); ++i) currentIndex_.emplace((*current_)[i].first, i);
    }
    const auto found = currentIndex_.find(processID);
    return found == currentIndex_.end() ? nullptr : &(*current_)[found->second].second.info;
}

void ProcessStatsCollector::readDetails(CurrentReadings& current, const std::vector<std::int32_t>& processIDs,
                                        ProcessUsageNeeds needs, std::unordered_map<std::int32_t, bool>& detailed) {
    if (processIDs.empty()) return;
    currentUsage(0);  // builds the index
    for (const auto& entry : source_->readDetails(processIDs, needs)) {
        const auto found = currentIndex_.find(entry.processID);
        if (found == currentIndex_.end()) continue;
        ProcessResourceUsage& usage = current[found->second].second.info;
        usage.physicalFootprint = entry.usage.physicalFootprint;
        usage.interruptWakeups = entry.usage.interruptWakeups;
        usage.packageIdleWakeups = entry.usage.packageIdleWakeups;
        usage.diskBytesRead = entry.usage.diskBytesRead;
        usage.diskBytesWritten = entry.usage.diskBytesWritten;
        usage.billedEnergy = entry.usage.billedEnergy;
        usage.servicedEnergy = entry.usage.servicedEnergy;
        usage.hasMemoryAndWakeups = entry.usage.hasMemoryAndWakeups;
        usage.hasDiskIO = entry.usage.hasDiskIO;
        detailed[entry.processID] = true;
    }
}

void ProcessStatsCollector::readFootprintCandidates(CurrentReadings& current, const std::vector<bool>& stale,
                                                    ProcessUsageNeeds needs, std::uint64_t swappedBytesBound,
                                                    std::unordered_map<std::int32_t, bool>& detailed) {
    // A stale footprint (anonymous, shared-memory and swapped pages) is at most the resident size plus what is
    // swapped out; a kept one is known. Groups are taken in the order of their bound, their stale members read,
    // until the bound of the next falls below the 15th exact sum.
    struct Group {
        std::vector<std::int32_t> staleMembers;
        std::vector<std::size_t> members;
        double bound = 0;
    };
    std::vector<Group> groups;
    std::unordered_map<std::string_view, std::size_t> byName;
    for (std::size_t i = 0; i < current.size(); ++i) {
        const auto& [processID, reading] = current[i];
        const ProcessIdentity& identity = resolveIdentity(processID, reading.info.startTime);
        const auto [position, opened] = byName.emplace(identity.name, groups.size());
        if (opened) groups.emplace_back();
        Group& group = groups[position->second];
        group.members.push_back(i);
        if (stale[i]) {
            group.staleMembers.push_back(processID);
            group.bound += static_cast<double>(reading.info.residentSize) + static_cast<double>(swappedBytesBound);
        } else {
            group.bound += static_cast<double>(reading.info.physicalFootprint);
        }
    }
    std::vector<std::size_t> order(groups.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return groups[a].bound > groups[b].bound; });

    std::vector<double> largest;  // a min-heap of the largest exact sums so far, at most maxCount_
    const auto smallerFirst = std::greater<double>();
    for (const std::size_t index : order) {
        const Group& group = groups[index];
        if (largest.size() >= maxCount_ && group.bound < largest.front()) break;
        readDetails(current, group.staleMembers, needs, detailed);
        double sum = 0;
        for (const std::size_t member : group.members) {
            const auto& [processID, reading] = current[member];
            if (!stale[member] || detailed.contains(processID)) sum += static_cast<double>(reading.info.physicalFootprint);
        }
        if (sum <= 0) continue;
        largest.push_back(sum);
        std::push_heap(largest.begin(), largest.end(), smallerFirst);
        if (largest.size() > maxCount_) {
            std::pop_heap(largest.begin(), largest.end(), smallerFirst);
            largest.pop_back();
        }
    }
    // Stale members of groups that cannot reach the list stay unread: their footprint is not known this time.
    for (std::size_t i = 0; i < current.size(); ++i)
        if (stale[i] && !detailed.contains(current[i].first)) current[i].second.info.physicalFootprint = 0;
}

void ProcessStatsCollector::pruneIdentityCache(const std::vector<std::pair<std::int32_t, ResourceReading>>& live) {
    if (identityCache_.empty()) return;
    std::unordered_map<ProcessIdentityKey, bool, KeyHash> liveKeys;
    liveKeys.reserve(live.size());
    for (const auto& [processID, reading] : live) liveKeys.emplace(ProcessIdentityKey{processID, reading.info.startTime}, true);
    std::erase_if(identityCache_, [&](const auto& entry) { return !liveKeys.contains(entry.first); });
}

std::vector<ProcessStatsCollector::ProcessUsageCandidate> ProcessStatsCollector::cpuUsageCandidates(
    const std::vector<std::pair<std::int32_t, ResourceReading>>& current, const Readings& previous) {
    std::vector<ProcessUsageCandidate> candidates;
    for (const auto& [processID, now] : current) {
        const auto found = previous.find(processID);
        if (found == previous.end()) continue;
        const ResourceReading& before = found->second;
        if (now.info.startTime != before.info.startTime || now.tickStamp <= before.tickStamp) continue;
        const auto user = growth(now.info.userTime, before.info.userTime);
        const auto system = growth(now.info.systemTime, before.info.systemTime);
        if (!user || !system) continue;
        const double ratio = (static_cast<double>(*user) + static_cast<double>(*system)) /
                             static_cast<double>(now.tickStamp - before.tickStamp);
        candidates.push_back({processID, now.info.startTime, ratio, std::nullopt, ratio});
    }
    return candidates;
}

std::vector<ProcessStatsCollector::ProcessUsageCandidate> ProcessStatsCollector::memoryUsageCandidates(
    const std::vector<std::pair<std::int32_t, ResourceReading>>& current, WidgetStatistic statistic) const {
    std::vector<ProcessUsageCandidate> candidates;
    for (const auto& [processID, reading] : current) {
        const std::uint64_t counter =
            statistic == WidgetStatistic::processRAMUsage ? reading.info.physicalFootprint : reading.info.residentSize;
        if (counter == 0) continue;
        const double bytes = static_cast<double>(counter);
        candidates.push_back({processID, reading.info.startTime, bytes, bytes, bytes / static_cast<double>(totalRAMBytes_)});
    }
    return candidates;
}

std::optional<ProcessStatsCollector::ProcessUsageCandidate> ProcessStatsCollector::energyUsageCandidate(
    std::int32_t processID, const ResourceReading& now, const Readings& previous, double countScale) {
    const auto found = previous.find(processID);
    if (found == previous.end()) return std::nullopt;
    const ResourceReading& before = found->second;
    if (now.info.startTime != before.info.startTime || now.tickStamp <= before.tickStamp) return std::nullopt;
    // Wakeups come with the footprint; a reading taken without them cannot be compared.
    if (!now.info.hasMemoryAndWakeups || !before.info.hasMemoryAndWakeups) return std::nullopt;

    const auto cpu = checkedSum(growth(now.info.userTime, before.info.userTime), growth(now.info.systemTime, before.info.systemTime));
    const auto wakeups = checkedSum(growth(now.info.interruptWakeups, before.info.interruptWakeups),
                                    growth(now.info.packageIdleWakeups, before.info.packageIdleWakeups));
    std::optional<std::uint64_t> disk = 0;
    if (now.info.hasDiskIO && before.info.hasDiskIO)
        disk = checkedSum(growth(now.info.diskBytesRead, before.info.diskBytesRead),
                          growth(now.info.diskBytesWritten, before.info.diskBytesWritten));
    if (!cpu || !wakeups || !disk) return std::nullopt;

    const std::uint64_t ticks = now.tickStamp - before.tickStamp;
    const std::int64_t billed = cappedEnergy(now.info.billedEnergy) - cappedEnergy(before.info.billedEnergy);
    const std::int64_t serviced = cappedEnergy(now.info.servicedEnergy) - cappedEnergy(before.info.servicedEnergy);
    std::int64_t energy = 0;
    std::uint64_t energyDivisor = 0;
    if (__builtin_sub_overflow(billed, serviced, &energy) || __builtin_mul_overflow(ticks, std::uint64_t{100}, &energyDivisor))
        return std::nullopt;

    double score = ((static_cast<double>(*wakeups) * countScale / 10000.0 +
                     static_cast<double>(*cpu) / static_cast<double>(ticks)) +
                    static_cast<double>(*disk) * countScale / 1000000000.0) +
                   static_cast<double>(energy) / static_cast<double>(energyDivisor);
    if (std::isnan(score) || score < 0) score = 0;
    if (score == 0 || !std::isfinite(score)) return std::nullopt;
    return ProcessUsageCandidate{processID, now.info.startTime, score, std::nullopt, score};
}

const ProcessStatsCollector::ProcessIdentity& ProcessStatsCollector::resolveIdentity(std::int32_t processID,
                                                                                     std::uint64_t startTime) {
    const ProcessIdentityKey key{processID, startTime};
    if (const auto found = identityCache_.find(key); found != identityCache_.end()) return found->second;
    ProcessIdentity identity;
    identity.processID = processID;
    const ProcessResourceUsage* usage = currentUsage(processID);
    // The kernel's threads (and the idle task, pid 0, where a source lists it) are one entry for the kernel,
    // shown with its image; the entry's process identifier is 0, as the kernel's is.
    if (processID == 0 || (usage != nullptr && usage->isKernelThread)) {
        identity.processID = 0;
        identity.name = std::string(kernelName);
        identity.path = source_->kernelImagePath();
        return identityCache_.emplace(key, std::move(identity)).first->second;
    }
    identity.path = source_->executablePath(processID);
    identity.name = ProcessPaths::processDisplayName(identity.path, processID, usage ? usage->commandName : std::string());
    identity.applicationPath = ProcessPaths::resolveApplicationPath(identity.path);
    return identityCache_.emplace(key, std::move(identity)).first->second;
}

std::vector<ProcessStatsCollector::ProcessUsageGroup> ProcessStatsCollector::groupCandidates(
    const std::vector<ProcessUsageCandidate>& candidates) {
    std::vector<ProcessUsageGroup> groups;
    std::unordered_map<std::string, std::size_t> byName;
    for (const auto& candidate : candidates) {
        const ProcessIdentity& identity = resolveIdentity(candidate.processID, candidate.processStartTime);
        const auto [position, opened] = byName.emplace(identity.name, groups.size());
        if (opened) {
            groups.push_back({identity, candidate.processID, candidate.sortValue, candidate.sortValue, candidate.value,
                              candidate.fraction});
            continue;
        }
        ProcessUsageGroup& group = groups[position->second];
        group.sortValue += candidate.sortValue;
        group.value = sumOfOptionals(group.value, candidate.value);
        group.fraction = sumOfOptionals(group.fraction, candidate.fraction);
        if (group.representativeSortValue < candidate.sortValue) {
            group.identity = identity;
            group.representativeProcessID = candidate.processID;
            group.representativeSortValue = candidate.sortValue;
        }
    }
    return groups;
}

std::vector<StatsProcessUsageSnapshot> ProcessStatsCollector::rankedSnapshots(WidgetStatistic statistic,
                                                                              const std::vector<ProcessUsageCandidate>& candidates,
                                                                              Date now) {
    auto groups = groupCandidates(candidates);
    std::stable_sort(groups.begin(), groups.end(),
                     [](const ProcessUsageGroup& a, const ProcessUsageGroup& b) { return a.sortValue > b.sortValue; });
    if (groups.size() > maxCount_) groups.resize(maxCount_);

    std::vector<StatsProcessUsageSnapshot> snapshots;
    snapshots.reserve(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const auto& group = groups[i];
        // The kernel's entry keeps the kernel's identifier whichever of its threads weighs most.
        const std::int32_t processID = group.identity.processID == 0 ? 0 : group.representativeProcessID;
        snapshots.push_back({statistic, static_cast<std::int64_t>(i), processID,
                             "process-group:" + group.identity.name, group.identity.name, group.identity.path,
                             group.identity.applicationPath, group.value, group.fraction, now});
    }
    return snapshots;
}

}  // namespace korvel
