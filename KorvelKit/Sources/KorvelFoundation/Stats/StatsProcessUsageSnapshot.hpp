/*
 * Holds one process's place and figures in a per-process ranking, as a comparable value with JSON
 * conversion.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"

namespace korvel {

// One process in the ranked list of one per-process statistic.
struct StatsProcessUsageSnapshot {
    // A default only to give the member a definite value; set it together with index, which has
    // meaning only within this statistic.
    WidgetStatistic statistic = WidgetStatistic::processCPUUsage;
    std::int64_t index = 0;  // rank within that statistic's list
    std::int32_t processID = 0;
    std::string identifier;
    std::string name;
    std::string path;
    // A plain string, so absence can be shown only as empty text.
    std::string applicationPath;
    std::optional<double> value;
    std::optional<double> fraction;
    Date updatedAt;

    friend bool operator==(const StatsProcessUsageSnapshot&, const StatsProcessUsageSnapshot&) = default;
};

void to_json(JSON& json, const StatsProcessUsageSnapshot& value);
void from_json(const JSON& json, StatsProcessUsageSnapshot& value);

}  // namespace korvel
