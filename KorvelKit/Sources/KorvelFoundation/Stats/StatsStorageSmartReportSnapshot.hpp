#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/StatsHealthStatus.hpp"
#include "KorvelFoundation/Stats/StatsStorageSmartValueSnapshot.hpp"

namespace korvel {

// The health report of one drive.
struct StatsStorageSmartReportSnapshot {
    std::string identifier;
    std::uint8_t healthPercentage = 0;
    StatsHealthStatus status = StatsHealthStatus::ok;
    std::optional<double> temperatureCelsius;
    std::vector<StatsStorageSmartValueSnapshot> values;
    Date updatedAt;

    friend bool operator==(const StatsStorageSmartReportSnapshot&,
                           const StatsStorageSmartReportSnapshot&) = default;
};

void to_json(JSON& json, const StatsStorageSmartReportSnapshot& value);
void from_json(const JSON& json, StatsStorageSmartReportSnapshot& value);

}  // namespace korvel
