#pragma once

#include <cstdint>
#include <string>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"

namespace korvel {

// One temperature sensor. `statistic`, `index` and `identifier` are those of the sensor's live readings, so
// a reading finds its item.
struct HardwareTemperatureSensorCatalogItem {
    WidgetStatistic statistic{};
    std::int64_t index = 0;
    std::string identifier;
    std::string name;

    const std::string& id() const { return identifier; }

    friend bool operator==(const HardwareTemperatureSensorCatalogItem&,
                           const HardwareTemperatureSensorCatalogItem&) = default;
};

void to_json(JSON& json, const HardwareTemperatureSensorCatalogItem& item);
void from_json(const JSON& json, HardwareTemperatureSensorCatalogItem& item);

}  // namespace korvel
