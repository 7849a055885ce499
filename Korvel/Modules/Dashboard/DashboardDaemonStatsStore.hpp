#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "KorvelFoundation/Stats/StatisticUpdateFrequency.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"
#include "Platform/Core/Tasks/AsyncStream.hpp"

namespace korvel {

/// The dashboard's live figures: one fast subscription of the 22 dashboard statistics, folded batch by batch
/// into the latest values, volumes, process rows, graphics rows and temperatures, with two usage histories of
/// at most 100 whole percentages. The subscription is read on a thread of its own; every batch is folded and
/// announced on the GUI thread. It starts with the first `start` and ends with the store. GUI thread only.
class DashboardDaemonStatsStore : public std::enable_shared_from_this<DashboardDaemonStatsStore> {
public:
    using Stream = platform::AsyncStream<StatsUpdateBatch>;
    /// Opens the subscription; may throw when it cannot be made.
    using Subscribe = std::function<Stream(const std::set<WidgetStatistic>&, StatisticUpdateFrequency)>;
    /// Runs a closure on the GUI thread.
    using Post = std::function<void(std::function<void()>)>;

    static constexpr std::size_t historyLimit = 100;

    /// `subscribe` none: the shared statistics client; `post` none: the main queue.
    static std::shared_ptr<DashboardDaemonStatsStore> make(Subscribe subscribe = {}, Post post = {});
    ~DashboardDaemonStatsStore();

    static const std::set<WidgetStatistic>& statistics();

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
    DashboardDaemonStatsStore(Subscribe subscribe, Post post);

    Subscribe subscribe_;
    Post post_;
    bool subscribed_ = false;
    std::jthread reader_;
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
