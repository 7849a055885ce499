#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// Uptime, boot, sleep and wake times and load averages. loadAverage is required even when empty.
struct StatsSystemUsageSnapshot {
    std::optional<double> uptimeSeconds;
    std::optional<Date> bootTime;
    std::optional<Date> sleepTime;
    std::optional<Date> wakeTime;
    std::vector<double> loadAverage;  // 1, 5 and 15 minutes; empty when the system gives none
    Date updatedAt;

    friend bool operator==(const StatsSystemUsageSnapshot&, const StatsSystemUsageSnapshot&) = default;
};

void to_json(JSON& json, const StatsSystemUsageSnapshot& value);
void from_json(const JSON& json, StatsSystemUsageSnapshot& value);

}  // namespace korvel
