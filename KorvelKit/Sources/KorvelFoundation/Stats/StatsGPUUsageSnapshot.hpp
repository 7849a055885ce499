/*
 * Holds one graphics processor's identity and measurements as a comparable value with JSON
 * conversion.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// One graphics processor's readings.
struct StatsGPUUsageSnapshot {
    std::int64_t index = 0;
    std::string identifier;
    std::string name;
    std::optional<double> usageFraction;
    // A double, unlike the integer byte counts of the storage summary; whole bytes are exact up to
    // 2^53.
    std::optional<double> memoryUsedBytes;
    std::optional<double> memoryUsedFraction;
    std::optional<double> coreClockUsedFraction;
    std::optional<double> memoryClockUsedFraction;
    std::optional<double> temperatureCelsius;
    std::optional<double> powerWatts;
    Date updatedAt;

    // Takes in updatedAt, and the floating-point figures are compared exactly, with no tolerance.
    friend bool operator==(const StatsGPUUsageSnapshot&, const StatsGPUUsageSnapshot&) = default;
};

void to_json(JSON& json, const StatsGPUUsageSnapshot& value);
void from_json(const JSON& json, StatsGPUUsageSnapshot& value);

}  // namespace korvel
