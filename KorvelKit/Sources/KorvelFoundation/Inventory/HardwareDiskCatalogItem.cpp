#include "KorvelFoundation/Inventory/HardwareDiskCatalogItem.hpp"

#include "KorvelFoundation/Inventory/NaturalTextOrder.hpp"

namespace korvel {

std::weak_ordering operator<=>(const HardwareDiskCatalogItem& lhs, const HardwareDiskCatalogItem& rhs) {
    if (lhs.index != rhs.index) return lhs.index <=> rhs.index;
    return naturalTextCompare(lhs.identifier, rhs.identifier);
}

void to_json(JSON& json, const HardwareDiskCatalogItem& item) {
    KeyedEncoder encoder(json);
    encoder.required("index", item.index);
    encoder.required("identifier", item.identifier);
    encoder.optional("parentIdentifier", item.parentIdentifier);
    encoder.required("childIdentifiers", item.childIdentifiers);
    encoder.required("name", item.name);
    encoder.optional("mediaName", item.mediaName);
    encoder.optional("content", item.content);
    encoder.optional("filesystemName", item.filesystemName);
    encoder.optional("mountPoint", item.mountPoint);
    encoder.required("kind", item.kind);
    encoder.required("driveKind", item.driveKind);
    encoder.required("isInternal", item.isInternal);
    encoder.required("isRemovable", item.isRemovable);
    encoder.required("isWritable", item.isWritable);
    encoder.required("isBootable", item.isBootable);
    encoder.required("isWholeDisk", item.isWholeDisk);
    encoder.optional("sizeBytes", item.sizeBytes);
    encoder.optional("freeBytes", item.freeBytes);
    encoder.optional("usedBytes", item.usedBytes);
    encoder.optional("vendor", item.vendor);
    encoder.optional("protocolName", item.protocolName);
    encoder.optional("locationDescription", item.locationDescription);
    encoder.optional("serialNumber", item.serialNumber);
    encoder.optional("revision", item.revision);
    encoder.optional("blockSizeBytes", item.blockSizeBytes);
    encoder.required("smartStatus", item.smartStatus);
    encoder.required("smartCapable", item.smartCapable);
}

void from_json(const JSON& json, HardwareDiskCatalogItem& item) {
    KeyedDecoder decoder(json);
    decoder.required("index", item.index);
    decoder.required("identifier", item.identifier);
    decoder.optional("parentIdentifier", item.parentIdentifier);
    decoder.required("childIdentifiers", item.childIdentifiers);
    decoder.required("name", item.name);
    decoder.optional("mediaName", item.mediaName);
    decoder.optional("content", item.content);
    decoder.optional("filesystemName", item.filesystemName);
    decoder.optional("mountPoint", item.mountPoint);
    decoder.required("kind", item.kind);
    decoder.required("driveKind", item.driveKind);
    decoder.required("isInternal", item.isInternal);
    decoder.required("isRemovable", item.isRemovable);
    decoder.required("isWritable", item.isWritable);
    decoder.required("isBootable", item.isBootable);
    decoder.required("isWholeDisk", item.isWholeDisk);
    decoder.optional("sizeBytes", item.sizeBytes);
    decoder.optional("freeBytes", item.freeBytes);
    decoder.optional("usedBytes", item.usedBytes);
    decoder.optional("vendor", item.vendor);
    decoder.optional("protocolName", item.protocolName);
    decoder.optional("locationDescription", item.locationDescription);
    decoder.optional("serialNumber", item.serialNumber);
    decoder.optional("revision", item.revision);
    decoder.optional("blockSizeBytes", item.blockSizeBytes);
    decoder.required("smartStatus", item.smartStatus);
    decoder.required("smartCapable", item.smartCapable);
}

}  // namespace korvel
