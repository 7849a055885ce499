/*
 * Holds one battery reading as a plain value that can be compared and converted to JSON. Figures
 * that may be unknown are std::optional, so an absent figure stays distinct from a real zero.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/StatsBatteryHealthStatus.hpp"
#include "KorvelFoundation/Stats/StatsThermalStatus.hpp"

namespace korvel {

// The battery's state at one reading.
struct StatsBatterySnapshot {
    std::optional<std::string> name;
    std::optional<std::string> manufacturer;
    std::optional<std::string> serialNumber;
    std::optional<Date> manufactureDate;
    std::optional<std::int64_t> currentCapacity;
    std::optional<std::int64_t> maximumCapacity;
    std::optional<std::int64_t> designCapacity;
    std::optional<std::int64_t> currentPercent;
    std::optional<double> healthFraction;  // 1.0 is full health; above 1.0 occurs and is carried unchanged
    // Starts as missing, so a snapshot that nobody has filled in claims no health class.
    StatsBatteryHealthStatus healthStatus = StatsBatteryHealthStatus::missing;
    std::optional<std::int64_t> cycleCount;
    std::optional<std::int64_t> designCycleCount;
    std::optional<std::int64_t> packReserve;
    std::optional<std::int64_t> voltageMillivolts;
    std::optional<std::int64_t> amperageMilliamps;
    // Not optional, so 0 is also what an unfilled snapshot reports.
    std::int64_t cellCount = 0;
    std::optional<double> chargeFraction;
    bool isCharging = false;
    std::optional<double> timeToFullSeconds;
    std::optional<double> timeToEmptySeconds;
    std::optional<double> temperatureCelsius;
    StatsThermalStatus thermalStatus = StatsThermalStatus::missing;
    Date updatedAt;

    // Compares every member, updatedAt included: two readings with equal figures but different
    // times are unequal. An empty optional differs from one that holds 0.
    friend bool operator==(const StatsBatterySnapshot&, const StatsBatterySnapshot&) = default;
};

void to_json(JSON& json, const StatsBatterySnapshot& value);
void from_json(const JSON& json, StatsBatterySnapshot& value);

}  // namespace korvel
