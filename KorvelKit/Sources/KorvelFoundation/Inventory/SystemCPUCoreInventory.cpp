/*
 * Converts one processor core to and from a keyed JSON object, in which only the kind is required.
 */
#include "KorvelFoundation/Inventory/SystemCPUCoreInventory.hpp"

namespace korvel {

void to_json(JSON& json, const SystemCPUCoreInventory& value) {
    KeyedEncoder encoder(json);
    encoder.optional("model", value.model);
    encoder.optional("name", value.name);
    encoder.optional("identifier", value.identifier);
    encoder.required("kind", value.kind);
}

void from_json(const JSON& json, SystemCPUCoreInventory& value) {
    KeyedDecoder decoder(json);
    decoder.optional("model", value.model);
    decoder.optional("name", value.name);
    decoder.optional("identifier", value.identifier);
    // Any text but the three in the raw value table fails the decode, and with it the processor
    // that lists this core.
    decoder.required("kind", value.kind);
}

}  // namespace korvel
