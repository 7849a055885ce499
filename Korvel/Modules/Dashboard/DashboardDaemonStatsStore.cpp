/*
 * Folds live statistics batches into the dashboard's current figures and its short usage
 * histories. After start, an arriving batch runs through apply and then the update callback, so
 * the callback already reads the new state. The query methods read what apply stored and return
 * none, null or an empty list for what has not arrived. Percentages, in the histories and in
 * queries alike, go through wholePercent.
 */
#include "Korvel/Modules/Dashboard/DashboardDaemonStatsStore.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelFoundation/Formatters/ValueText.hpp"

namespace korvel {

namespace {

template <class T>
void keepNewest(std::vector<T>& list, std::size_t limit) {
    // Drops from the front, where the oldest entries are: 101 entries with a limit of 100 lose the
    // first. The size check also keeps the unsigned subtraction from wrapping.
    if (list.size() > limit) list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - limit));
}

template <class Row>
std::map<WidgetStatistic, std::vector<Row>> grouped(const std::vector<Row>& rows) {
    std::map<WidgetStatistic, std::vector<Row>> result;
    // Rows keep their batch order within a statistic, which firstTemperature depends on.
    for (const auto& row : rows) result[row.statistic].push_back(row);
    return result;
}

}  // namespace

std::shared_ptr<DashboardDaemonStatsStore> DashboardDaemonStatsStore::make(LiveStatistics::Attach attach) {
    if (!attach) attach = LiveStatistics::sharedAttach();
    return std::shared_ptr<DashboardDaemonStatsStore>(new DashboardDaemonStatsStore(std::move(attach)));
}

DashboardDaemonStatsStore::DashboardDaemonStatsStore(LiveStatistics::Attach attach) : attach_(std::move(attach)) {}

const std::set<WidgetStatistic>& DashboardDaemonStatsStore::statistics() {
    using S = WidgetStatistic;
    // Determines only what is requested; apply does not check incoming rows against this set.
    static const std::set<WidgetStatistic> set{
        S::batteryCharge, S::batteryHealth, S::cpuUsage, S::cpuSystemUsage, S::cpuUserUsage, S::memoryPressure,
        S::memorySwapFile, S::ramWired, S::ramActive, S::ramCompressed, S::ramAvailable, S::processCPUUsage,
        S::processRAMUsage, S::storageUsage, S::gpuUsage, S::gpuTemperature, S::gpuMemoryUsage, S::gpuCoreClock,
        S::gpuMemoryClock, S::gpuGroupTemperatureSensor, S::cpuGroupTemperatureSensor, S::socGroupTemperatureSensor};
    return set;
}

LiveStatisticsRequest DashboardDaemonStatsStore::liveRequest() {
    return {.statistics = statistics(), .frequency = StatisticUpdateFrequency::fast};
}

void DashboardDaemonStatsStore::start(std::function<void()> onUpdate) {
    // Stored before the subscription check, so a later start swaps the callback while the existing
    // subscription carries on.
    onUpdate_ = std::move(onUpdate);
    if (subscribed_) return;
    subscribed_ = true;
    try {
        attachment_ = attach_(liveRequest(),
                              [weak = weak_from_this()](const StatsUpdateBatch& batch) {
                                  // The handler holds the store weakly so that the subscription
                                  // does not keep it alive. The locked pointer keeps it alive
                                  // until the callback returns, even if the callback drops the
                                  // last other owner.
                                  auto self = weak.lock();
                                  if (!self) return;
                                  self->apply(batch);
                                  if (self->onUpdate_) self->onUpdate_();
                              });
    } catch (const std::exception& error) {
        brenlow::AppLogger::logError(error, {"DashboardDaemonStatsStore.cpp", "start(onUpdate:)", 0});
    }
}

std::optional<std::int64_t> DashboardDaemonStatsStore::wholePercent(double fraction) {
    if (!std::isfinite(fraction)) return std::nullopt;
    const double percent = truncatedPercent(fraction);
    // Scaling a huge finite fraction can overflow to infinity, hence the second finiteness test.
    // The bounds keep the cast within 64 bits. A fraction of 0.427 gives 42.
    if (!std::isfinite(percent) || percent < -1e15 || percent > 1e15) return std::nullopt;
    return static_cast<std::int64_t>(percent);
}

void DashboardDaemonStatsStore::apply(const StatsUpdateBatch& batch) {
    for (const auto& snapshot : batch.values) {
        // The newest snapshot replaces the old one even when it has no fraction; percent then
        // returns none while the usage history keeps its earlier entries.
        values_[snapshot.statistic][snapshot.index] = snapshot;
        if (snapshot.statistic == WidgetStatistic::cpuUsage && snapshot.fraction) {
            if (auto percent = wholePercent(*snapshot.fraction)) {
                cpuUsageHistory_.push_back(*percent);
                keepNewest(cpuUsageHistory_, historyLimit);
            }
        }
    }
    // The volumes are replaced whenever the storage service is listed, so an empty list clears
    // them. The row lists below treat empty as nothing new and keep the previous rows.
    if (std::ranges::find(batch.services, DaemonService::storageUsage) != batch.services.end())
        storageVolumes_ = batch.storageVolumes;
    // Replaces the whole map: a statistic missing from a non-empty batch loses its earlier rows.
    if (!batch.processUsages.empty()) processUsages_ = grouped(batch.processUsages);
    if (!batch.gpuUsages.empty()) {
        gpuUsages_ = batch.gpuUsages;
        for (const auto& row : gpuUsages_) {
            // A row without a usable fraction adds nothing to its history, so entries of different
            // histories need not line up in time.
            if (!row.usageFraction) continue;
            auto percent = wholePercent(*row.usageFraction);
            if (!percent) continue;
            auto& history = gpuUsageHistory_[gpuHistoryKey(row)];
            history.push_back(*percent);
            keepNewest(history, historyLimit);
        }
    }
    if (!batch.temperatures.empty()) temperatures_ = grouped(batch.temperatures);
}

// Looks up without inserting. The pointer leads into the store, and a later batch for the same
// statistic and index overwrites the snapshot it points to.
const StatsValueSnapshot* DashboardDaemonStatsStore::value(WidgetStatistic statistic, std::int64_t index) const {
    auto outer = values_.find(statistic);
    if (outer == values_.end()) return nullptr;
    auto inner = outer->second.find(index);
    return inner == outer->second.end() ? nullptr : &inner->second;
}

std::optional<unsigned> DashboardDaemonStatsStore::percent(WidgetStatistic statistic, std::int64_t index) const {
    const auto* snapshot = value(statistic, index);
    if (!snapshot || !snapshot->fraction) return std::nullopt;
    auto whole = wholePercent(*snapshot->fraction);
    // Negative percentages give none, but nothing is capped at 100: a fraction of 1.5 returns 150.
    if (!whole || *whole < 0 || *whole > std::numeric_limits<unsigned>::max()) return std::nullopt;
    return static_cast<unsigned>(*whole);
}

std::vector<StatsProcessUsageSnapshot> DashboardDaemonStatsStore::processes(WidgetStatistic statistic) const {
    auto found = processUsages_.find(statistic);
    return found == processUsages_.end() ? std::vector<StatsProcessUsageSnapshot>{} : found->second;
}

// Reads from the last batch that carried temperatures, not from a history.
std::optional<double> DashboardDaemonStatsStore::firstTemperature(WidgetStatistic statistic) const {
    auto found = temperatures_.find(statistic);
    if (found == temperatures_.end() || found->second.empty()) return std::nullopt;
    return found->second.front().celsius;
}

// Histories live under this key, so a row with an empty identifier and index 0 is found under "0".
std::string DashboardDaemonStatsStore::gpuHistoryKey(const StatsGPUUsageSnapshot& snapshot) {
    return snapshot.identifier.empty() ? std::to_string(snapshot.index) : snapshot.identifier;
}

}  // namespace korvel
