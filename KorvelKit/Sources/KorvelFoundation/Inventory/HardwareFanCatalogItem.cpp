#include "KorvelFoundation/Inventory/HardwareFanCatalogItem.hpp"

namespace korvel {

void to_json(JSON& json, const HardwareFanCatalogItem& item) {
    KeyedEncoder encoder(json);
    encoder.required("index", item.index);
    encoder.required("identifier", item.identifier);
    encoder.required("name", item.name);
    encoder.optional("minimumRPM", item.minimumRPM);
    encoder.optional("maximumRPM", item.maximumRPM);
}

void from_json(const JSON& json, HardwareFanCatalogItem& item) {
    KeyedDecoder decoder(json);
    decoder.required("index", item.index);
    decoder.required("identifier", item.identifier);
    decoder.required("name", item.name);
    decoder.optional("minimumRPM", item.minimumRPM);
    decoder.optional("maximumRPM", item.maximumRPM);
}

}  // namespace korvel
