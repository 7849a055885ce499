/*
 * Converts the amount of physical memory to and from a JSON object with the single required key
 * totalBytes.
 */
#include "KorvelFoundation/Inventory/SystemMemoryInventory.hpp"

namespace korvel {

void to_json(JSON& json, const SystemMemoryInventory& value) {
    KeyedEncoder encoder(json);
    encoder.required("totalBytes", value.totalBytes);
}

void from_json(const JSON& json, SystemMemoryInventory& value) {
    KeyedDecoder decoder(json);
    decoder.required("totalBytes", value.totalBytes);
}

}  // namespace korvel
