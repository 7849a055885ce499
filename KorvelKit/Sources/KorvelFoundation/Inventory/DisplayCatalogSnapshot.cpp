#include "KorvelFoundation/Inventory/DisplayCatalogSnapshot.hpp"

#include "KorvelFoundation/Inventory/InventoryDates.hpp"

namespace korvel {

DisplayCatalogSnapshot DisplayCatalogSnapshot::empty() { return DisplayCatalogSnapshot{{}, kDistantPast}; }

void to_json(JSON& json, const DisplayCatalogSnapshot& snapshot) {
    KeyedEncoder encoder(json);
    encoder.required("displays", snapshot.displays);
    encoder.required("generatedAt", snapshot.generatedAt);
}

void from_json(const JSON& json, DisplayCatalogSnapshot& snapshot) {
    KeyedDecoder decoder(json);
    decoder.required("displays", snapshot.displays);
    decoder.required("generatedAt", snapshot.generatedAt);
}

}  // namespace korvel
