#pragma once

#include <optional>
#include <string>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"

namespace korvel {

// The latest reading of one statistic, as a single figure, with its short display text.
struct MonitorStatisticValueSnapshot {
    WidgetStatistic statistic = WidgetStatistic::cpuUsage;
    std::optional<double> value;     // bytes for the memory statistics
    std::optional<double> fraction;  // 0 to 1
    std::optional<std::string> stringValue;
    Date updatedAt;

    // A non-empty stringValue; else a memory byte count; else the whole percent; else the value with one
    // decimal; else "-".
    std::string formattedValue() const;
    // The same, but a byte count or percentage goes before stringValue.
    std::string numericFormattedValue() const;

    friend bool operator==(const MonitorStatisticValueSnapshot&,
                           const MonitorStatisticValueSnapshot&) = default;
};

void to_json(JSON& json, const MonitorStatisticValueSnapshot& snapshot);
void from_json(const JSON& json, MonitorStatisticValueSnapshot& snapshot);

}  // namespace korvel
