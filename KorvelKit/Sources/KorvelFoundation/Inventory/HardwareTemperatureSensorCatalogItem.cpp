/*
 * Converts a temperature sensor's catalogue entry to and from a keyed JSON object. Both directions
 * go through the same four keys, all required, so a key renamed in one must be renamed in the
 * other.
 */
#include "KorvelFoundation/Inventory/HardwareTemperatureSensorCatalogItem.hpp"

namespace korvel {

void to_json(JSON& json, const HardwareTemperatureSensorCatalogItem& item) {
    KeyedEncoder encoder(json);
    encoder.required("statistic", item.statistic);
    encoder.required("index", item.index);
    encoder.required("identifier", item.identifier);
    encoder.required("name", item.name);
}

void from_json(const JSON& json, HardwareTemperatureSensorCatalogItem& item) {
    KeyedDecoder decoder(json);
    decoder.required("statistic", item.statistic);
    decoder.required("index", item.index);
    decoder.required("identifier", item.identifier);
    decoder.required("name", item.name);
}

}  // namespace korvel
