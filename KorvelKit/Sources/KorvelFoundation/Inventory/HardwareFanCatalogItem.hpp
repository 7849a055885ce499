#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// One fan. `index` and `identifier` are those of the fan's live readings, so a reading finds its item.
struct HardwareFanCatalogItem {
    std::int64_t index = 0;
    std::string identifier;
    std::string name;
    std::optional<double> minimumRPM;
    std::optional<double> maximumRPM;

    const std::string& id() const { return identifier; }

    friend bool operator==(const HardwareFanCatalogItem&, const HardwareFanCatalogItem&) = default;
};

void to_json(JSON& json, const HardwareFanCatalogItem& item);
void from_json(const JSON& json, HardwareFanCatalogItem& item);

}  // namespace korvel
