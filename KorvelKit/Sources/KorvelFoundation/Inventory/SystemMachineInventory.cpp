/*
 * Converts the computer's identity to and from a keyed JSON object. Everything but the T2 flag is
 * optional, so a machine that reports little about itself can still be described.
 */
#include "KorvelFoundation/Inventory/SystemMachineInventory.hpp"

namespace korvel {

void to_json(JSON& json, const SystemMachineInventory& value) {
    KeyedEncoder encoder(json);
    encoder.optional("modelIdentifier", value.modelIdentifier);
    encoder.optional("modelName", value.modelName);
    encoder.optional("serialNumber", value.serialNumber);
    encoder.optional("mlbSerialNumber", value.mlbSerialNumber);
    encoder.optional("hardwareUUID", value.hardwareUUID);
    encoder.optional("platformUUID", value.platformUUID);
    encoder.optional("bootROMVersion", value.bootROMVersion);
    encoder.optional("smcVersion", value.smcVersion);
    encoder.optional("appleProductName", value.appleProductName);
    encoder.required("hasT2Controller", value.hasT2Controller);
}

void from_json(const JSON& json, SystemMachineInventory& value) {
    KeyedDecoder decoder(json);
    decoder.optional("modelIdentifier", value.modelIdentifier);
    // Keys tie values to members, not positions: modelName is declared last in the struct but
    // handled second here.
    decoder.optional("modelName", value.modelName);
    decoder.optional("serialNumber", value.serialNumber);
    decoder.optional("mlbSerialNumber", value.mlbSerialNumber);
    decoder.optional("hardwareUUID", value.hardwareUUID);
    decoder.optional("platformUUID", value.platformUUID);
    decoder.optional("bootROMVersion", value.bootROMVersion);
    decoder.optional("smcVersion", value.smcVersion);
    decoder.optional("appleProductName", value.appleProductName);
    // The member's default of false does not stand in for a missing key. A machine section of {}
    // thus fails to decode, whereas an inventory without that section takes the empty one.
    decoder.required("hasT2Controller", value.hasT2Controller);
}

}  // namespace korvel
