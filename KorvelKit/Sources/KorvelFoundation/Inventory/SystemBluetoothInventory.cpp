/*
 * Converts the Bluetooth state to and from a keyed JSON object. Availability and the device list
 * are required, while the other three keys are optional.
 */
#include "KorvelFoundation/Inventory/SystemBluetoothInventory.hpp"

namespace korvel {

void to_json(JSON& json, const SystemBluetoothInventory& value) {
    KeyedEncoder encoder(json);
    encoder.required("isAvailable", value.isAvailable);
    encoder.optional("isPoweredOn", value.isPoweredOn);
    encoder.optional("name", value.name);
    encoder.optional("address", value.address);
    encoder.required("connectedDevices", value.connectedDevices);
}

void from_json(const JSON& json, SystemBluetoothInventory& value) {
    KeyedDecoder decoder(json);
    decoder.required("isAvailable", value.isAvailable);
    // An empty optional is a third state beside on and off, so it must not be collapsed to false.
    decoder.optional("isPoweredOn", value.isPoweredOn);
    decoder.optional("name", value.name);
    decoder.optional("address", value.address);
    decoder.required("connectedDevices", value.connectedDevices);
}

}  // namespace korvel
