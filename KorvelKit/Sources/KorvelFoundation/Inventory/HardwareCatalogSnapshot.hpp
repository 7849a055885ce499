#pragma once

#include <vector>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Inventory/HardwareFanCatalogItem.hpp"
#include "KorvelFoundation/Inventory/HardwareGPUCatalogItem.hpp"
#include "KorvelFoundation/Inventory/HardwareStorageCatalog.hpp"
#include "KorvelFoundation/Inventory/HardwareTemperatureSensorCatalogItem.hpp"

namespace korvel {

// The machine's hardware at one moment (storage tree, graphics processors, fans, temperature sensors), as
// the daemon's hardware catalogue route returns it. Every key is required when decoding.
struct HardwareCatalogSnapshot {
    HardwareStorageCatalog storage;
    std::vector<HardwareGPUCatalogItem> gpus;
    std::vector<HardwareFanCatalogItem> fans;
    std::vector<HardwareTemperatureSensorCatalogItem> temperatureSensors;
    Date generatedAt;

    // Nothing listed, generated in the distant past: nothing received yet.
    static HardwareCatalogSnapshot empty();

    friend bool operator==(const HardwareCatalogSnapshot&, const HardwareCatalogSnapshot&) = default;
};

void to_json(JSON& json, const HardwareCatalogSnapshot& snapshot);
void from_json(const JSON& json, HardwareCatalogSnapshot& snapshot);

}  // namespace korvel
