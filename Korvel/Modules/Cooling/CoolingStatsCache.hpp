#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "KorvelFoundation/Collections/CappedCollection.hpp"
#include "KorvelFoundation/Stats/StatisticUpdateFrequency.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"
#include "Platform/Core/Publishers/Published.hpp"
#include "Platform/Core/Tasks/AsyncStream.hpp"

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
/// for the life of the process, so that the page finds histories already collected. The stream is read on a
/// thread of the cache's own; each batch is folded and published on the GUI thread. A stream that fails is
/// logged and leaves the snapshot in place; the next start subscribes again. GUI thread only.
class CoolingStatsCache : public std::enable_shared_from_this<CoolingStatsCache> {
public:
    using Stream = platform::AsyncStream<StatsUpdateBatch>;
    /// Opens the subscription; may throw when it cannot be made.
    using Subscribe = std::function<Stream(const std::set<WidgetStatistic>&, StatisticUpdateFrequency)>;
    /// Runs a closure on the GUI thread.
    using Post = std::function<void(std::function<void()>)>;

    /// The process's cache over the shared statistics client; made on first use, never released.
    static const std::shared_ptr<CoolingStatsCache>& shared();
    /// `subscribe` none: the shared statistics client; `post` none: the main queue.
    static std::shared_ptr<CoolingStatsCache> make(Subscribe subscribe = {}, Post post = {});
    ~CoolingStatsCache();
    CoolingStatsCache(const CoolingStatsCache&) = delete;
    CoolingStatsCache& operator=(const CoolingStatsCache&) = delete;

    /// `fanSpeed`, the 18 per-sensor and the 18 group temperature statistics.
    static const std::set<WidgetStatistic>& statistics();
    /// Folds one batch's fans and temperatures into `snapshot`.
    static void apply(CoolingStatsSnapshot& snapshot, const StatsUpdateBatch& batch);

    /// Opens the subscription unless one runs (or ran to its end); returns at once.
    void start();
    /// Whether a subscription was started and has not failed since.
    bool hasTask() const { return hasTask_; }

    const CoolingStatsSnapshot& snapshot() const { return snapshot_.get(); }
    /// The current snapshot at once, then every published one.
    platform::Publisher<CoolingStatsSnapshot> snapshotPublisher() const { return snapshot_.publisher(); }

private:
    CoolingStatsCache(Subscribe subscribe, Post post);
    void publish(const StatsUpdateBatch& batch);

    Subscribe subscribe_;
    Post post_;
    bool hasTask_ = false;
    std::jthread reader_;
    platform::Published<CoolingStatsSnapshot> snapshot_;
};

}  // namespace korvel
