#pragma once

#include <vector>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Inventory/DisplayCatalogItem.hpp"

namespace korvel {

// Every display attached at one moment, as the daemon's display catalogue route returns it.
struct DisplayCatalogSnapshot {
    std::vector<DisplayCatalogItem> displays;
    Date generatedAt;

    // No displays, generated in the distant past: nothing received yet.
    static DisplayCatalogSnapshot empty();

    friend bool operator==(const DisplayCatalogSnapshot&, const DisplayCatalogSnapshot&) = default;
};

void to_json(JSON& json, const DisplayCatalogSnapshot& snapshot);
void from_json(const JSON& json, DisplayCatalogSnapshot& snapshot);

}  // namespace korvel
