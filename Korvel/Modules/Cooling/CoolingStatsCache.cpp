/*
 * Keeps the recent fan speeds and temperatures in one shared snapshot. Starting the cache attaches
 * a handler to the live statistics; it passes batches with fans or temperatures to publish, which
 * folds them in through apply. The static apply touches only the snapshot it is given, so the
 * folding rules do not depend on the subscription.
 */
#include "Korvel/Modules/Cooling/CoolingStatsCache.hpp"

#include <cmath>
#include <limits>
#include <optional>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Platform/Core/Tasks/Task.hpp"

namespace korvel {

namespace {

// Relies on the enum declaring the group statistics as one unbroken run from soc to other; a group
// statistic declared outside it would be filed as a single sensor.
bool isGroupStatistic(WidgetStatistic statistic) {
    return statistic >= WidgetStatistic::socGroupTemperatureSensor &&
           statistic <= WidgetStatistic::otherGroupTemperatureSensor;
}

// A speed to the nearest whole RPM (halves away from zero); none for a reading that is not a number or does not
// fit the history, which then keeps what it had rather than a made-up value.
std::optional<std::int64_t> wholeRPM(double rpm) {
    // 1199.5 becomes 1200. The range is checked after rounding because converting a double that
    // does not fit an integer is undefined.
    if (!std::isfinite(rpm)) return std::nullopt;
    const double rounded = std::round(rpm);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

// The limit is used only when the key is new; a known key returns its history untouched.
CappedCollection<double>& history(std::map<std::string, CappedCollection<double>>& histories, const std::string& key) {
    return histories.try_emplace(key, coolingHistoryLimit).first->second;
}

}  // namespace

const std::shared_ptr<CoolingStatsCache>& CoolingStatsCache::shared() {
    // Never released: it stays attached for the life of the process.
    static const auto* cache = new std::shared_ptr<CoolingStatsCache>(make());
    return *cache;
}

std::shared_ptr<CoolingStatsCache> CoolingStatsCache::make(LiveStatistics::Attach attach) {
    if (!attach) attach = LiveStatistics::sharedAttach();
    return std::shared_ptr<CoolingStatsCache>(new CoolingStatsCache(std::move(attach)));
}

// Private, so instances come from make already owned by a shared_ptr; without that owner
// weak_from_this in start would yield an empty pointer and no batch would arrive.
CoolingStatsCache::CoolingStatsCache(LiveStatistics::Attach attach) : attach_(std::move(attach)) {}

const std::set<WidgetStatistic>& CoolingStatsCache::statistics() {
    static const std::set<WidgetStatistic> set = [] {
        std::set<WidgetStatistic> built{WidgetStatistic::fanSpeed};
        // Walks the enum by number, so the per-sensor and group statistics must stay adjacent, in
        // that order.
        for (auto s = static_cast<int>(WidgetStatistic::socTemperatureSensor);
             s <= static_cast<int>(WidgetStatistic::otherGroupTemperatureSensor); ++s)
            built.insert(static_cast<WidgetStatistic>(s));
        return built;
    }();
    return set;
}

void CoolingStatsCache::apply(CoolingStatsSnapshot& snapshot, const StatsUpdateBatch& batch) {
    for (const auto& fan : batch.fans) {
        snapshot.latestFans.insert_or_assign(fan.identifier, fan);
        // Creates the entry even when the fan reports no speeds, so a fan in latestFans may have
        // empty histories.
        auto& readings = snapshot.fanReadings[fan.identifier];
        if (fan.currentRPM)
            if (auto rpm = wholeRPM(*fan.currentRPM)) readings.current.append(*rpm);
        if (fan.targetRPM)
            if (auto rpm = wholeRPM(*fan.targetRPM)) readings.target.append(*rpm);
        if (fan.fraction) readings.fraction.append(static_cast<float>(*fan.fraction));
    }
    for (const auto& temperature : batch.temperatures) {
        snapshot.latestTemperatures.insert_or_assign(temperature.identifier, temperature);
        // Group readings are filed by statistic and sensor readings by identifier; both were
        // already stored by identifier in latestTemperatures.
        if (isGroupStatistic(temperature.statistic)) {
            snapshot.groupTemperatureReadings.try_emplace(temperature.statistic, coolingHistoryLimit)
                .first->second.append(temperature.celsius);
        } else {
            history(snapshot.temperatureReadings, temperature.identifier).append(temperature.celsius);
        }
    }
}

void CoolingStatsCache::start() {
    if (hasTask_) return;
    // Set before attaching, so a start reached during the attach returns at the check above.
    hasTask_ = true;
    try {
        attachment_ = attach_({.statistics = statistics(), .frequency = StatisticUpdateFrequency::slow},
                              [weak = weak_from_this()](const StatsUpdateBatch& batch) {
                                  // Other batches publish nothing, sparing observers a needless
                                  // rebuild.
                                  if (batch.fans.empty() && batch.temperatures.empty()) return;
                                  if (auto self = weak.lock()) self->publish(batch);
                              });
    } catch (const platform::CancellationError&) {
    } catch (const std::exception& error) {
        brenlow::AppLogger::logError(error, {"Modules/Cooling/CoolingStatsCache", "start()", 0});
        hasTask_ = false;
    }
}

void CoolingStatsCache::publish(const StatsUpdateBatch& batch) {
    snapshot_.modify([&](CoolingStatsSnapshot& copy) { apply(copy, batch); });
}

}  // namespace korvel
