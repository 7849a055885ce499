/*
 * Converts the attached USB devices to and from an object with one required list, leaving each
 * element to the device's own conversion pair.
 */
#include "KorvelFoundation/Inventory/SystemUSBInventory.hpp"

namespace korvel {

void to_json(JSON& json, const SystemUSBInventory& value) {
    KeyedEncoder encoder(json);
    encoder.required("devices", value.devices);
}

void from_json(const JSON& json, SystemUSBInventory& value) {
    KeyedDecoder decoder(json);
    decoder.required("devices", value.devices);
}

}  // namespace korvel
