#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Inventory/HardwareDiskCatalogItem.hpp"

namespace korvel {

// The storage tree as a flat list of disk items (in the collector's order, not the display order) linked by
// identifiers, with the lookups the programs use instead of walking the links themselves. Every lookup is a
// pure function of the catalogue and returns copies of its items; "sorted" means in the disk item order.
struct HardwareStorageCatalog {
    std::vector<HardwareDiskCatalogItem> disks;

    friend bool operator==(const HardwareStorageCatalog&, const HardwareStorageCatalog&) = default;

    // Top-level drives, sorted. When some drive is itself a RAID set (its protocol, media name or content
    // says so), drives whose partitions or volumes are RAID members are left out, so a set is listed once.
    std::vector<HardwareDiskCatalogItem> physicalDrives() const;
    // Every item without a parent, whatever its kind, sorted.
    std::vector<HardwareDiskCatalogItem> rootDisks() const;
    // The first item with exactly this identifier.
    std::optional<HardwareDiskCatalogItem> disk(std::string_view identifier) const;
    // The item a volume reading names: by identifier or by mount path (compared in standardised path form,
    // so "/home/" matches "/home"), else the first volume with that name.
    std::optional<HardwareDiskCatalogItem> matchingVolume(std::string_view identifier,
                                                          const std::optional<std::string>& name) const;
    // The drive that holds the item (a drive holds itself); none when the chain of parents ends elsewhere,
    // breaks or loops.
    std::optional<HardwareDiskCatalogItem> parentDrive(const HardwareDiskCatalogItem& item) const;
    // The items named by the item's child links, sorted; links without an item are skipped.
    std::vector<HardwareDiskCatalogItem> children(const HardwareDiskCatalogItem& item) const;
    // Everything below the item, breadth first (each generation's children sorted per parent).
    std::vector<HardwareDiskCatalogItem> descendants(const HardwareDiskCatalogItem& item) const;
    // How many volumes share the item's container (the item being the container or one of its volumes),
    // when two or more do.
    std::optional<std::int64_t> sharedVolumeCount(const HardwareDiskCatalogItem& item) const;
    // The identifiers of everything reachable below the item through child links, dangling links included.
    std::set<std::string> relatedIdentifiers(std::string_view identifier) const;
};

void to_json(JSON& json, const HardwareStorageCatalog& catalog);
void from_json(const JSON& json, HardwareStorageCatalog& catalog);

}  // namespace korvel
