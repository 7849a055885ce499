// How one update batch from the daemon becomes live widget data.
#include <algorithm>
#include <unordered_map>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelUI/Data/HardwareCatalogWidgetMapper.hpp"
#include "KorvelUI/Data/NetworkInterfaceWidgetData.hpp"
#include "KorvelUI/Data/NetworkServiceWidgetData.hpp"
#include "KorvelUI/Data/StorageWidgetData.hpp"
#include "KorvelUI/Data/WidgetDataProvider.hpp"
#include "KorvelUI/Presentation/StatisticPresentation.hpp"

namespace korvel {
namespace {

using Reading = WidgetValueData::Reading;

// Narrows an optional and keeps "no reading" apart from zero: an empty value stays empty instead
// of becoming 0.
std::optional<float> single(const std::optional<double>& value) {
    if (!value) return std::nullopt;
    return static_cast<float>(*value);
}

// The fraction in single precision; the value as given, else that fraction widened back.
Reading valueOrFraction(const std::optional<double>& value, const std::optional<double>& fraction, double timestamp,
                        std::optional<std::string> stringValue = std::nullopt) {
    // Narrowing comes first so that a value taken from the fraction is the same rounded number.
    // With no value and a fraction of 0.1, the fraction is 0.1f and the value about 0.1000000015;
    // with neither, both stay empty and the reading holds just its timestamp and text.
    const auto narrow = single(fraction);
    std::optional<double> shown = value;
    if (!shown && narrow) shown = static_cast<double>(*narrow);
    return Reading{shown, narrow, timestamp, std::move(stringValue)};
}

std::optional<std::string> widgetShortCode(WidgetStatistic statistic) {
    if (auto code = StatisticPresentation::shortTitle(statistic)) return std::string(*code);
    return std::nullopt;
}

// Both ends are allowed: 0 and 1024 pass, -1 and 1025 are refused.
bool validIndex(std::int64_t index) { return index >= 0 && index <= WidgetDataProvider::kMaximumIndex; }

// Counts what a batch carried at impossible indices; logged once per batch, not once per snapshot.
struct RefusedIndices {
    std::size_t count = 0;
    // Runs when apply() returns, so the warning covers the refusals of all its steps; with nothing
    // refused it stays silent.
    ~RefusedIndices() {
        if (count)
            brenlow::AppLogger::warning("Ignored " + std::to_string(count) +
                                        " statistics with an index outside 0..1024 in an update batch.");
    }
    // Returns true when the caller must skip the item. Each true answer adds one to the count, so
    // ask once per snapshot, and use validIndex() where an index is merely tested.
    bool refuse(std::int64_t index) {
        if (validIndex(index)) return false;
        ++count;
        return true;
    }
};

// Points to the counter of the apply() running on this thread, which spares every step an extra
// parameter. It is null outside apply(), and must be reset before the counter it points to goes
// out of scope.
thread_local RefusedIndices* refused = nullptr;

// ensureValueData() and ensureNamedValueData() are public and can run without a batch; the index
// is then checked just the same, but not counted.
bool refuse(std::int64_t index) { return refused ? refused->refuse(index) : !validIndex(index); }

// There is no default case, so a compiler can warn when a new kind is not handled. A number from
// the wire that matches no enumerator leaves the switch and becomes other.
WidgetNetworkInterfaceKind interfaceKind(StatsNetworkInterfaceKind kind) {
    switch (kind) {
    case StatsNetworkInterfaceKind::wifi: return WidgetNetworkInterfaceKind::wifi;
    case StatsNetworkInterfaceKind::ethernet: return WidgetNetworkInterfaceKind::ethernet;
    case StatsNetworkInterfaceKind::bluetooth: return WidgetNetworkInterfaceKind::bluetooth;
    case StatsNetworkInterfaceKind::other: break;
    }
    return WidgetNetworkInterfaceKind::other;
}

}  // namespace

// Runs one step per kind of snapshot. Apart from applyValues(), each step first drops slots that
// the batch no longer lists, then fills the ones it does. The bookkeeping on absent statistics
// comes last, because it looks at the data those steps have left behind.
void WidgetDataProvider::apply(const StatsUpdateBatch& batch, const std::set<WidgetStatistic>& trackedStatistics,
                               const HardwareCatalogSnapshot& hardwareCatalog,
                               const ProcessIconCallback& processIcon) {
    RefusedIndices counter;
    refused = &counter;
    // The steps need this set to read an empty list: if the service reported, empty means there is
    // nothing left and the data goes; if it did not, the list says nothing and the data stays.
    const std::set<DaemonService> services(batch.services.begin(), batch.services.end());
    const HardwareCatalogWidgetMapper mapper(hardwareCatalog);
    applyValues(batch);
    applyProcessUsages(batch, services, trackedStatistics, processIcon);
    applyGPUUsages(batch, services, trackedStatistics, mapper);
    applyFans(batch, services, trackedStatistics, mapper);
    applyTemperatures(batch, services, trackedStatistics, mapper);
    applyStorageVolumes(batch, services, mapper);
    applyNetworkServices(batch, services, trackedStatistics);
    applyNetworkInterfaces(batch, services, trackedStatistics);
    bool learnt = false;  // a statistic now known to be absent: the views say so from now on
    for (const auto statistic : trackedStatistics) {
        // Only a batch of the service that gives the statistic asked for it: another's says nothing of it.
        if (!services.count(requiredService(statistic))) continue;
        int& asked = batchesAsking_[statistic];
        // Counts this batch as the second one. With no data, the first batch takes the count from
        // 0 to 1 silently, the second finds 1 and announces the absence, and later ones find 2 and
        // stay quiet, so the views are not told again with every batch.
        if (asked == 1 && dataCount(statistic) == 0) learnt = true;
        // Capped at 2, since nothing here needs to tell a third batch from a second.
        asked = std::min(asked + 1, 2);
    }
    // One announcement covers all statistics learnt in this batch. It is needed because an absent
    // statistic wrote no data, so no write has told the views to look again.
    if (learnt) objectWillChange().send();
    refused = nullptr;
}

// Fills the gap below the index too: asking for index 3 of an empty statistic creates 0, 1, 2 and
// 3. An existing slot is left untouched, with its readings.
void WidgetDataProvider::ensureValueData(WidgetStatistic statistic, std::int64_t index) {
    if (refuse(index)) return;
    auto found = data_.find(statistic);
    if (found != data_.end() && found->second.count(index)) return;
    createMissingValueData(statistic, index + 1);
}

void WidgetDataProvider::createMissingValueData(WidgetStatistic statistic, std::int64_t count) {
    // Limits direct callers as well: at most 1025 objects, for indices 0 to 1024. A count of zero
    // or less creates nothing.
    count = std::min(count, kMaximumIndex + 1);
    for (std::int64_t index = 0; index < count; ++index) {
        // Looked up again on each pass, because setData() in the pass before may have created the
        // statistic's map, and an end iterator kept from then would not show it.
        auto found = data_.find(statistic);
        if (found != data_.end() && found->second.count(index)) continue;
        auto title = StatisticPresentation::indexedTitle(statistic, index);
        setData(statistic, index,
                std::make_shared<WidgetValueData>(
                    statistic, title ? std::move(title) : std::string(StatisticPresentation::title(statistic))));
    }
}

// Creates this one slot and leaves lower ones alone, unlike ensureValueData(), since named items
// may have gaps in their indices. Title and identifier are used just for a new object; callers
// that want them current on an existing one set them afterwards.
void WidgetDataProvider::ensureNamedValueData(WidgetStatistic statistic, std::int64_t index,
                                              std::optional<std::string> title, std::optional<std::string> identifier) {
    if (refuse(index)) return;
    auto found = data_.find(statistic);
    if (found != data_.end() && found->second.count(index)) return;
    // The title falls back in steps: the caller's, then the one made for this index, then the
    // statistic's general title.
    if (!title) title = StatisticPresentation::indexedTitle(statistic, index);
    if (!title) title = std::string(StatisticPresentation::title(statistic));
    setData(statistic, index,
            std::make_shared<WidgetValueData>(statistic, std::move(title), std::vector<Reading>{}, std::nullopt,
                                              std::move(identifier)));
}

// Keeps the slots in keep and drops the statistic's others, along with the cached answers that
// name it. An empty keep drops the whole statistic. Callers put into condition whether the batch
// can speak for this statistic at all; when false, nothing is touched.
void WidgetDataProvider::pruneData(WidgetStatistic statistic, const std::set<std::int64_t>& keep, bool condition) {
    if (!condition) return;
    auto found = data_.find(statistic);
    if (keep.empty()) {
        if (found == data_.end()) return;
        // Sent before the erase, as with every write to the map. Erasing directly gives one change
        // for the whole statistic instead of one per index.
        objectWillChange().send();
        data_.erase(found);
        pruneCaches({statistic});
        return;
    }
    if (found == data_.end()) return;
    // Collected first and removed afterwards, because removeData() changes the map this loop walks
    // through.
    std::vector<std::int64_t> gone;
    for (const auto& [index, object] : found->second)
        if (!keep.count(index)) gone.push_back(index);
    for (const auto index : gone) removeData(statistic, index);
    // The caches are left alone when no slot went, so views keep their observable objects through
    // batches that list the same items.
    if (!gone.empty()) pruneCaches({statistic});
}

// Plain values have no pruning step: a value missing from a batch keeps its object and its
// readings. Neither the services nor the tracked statistics are consulted here.
void WidgetDataProvider::applyValues(const StatsUpdateBatch& batch) {
    for (const auto& snapshot : batch.values) {
        if (refuse(snapshot.index)) continue;
        // Must come before the append, which skips an index that has no object.
        ensureValueData(snapshot.statistic, snapshot.index);
        appendReadings({{snapshot.index, valueOrFraction(snapshot.value, snapshot.fraction,
                                                         snapshot.updatedAt.unixTime(), snapshot.stringValue)}},
                       snapshot.statistic);
    }
}

// Matches processes by identifier, not by slot, so an object follows its process from rank to
// rank. Slots are pruned first, then each statistic's index map is built anew and swapped in
// whole.
void WidgetDataProvider::applyProcessUsages(const StatsUpdateBatch& batch, const std::set<DaemonService>& services,
                                            const std::set<WidgetStatistic>& tracked,
                                            const ProcessIconCallback& processIcon) {
    for (const auto statistic : tracked) {
        if (!StatisticPresentation::isProcessStatistic(statistic) || !services.count(requiredService(statistic)))
            continue;
        // Checked with validIndex(), because the grouping loop below counts the refused ones.
        // Slots dropped here are gone before the matching by identifier, so their objects are not
        // reused.
        std::set<std::int64_t> indices;
        for (const auto& snapshot : batch.processUsages)
            if (snapshot.statistic == statistic && validIndex(snapshot.index)) indices.insert(snapshot.index);
        pruneData(statistic, indices, true);
    }

    // Holds pointers into the batch, which the caller keeps alive for the length of this call.
    // Snapshots are grouped by their own statistic, tracked or not.
    std::map<WidgetStatistic, std::vector<const StatsProcessUsageSnapshot*>> groups;
    for (const auto& snapshot : batch.processUsages) {
        if (refuse(snapshot.index)) continue;
        groups[snapshot.statistic].push_back(&snapshot);
    }
    for (const auto& [statistic, snapshots] : groups) {
        // The statistic's present objects by identifier. If two share one, emplace keeps that of
        // the lower index, as the map is walked in index order.
        std::unordered_map<std::string, std::shared_ptr<WidgetValueData>> byIdentifier;
        if (auto found = data_.find(statistic); found != data_.end())
            for (const auto& [index, object] : found->second)
                if (auto value = std::dynamic_pointer_cast<WidgetValueData>(object)) byIdentifier.emplace(value->id(), value);

        IndexMap next;
        for (const auto* snapshot : snapshots) {
            auto icon = ProcessUsageIconProvider::icon(*snapshot, processIcon);
            std::shared_ptr<WidgetValueData> object;
            if (auto found = byIdentifier.find(snapshot->identifier); found != byIdentifier.end()) {
                // Moving the pointer out and erasing the entry means a second snapshot with the
                // same identifier finds nothing and gets an object of its own; otherwise two rows
                // would share one object and show the same reading.
                object = std::move(found->second);
                byIdentifier.erase(found);  // one object per slot, also when a batch repeats an identifier
            } else {
                object = std::make_shared<WidgetValueData>(statistic, snapshot->name, std::vector<Reading>{}, icon,
                                                           snapshot->identifier);
                object->setShortTitle(widgetShortCode(statistic));
            }
            // Process rows keep the latest reading alone, unlike the other value data, whose
            // readings add up from batch to batch.
            object->clearReadings();
            object->append(valueOrFraction(snapshot->value, snapshot->fraction, snapshot->updatedAt.unixTime()));
            // Set on reused objects too, since name and icon may differ from the batch before.
            object->setTitle(snapshot->name);
            object->setIcon(icon);
            // If a batch gives two snapshots the same index, the later one takes the slot.
            next[snapshot->index] = std::move(object);
        }
        // A process that changed rank brings its object to another slot. A list handed out earlier would
        // take the new order only on a later turn, while its objects already carry the new readings, so a view
        // built in between would list the old ranks with the new values (a 0 % row above a busy one). The
        // answers of a statistic whose slots changed are dropped, and the next query builds them in rank order.
        const auto found = data_.find(statistic);
        // Must be worked out before setData() replaces the map. The comparison is by index and
        // object identity, not by readings: A and B at 0 and 1 with new values count as unchanged,
        // while B and A at 0 and 1 count as moved.
        const bool moved = found == data_.end() || found->second != next;
        setData(statistic, std::move(next));
        if (moved) pruneCaches({statistic});
    }
}

// Spreads one snapshot per GPU over up to six statistics, which share the GPU's index.
void WidgetDataProvider::applyGPUUsages(const StatsUpdateBatch& batch, const std::set<DaemonService>& services,
                                        const std::set<WidgetStatistic>& tracked,
                                        const HardwareCatalogWidgetMapper& mapper) {
    // One set serves all GPU statistics. A GPU that is listed but lacks, say, its temperature this
    // time keeps its temperature object and simply gets no new reading.
    std::set<std::int64_t> indices;
    for (const auto& snapshot : batch.gpuUsages)
        if (validIndex(snapshot.index)) indices.insert(snapshot.index);
    for (const auto statistic : tracked)
        if (StatisticPresentation::isGPUStatistic(statistic))
            pruneData(statistic, indices, services.count(DaemonService::gpuUsage) > 0);

    for (const auto& snapshot : batch.gpuUsages) {
        if (refuse(snapshot.index)) continue;
        const double timestamp = snapshot.updatedAt.unixTime();
        // Rounds through single precision so that the value equals the fraction stored beside it
        // exactly.
        const auto widened = [](const std::optional<double>& fraction) -> std::optional<double> {
            if (!fraction) return std::nullopt;
            return static_cast<double>(static_cast<float>(*fraction));
        };
        struct Row {
            WidgetStatistic statistic;
            bool present;
            std::optional<double> value;
            std::optional<float> fraction;
        };
        // One row per statistic. Temperature counts 100 degrees as full, so 65 gives 0.65. Memory
        // shows bytes when known and the fraction otherwise, so 8e9 bytes at 0.5 gives value 8e9
        // and fraction 0.5. Power has no fraction, as the snapshot brings no limit to measure it
        // against.
        const Row rows[] = {
            {WidgetStatistic::gpuUsage, snapshot.usageFraction.has_value(), widened(snapshot.usageFraction),
             single(snapshot.usageFraction)},
            {WidgetStatistic::gpuTemperature, snapshot.temperatureCelsius.has_value(), snapshot.temperatureCelsius,
             snapshot.temperatureCelsius ? single(*snapshot.temperatureCelsius / 100.0) : std::nullopt},
            {WidgetStatistic::gpuMemoryUsage,
             snapshot.memoryUsedBytes.has_value() || snapshot.memoryUsedFraction.has_value(),
             snapshot.memoryUsedBytes ? snapshot.memoryUsedBytes : widened(snapshot.memoryUsedFraction),
             single(snapshot.memoryUsedFraction)},
            {WidgetStatistic::gpuCoreClock, snapshot.coreClockUsedFraction.has_value(), snapshot.coreClockUsedFraction,
             single(snapshot.coreClockUsedFraction)},
            {WidgetStatistic::gpuMemoryClock, snapshot.memoryClockUsedFraction.has_value(),
             snapshot.memoryClockUsedFraction, single(snapshot.memoryClockUsedFraction)},
            {WidgetStatistic::gpuPowerUsage, snapshot.powerWatts.has_value(), snapshot.powerWatts, std::nullopt},
        };
        for (const auto& row : rows) {
            // Skipped before anything is created, so a sensor the GPU does not report leaves no
            // empty object behind.
            if (!row.present || !tracked.count(row.statistic)) continue;
            auto title = mapper.gpuTitle(snapshot);
            auto identifier = mapper.gpuIdentifier(snapshot, row.statistic);
            ensureNamedValueData(row.statistic, snapshot.index, title, identifier);
            if (auto object = valueData(row.statistic, snapshot.index)) {
                // Repeated for objects that already existed, because title and identifier come
                // from the hardware catalog handed to this call, which may differ from the last
                // one.
                object->setTitle(std::move(title));
                object->setID(std::move(identifier));
                object->append(Reading{row.value, row.fraction, timestamp, std::nullopt});
            }
        }
    }
}

// Being tracked matters for pruning alone: fans in the batch are stored either way. The slot is
// matched by index, and its identifier is then brought up to date.
void WidgetDataProvider::applyFans(const StatsUpdateBatch& batch, const std::set<DaemonService>& services,
                                   const std::set<WidgetStatistic>& tracked, const HardwareCatalogWidgetMapper& mapper) {
    std::set<std::int64_t> indices;
    for (const auto& snapshot : batch.fans)
        if (validIndex(snapshot.index)) indices.insert(snapshot.index);
    pruneData(WidgetStatistic::fanSpeed, indices,
              services.count(DaemonService::sensors) > 0 && tracked.count(WidgetStatistic::fanSpeed) > 0);

    for (const auto& snapshot : batch.fans) {
        if (refuse(snapshot.index)) continue;
        auto title = mapper.fanTitle(snapshot);
        auto identifier = mapper.fanIdentifier(snapshot);
        ensureNamedValueData(WidgetStatistic::fanSpeed, snapshot.index, title, identifier);
        auto object = valueData(WidgetStatistic::fanSpeed, snapshot.index);
        if (!object) continue;
        object->setTitle(std::move(title));
        object->setID(std::move(identifier));
        const auto fraction = single(mapper.fanFraction(snapshot));
        std::optional<double> value = snapshot.currentRPM;
        // Without a measured speed the value is the fraction, so a reader of the value cannot
        // assume it is in revolutions per minute.
        if (!value && fraction) value = static_cast<double>(*fraction);
        object->append(Reading{value, fraction, snapshot.updatedAt.unixTime(), std::nullopt});
    }
}

// Each snapshot names its own statistic, so the indices to keep are gathered per statistic: index
// 0 of one says nothing about index 0 of another.
void WidgetDataProvider::applyTemperatures(const StatsUpdateBatch& batch, const std::set<DaemonService>& services,
                                           const std::set<WidgetStatistic>& tracked,
                                           const HardwareCatalogWidgetMapper& mapper) {
    const bool reported = services.count(DaemonService::sensors) > 0;
    for (const auto statistic : tracked) {
        if (!StatisticPresentation::isTemperatureStatistic(statistic)) continue;
        std::set<std::int64_t> indices;
        for (const auto& snapshot : batch.temperatures)
            if (snapshot.statistic == statistic && validIndex(snapshot.index)) indices.insert(snapshot.index);
        pruneData(statistic, indices, reported);
    }
    for (const auto& snapshot : batch.temperatures) {
        if (refuse(snapshot.index)) continue;
        auto title = mapper.temperatureTitle(snapshot);
        auto identifier = mapper.temperatureIdentifier(snapshot);
        ensureNamedValueData(snapshot.statistic, snapshot.index, title, identifier);
        auto object = valueData(snapshot.statistic, snapshot.index);
        if (!object) continue;
        object->setTitle(std::move(title));
        object->setID(std::move(identifier));
        // The fraction takes 100 degrees as full and is not clamped here: 72 gives 0.72, and 105
        // gives 1.05.
        object->append(Reading{snapshot.celsius, static_cast<float>(snapshot.celsius / 100.0),
                               snapshot.updatedAt.unixTime(), std::nullopt});
    }
}

// Works on the mapper's groups rather than on single volumes, so slot numbers, titles and readings
// are those of a group. The tracked statistics play no part.
void WidgetDataProvider::applyStorageVolumes(const StatsUpdateBatch& batch, const std::set<DaemonService>& services,
                                             const HardwareCatalogWidgetMapper& mapper) {
    constexpr auto statistic = WidgetStatistic::storageUsage;
    if (batch.storageVolumes.empty()) {
        // An empty list counts as "no volumes" only if the storage service reported. The check for
        // existing data avoids announcing a change when there is nothing to drop.
        if (services.count(DaemonService::storageUsage) && data_.count(statistic)) {
            objectWillChange().send();
            data_.erase(statistic);
            pruneCaches({statistic});
        }
        return;
    }
    const auto groups = mapper.storageGroups(batch.storageVolumes);
    std::set<std::int64_t> indices;
    for (const auto& group : groups) indices.insert(group.index);
    // A list with volumes in it is taken as complete, so groups missing from it are dropped
    // without asking which services reported.
    std::vector<std::int64_t> gone;
    if (auto found = data_.find(statistic); found != data_.end())
        for (const auto& [index, object] : found->second)
            if (!indices.count(index)) gone.push_back(index);
    for (const auto index : gone) removeData(statistic, index);
    if (!gone.empty()) pruneCaches({statistic});

    for (const auto& group : groups) {
        std::shared_ptr<StorageWidgetData> object;
        if (auto found = data_.find(statistic); found != data_.end())
            if (auto entry = found->second.find(group.index); entry != found->second.end())
                if (auto storage = std::dynamic_pointer_cast<StorageWidgetData>(entry->second);
                    storage && storage->id() == group.identifier)
                    object = storage;
        // No object means the slot is empty, holds another type or belongs to another identifier.
        // A fresh one then replaces it, so readings of one drive do not run on into those of the
        // next.
        if (!object) {
            object = std::make_shared<StorageWidgetData>(statistic, group.title, std::vector<StorageWidgetData::Reading>{},
                                                         group.icon, group.identifier, group.driveKind, group.children);
            setData(statistic, group.index, object);
        }
        // Brings a kept object's description up to date; for one just created it repeats the same
        // values.
        object->update(group.title, group.icon, group.driveKind, group.children);
        object->append(group.reading);
    }
}

void WidgetDataProvider::applyNetworkServices(const StatsUpdateBatch& batch, const std::set<DaemonService>& services,
                                              const std::set<WidgetStatistic>& tracked) {
    constexpr auto statistic = WidgetStatistic::networkService;
    std::set<std::int64_t> indices;
    for (const auto& snapshot : batch.networkServices)
        if (validIndex(snapshot.index)) indices.insert(snapshot.index);
    // An empty list drops all services, but just when the network service reported and the
    // statistic is tracked; a batch from another service leaves them in place.
    pruneData(statistic, indices, services.count(DaemonService::networkService) > 0 && tracked.count(statistic) > 0);

    for (const auto& snapshot : batch.networkServices) {
        if (refuse(snapshot.index)) continue;
        std::shared_ptr<NetworkServiceWidgetData> object;
        if (auto found = data_.find(statistic); found != data_.end())
            if (auto entry = found->second.find(snapshot.index); entry != found->second.end())
                if (auto service = std::dynamic_pointer_cast<NetworkServiceWidgetData>(entry->second);
                    service && service->id() == snapshot.identifier)
                    object = service;
        // The same index with another identifier is another service and starts with empty
        // readings. Name and interface kind are set here alone, so a kept object goes on showing
        // those of its first snapshot.
        if (!object) {
            object = std::make_shared<NetworkServiceWidgetData>(
                snapshot.name, std::vector<NetworkServiceWidgetData::Reading>{}, std::nullopt, snapshot.identifier,
                interfaceKind(snapshot.interfaceKind));
            setData(statistic, snapshot.index, object);
        }
        // The values are matched by position, so their order must follow that of the reading type.
        object->append({snapshot.ssid, snapshot.mode, snapshot.linkQuality, snapshot.publicIP, snapshot.localIP,
                        snapshot.subnetMask, snapshot.router, snapshot.updatedAt.unixTime()});
    }
}

void WidgetDataProvider::applyNetworkInterfaces(const StatsUpdateBatch& batch, const std::set<DaemonService>& services,
                                                const std::set<WidgetStatistic>& tracked) {
    constexpr auto statistic = WidgetStatistic::networkInterface;
    std::set<std::int64_t> indices;
    for (const auto& snapshot : batch.networkInterfaces)
        if (validIndex(snapshot.index)) indices.insert(snapshot.index);
    // Interfaces arrive from the same daemon service as network services, hence the same service
    // in this test.
    pruneData(statistic, indices, services.count(DaemonService::networkService) > 0 && tracked.count(statistic) > 0);

    for (const auto& snapshot : batch.networkInterfaces) {
        if (refuse(snapshot.index)) continue;
        std::shared_ptr<NetworkInterfaceWidgetData> object;
        if (auto found = data_.find(statistic); found != data_.end())
            if (auto entry = found->second.find(snapshot.index); entry != found->second.end())
                if (auto link = std::dynamic_pointer_cast<NetworkInterfaceWidgetData>(entry->second);
                    link && link->id() == snapshot.identifier)
                    object = link;
        // As with network services, an object is kept only while index and identifier both match.
        // Name, kind and hardware address are fixed when it is created; later batches add readings
        // and nothing else.
        if (!object) {
            object = std::make_shared<NetworkInterfaceWidgetData>(
                snapshot.name, std::vector<NetworkInterfaceWidgetData::Reading>{}, std::nullopt, snapshot.identifier,
                interfaceKind(snapshot.interfaceKind), snapshot.macAddress);
            setData(statistic, snapshot.index, object);
        }
        object->append({snapshot.transmitRate, snapshot.channel, snapshot.bssid, snapshot.rssi, snapshot.noise,
                        snapshot.signalNoiseRatio, snapshot.linkQuality, snapshot.updatedAt.unixTime()});
    }
}

}  // namespace korvel
