/*
 * Derives battery figures from a registry's property dictionary, either as one full record or as
 * the few values a caller asks for. Both entry points go through batteryProperties, which keeps
 * the battery's handle between calls and limits how often a search is repeated when none is found.
 * The static functions then work on that one dictionary without touching the collector's state.
 * The handle and the next search time are that state, and they change without a lock, so calls
 * must not overlap.
 */
#include "KorvelDaemonStats/Battery/BatteryStatsCollector.hpp"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

#include "KorvelDaemonStats/Battery/BatteryManufactureDate.hpp"
#include "KorvelDaemonStats/Battery/BatteryProperties.hpp"

namespace korvel {

namespace {

using BatteryProperties::integer;
using BatteryProperties::text;

constexpr std::int64_t percentageLimit = 100;  // at or below: a percentage, above: a capacity
// Minutes figure that stands for "no estimate"; secondsFromMinutes turns it into -1.
constexpr std::int64_t noEstimateMinutes = 65535;

// The same key can hold a percentage or a real capacity, told apart by size alone: a MaxCapacity
// of 100 gives nothing here, one of 4380 is returned.
std::optional<std::int64_t> capacityAbovePercentage(const RegistryDictionary& properties, std::string_view key) {
    const auto value = integer(properties, key);
    return value && *value > percentageLimit ? value : std::nullopt;
}

std::string upperCased(std::string text) {
    // The lambda takes an unsigned char because std::toupper is undefined for negative values,
    // which a plain char above 0x7F can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

BatteryStatsCollector::BatteryStatsCollector(std::unique_ptr<BatteryRegistry> registry,
                                             std::shared_ptr<platform::Clock> clock)
    : registry_(std::move(registry)), clock_(clock ? std::move(clock) : platform::Clock::system()) {}

const StatisticSet& BatteryStatsCollector::batteryStatistics() {
    // Must list the same statistics that valueSnapshots appends, as a request with none of these
    // returns before the battery is read.
    static const StatisticSet statistics{WidgetStatistic::batteryCharge, WidgetStatistic::batteryHealth,
                                         WidgetStatistic::batteryCycles};
    return statistics;
}

// Finds the battery if no handle is held, then reads its properties. An empty result means that
// the search is still being held back, that it found nothing, or that the read failed.
std::optional<RegistryDictionary> BatteryStatsCollector::batteryProperties() {
    if (!batteryService_) {
        // Monotonic time, so that setting the wall clock neither stretches nor cuts short the wait
        // between searches.
        const auto now = clock_->monotonicNow();
        if (nextSearch_ && now < *nextSearch_) return std::nullopt;
        batteryService_ = registry_->findBuiltInBattery();
        if (!batteryService_) {
            nextSearch_ = now + searchInterval;
            return std::nullopt;
        }
        // Cleared on success so that a later failed read, which drops the handle, is followed by a
        // search on the very next call instead of a wait.
        nextSearch_.reset();
    }
    auto properties = registry_->properties(*batteryService_);
    if (!properties) batteryService_.reset();  // look for it again next time
    return properties;
}

std::optional<std::int64_t> BatteryStatsCollector::currentCapacity(const RegistryDictionary& properties) {
    // The raw key wins whatever its size; the limit of 100 applies only to the fallback key, where
    // a small number would be a percentage.
    if (const auto raw = integer(properties, "AppleRawCurrentCapacity")) return raw;
    return capacityAbovePercentage(properties, "CurrentCapacity");
}

std::optional<std::int64_t> BatteryStatsCollector::maximumCapacity(const RegistryDictionary& properties) {
    if (const auto raw = integer(properties, "AppleRawMaxCapacity")) return raw;
    return capacityAbovePercentage(properties, "MaxCapacity");
}

// Unlike currentPercent, this falls back to the plain keys even when they hold percentages: with
// just CurrentCapacity 80 and MaxCapacity 100 it gives 0.8. The quotient is not clamped, so a
// current figure above the maximum gives more than 1.
std::optional<double> BatteryStatsCollector::chargeFraction(const RegistryDictionary& properties) {
    auto current = currentCapacity(properties);
    if (!current) current = integer(properties, "CurrentCapacity");
    auto maximum = maximumCapacity(properties);
    if (!maximum) maximum = integer(properties, "MaxCapacity");
    // A maximum below 1 is refused, which rules out division by zero and a negative ratio from a
    // negative maximum.
    if (!current || !maximum || *maximum < 1) return std::nullopt;
    return static_cast<double>(*current) / static_cast<double>(*maximum);
}

// Prefers the ratio of two real capacities and uses a reported percentage when that pair is not
// available.
std::optional<std::int64_t> BatteryStatsCollector::currentPercent(const RegistryDictionary& properties) {
    const auto current = currentCapacity(properties);
    const auto maximum = maximumCapacity(properties);
    if (current && maximum && *maximum >= 1) {
        // A capacity too large to be multiplied by 100 is no figure.
        if (*current > std::numeric_limits<std::int64_t>::max() / 100 || *current < std::numeric_limits<std::int64_t>::min() / 100)
            return std::nullopt;
        // Multiplying first keeps the integer division from losing the fraction: 2999 of 5000 is
        // 299900 / 5000 = 59, rounded down from 59.98, whereas dividing first would give 0.
        return *current * 100 / *maximum;
    }
    const auto percentage = integer(properties, "CurrentCapacity");
    // A figure above 100 here is a capacity without a usable maximum, so no percentage can be
    // drawn from it.
    if (percentage && *percentage <= percentageLimit) return percentage;
    return std::nullopt;
}

// Compares the full charge with the design capacity, so 4500 of 5000 gives 0.9. A MaxCapacity that
// is a percentage must be left out, since 100 against 5000 would read as a health of 0.02.
std::optional<double> BatteryStatsCollector::healthFraction(const RegistryDictionary& properties) {
    auto full = integer(properties, "AppleRawMaxCapacity");
    if (!full) full = capacityAbovePercentage(properties, "MaxCapacity");
    const auto design = integer(properties, "DesignCapacity");
    if (!full || !design || *design < 1) return std::nullopt;
    // A new battery can hold more than its design figure; the cap keeps that at 1.0, the value
    // healthStatus maps to max.
    return std::min(static_cast<double>(*full) / static_cast<double>(*design), 1.0);
}

// Each bound belongs to the better grade: 0.75 is medium, and anything short of a full 1.0 is
// still medium, not max.
StatsBatteryHealthStatus BatteryStatsCollector::healthStatus(std::optional<double> health) {
    if (!health) return StatsBatteryHealthStatus::missing;
    if (*health < 0.4) return StatsBatteryHealthStatus::danger;
    if (*health < 0.6) return StatsBatteryHealthStatus::low;
    if (*health < 0.75) return StatsBatteryHealthStatus::aging;
    if (*health < 1.0) return StatsBatteryHealthStatus::medium;
    return StatsBatteryHealthStatus::max;
}

std::optional<std::string> BatteryStatsCollector::manufacturer(const RegistryDictionary& properties) {
    auto name = text(properties, "PackManufacturer");
    if (!name) name = text(properties, "Manufacturer");
    if (!name) {
        const RegistryValue* value = registryValue(properties, "ManufacturerData");
        const RegistryData* data = value ? value->get<RegistryData>() : nullptr;
        // The name is the three bytes at offsets 22 to 24, hence the minimum size of 25. Bytes
        // outside ASCII mean it is not text there, and the name stays absent.
        if (data && data->size() >= 25 && std::all_of(data->begin() + 22, data->begin() + 25, [](std::uint8_t b) { return b < 0x80; }))
            name = std::string(data->begin() + 22, data->begin() + 25);
    }
    if (!name) return std::nullopt;
    // The upper-cased copy serves the comparison alone, so the codes match in any case while other
    // names are returned as they were spelled.
    const std::string upper = upperCased(*name);
    if (upper == "SMP") return "Simplo";
    if (upper == "DP") return "Dynapack";
    return name;
}

std::optional<std::string> BatteryStatsCollector::serialNumber(const RegistryDictionary& properties) {
    auto serial = text(properties, "BatterySerialNumber");
    if (!serial) serial = text(properties, "Serial");
    if (!serial || serial->empty()) return std::nullopt;
    return serial;
}

// Tries the packed integer, then the digits in the nested BatteryData, then the serial number. A
// source that is present but does not decode falls through to the next one instead of ending the
// search.
std::optional<Date> BatteryStatsCollector::manufactureDate(const RegistryDictionary& properties) {
    if (const auto packed = integer(properties, "ManufactureDate")) {
        if (auto date = BatteryManufactureDate::packed(*packed)) return date;
    }
    if (const RegistryDictionary* data = registryDictionary(properties, "BatteryData")) {
        if (const auto digits = BatteryProperties::unsignedInteger(registryValue(*data, "ManufactureDate"))) {
            if (auto date = BatteryManufactureDate::digits(*digits)) return date;
        }
    }
    if (const auto serial = serialNumber(properties)) return BatteryManufactureDate::fromSerialNumber(*serial);
    return std::nullopt;
}

// Counts the cells that report a positive voltage, so 4100, 4090 and 0 make two cells. Zero also
// stands for "unknown", when the list is missing or one of its entries is not an integer.
std::int64_t BatteryStatsCollector::cellCount(const RegistryDictionary& properties) {
    const RegistryDictionary* data = registryDictionary(properties, "BatteryData");
    if (data == nullptr) return 0;
    const RegistryValue* voltages = registryValue(*data, "CellVoltage");
    const RegistryList* list = voltages ? voltages->get<RegistryList>() : nullptr;
    if (list == nullptr) return 0;
    std::int64_t count = 0;
    for (const auto& cell : *list) {
        const auto voltage = BatteryProperties::integerValue(&cell);
        if (!voltage) return 0;  // not a list of integers
        if (*voltage > 0) ++count;
    }
    return count;
}

// Has three outcomes: absent when the key is missing, -1 when the battery reports no estimate, and
// seconds otherwise, so 90 becomes 5400.
std::optional<double> BatteryStatsCollector::secondsFromMinutes(const RegistryDictionary& properties, std::string_view key) {
    const auto minutes = integer(properties, key);
    if (!minutes) return std::nullopt;
    if (*minutes == noEstimateMinutes) return -1.0;
    return static_cast<double>(*minutes) * 60.0;
}

// Both keys are in hundredths of a degree, so 3050 is 30.5. The virtual temperature takes
// precedence when the two are present.
std::optional<double> BatteryStatsCollector::temperatureCelsius(const RegistryDictionary& properties) {
    if (const auto virtualTemperature = BatteryProperties::floatingPoint(properties, "VirtualTemperature"))
        return *virtualTemperature / 100.0;
    if (const auto temperature = BatteryProperties::floatingPoint(properties, "BatteryTemperature"))
        return *temperature / 100.0;
    return std::nullopt;
}

StatsThermalStatus BatteryStatsCollector::thermalStatus(std::optional<double> celsius) {
    if (!celsius) return StatsThermalStatus::missing;
    // The bounds are exclusive: exactly 40 is already hot and exactly 70 is a warning.
    if (*celsius < 40.0) return StatsThermalStatus::cool;
    if (*celsius < 70.0) return StatsThermalStatus::hot;
    return StatsThermalStatus::warning;
}

std::optional<StatsBatterySnapshot> BatteryStatsCollector::batterySnapshot() {
    // One read serves the whole record, so its figures belong to the same moment and cannot mix
    // two states of the battery.
    const auto properties = batteryProperties();
    if (!properties) return std::nullopt;
    const RegistryDictionary& p = *properties;

    StatsBatterySnapshot snapshot;
    snapshot.name = text(p, "DeviceName");
    snapshot.manufacturer = manufacturer(p);
    snapshot.serialNumber = serialNumber(p);
    snapshot.manufactureDate = manufactureDate(p);
    snapshot.currentCapacity = currentCapacity(p);
    snapshot.maximumCapacity = maximumCapacity(p);
    snapshot.designCapacity = integer(p, "DesignCapacity");
    snapshot.currentPercent = currentPercent(p);
    snapshot.healthFraction = healthFraction(p);
    // Works from the field set just above, so the fraction has to be filled in first; the thermal
    // status depends on its temperature in the same way.
    snapshot.healthStatus = healthStatus(snapshot.healthFraction);
    snapshot.cycleCount = integer(p, "CycleCount");
    snapshot.designCycleCount = integer(p, "DesignCycleCount9C");
    snapshot.packReserve = integer(p, "PackReserve");
    snapshot.voltageMillivolts = integer(p, "Voltage");
    snapshot.amperageMilliamps = integer(p, "Amperage");
    snapshot.cellCount = cellCount(p);
    snapshot.chargeFraction = chargeFraction(p);
    // A missing flag counts as not charging, as the record has no separate state for unknown here.
    snapshot.isCharging = BatteryProperties::flag(p, "IsCharging").value_or(false);
    snapshot.timeToFullSeconds = secondsFromMinutes(p, "AvgTimeToFull");
    snapshot.timeToEmptySeconds = secondsFromMinutes(p, "AvgTimeToEmpty");
    snapshot.temperatureCelsius = temperatureCelsius(p);
    snapshot.thermalStatus = thermalStatus(snapshot.temperatureCelsius);
    snapshot.updatedAt = Date::fromTimePoint(clock_->now());
    return snapshot;
}

std::vector<StatsValueSnapshot> BatteryStatsCollector::valueSnapshots(const StatisticSet& statistics) {
    const auto& battery = batteryStatistics();
    // Checked before batteryProperties so that a request without battery statistics causes neither
    // a search nor a read.
    if (std::none_of(statistics.begin(), statistics.end(), [&](WidgetStatistic s) { return battery.contains(s); }))
        return {};
    const auto properties = batteryProperties();
    if (!properties) return {};
    // Taken once, so that all values of this call carry the same time.
    const Date now = Date::fromTimePoint(clock_->now());

    std::vector<StatsValueSnapshot> values;
    const auto append = [&](WidgetStatistic statistic, std::optional<double> value, std::optional<double> fraction) {
        // A requested statistic gets an entry even when its figure could not be read; value and
        // fraction are then both empty. Charge and health fill the fraction, cycles the value.
        if (statistics.contains(statistic)) values.push_back({statistic, 0, value, fraction, std::nullopt, now});
    };
    append(WidgetStatistic::batteryCharge, std::nullopt, chargeFraction(*properties));
    append(WidgetStatistic::batteryHealth, std::nullopt, healthFraction(*properties));
    const auto cycles = integer(*properties, "CycleCount");
    append(WidgetStatistic::batteryCycles, cycles ? std::optional<double>(static_cast<double>(*cycles)) : std::nullopt,
           std::nullopt);
    return values;
}

}  // namespace korvel
