#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"

namespace korvel {

// One reading of one statistic at one item index.
struct StatsValueSnapshot {
    WidgetStatistic statistic = WidgetStatistic::cpuUsage;
    std::int64_t index = 0;
    std::optional<double> value;
    std::optional<double> fraction;
    std::optional<std::string> stringValue;
    Date updatedAt;

    friend bool operator==(const StatsValueSnapshot&, const StatsValueSnapshot&) = default;
};

void to_json(JSON& json, const StatsValueSnapshot& value);
void from_json(const JSON& json, StatsValueSnapshot& value);

}  // namespace korvel
