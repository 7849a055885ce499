#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Korvel/New/Stores/LiveStatistics.hpp"
#include "KorvelFoundation/Collections/CappedCollection.hpp"
#include "KorvelFoundation/Stats/StatisticUpdateFrequency.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"
#include "Platform/Core/Publishers/Published.hpp"

namespace korvel {

inline constexpr std::int64_t coolingHistoryLimit = 200;

/// The recent speeds of one fan. The three histories grow independently: a reading without a target speed
/// adds to `current` only.
struct CoolingFanReadingHistory {
    // Made with their cap, not from a list: braces would give a collection holding the number 200.
    CappedCollection<std::int64_t> current = CappedCollection<std::int64_t>(coolingHistoryLimit);  // RPM, rounded
    CappedCollection<std::int64_t> target = CappedCollection<std::int64_t>(coolingHistoryLimit);   // RPM, rounded
    CappedCollection<float> fraction = CappedCollection<float>(coolingHistoryLimit);  // current over maximum, as sent
};

/// Everything the cache knows, published whole after every applied batch. Entries are added or replaced,
/// never removed: a fan or sensor that stops reporting keeps its last reading and history.
struct CoolingStatsSnapshot {
    std::map<std::string, CappedCollection<double>> temperatureReadings;          // by sensor identifier, °C
    std::map<WidgetStatistic, CappedCollection<double>> groupTemperatureReadings;  // by group statistic, °C
    std::map<std::string, CoolingFanReadingHistory> fanReadings;                  // by fan identifier
    std::map<std::string, StatsFanSnapshot> latestFans;
    std::map<std::string, StatsTemperatureSnapshot> latestTemperatures;  // per-sensor and group readings alike

    bool isEmpty() const {
        return temperatureReadings.empty() && groupTemperatureReadings.empty() && fanReadings.empty() &&
               latestFans.empty() && latestTemperatures.empty();
    }
};

/// Korvel's one store of fan and temperature readings: a slow subscription of the fan speeds and every
/// temperature statistic, opened by the first start (the daemon start-up tasks or the cooling page) and kept
/// for the life of the process, so that the page finds histories already collected. It attaches to the live
/// statistics; each batch is folded and published on the GUI thread. An attach that fails is logged and leaves the
/// snapshot in place; the next start attaches again. GUI thread only.
class CoolingStatsCache : public std::enable_shared_from_this<CoolingStatsCache> {
public:
    /// The process's cache over the process's live statistics; made on first use, never released.
    static const std::shared_ptr<CoolingStatsCache>& shared();
    /// `attach` none: the process's live statistics.
    static std::shared_ptr<CoolingStatsCache> make(LiveStatistics::Attach attach = {});
    CoolingStatsCache(const CoolingStatsCache&) = delete;
    CoolingStatsCache& operator=(const CoolingStatsCache&) = delete;

    /// `fanSpeed`, the 18 per-sensor and the 18 group temperature statistics.
    static const std::set<WidgetStatistic>& statistics();
    /// Folds one batch's fans and temperatures into `snapshot`.
    static void apply(CoolingStatsSnapshot& snapshot, const StatsUpdateBatch& batch);

    /// Attaches to the live statistics unless attached; returns at once.
    void start();
    /// Whether the cache attached and has not failed since.
    bool hasTask() const { return hasTask_; }

    const CoolingStatsSnapshot& snapshot() const { return snapshot_.get(); }
    /// The current snapshot at once, then every published one.
    platform::Publisher<CoolingStatsSnapshot> snapshotPublisher() const { return snapshot_.publisher(); }

private:
    explicit CoolingStatsCache(LiveStatistics::Attach attach);
    void publish(const StatsUpdateBatch& batch);

    LiveStatistics::Attach attach_;
    bool hasTask_ = false;
    platform::Published<CoolingStatsSnapshot> snapshot_;
    platform::AnyCancellable attachment_;
};

}  // namespace korvel
