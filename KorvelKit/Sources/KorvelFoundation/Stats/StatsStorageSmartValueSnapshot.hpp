#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/StatsHealthStatus.hpp"
#include "KorvelFoundation/Stats/StatsSmartValueType.hpp"

namespace korvel {

// One value of a drive's health report.
struct StatsStorageSmartValueSnapshot {
    std::string name;
    std::string formattedValue;
    std::optional<double> current;
    StatsSmartValueType valueType = StatsSmartValueType::number;
    StatsHealthStatus status = StatsHealthStatus::ok;

    friend bool operator==(const StatsStorageSmartValueSnapshot&,
                           const StatsStorageSmartValueSnapshot&) = default;
};

void to_json(JSON& json, const StatsStorageSmartValueSnapshot& value);
void from_json(const JSON& json, StatsStorageSmartValueSnapshot& value);

}  // namespace korvel
