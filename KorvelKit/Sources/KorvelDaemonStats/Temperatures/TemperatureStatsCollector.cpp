/*
 * Turns samples from the thermal source and values read from controller keys into temperature
 * snapshots. A call to readings() keeps the requested temperature statistics, averages the thermal
 * samples by group, fills in from the controller the categories still without a reading, and hands
 * the combined list to temperatureSnapshots(). Two pieces of state outlive a call: the discovered
 * controller channels and the index given to each sensor. Both are changed without a lock here, so
 * calls on one collector must not overlap.
 */
#include "KorvelDaemonStats/Temperatures/TemperatureStatsCollector.hpp"

#include <numeric>
#include <set>

#include "KorvelDaemonStats/Temperatures/HwmonThermalSource.hpp"
#include "Platform/Hardware/SMC/SystemSMCTransport.hpp"

namespace korvel {

TemperatureStatsCollector::TemperatureStatsCollector(std::unique_ptr<platform::SMCTransport> transport,
                                                     std::unique_ptr<ThermalSensorSource> thermalSource,
                                                     std::shared_ptr<const TemperatureKeyTables> tables,
                                                     std::shared_ptr<platform::Clock> clock)
    : smc_(std::move(transport)),
      thermalSource_(std::move(thermalSource)),
      tables_(std::move(tables)),
      clock_(std::move(clock)) {}

// The key tables, the transport and the thermal source all take the same root. Only "/" uses the
// shared tables; another root gets its own, built from the host found there.
std::unique_ptr<TemperatureStatsCollector> TemperatureStatsCollector::makeSystem(
    std::shared_ptr<platform::Clock> clock, const std::filesystem::path& root) {
    const auto tables = root == "/" ? TemperatureKeyTables::system()
                                    : std::make_shared<const TemperatureKeyTables>(TemperatureHost::read(root));
    return std::make_unique<TemperatureStatsCollector>(platform::makeSystemSMCTransport(root),
                                                       std::make_unique<HwmonThermalSource>(root), tables,
                                                       std::move(clock));
}

const StatisticSet& TemperatureStatsCollector::temperatureStatistics() {
    static const StatisticSet statistics = [] {
        StatisticSet all;
        // Walks the enumerators by number, so the single-sensor and group statistics must stay
        // contiguous between these two ends. An enumerator added inside the range becomes a
        // temperature statistic.
        for (int k = static_cast<int>(WidgetStatistic::socTemperatureSensor);
             k <= static_cast<int>(WidgetStatistic::otherGroupTemperatureSensor); ++k) {
            all.insert(static_cast<WidgetStatistic>(k));
        }
        return all;
    }();
    return statistics;
}

// The "hid:" prefix keeps these identifiers apart from the four-character controller keys, which
// share the same index maps.
std::string TemperatureStatsCollector::thermalIdentifier(const GroupKey& key) {
    return "hid:" + std::string(rawValue(key.category)) + ":" + key.base;
}

std::int64_t TemperatureStatsCollector::stableIndex(WidgetStatistic statistic, const std::string& identifier) {
    auto& known = indices_[statistic];
    // The size is taken before the insertion, so a statistic's first sensor gets 0 and the next 1.
    // A known identifier keeps its number. Entries must never be erased, or a later sensor could
    // be given a number already in use.
    const auto [entry, inserted] = known.try_emplace(identifier, static_cast<std::int64_t>(known.size()));
    return entry->second;
}

std::vector<TemperatureReading> TemperatureStatsCollector::thermalReadings(
    const std::vector<ThermalSensorSample>& samples) {
    // The map sorts by category and base, so this list keeps the order of first appearance.
    std::vector<GroupKey> order;
    std::map<GroupKey, std::vector<double>> groups;
    for (const ThermalSensorSample& sample : samples) {
        // Dropped before its group is created, so a group holds at least one value and the mean
        // never divides by zero. Values 40, 50 and 210 in one group give 45.
        if (!sample.celsius || !isPlausibleCelsius(*sample.celsius)) continue;
        auto [entry, inserted] = groups.try_emplace(sample.key);
        if (inserted) order.push_back(sample.key);
        entry->second.push_back(*sample.celsius);
    }
    std::vector<Reading> readings;
    for (const GroupKey& key : order) {
        const auto& values = groups[key];
        const double mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
        readings.push_back({key.category, key.base, thermalIdentifier(key), mean});
    }
    return readings;
}

std::vector<StatsTemperatureSnapshot> TemperatureStatsCollector::readings(const StatisticSet& statistics) {
    StatisticSet requested;
    for (WidgetStatistic statistic : statistics) {
        if (temperatureStatistics().contains(statistic)) requested.insert(statistic);
    }
    // Returns before any sensor is touched when no temperature statistic is asked for.
    if (requested.empty()) return {};
    const Date now = Date::fromTimePoint(clock_->now());

    const auto samples = thermalSource_ ? thermalSource_->samples() : std::vector<ThermalSensorSample>{};
    // A sensor keeps its place even in a collection where it gives no reading.
    for (const ThermalSensorSample& sample : samples) {
        // Numbered under the single-sensor statistic whatever was requested, so the numbers don't
        // depend on which statistics a call asks for.
        stableIndex(sensorStatistic(sample.key.category), thermalIdentifier(sample.key));
    }
    std::vector<Reading> all = thermalReadings(samples);

    // Holds only categories with a plausible thermal reading, so one whose samples all failed is
    // still read from the controller. Category other is never skipped, and its readings from both
    // sides are kept.
    std::set<Category> skipped;
    for (const Reading& reading : all) {
        if (reading.category != Category::other) skipped.insert(reading.category);
    }

    for (const Channel& channel : discoverChannels()) {
        if (skipped.contains(channel.category)) continue;
        if (channel.key.size() != 4) continue;
        // Numbered before the read, so a key that fails to read or decode this time still holds
        // its place.
        stableIndex(sensorStatistic(channel.category), channel.key);
        const auto bytes = smc_.readBytes(channel.key, channel.size);
        if (!bytes) continue;
        const auto value = SMCReader::decodeValue(*bytes, channel.type, channel.size);
        if (!value || !isPlausibleCelsius(*value)) continue;
        all.push_back({channel.category, channel.name, channel.key, *value});
    }
    return temperatureSnapshots(all, requested, now);
}

std::vector<TemperatureChannel> TemperatureStatsCollector::discoverChannels() {
    if (cachedChannels_) return *cachedChannels_;
    std::uint32_t count = 0;
    // "#KEY" holds the number of keys as four bytes, highest first: 0, 0, 1, 2 gives 258. If it
    // can't be read the count stays 0 and no key is visited.
    if (const auto bytes = smc_.readBytes("#KEY", 4)) {
        count = (static_cast<std::uint32_t>((*bytes)[0]) << 24) | (static_cast<std::uint32_t>((*bytes)[1]) << 16) |
                (static_cast<std::uint32_t>((*bytes)[2]) << 8) | static_cast<std::uint32_t>((*bytes)[3]);
    }
    std::vector<SMCReader::Channel> noted;
    for (std::uint32_t position = 0; position < count; ++position) {
        const auto key = smc_.keyAtIndex(position);
        // Tested before the key's type and size are asked for, which spares that query for keys
        // outside the temperature range.
        if (!key || key->empty() || key->front() != 'T') continue;
        const auto info = smc_.readKeyInfo(*key);
        if (!info) continue;
        noted.push_back({*key, info->type, info->size});
    }
    std::vector<Channel> channels;
    for (const auto& controllerChannel : noted) {
        if (auto named = tables_->makeChannel(controllerChannel)) channels.push_back(std::move(*named));
    }
    // An empty result is not cached, so the next call searches again; once a channel is found, the
    // list is fixed for the collector's lifetime.
    if (!channels.empty()) cachedChannels_ = channels;
    return channels;
}

// Single-sensor snapshots come first, in the order of the readings, followed by the group means.
// One reading can feed both.
std::vector<StatsTemperatureSnapshot> TemperatureStatsCollector::temperatureSnapshots(
    const std::vector<Reading>& readings, const StatisticSet& requested, Date updatedAt) {
    std::vector<StatsTemperatureSnapshot> snapshots;
    struct Group {
        std::string name;
        std::vector<double> values;
    };
    std::map<WidgetStatistic, Group> groups;  // ordered by statistic, the order the means come in
    for (const Reading& reading : readings) {
        const WidgetStatistic single = sensorStatistic(reading.category);
        const WidgetStatistic group = groupStatistic(reading.category);
        if (requested.contains(single)) {
            snapshots.push_back({single, stableIndex(single, reading.identifier), reading.identifier, reading.name,
                                 reading.celsius, updatedAt});
        }
        if (requested.contains(group)) {
            auto [entry, inserted] = groups.try_emplace(group, Group{std::string(displayName(reading.category)), {}});
            entry->second.values.push_back(reading.celsius);
        }
    }
    for (const auto& [statistic, group] : groups) {
        if (group.values.empty()) continue;
        // Averages readings, not raw samples: a thermal group of 40 and 50 counts once as 45, so
        // with a second reading of 55 the mean is 50.
        const double mean =
            std::accumulate(group.values.begin(), group.values.end(), 0.0) / static_cast<double>(group.values.size());
        // A group statistic has one snapshot, so its index is 0 and the statistic's raw value
        // identifies it.
        snapshots.push_back({statistic, 0, std::string(rawValue(statistic)), group.name, mean, updatedAt});
    }
    return snapshots;
}

}  // namespace korvel
