#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/StatsStorageStatisticKind.hpp"

namespace korvel {

// The rate of one input/output counter of one drive.
struct StatsStorageStatisticSnapshot {
    std::string identifier;
    StatsStorageStatisticKind statistic = StatsStorageStatisticKind::readOperations;
    double valuePerSecond = 0;
    Date updatedAt;

    friend bool operator==(const StatsStorageStatisticSnapshot&,
                           const StatsStorageStatisticSnapshot&) = default;
};

void to_json(JSON& json, const StatsStorageStatisticSnapshot& value);
void from_json(const JSON& json, StatsStorageStatisticSnapshot& value);

}  // namespace korvel
