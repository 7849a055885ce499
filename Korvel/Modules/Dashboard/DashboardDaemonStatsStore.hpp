#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Korvel/New/Stores/LiveStatistics.hpp"
#include "KorvelFoundation/Stats/StatisticUpdateFrequency.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"

namespace korvel {

/// The dashboard's live figures: the 22 dashboard statistics, asked fast of the live statistics, folded batch by
/// batch into the latest values, volumes, process rows, graphics rows and temperatures, with two usage histories
/// of at most 100 whole percentages. Every batch is folded and announced on the GUI thread. It attaches with the
/// first `start` and leaves with the store. GUI thread only.
class DashboardDaemonStatsStore : public std::enable_shared_from_this<DashboardDaemonStatsStore> {
public:
    static constexpr std::size_t historyLimit = 100;

    /// `attach` none: the process's live statistics. An attach that throws is logged and not tried again.
    static std::shared_ptr<DashboardDaemonStatsStore> make(LiveStatistics::Attach attach = {});

    static const std::set<WidgetStatistic>& statistics();
    /// What the store asks of the live statistics: its statistics, fast.
    static LiveStatisticsRequest liveRequest();

    /// Keeps `onUpdate` (replacing the previous one) and opens the subscription the first time only.
    void start(std::function<void()> onUpdate);
    /// Folds one batch in; does not call `onUpdate`.
    void apply(const StatsUpdateBatch& batch);

    /// The stored fraction at (statistic, index) as a whole percentage; none when missing or not a number in range.
    std::optional<unsigned> percent(WidgetStatistic statistic, std::int64_t index = 0) const;
    const StatsValueSnapshot* value(WidgetStatistic statistic, std::int64_t index = 0) const;
    std::vector<StatsProcessUsageSnapshot> processes(WidgetStatistic statistic) const;
    /// The first reading of the statistic's temperature rows.
    std::optional<double> firstTemperature(WidgetStatistic statistic) const;
    /// The identifier, or the index in decimal when the identifier is empty.
    static std::string gpuHistoryKey(const StatsGPUUsageSnapshot& snapshot);
    /// A fraction as whole percent, cut toward zero; none for values that are not finite or out of range.
    static std::optional<std::int64_t> wholePercent(double fraction);

    bool isSubscribed() const { return subscribed_; }
    const std::map<WidgetStatistic, std::map<std::int64_t, StatsValueSnapshot>>& values() const { return values_; }
    const std::vector<StatsStorageVolumeSnapshot>& storageVolumes() const { return storageVolumes_; }
    const std::map<WidgetStatistic, std::vector<StatsProcessUsageSnapshot>>& processUsages() const { return processUsages_; }
    const std::vector<StatsGPUUsageSnapshot>& gpuUsages() const { return gpuUsages_; }
    const std::map<WidgetStatistic, std::vector<StatsTemperatureSnapshot>>& temperatures() const { return temperatures_; }
    const std::vector<std::int64_t>& cpuUsageHistory() const { return cpuUsageHistory_; }
    const std::map<std::string, std::vector<std::int64_t>>& gpuUsageHistory() const { return gpuUsageHistory_; }

private:
    explicit DashboardDaemonStatsStore(LiveStatistics::Attach attach);

    LiveStatistics::Attach attach_;
    bool subscribed_ = false;
    platform::AnyCancellable attachment_;
    std::function<void()> onUpdate_;
    std::map<WidgetStatistic, std::map<std::int64_t, StatsValueSnapshot>> values_;
    std::vector<StatsStorageVolumeSnapshot> storageVolumes_;
    std::map<WidgetStatistic, std::vector<StatsProcessUsageSnapshot>> processUsages_;
    std::vector<StatsGPUUsageSnapshot> gpuUsages_;
    std::map<WidgetStatistic, std::vector<StatsTemperatureSnapshot>> temperatures_;
    std::vector<std::int64_t> cpuUsageHistory_;
    std::map<std::string, std::vector<std::int64_t>> gpuUsageHistory_;
};

}  // namespace korvel
