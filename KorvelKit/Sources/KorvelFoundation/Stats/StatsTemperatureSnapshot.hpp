#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"

namespace korvel {

// One temperature sensor or sensor group.
struct StatsTemperatureSnapshot {
    WidgetStatistic statistic = WidgetStatistic::otherTemperatureSensor;
    std::int64_t index = 0;
    std::string identifier;
    std::string name;
    double celsius = 0;
    Date updatedAt;

    friend bool operator==(const StatsTemperatureSnapshot&, const StatsTemperatureSnapshot&) = default;
};

void to_json(JSON& json, const StatsTemperatureSnapshot& value);
void from_json(const JSON& json, StatsTemperatureSnapshot& value);

}  // namespace korvel
