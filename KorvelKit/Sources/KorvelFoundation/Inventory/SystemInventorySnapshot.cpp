/*
 * Builds the empty inventory and converts the whole inventory to and from keyed JSON, leaving each
 * section to its own conversion pair. Encoding names all seven keys as required, while decoding
 * fills gaps from the empty inventory, except for the date.
 */
#include "KorvelFoundation/Inventory/SystemInventorySnapshot.hpp"

#include "KorvelFoundation/Inventory/InventoryDates.hpp"

namespace korvel {

SystemInventorySnapshot SystemInventorySnapshot::empty() {
    // Every field's default member value is its empty form.
    SystemInventorySnapshot snapshot;
    snapshot.generatedAt = kDistantPast;
    return snapshot;
}

void to_json(JSON& json, const SystemInventorySnapshot& snapshot) {
    KeyedEncoder encoder(json);
    encoder.required("machine", snapshot.machine);
    encoder.required("cpu", snapshot.cpu);
    encoder.required("memory", snapshot.memory);
    encoder.required("operatingSystem", snapshot.operatingSystem);
    encoder.required("bluetooth", snapshot.bluetooth);
    encoder.required("usb", snapshot.usb);
    encoder.required("generatedAt", snapshot.generatedAt);
}

void from_json(const JSON& json, SystemInventorySnapshot& snapshot) {
    KeyedDecoder decoder(json);
    // Supplies the six sections only. Its distant date is not used below, so decoding {} gives
    // empty sections with the present time, a result that differs from empty().
    const SystemInventorySnapshot fallback = SystemInventorySnapshot::empty();
    decoder.defaulted("machine", snapshot.machine, fallback.machine);
    decoder.defaulted("cpu", snapshot.cpu, fallback.cpu);
    decoder.defaulted("memory", snapshot.memory, fallback.memory);
    decoder.defaulted("operatingSystem", snapshot.operatingSystem, fallback.operatingSystem);
    decoder.defaulted("bluetooth", snapshot.bluetooth, fallback.bluetooth);
    decoder.defaulted("usb", snapshot.usb, fallback.usb);
    // Date::now() is evaluated only when the key is missing or null.
    if (decoder.contains("generatedAt")) {
        // A date that is present must decode; a malformed one is not replaced by the present time.
        decoder.required("generatedAt", snapshot.generatedAt);
    } else {
        // Decoding the same undated text twice can therefore give two unequal snapshots.
        snapshot.generatedAt = Date::now();
    }
}

}  // namespace korvel
