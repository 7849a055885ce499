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

// What a collection knows of a process's dearer counters (stale_).
constexpr char known = 0;        // its times and page faults stand still: its last reading holds
constexpr char staleRead = 1;    // it ran, or has no reading yet
constexpr char staleInTurn = 2;  // it stood still, but its turn to be read came
constexpr char staleNew = 3;     // first listed in this collection

// Whether a process's dearer counters are read in this collection.
bool readsDetails(char stale) { return stale == staleRead || stale == staleInTurn; }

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

// Whether a process's dearer counters are as they were at its last reading of them.
bool sameDetails(const ProcessResourceUsage& before, const ProcessResourceUsage& now) {
    return before.physicalFootprint == now.physicalFootprint && before.interruptWakeups == now.interruptWakeups &&
           before.packageIdleWakeups == now.packageIdleWakeups && before.diskBytesRead == now.diskBytesRead &&
           before.diskBytesWritten == now.diskBytesWritten && before.billedEnergy == now.billedEnergy &&
           before.servicedEnergy == now.servicedEnergy && before.hasMemoryAndWakeups == now.hasMemoryAndWakeups &&
           before.hasDiskIO == now.hasDiskIO;
}

// Finds the readings of increasing pids in a list in pid order, each search going on from where the one before
// ended: a walk through the list instead of a search of it per process.
class ForwardFinder {
public:
    explicit ForwardFinder(const ProcessStatsCollector::Readings& readings) : readings_(readings) {}
    const ProcessStatsCollector::ResourceReading* operator()(std::int32_t processID) {
        while (next_ < readings_.size() && readings_[next_].first < processID) ++next_;
        return next_ < readings_.size() && readings_[next_].first == processID ? &readings_[next_].second : nullptr;
    }

private:
    const ProcessStatsCollector::Readings& readings_;
    std::size_t next_ = 0;
};

}  // namespace

ProcessStatsCollector::ProcessStatsCollector(std::unique_ptr<ProcessUsageSource> source, std::uint64_t totalRAMBytes,
                                             std::uint32_t processorCount, std::shared_ptr<platform::Clock> clock,
                                             Warning warning)
    : source_(std::move(source)),
      clock_(clock ? std::move(clock) : platform::Clock::system()),
      warning_(warning ? std::move(warning) : Warning([](std::string_view message) { brenlow::AppLogger::warning(message); })),
      totalRAMBytes_(std::max<std::uint64_t>(totalRAMBytes, 1)),
      processorCount_(std::max<std::uint32_t>(processorCount, 1)) {}

const ProcessStatsCollector::ResourceReading* ProcessStatsCollector::find(const Readings& readings, std::int32_t processID) {
    const auto found = std::lower_bound(readings.begin(), readings.end(), processID,
                                        [](const auto& entry, std::int32_t id) { return entry.first < id; });
    return found != readings.end() && found->first == processID ? &found->second : nullptr;
}

std::vector<StatsProcessUsageSnapshot> ProcessStatsCollector::processUsageSnapshots(const StatisticSet& statistics) {
    if (std::none_of(statistics.begin(), statistics.end(), isProcessStatistic)) return {};
    const bool cpu = statistics.contains(WidgetStatistic::processCPUUsage);
    const bool footprint = statistics.contains(WidgetStatistic::processRAMUsage);
    const bool resident = statistics.contains(WidgetStatistic::processRAMRealUsage);
    const bool energy = statistics.contains(WidgetStatistic::processEnergyUsage);

    CurrentReadings& current = currentBuffer_;
    current.clear();
    current.reserve(lastReadings_.size() + lastReadings_.size() / 8 + 16);  // room for the processes started since
    const auto swappedBytesBound = currentReadings(current);
    // The last readings stay where they are until this collection's take their place.
    const Readings& previous = lastReadings_;
    current_ = &current;
    pruneIdentityCache(current);

    // The dearer counters. A process whose times and page faults stand still since its last such reading
    // keeps that reading's footprint; the others are stale, and are read where they can reach a list.
    Readings& previousDetailed = previousDetailed_;
    previousDetailed.swap(lastDetailedReadings_);
    lastDetailedReadings_.clear();
    lastDetailedReadings_.reserve(current.size());
    const bool hadDetails = !previousDetailed.empty();
    stale_.assign(current.size(), staleRead);
    detailed_.assign(current.size(), 0);
    ForwardFinder keptReading(previousDetailed);
    ForwardFinder lastReading(previous);
    for (std::size_t i = 0; i < current.size(); ++i) {
        auto& [processID, reading] = current[i];
        const ResourceReading* kept = keptReading(processID);
        if (kept != nullptr && kept->info.startTime != reading.info.startTime) kept = nullptr;  // another process
        if (kept == nullptr) {
            // A process not in the last listing has no reading to compare its wakeups and storage bytes with,
            // and on a busy machine most such processes end within the second. After the first collection its
            // dearer counters are read from its second listing on, as its processor share is.
            const ResourceReading* last = lastReading(processID);
            if (!previous.empty() && (last == nullptr || last->info.startTime != reading.info.startTime))
                stale_[i] = staleNew;
            continue;
        }
        const ProcessResourceUsage& before = kept->info;
        if (before.userTime != reading.info.userTime || before.systemTime != reading.info.systemTime ||
            before.pageFaults != reading.info.pageFaults)
            continue;
        // Its turn: unless its exact run time shows it did not run at all since that reading.
        const bool ranNot = kept->info.runTime != 0 && kept->info.runTime == reading.info.runTime;
        if (collections_ >= kept->checkDue && !ranNot) {
            stale_[i] = staleInTurn;  // read in turn: it stood still
            continue;
        }
        stale_[i] = known;
        reading.info.physicalFootprint = before.physicalFootprint;  // known without reading
    }
    const ProcessUsageNeeds needs{footprint || energy, energy};
    if (swappedBytesBound && (footprint || energy)) {
        if (energy) {
            // Every process that ran may have woken or written: all stale ones are read, but for the new.
            processIDs_.clear();
            for (std::size_t i = 0; i < current.size(); ++i)
                if (readsDetails(stale_[i])) processIDs_.push_back(current[i].first);
            readDetails(current, processIDs_, needs);
        } else {
            readFootprintCandidates(current, needs, *swappedBytesBound);
        }
    }
    // Both lists are in pid order, so this one is too.
    ForwardFinder keptDetails(previousDetailed);
    for (std::size_t i = 0; i < current.size(); ++i) {
        const std::int32_t processID = current[i].first;
        if (!stale_[i]) {
            lastDetailedReadings_.emplace_back(processID, *keptDetails(processID));
        } else if (detailed_[i]) {
            ResourceReading reading = current[i].second;
            // The next turn of its pid; a process found idle at its turn has its next one later.
            const auto pid = static_cast<std::uint64_t>(processID);
            reading.checkDue = collections_ + (pid % detailRefreshInterval + detailRefreshInterval -
                                               collections_ % detailRefreshInterval - 1) % detailRefreshInterval + 1;
            const ResourceReading* kept = stale_[i] == staleInTurn ? keptDetails(processID) : nullptr;
            if (kept && sameDetails(kept->info, reading.info)) reading.checkDue = collections_ + idleRefreshInterval;
            lastDetailedReadings_.emplace_back(processID, reading);
        }
    }
    ++collections_;
    const Date now = Date::fromTimePoint(clock_->now());

    std::vector<StatsProcessUsageSnapshot> result;
    if (cpu && !previous.empty()) {
        candidates_.clear();
        cpuUsageCandidates(current, previous, candidates_);
        appendRankedSnapshots(WidgetStatistic::processCPUUsage, candidates_, now, result);
    }
    if (footprint) {
        candidates_.clear();
        memoryUsageCandidates(current, WidgetStatistic::processRAMUsage, candidates_);
        appendRankedSnapshots(WidgetStatistic::processRAMUsage, candidates_, now, result);
    }
    if (resident) {
        candidates_.clear();
        memoryUsageCandidates(current, WidgetStatistic::processRAMRealUsage, candidates_);
        appendRankedSnapshots(WidgetStatistic::processRAMRealUsage, candidates_, now, result);
    }
    if (energy && hadDetails) {
        // Processes that did not run since their last reading score nothing; the others are compared with it.
        candidates_.clear();
        ForwardFinder keptEnergy(previousDetailed);
        ForwardFinder lastEnergy(previous);
        for (std::size_t i = 0; i < current.size(); ++i) {
            if (!detailed_[i]) continue;
            const auto& [processID, reading] = current[i];
            // Against a reading older than the last collection, counts are taken per collection interval.
            double scale = 1.0;
            const ResourceReading* kept = keptEnergy(processID);
            const ResourceReading* last = lastEnergy(processID);
            if (kept != nullptr && last != nullptr && kept->tickStamp < last->tickStamp &&
                last->tickStamp < reading.tickStamp)
                scale = static_cast<double>(reading.tickStamp - last->tickStamp) /
                        static_cast<double>(reading.tickStamp - kept->tickStamp);
            if (auto candidate = energyUsageCandidate(processID, reading, previousDetailed, scale))
                candidates_.push_back(*candidate);
        }
        appendRankedSnapshots(WidgetStatistic::processEnergyUsage, candidates_, now, result);
    }
    current_ = nullptr;
    lastReadings_.swap(current);
    // Between collections only the last readings and details are kept: the buffers that now hold the ones before
    // them go (at 1,250 processes two of 230 KB) and are made again, at their size, by the next collection.
    CurrentReadings().swap(currentBuffer_);
    Readings().swap(previousDetailed_);
    return result;
}

std::optional<std::uint64_t> ProcessStatsCollector::currentReadings(CurrentReadings& readings) {
    // Each reading goes straight into its place: no list of the source's is kept.
    const bool listed = source_->readEach(listing_, [&](std::int32_t processID, const ProcessResourceUsage& usage) {
        if (processID >= 0) readings.emplace_back(processID, ResourceReading{usage, 0});
    });
    if (!listed) {
        readings.clear();
        return std::nullopt;
    }
    const auto tickStamp = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(clock_->monotonicNow().time_since_epoch()).count());
    for (auto& entry : readings) entry.second.tickStamp = tickStamp;
    if (!listing_.failures.empty() && !rusageFailureLogged_) {
        rusageFailureLogged_ = true;
        const auto& failure = listing_.failures.front();
        warning_("Process rusage failed with errno " + std::to_string(failure.error) + " for pid " +
                 std::to_string(failure.processID));
    }
    // /proc lists in pid order already; a source that does not is put in order (stable: a repeated pid keeps
    // its first reading in front).
    const auto byProcessID = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(readings.begin(), readings.end(), byProcessID))
        std::stable_sort(readings.begin(), readings.end(), byProcessID);
    return listing_.swappedBytesBound;
}

std::size_t ProcessStatsCollector::positionOf(const CurrentReadings& current, std::int32_t processID) const {
    const auto found = std::lower_bound(current.begin(), current.end(), processID,
                                        [](const auto& entry, std::int32_t id) { return entry.first < id; });
    return found != current.end() && found->first == processID ? static_cast<std::size_t>(found - current.begin())
                                                               : current.size();
}

const ProcessResourceUsage* ProcessStatsCollector::currentUsage(std::int32_t processID) {
    if (current_ == nullptr) return nullptr;
    const std::size_t position = positionOf(*current_, processID);
    return position == current_->size() ? nullptr : &(*current_)[position].second.info;
}

void ProcessStatsCollector::readDetails(CurrentReadings& current, const std::vector<std::int32_t>& processIDs,
                                        ProcessUsageNeeds needs) {
    if (processIDs.empty()) return;
    source_->readDetailsEach(processIDs, needs, [&](std::int32_t processID, const ProcessResourceUsage& details) {
        const std::size_t position = positionOf(current, processID);
        if (position == current.size()) return;
        ProcessResourceUsage& usage = current[position].second.info;
        usage.physicalFootprint = details.physicalFootprint;
        usage.interruptWakeups = details.interruptWakeups;
        usage.packageIdleWakeups = details.packageIdleWakeups;
        usage.diskBytesRead = details.diskBytesRead;
        usage.diskBytesWritten = details.diskBytesWritten;
        usage.billedEnergy = details.billedEnergy;
        usage.servicedEnergy = details.servicedEnergy;
        usage.hasMemoryAndWakeups = details.hasMemoryAndWakeups;
        usage.hasDiskIO = details.hasDiskIO;
        detailed_[position] = 1;
    });
}

std::uint32_t ProcessStatsCollector::nameNumber(const std::string& name) {
    return nameNumbers_.try_emplace(name, static_cast<std::uint32_t>(nameNumbers_.size())).first->second;
}

void ProcessStatsCollector::readFootprintCandidates(CurrentReadings& current, ProcessUsageNeeds needs,
                                                    std::uint64_t swappedBytesBound) {
    // A stale footprint (anonymous, shared-memory and swapped pages) is at most the resident size plus what is
    // swapped out; a kept one is known. Groups are taken in the order of their bound, their stale members read,
    // until the bound of the next falls below the 15th exact sum. Groups are numbered in the order they are
    // first met, and their members kept together (a counting sort by group).
    groupSlot_.assign(nameNumbers_.size(), 0);
    memberGroup_.resize(current.size());
    groupBounds_.clear();
    for (std::size_t i = 0; i < current.size(); ++i) {
        const auto& [processID, reading] = current[i];
        const ProgramIdentity& program = *resolveIdentity(processID, reading.info.startTime).program;
        if (program.nameNumber >= groupSlot_.size()) groupSlot_.resize(nameNumbers_.size(), 0);
        std::uint32_t& slot = groupSlot_[program.nameNumber];
        if (slot == 0) {
            groupBounds_.push_back(0);
            slot = static_cast<std::uint32_t>(groupBounds_.size());
        }
        const std::uint32_t group = slot - 1;
        memberGroup_[i] = group;
        // A new process is not counted yet, and a kernel thread owns no memory: its footprint is 0, unread.
        if (stale_[i] == staleNew || reading.info.isKernelThread) continue;
        groupBounds_[group] += stale_[i] ? static_cast<double>(reading.info.residentSize) + static_cast<double>(swappedBytesBound)
                                         : static_cast<double>(reading.info.physicalFootprint);
    }
    const std::size_t groupCount = groupBounds_.size();
    groupStarts_.assign(groupCount + 1, 0);
    for (std::size_t i = 0; i < current.size(); ++i) ++groupStarts_[memberGroup_[i] + 1];
    for (std::size_t g = 0; g < groupCount; ++g) groupStarts_[g + 1] += groupStarts_[g];
    groupMembers_.resize(current.size());
    {
        std::vector<std::uint32_t>& next = groupSlot_;  // reused as the fill position of each group
        next.assign(groupStarts_.begin(), groupStarts_.end() - 1);
        for (std::size_t i = 0; i < current.size(); ++i) groupMembers_[next[memberGroup_[i]]++] = static_cast<std::uint32_t>(i);
    }
    order_.resize(groupCount);
    for (std::size_t i = 0; i < groupCount; ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) { return groupBounds_[a] > groupBounds_[b]; });

    largest_.clear();  // a min-heap of the largest exact sums so far, at most maxCount_
    const auto smallerFirst = std::greater<double>();
    for (const std::size_t group : order_) {
        if (largest_.size() >= maxCount_ && groupBounds_[group] < largest_.front()) break;
        processIDs_.clear();
        for (std::uint32_t m = groupStarts_[group]; m < groupStarts_[group + 1]; ++m) {
            const std::uint32_t member = groupMembers_[m];
            if (readsDetails(stale_[member]) && !current[member].second.info.isKernelThread)
                processIDs_.push_back(current[member].first);
        }
        readDetails(current, processIDs_, needs);
        double sum = 0;
        for (std::uint32_t m = groupStarts_[group]; m < groupStarts_[group + 1]; ++m) {
            const std::uint32_t member = groupMembers_[m];
            if (!stale_[member] || detailed_[member]) sum += static_cast<double>(current[member].second.info.physicalFootprint);
        }
        if (sum <= 0) continue;
        largest_.push_back(sum);
        std::push_heap(largest_.begin(), largest_.end(), smallerFirst);
        if (largest_.size() > maxCount_) {
            std::pop_heap(largest_.begin(), largest_.end(), smallerFirst);
            largest_.pop_back();
        }
    }
    // Stale members of groups that cannot reach the list stay unread: their footprint is not known this time.
    for (std::size_t i = 0; i < current.size(); ++i)
        if (stale_[i] && !detailed_[i]) current[i].second.info.physicalFootprint = 0;
}

void ProcessStatsCollector::pruneIdentityCache(const Readings& live) {
    if (identityCache_.empty()) return;
    std::erase_if(identityCache_, [&](const auto& entry) {
        const ResourceReading* reading = find(live, entry.first.processID);
        if (reading != nullptr && reading->info.startTime == entry.first.startTime) return false;
        releaseProgram(*entry.second.program);
        return true;
    });
    // Names of processes long gone keep their numbers until there are many more of them than live identities.
    if (nameNumbers_.size() > 2 * identityCache_.size() + 64) {
        nameNumbers_.clear();
        for (auto& [key, program] : programs_) program.nameNumber = nameNumber(program.name);
    }
}

void ProcessStatsCollector::cpuUsageCandidates(const Readings& current, const Readings& previous,
                                               std::vector<ProcessUsageCandidate>& into) const {
    auto before = previous.begin();
    for (const auto& [processID, now] : current) {
        while (before != previous.end() && before->first < processID) ++before;
        if (before == previous.end() || before->first != processID) continue;
        const ResourceReading& then = before->second;
        if (now.info.startTime != then.info.startTime || now.tickStamp <= then.tickStamp) continue;
        const auto user = growth(now.info.userTime, then.info.userTime);
        const auto system = growth(now.info.systemTime, then.info.systemTime);
        if (!user || !system) continue;
        const double ratio = (static_cast<double>(*user) + static_cast<double>(*system)) /
                             static_cast<double>(now.tickStamp - then.tickStamp);
        // Ranked by the share itself, so that the groups' sums of shares come out in the order of the list.
        const double share = ratio / static_cast<double>(processorCount_);
        into.push_back({processID, now.info.startTime, share, std::nullopt, share});
    }
}

void ProcessStatsCollector::memoryUsageCandidates(const Readings& current, WidgetStatistic statistic,
                                                  std::vector<ProcessUsageCandidate>& into) const {
    for (const auto& [processID, reading] : current) {
        const std::uint64_t counter =
            statistic == WidgetStatistic::processRAMUsage ? reading.info.physicalFootprint : reading.info.residentSize;
        if (counter == 0) continue;
        const double bytes = static_cast<double>(counter);
        into.push_back({processID, reading.info.startTime, bytes, bytes, bytes / static_cast<double>(totalRAMBytes_)});
    }
}

std::optional<ProcessStatsCollector::ProcessUsageCandidate> ProcessStatsCollector::energyUsageCandidate(
    std::int32_t processID, const ResourceReading& now, const Readings& previous, double countScale) {
    const ResourceReading* kept = find(previous, processID);
    if (kept == nullptr) return std::nullopt;
    const ResourceReading& before = *kept;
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
    std::string path;
    std::string name;
    // The kernel's threads (and the idle task, pid 0, where a source lists it) are one entry for the kernel,
    // shown with its image; the entry's process identifier is 0, as the kernel's is.
    const bool kernel = processID == 0 || (usage != nullptr && usage->isKernelThread);
    if (kernel) {
        identity.processID = 0;
        name = std::string(kernelName);
        path = source_->kernelImagePath();
    } else {
        path = source_->executablePath(processID);
        name = ProcessPaths::processDisplayName(path, processID, usage ? usage->commandName : std::string());
    }
    // Paths hold no NUL: the key is the path, a NUL and the name.
    std::string programKey;
    programKey.reserve(path.size() + 1 + name.size());
    programKey.append(path).append(1, '\0').append(name);
    auto [found, added] = programs_.try_emplace(std::move(programKey));
    ProgramIdentity& program = found->second;
    if (added) {
        program.applicationPath = kernel ? std::string() : ProcessPaths::resolveApplicationPath(path);
        program.nameNumber = nameNumber(name);
        program.name = std::move(name);
        program.path = std::move(path);
    }
    ++program.processes;
    identity.program = &program;
    return identityCache_.emplace(key, identity).first->second;
}

void ProcessStatsCollector::releaseProgram(ProgramIdentity& program) {
    if (program.processes > 1) {
        --program.processes;
        return;
    }
    std::string programKey;
    programKey.append(program.path).append(1, '\0').append(program.name);
    programs_.erase(programKey);
}

void ProcessStatsCollector::groupCandidates(const std::vector<ProcessUsageCandidate>& candidates) {
    groups_.clear();
    groupSlot_.assign(nameNumbers_.size(), 0);
    for (const auto& candidate : candidates) {
        const ProcessIdentity& identity = resolveIdentity(candidate.processID, candidate.processStartTime);
        const std::uint32_t number = identity.program->nameNumber;
        if (number >= groupSlot_.size()) groupSlot_.resize(nameNumbers_.size(), 0);
        std::uint32_t& slot = groupSlot_[number];
        if (slot == 0) {
            groups_.push_back({&identity, candidate.processID, candidate.sortValue, candidate.sortValue, candidate.value,
                               candidate.fraction});
            slot = static_cast<std::uint32_t>(groups_.size());
            continue;
        }
        ProcessUsageGroup& group = groups_[slot - 1];
        group.sortValue += candidate.sortValue;
        group.value = sumOfOptionals(group.value, candidate.value);
        group.fraction = sumOfOptionals(group.fraction, candidate.fraction);
        if (group.representativeSortValue < candidate.sortValue) {
            group.identity = &identity;
            group.representativeProcessID = candidate.processID;
            group.representativeSortValue = candidate.sortValue;
        }
    }
}

void ProcessStatsCollector::appendRankedSnapshots(WidgetStatistic statistic,
                                                  const std::vector<ProcessUsageCandidate>& candidates, Date now,
                                                  std::vector<StatsProcessUsageSnapshot>& into) {
    groupCandidates(candidates);
    const auto larger = [](const ProcessUsageGroup& a, const ProcessUsageGroup& b) { return a.sortValue > b.sortValue; };
    // The first maxCount_ of a stable sort, in its order.
    const std::size_t count = std::min(groups_.size(), maxCount_);
    std::stable_sort(groups_.begin(), groups_.end(), larger);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& group = groups_[i];
        const ProcessIdentity& identity = *group.identity;
        const ProgramIdentity& program = *identity.program;
        // The kernel's entry keeps the kernel's identifier whichever of its threads weighs most.
        const std::int32_t processID = identity.processID == 0 ? 0 : group.representativeProcessID;
        into.push_back({statistic, static_cast<std::int64_t>(i), processID, "process-group:" + program.name,
                        program.name, program.path, program.applicationPath, group.value, group.fraction, now});
    }
}

}  // namespace korvel
