/*
 * Stores the live data objects by statistic and index, and builds from them the lists, groups and
 * titles that widgets show. Setters announce and then change the store; the getters read the store
 * afresh but return cached group and array objects, so holders keep the same object while its
 * contents change. New group members are handed over later through schedule. Removing whole
 * statistics also drops the cached results that name them.
 */
#include "KorvelUI/Data/WidgetDataProvider.hpp"

#include "KorvelUI/Data/NetworkInterfaceWidgetData.hpp"
#include "KorvelUI/Data/NetworkServiceWidgetData.hpp"
#include "KorvelUI/Data/StorageWidgetData.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace korvel {
namespace {

// An empty set asks for every index, not for none.
bool wanted(const std::set<std::int64_t>& indices, std::int64_t index) {
    return indices.empty() || indices.count(index) > 0;
}

// One shared statistic is enough, so a key naming two statistics matches when just one of them is
// in the set.
bool names(const WidgetDataProvider::StatisticsKey& key, const std::set<WidgetStatistic>& statistics) {
    for (const auto& [statistic, indices] : key)
        if (statistics.count(statistic)) return true;
    return false;
}

template <class Map, class KeyOf>
void eraseNaming(Map& cache, const std::set<WidgetStatistic>& statistics, KeyOf keyOf) {
    for (auto it = cache.begin(); it != cache.end();) {
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        if (names(keyOf(it->first), statistics)) it = cache.erase(it);
        else ++it;
    }
}

// Compares the pointers, not the identifiers, so a new object with the same id counts as a change.
// With equal sizes, finding each current member in next proves the maps equal.
bool sameMembers(const WidgetDataGroup::Members& current, const WidgetDataGroup::Members& next) {
    if (current.size() != next.size()) return false;
    for (const auto& [statistic, member] : current) {
        auto found = next.find(statistic);
        if (found == next.end() || found->second != member) return false;
    }
    return true;
}

}  // namespace

WidgetDataProvider::WidgetDataProvider(Scheduler scheduler, std::shared_ptr<platform::Clock> clock)
    : scheduler_(std::move(scheduler)), clock_(clock ? std::move(clock) : platform::Clock::system()) {}

void WidgetDataProvider::schedule(std::function<void()> work) {
    if (scheduler_) scheduler_(std::move(work));
    else platform::DispatchQueue::main().async(std::move(work));
}

void WidgetDataProvider::setData(WidgetStatistic statistic, std::int64_t index, std::shared_ptr<WidgetData> object) {
    objectWillChange().send();
    data_[statistic][index] = std::move(object);
}

// Replaces the statistic's whole index map, so an index missing from objects is gone afterwards.
void WidgetDataProvider::setData(WidgetStatistic statistic, IndexMap objects) {
    objectWillChange().send();
    data_[statistic] = std::move(objects);
}

void WidgetDataProvider::removeData(WidgetStatistic statistic, std::int64_t index) {
    auto found = data_.find(statistic);
    if (found == data_.end() || !found->second.count(index)) return;
    objectWillChange().send();
    // The index map may stay behind empty, which is why singleGroup tests for that before it takes
    // the first entry.
    found->second.erase(index);
}

std::shared_ptr<WidgetValueData> WidgetDataProvider::valueData(WidgetStatistic statistic, std::int64_t index) const {
    auto found = data_.find(statistic);
    if (found == data_.end()) return nullptr;
    auto entry = found->second.find(index);
    if (entry == found->second.end()) return nullptr;
    // Storage and other kinds of data fail the cast and give null, just like a missing index.
    return std::dynamic_pointer_cast<WidgetValueData>(entry->second);
}

// Objects come in the order of the statistics' entries, then by index. Null objects are skipped,
// and an empty result is returned as none.
std::optional<std::vector<std::shared_ptr<WidgetData>>> WidgetDataProvider::dataList(
    const WidgetStatisticsSet& statistics) const {
    std::vector<std::shared_ptr<WidgetData>> result;
    for (const auto& [statistic, indices] : statistics.entries) {
        auto found = data_.find(statistic);
        if (found == data_.end()) continue;
        for (const auto& [index, object] : found->second)  // the inner map is ordered by index
            if (object && wanted(indices, index)) result.push_back(object);
    }
    if (result.empty()) return std::nullopt;
    return result;
}

// Turns the store round, from statistic and index to index and statistic, and makes one group per
// index. If statistic A has objects at 0 and 1 and B has one at 0, group 0 holds A and B and group
// 1 holds A alone.
std::shared_ptr<TimestampedObservableArray<WidgetDataGroup>> WidgetDataProvider::groupedDataCollection(
    const WidgetStatisticsSet& statistics) {
    const StatisticsKey key = cacheKey(statistics);
    std::map<std::int64_t, WidgetDataGroup::Members> contents;
    for (const auto& [statistic, indices] : statistics.entries) {
        auto found = data_.find(statistic);
        if (found == data_.end()) continue;
        for (const auto& [index, object] : found->second) {
            if (!wanted(indices, index)) continue;
            if (auto value = std::dynamic_pointer_cast<WidgetValueData>(object)) contents[index][statistic] = value;
        }
    }
    // With nothing to show, both caches forget the key, so data arriving later gets a new array
    // and new groups.
    if (contents.empty()) {
        groupedDataCollectionCache_.erase(key);
        groupedDataItemCache_.erase(key);
        return nullptr;
    }

    // Groups whose index has no data any more are dropped first; the others are reused below, so
    // whoever holds one keeps a live object.
    auto& groups = groupedDataItemCache_[key];
    for (auto it = groups.begin(); it != groups.end();) {
        if (!contents.count(it->first)) it = groups.erase(it);
        else ++it;
    }
    std::vector<std::shared_ptr<WidgetDataGroup>> list;
    for (auto& [index, members] : contents) {
        if (auto found = groups.find(index); found != groups.end()) {
            // A reused group enters the list at once but may still hold its old members until the
            // scheduled work has run.
            publishData(std::move(members), found->second);
            list.push_back(found->second);
        } else {
            auto group = WidgetDataGroup::make(std::move(members), clock_);
            groups.emplace(index, group);
            list.push_back(std::move(group));
        }
    }

    if (auto found = groupedDataCollectionCache_.find(key); found != groupedDataCollectionCache_.end()) {
        publishItems(std::move(list), found->second);
        return found->second;
    }
    auto array = TimestampedObservableArray<WidgetDataGroup>::make(std::move(list), clock_);
    groupedDataCollectionCache_[key] = array;
    return array;
}

// Takes the object with the lowest index of each statistic: with objects at 2 and 5, the one at 2
// is used. A statistic whose first object is not value data is left out, even if a later one is.
std::shared_ptr<WidgetDataGroup> WidgetDataProvider::singleGroup(const WidgetStatisticsSet& statistics) {
    const StatisticsKey key = cacheKey(statistics);
    WidgetDataGroup::Members members;
    for (const auto& [statistic, indices] : statistics.entries) {
        auto found = data_.find(statistic);
        if (found == data_.end() || found->second.empty()) continue;
        // One object per statistic in this family; the wanted indices are not consulted.
        if (auto value = std::dynamic_pointer_cast<WidgetValueData>(found->second.begin()->second))
            members[statistic] = value;
    }
    if (members.empty()) {
        singleGroupCache_.erase(key);
        return nullptr;
    }
    if (auto found = singleGroupCache_.find(key); found != singleGroupCache_.end()) {
        publishData(std::move(members), found->second);
        return found->second;
    }
    auto group = WidgetDataGroup::make(std::move(members), clock_);
    singleGroupCache_[key] = group;
    return group;
}

// Gives a cached group new members in scheduled work, so the getter that calls this changes
// nothing in the group itself. Weak pointers let the work lapse when the provider or the group has
// gone.
void WidgetDataProvider::publishData(WidgetDataGroup::Members members, const std::shared_ptr<WidgetDataGroup>& group) {
    if (sameMembers(group->data(), members)) return;
    std::weak_ptr<WidgetDataProvider> weakProvider = weak_from_this();
    std::weak_ptr<WidgetDataGroup> weakGroup = group;
    schedule([weakProvider, weakGroup, members = std::move(members)]() mutable {
        auto provider = weakProvider.lock();
        auto target = weakGroup.lock();
        // The members are compared again because several asks may queue the same change before the
        // first one runs; the later ones then stop here.
        if (!provider || !target || sameMembers(target->data(), members)) return;
        target->setChangeTimestamp(target->clock().referenceSeconds());
        target->setData(std::move(members));
        // The subscriptions must be renewed after setData, since observeData walks the stored
        // members. The announcement comes last, so listeners already find the new members, unlike
        // with the setters that announce first.
        target->observeData();
        target->objectWillChange().send();
    });
}

// Announces once per statistic given, whether or not it had data. Its count in batchesAsking_ goes
// too, so isKnownAbsent answers false for it until the count is back at 2.
void WidgetDataProvider::removeData(const std::set<WidgetStatistic>& statistics) {
    if (statistics.empty()) return;
    for (const auto statistic : statistics) {
        objectWillChange().send();
        data_.erase(statistic);
        batchesAsking_.erase(statistic);
    }
    pruneCaches(statistics);
}

// True needs a count of at least 2 for every statistic and no object at the wanted indices. Counts
// of 2 and 1 give false, as does an empty set of statistics.
bool WidgetDataProvider::isKnownAbsent(const WidgetStatisticsSet& statistics) const {
    if (statistics.entries.empty()) return false;
    for (const auto& [statistic, indices] : statistics.entries) {
        const auto asked = batchesAsking_.find(statistic);
        if (asked == batchesAsking_.end() || asked->second < 2) return false;
    }
    return !dataList(statistics);
}

// Cached groups and arrays hold shared pointers to the data, so entries left here would keep
// removed objects alive and on offer.
void WidgetDataProvider::pruneCaches(const std::set<WidgetStatistic>& statistics) {
    // The list cache's key is a pair with the statistics first, so its accessor differs from that
    // of the other three caches.
    eraseNaming(listDataCache_, statistics, [](const ListKey& key) -> const StatisticsKey& { return key.first; });
    const auto same = [](const StatisticsKey& key) -> const StatisticsKey& { return key; };
    eraseNaming(groupedDataCollectionCache_, statistics, same);
    eraseNaming(groupedDataItemCache_, statistics, same);
    eraseNaming(singleGroupCache_, statistics, same);
}

std::size_t WidgetDataProvider::dataCount(WidgetStatistic statistic) const {
    auto found = data_.find(statistic);
    return found == data_.end() ? 0 : found->second.size();
}

// A custom override wins even when its title is none. A panel uses the widget's title, then the
// kind's. Elsewhere the data object's short title is used, and may be none; the kind's title steps
// in only when there is no object.
std::optional<std::string> WidgetDataProvider::widgetTitle(const BaseWidget& widget) {
    const auto& settings = widget.titleSettings();
    if (settings.customOverride) return settings.customTitle;
    if (widget.context() == WidgetContext::panel) {
        if (auto title = widget.title()) return title;
        return std::string(WidgetKindInfo::title(widget.kind()));
    }
    if (auto object = widgetData(widget)) return object->shortTitle();
    return std::string(WidgetKindInfo::title(widget.kind()));
}

// Picks one representative object for the widget, through the same cached getters that serve its
// contents, so asking for a title can create and cache groups.
std::shared_ptr<WidgetData> WidgetDataProvider::widgetData(const BaseWidget& widget) {
    const auto statistics = widget.statistics();
    const auto first = [](const auto& array) -> std::shared_ptr<WidgetData> {
        if (!array || array->items().empty()) return nullptr;
        return array->items().front();
    };
    switch (WidgetKindInfo::viewKind(widget.kind())) {
    case WidgetViewKind::list: return first(cachedDataList<WidgetValueData>(statistics));
    case WidgetViewKind::storage: return first(cachedDataList<StorageWidgetData>(statistics));
    case WidgetViewKind::networkService: return first(cachedDataList<NetworkServiceWidgetData>(statistics));
    case WidgetViewKind::networkInterface: return first(cachedDataList<NetworkInterfaceWidgetData>(statistics));
    case WidgetViewKind::groupedList: {
        auto groups = groupedDataCollection(statistics);
        if (!groups || groups->items().empty() || groups->items().front()->data().empty()) return nullptr;
        // Takes the first group of the array and in it the member whose statistic sorts first.
        return groups->items().front()->data().begin()->second;
    }
    case WidgetViewKind::grouped: {
        auto group = singleGroup(statistics);
        if (!group || group->data().empty()) return nullptr;
        return group->data().begin()->second;
    }
    case WidgetViewKind::plain: break;
    }
    return nullptr;
}

// Reaches index 0 alone, and drops the reading when there is no value data there. The data object
// announces the change; the provider does not.
void WidgetDataProvider::appendReading(const WidgetValueData::Reading& reading, WidgetStatistic statistic) {
    if (auto object = valueData(statistic, 0)) object->append(reading);
}

void WidgetDataProvider::appendReadings(const std::map<std::int64_t, WidgetValueData::Reading>& readings,
                                        WidgetStatistic statistic) {
    forEachValueData(readings, statistic,
                     [](const WidgetValueData::Reading& reading, WidgetValueData& object) { object.append(reading); });
}

void WidgetDataProvider::appendReadings(const std::vector<WidgetValueData::Reading>& readings,
                                        WidgetStatistic statistic) {
    forEachValueData(readings, statistic,
                     [](const WidgetValueData::Reading& reading, WidgetValueData& object) { object.append(reading); });
}

}  // namespace korvel
