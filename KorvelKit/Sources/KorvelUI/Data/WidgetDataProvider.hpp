#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <typeindex>
#include <vector>

#include "KorvelFoundation/Collections/ObservableArray.hpp"
#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"
#include "KorvelFoundation/Stats/WidgetStatisticsSet.hpp"
#include "KorvelUI/Core/BaseWidget.hpp"
#include "KorvelUI/Data/ProcessUsageIconProvider.hpp"
#include "KorvelUI/Data/WidgetData.hpp"
#include "KorvelUI/Data/WidgetDataGroup.hpp"
#include "Platform/Core/Clock.hpp"

namespace korvel {

class HardwareCatalogWidgetMapper;

// The live data of one program's widgets: one data object per statistic and index, filled from the daemon's
// update batches by apply(), and the answers the views ask for (an ordered list, one group, a list of groups).
// Every answer is cached, so asking again gives the same observable object; when the data behind an answer
// changes, the new contents reach that object on a later turn of the main queue, never while a view is asking.
// Main thread only. Made with std::make_shared (deferred updates hold the provider weakly).
class WidgetDataProvider : public platform::ObservableObject,
                           public std::enable_shared_from_this<WidgetDataProvider> {
public:
    using IndexMap = std::map<std::int64_t, std::shared_ptr<WidgetData>>;
    using DataMap = std::map<WidgetStatistic, IndexMap>;
    // Runs work on a later turn of the main queue.
    using Scheduler = std::function<void(std::function<void()>)>;
    // The wanted statistics with their sorted indices: two sets of the same content give the same key.
    using StatisticsKey = std::map<WidgetStatistic, std::set<std::int64_t>>;

    // Item indices from the wire beyond this (or below 0) are refused: a mismatched or broken peer would
    // otherwise make the GUI thread build that many objects.
    static constexpr std::int64_t kMaximumIndex = 1024;

    // Without a scheduler, the main queue; without a clock, the system clock (timestamps of groups and lists).
    explicit WidgetDataProvider(Scheduler scheduler = {}, std::shared_ptr<platform::Clock> clock = nullptr);
    ~WidgetDataProvider() override = default;

    // -- The data map. Every write announces a change of the provider first.
    const DataMap& data() const { return data_; }
    void setData(WidgetStatistic statistic, std::int64_t index, std::shared_ptr<WidgetData> object);
    void setData(WidgetStatistic statistic, IndexMap objects);
    void removeData(WidgetStatistic statistic, std::int64_t index);

    // -- Queries. An empty index set of a statistic stands for all of its indices.
    std::optional<std::vector<std::shared_ptr<WidgetData>>> dataList(const WidgetStatisticsSet& statistics) const;
    template <class T>
    std::shared_ptr<TimestampedObservableArray<T>> cachedDataList(const WidgetStatisticsSet& statistics);
    std::shared_ptr<TimestampedObservableArray<WidgetDataGroup>> groupedDataCollection(
        const WidgetStatisticsSet& statistics);
    std::shared_ptr<WidgetDataGroup> singleGroup(const WidgetStatisticsSet& statistics);

    // Drops the statistics' data (one change each) and every cached answer that names them.
    void removeData(const std::set<WidgetStatistic>& statistics);
    // Drops every cached answer whose question names one of the statistics; holders keep what they have.
    void pruneCaches(const std::set<WidgetStatistic>& statistics);
    std::size_t dataCount(WidgetStatistic statistic) const;
    // Whether this computer is known to have none of the statistics: every one of them was asked for in at
    // least two of the batches applied (a sampler's first batch may come before its second reading) and none
    // brought any data for them. False while that is not known yet; dropping a statistic's data forgets it.
    bool isKnownAbsent(const WidgetStatisticsSet& statistics) const;

    // The title a widget shows: the custom title when it overrides, in a panel the model's or the kind's
    // title, in a status item the short title of its first data object.
    std::optional<std::string> widgetTitle(const BaseWidget& widget);
    std::shared_ptr<WidgetData> widgetData(const BaseWidget& widget);

    // -- Appending readings to value data (missing objects are skipped).
    void appendReading(const WidgetValueData::Reading& reading, WidgetStatistic statistic);
    void appendReadings(const std::map<std::int64_t, WidgetValueData::Reading>& readings, WidgetStatistic statistic);
    void appendReadings(const std::vector<WidgetValueData::Reading>& readings, WidgetStatistic statistic);
    template <class Item, class Body>
    void forEachValueData(const std::vector<Item>& items, WidgetStatistic statistic, Body body);
    template <class Item, class Body>
    void forEachValueData(const std::map<std::int64_t, Item>& items, WidgetStatistic statistic, Body body);

    // -- Batches.
    // Folds one update batch into the data: creates what it needs, appends one reading per value, keeps
    // objects (and their histories) from batch to batch, drops what a reporting service no longer lists.
    void apply(const StatsUpdateBatch& batch, const std::set<WidgetStatistic>& trackedStatistics,
               const HardwareCatalogSnapshot& hardwareCatalog, const ProcessIconCallback& processIcon = {});
    void ensureValueData(WidgetStatistic statistic, std::int64_t index);
    void createMissingValueData(WidgetStatistic statistic, std::int64_t count);
    void ensureNamedValueData(WidgetStatistic statistic, std::int64_t index, std::optional<std::string> title,
                              std::optional<std::string> identifier);
    void pruneData(WidgetStatistic statistic, const std::set<std::int64_t>& keep, bool condition);

    static StatisticsKey cacheKey(const WidgetStatisticsSet& statistics) { return statistics.entries; }

protected:
    const std::shared_ptr<platform::Clock>& clock() const { return clock_; }

private:
    using ListKey = std::pair<StatisticsKey, std::type_index>;

    template <class T>
    void publishItems(std::vector<std::shared_ptr<T>> items, const std::shared_ptr<TimestampedObservableArray<T>>& array);
    void publishData(WidgetDataGroup::Members members, const std::shared_ptr<WidgetDataGroup>& group);
    void schedule(std::function<void()> work);
    std::shared_ptr<WidgetValueData> valueData(WidgetStatistic statistic, std::int64_t index) const;

    void applyValues(const StatsUpdateBatch& batch);
    void applyProcessUsages(const StatsUpdateBatch& batch, const std::set<DaemonService>& services,
                            const std::set<WidgetStatistic>& tracked, const ProcessIconCallback& processIcon);
    void applyGPUUsages(const StatsUpdateBatch& batch, const std::set<DaemonService>& services,
                        const std::set<WidgetStatistic>& tracked, const HardwareCatalogWidgetMapper& mapper);
    void applyFans(const StatsUpdateBatch& batch, const std::set<DaemonService>& services,
                   const std::set<WidgetStatistic>& tracked, const HardwareCatalogWidgetMapper& mapper);
    void applyTemperatures(const StatsUpdateBatch& batch, const std::set<DaemonService>& services,
                           const std::set<WidgetStatistic>& tracked, const HardwareCatalogWidgetMapper& mapper);
    void applyStorageVolumes(const StatsUpdateBatch& batch, const std::set<DaemonService>& services,
                             const HardwareCatalogWidgetMapper& mapper);
    void applyNetworkServices(const StatsUpdateBatch& batch, const std::set<DaemonService>& services,
                              const std::set<WidgetStatistic>& tracked);
    void applyNetworkInterfaces(const StatsUpdateBatch& batch, const std::set<DaemonService>& services,
                                const std::set<WidgetStatistic>& tracked);

    Scheduler scheduler_;
    std::shared_ptr<platform::Clock> clock_;
    DataMap data_;
    std::map<ListKey, std::shared_ptr<platform::ObservableObject>> listDataCache_;
    std::map<StatisticsKey, std::shared_ptr<TimestampedObservableArray<WidgetDataGroup>>> groupedDataCollectionCache_;
    std::map<StatisticsKey, std::map<std::int64_t, std::shared_ptr<WidgetDataGroup>>> groupedDataItemCache_;
    std::map<StatisticsKey, std::shared_ptr<WidgetDataGroup>> singleGroupCache_;
    std::map<WidgetStatistic, int> batchesAsking_;  // batches applied that asked for each statistic (up to 2)
};

template <class T>
std::shared_ptr<TimestampedObservableArray<T>> WidgetDataProvider::cachedDataList(
    const WidgetStatisticsSet& statistics) {
    const ListKey key{cacheKey(statistics), std::type_index(typeid(T))};
    auto list = dataList(statistics);
    if (!list) {
        listDataCache_.erase(key);
        return nullptr;
    }
    std::vector<std::shared_ptr<T>> items;
    for (const auto& object : *list)
        if (auto typed = std::dynamic_pointer_cast<T>(object)) items.push_back(std::move(typed));
    if (auto found = listDataCache_.find(key); found != listDataCache_.end()) {
        // The key carries the element type, so the stored array is of this type.
        auto array = std::static_pointer_cast<TimestampedObservableArray<T>>(found->second);
        publishItems(std::move(items), array);
        return array;
    }
    auto array = TimestampedObservableArray<T>::make(std::move(items), clock_);
    listDataCache_[key] = array;
    return array;
}

template <class T>
void WidgetDataProvider::publishItems(std::vector<std::shared_ptr<T>> items,
                                      const std::shared_ptr<TimestampedObservableArray<T>>& array) {
    const auto same = [](const std::vector<std::shared_ptr<T>>& a, const std::vector<std::shared_ptr<T>>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) return false;
        return true;
    };
    if (same(array->items(), items)) return;
    std::weak_ptr<WidgetDataProvider> weakProvider = weak_from_this();
    std::weak_ptr<TimestampedObservableArray<T>> weakArray = array;
    schedule([weakProvider, weakArray, items = std::move(items), same]() mutable {
        auto provider = weakProvider.lock();
        auto target = weakArray.lock();
        if (!provider || !target) return;
        if (!same(target->items(), items)) target->setItems(std::move(items));
    });
}

template <class Item, class Body>
void WidgetDataProvider::forEachValueData(const std::vector<Item>& items, WidgetStatistic statistic, Body body) {
    for (std::size_t position = 0; position < items.size(); ++position)
        if (auto object = valueData(statistic, static_cast<std::int64_t>(position))) body(items[position], *object);
}

template <class Item, class Body>
void WidgetDataProvider::forEachValueData(const std::map<std::int64_t, Item>& items, WidgetStatistic statistic,
                                          Body body) {
    for (const auto& [index, item] : items)
        if (auto object = valueData(statistic, index)) body(item, *object);
}

}  // namespace korvel
