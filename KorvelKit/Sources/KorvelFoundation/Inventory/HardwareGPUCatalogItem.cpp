#include "KorvelFoundation/Inventory/HardwareGPUCatalogItem.hpp"

namespace korvel {

void to_json(JSON& json, const HardwareGPUCatalogItem& item) {
    KeyedEncoder encoder(json);
    encoder.required("index", item.index);
    encoder.required("identifier", item.identifier);
    encoder.required("name", item.name);
    encoder.optional("vendor", item.vendor);
    encoder.optional("family", item.family);
    encoder.optional("subvendor", item.subvendor);
    encoder.optional("subsystem", item.subsystem);
    encoder.required("kind", item.kind);
    encoder.required("isHeadless", item.isHeadless);
    encoder.required("isLowPower", item.isLowPower);
    encoder.required("isRemovable", item.isRemovable);
    encoder.optional("vramBytes", item.vramBytes);
    encoder.optional("driverBundle", item.driverBundle);
    encoder.optional("partID", item.partID);
    encoder.optional("cardID", item.cardID);
    encoder.optional("revisionID", item.revisionID);
    encoder.optional("accelerator", item.accelerator);
    encoder.optional("clockMHz", item.clockMHz);
    encoder.optional("memoryClockMHz", item.memoryClockMHz);
    encoder.required("supportsAudio", item.supportsAudio);
    encoder.required("supportedFeatureSets", item.supportedFeatureSets);
    encoder.optional("firmware", item.firmware);
}

void from_json(const JSON& json, HardwareGPUCatalogItem& item) {
    KeyedDecoder decoder(json);
    decoder.required("index", item.index);
    decoder.required("identifier", item.identifier);
    decoder.required("name", item.name);
    decoder.optional("vendor", item.vendor);
    decoder.optional("family", item.family);
    decoder.optional("subvendor", item.subvendor);
    decoder.optional("subsystem", item.subsystem);
    decoder.required("kind", item.kind);
    decoder.required("isHeadless", item.isHeadless);
    decoder.required("isLowPower", item.isLowPower);
    decoder.required("isRemovable", item.isRemovable);
    decoder.optional("vramBytes", item.vramBytes);
    decoder.optional("driverBundle", item.driverBundle);
    decoder.optional("partID", item.partID);
    decoder.optional("cardID", item.cardID);
    decoder.optional("revisionID", item.revisionID);
    decoder.optional("accelerator", item.accelerator);
    decoder.optional("clockMHz", item.clockMHz);
    decoder.optional("memoryClockMHz", item.memoryClockMHz);
    decoder.required("supportsAudio", item.supportsAudio);
    decoder.required("supportedFeatureSets", item.supportedFeatureSets);
    decoder.optional("firmware", item.firmware);
}

}  // namespace korvel
