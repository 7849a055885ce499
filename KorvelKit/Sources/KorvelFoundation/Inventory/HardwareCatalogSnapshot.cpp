#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"

#include "KorvelFoundation/Inventory/InventoryDates.hpp"

namespace korvel {

HardwareCatalogSnapshot HardwareCatalogSnapshot::empty() {
    HardwareCatalogSnapshot snapshot;
    snapshot.generatedAt = kDistantPast;
    return snapshot;
}

void to_json(JSON& json, const HardwareCatalogSnapshot& snapshot) {
    KeyedEncoder encoder(json);
    encoder.required("storage", snapshot.storage);
    encoder.required("gpus", snapshot.gpus);
    encoder.required("fans", snapshot.fans);
    encoder.required("temperatureSensors", snapshot.temperatureSensors);
    encoder.required("generatedAt", snapshot.generatedAt);
}

void from_json(const JSON& json, HardwareCatalogSnapshot& snapshot) {
    KeyedDecoder decoder(json);
    decoder.required("storage", snapshot.storage);
    decoder.required("gpus", snapshot.gpus);
    decoder.required("fans", snapshot.fans);
    decoder.required("temperatureSensors", snapshot.temperatureSensors);
    decoder.required("generatedAt", snapshot.generatedAt);
}

}  // namespace korvel
