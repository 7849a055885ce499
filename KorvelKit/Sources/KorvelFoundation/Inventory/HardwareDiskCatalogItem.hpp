#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Inventory/HardwareDiskKind.hpp"
#include "KorvelFoundation/Inventory/HardwareDriveKind.hpp"
#include "KorvelFoundation/Inventory/HardwareSmartStatus.hpp"

namespace korvel {

// One storage object of the catalogue: a drive, container, partition, volume, snapshot, disk image or
// network volume. Items are linked into a tree by identifier (`parentIdentifier`, `childIdentifiers`).
struct HardwareDiskCatalogItem {
    std::int64_t index = 0;
    std::string identifier;
    std::optional<std::string> parentIdentifier;
    std::vector<std::string> childIdentifiers;
    std::string name;
    std::optional<std::string> mediaName;
    std::optional<std::string> content;
    std::optional<std::string> filesystemName;
    std::optional<std::string> mountPoint;
    HardwareDiskKind kind = HardwareDiskKind::other;
    HardwareDriveKind driveKind = HardwareDriveKind::unknown;
    bool isInternal = false;
    bool isRemovable = false;
    bool isWritable = false;
    bool isBootable = false;
    bool isWholeDisk = false;
    std::optional<std::uint64_t> sizeBytes;
    std::optional<std::uint64_t> freeBytes;
    std::optional<std::uint64_t> usedBytes;
    std::optional<std::string> vendor;
    std::optional<std::string> protocolName;
    std::optional<std::string> locationDescription;
    std::optional<std::string> serialNumber;
    std::optional<std::string> revision;
    std::optional<std::int64_t> blockSizeBytes;
    HardwareSmartStatus smartStatus = HardwareSmartStatus::unknown;
    bool smartCapable = false;

    // The identity list views use.
    const std::string& id() const { return identifier; }
    bool isDrive() const { return kind == HardwareDiskKind::drive; }

    // Equality compares every field.
    friend bool operator==(const HardwareDiskCatalogItem&, const HardwareDiskCatalogItem&) = default;

    // The display order uses only `index`, then `identifier` in natural text order (disk2 before disk10).
    // Items with the same index and identical identifiers are equivalent here even when other fields differ.
    friend std::weak_ordering operator<=>(const HardwareDiskCatalogItem& lhs,
                                          const HardwareDiskCatalogItem& rhs);
};

void to_json(JSON& json, const HardwareDiskCatalogItem& item);
void from_json(const JSON& json, HardwareDiskCatalogItem& item);

}  // namespace korvel
