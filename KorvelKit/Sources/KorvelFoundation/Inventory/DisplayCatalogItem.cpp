/*
 * Writes a display record to JSON and reads it back, field by field. The two functions mirror each
 * other: the same keys in the same order, each with the same choice of required or optional.
 */
#include "KorvelFoundation/Inventory/DisplayCatalogItem.hpp"

namespace korvel {

// A new field needs a line here and a matching one in from_json. The key texts are the stored
// format, so renaming one cuts off records written under the old name, even if the C++ member
// keeps its name.
void to_json(JSON& json, const DisplayCatalogItem& item) {
    KeyedEncoder encoder(json);
    encoder.required("identifier", item.identifier);
    encoder.required("displayID", item.displayID);
    encoder.optional("name", item.name);
    encoder.required("vendorID", item.vendorID);
    encoder.required("productID", item.productID);
    encoder.optional("serialNumber", item.serialNumber);
    encoder.optional("edid", item.edid);
    encoder.optional("manufactureDate", item.manufactureDate);
    encoder.optional("backlight", item.backlight);
    // A key of its own beside "backlight"; neither is derived from the other here.
    encoder.optional("isBacklit", item.isBacklit);
    encoder.required("isInternal", item.isInternal);
    encoder.required("isAsleep", item.isAsleep);
    encoder.required("isActive", item.isActive);
    encoder.required("isMain", item.isMain);
    encoder.required("rotation", item.rotation);
    encoder.required("widthMillimeters", item.widthMillimeters);
    encoder.required("heightMillimeters", item.heightMillimeters);
    encoder.required("unitNumber", item.unitNumber);
    encoder.optional("previewIconPath", item.previewIconPath);
    // Optional while the list of modes is required, so a record can do without a current mode but
    // not without the list.
    encoder.optional("currentMode", item.currentMode);
    encoder.required("modes", item.modes);
}

// Fields are filled in place, in this order. If a step throws, the later fields have not been
// read, so an item should be used only after this returns.
void from_json(const JSON& json, DisplayCatalogItem& item) {
    KeyedDecoder decoder(json);
    decoder.required("identifier", item.identifier);
    decoder.required("displayID", item.displayID);
    decoder.optional("name", item.name);
    decoder.required("vendorID", item.vendorID);
    decoder.required("productID", item.productID);
    decoder.optional("serialNumber", item.serialNumber);
    decoder.optional("edid", item.edid);
    decoder.optional("manufactureDate", item.manufactureDate);
    decoder.optional("backlight", item.backlight);
    decoder.optional("isBacklit", item.isBacklit);
    decoder.required("isInternal", item.isInternal);
    decoder.required("isAsleep", item.isAsleep);
    decoder.required("isActive", item.isActive);
    decoder.required("isMain", item.isMain);
    decoder.required("rotation", item.rotation);
    decoder.required("widthMillimeters", item.widthMillimeters);
    decoder.required("heightMillimeters", item.heightMillimeters);
    decoder.required("unitNumber", item.unitNumber);
    decoder.optional("previewIconPath", item.previewIconPath);
    decoder.optional("currentMode", item.currentMode);
    decoder.required("modes", item.modes);
}

}  // namespace korvel
