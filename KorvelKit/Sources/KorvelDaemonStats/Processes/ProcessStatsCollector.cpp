#include "KorvelDaemonStats/Processes/ProcessStatsCollector.hpp"

#include <algorithm>
#include <cmath>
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

    auto current = currentReadings({footprint || energy, energy});
    Readings previous = std::move(lastReadings_);
    lastReadings_ = Readings(current.begin(), current.end());
    pruneIdentityCache(current);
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
    if (energy && !previous.empty()) {
        std::vector<ProcessUsageCandidate> candidates;
        for (const auto& [processID, reading] : current)
            if (auto candidate = energyUsageCandidate(processID, reading, previous)) candidates.push_back(*candidate);
        append(rankedSnapshots(WidgetStatistic::processEnergyUsage, candidates, now));
    }
    return result;
}

std::vector<std::pair<std::int32_t, ProcessStatsCollector::ResourceReading>> ProcessStatsCollector::currentReadings(
    ProcessUsageNeeds needs) {
    std::vector<std::pair<std::int32_t, ResourceReading>> readings;
    const auto listing = source_->readAll(needs);
    if (!listing) return readings;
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
    return readings;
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
    std::int32_t processID, const ResourceReading& now, const Readings& previous) {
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

    double score = ((static_cast<double>(*wakeups) / 10000.0 + static_cast<double>(*cpu) / static_cast<double>(ticks)) +
                    static_cast<double>(*disk) / 1000000000.0) +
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
    if (processID == 0) {
        identity.path = "kernel_task";
        identity.name = "macOS Kernel";
    } else {
        identity.path = source_->executablePath(processID);
        identity.name = ProcessPaths::processDisplayName(identity.path, processID);
    }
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
        snapshots.push_back({statistic, static_cast<std::int64_t>(i), group.representativeProcessID,
                             "process-group:" + group.identity.name, group.identity.name, group.identity.path,
                             group.identity.applicationPath, group.value, group.fraction, now});
    }
    return snapshots;
}

}  // namespace korvel
