/*
 * Derives a USB device's identity text and converts the device to and from a keyed JSON object, in
 * which only the name is required.
 */
#include "KorvelFoundation/Inventory/SystemUSBDeviceInventory.hpp"

namespace korvel {

std::string SystemUSBDeviceInventory::id() const {
    std::string identity = name;
    // The order of this list is part of the identity, and vendorID precedes productID here, unlike
    // in the JSON code below. Speed, power and location take no part, so a change in them keeps
    // the id.
    for (const auto* part : {&vendor, &vendorID, &productID, &serialNumber}) {
        // An absent part adds no separator: name "Hub", vendorID "12ab" and productID "0034" alone
        // give "Hub:12ab:0034". An empty vendor would give "Hub::12ab:0034".
        if (*part) identity += ":" + **part;
    }
    return identity;
}

void to_json(JSON& json, const SystemUSBDeviceInventory& value) {
    KeyedEncoder encoder(json);
    encoder.required("name", value.name);
    encoder.optional("vendor", value.vendor);
    encoder.optional("productID", value.productID);
    encoder.optional("vendorID", value.vendorID);
    encoder.optional("serialNumber", value.serialNumber);
    encoder.optional("speed", value.speed);
    encoder.optional("powerUsed", value.powerUsed);
    encoder.optional("location", value.location);
}

void from_json(const JSON& json, SystemUSBDeviceInventory& value) {
    KeyedDecoder decoder(json);
    decoder.required("name", value.name);
    decoder.optional("vendor", value.vendor);
    decoder.optional("productID", value.productID);
    decoder.optional("vendorID", value.vendorID);
    decoder.optional("serialNumber", value.serialNumber);
    decoder.optional("speed", value.speed);
    decoder.optional("powerUsed", value.powerUsed);
    decoder.optional("location", value.location);
}

}  // namespace korvel
