/*
 * Turns the snapshots of a batch into titles, identifiers, fractions and storage rows, preferring
 * what the hardware catalogue says and falling back to the snapshot's own name or identifier. For
 * storage, storageGroups first collects volumes into drafts, one per drive or per volume without a
 * drive, then sorts them and has makeStorageGroup turn each into a row with its tree of child
 * disks. The mapper keeps only a reference to the catalogue, and its private lookups return
 * pointers into it, so the catalogue must outlive the mapper. The icon cache is shared by all
 * mappers.
 */
#include "KorvelUI/Data/HardwareCatalogWidgetMapper.hpp"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "KorvelFoundation/Inventory/NaturalTextOrder.hpp"
#include "KorvelFoundation/Stats/StatsStorageCapacitySummary.hpp"

namespace korvel {
namespace {

// Two full passes, so an identifier match late in the list beats an index match early in it. With
// items (A, index 0) and (B, index 1), a snapshot (B, index 0) gives B. The pointer refers into
// the vector passed in.
template <class Item, class Snapshot>
const Item* match(const std::vector<Item>& items, const Snapshot& snapshot) {
    for (const auto& item : items)
        if (item.identifier == snapshot.identifier) return &item;
    for (const auto& item : items)
        if (item.index == snapshot.index) return &item;
    return nullptr;
}

// Every kind other than rotational counts as solid state.
WidgetDriveKind widgetDriveKind(StatsStorageDriveKind kind) {
    return kind == StatsStorageDriveKind::rotational ? WidgetDriveKind::rotational : WidgetDriveKind::solidState;
}

// Theme icons are looked up once per name: a batch asks for the same few on every turn.
WidgetIcon themeIcon(const std::string& name) {
    // The lock is held across the theme lookup and the copy into the return value, so two threads
    // cannot touch the map at once. Entries stay for the life of the process, including the
    // drive-harddisk fallback stored for a name the theme lacks.
    static std::mutex mutex;
    static std::unordered_map<std::string, WidgetIcon> cache;
    std::lock_guard lock(mutex);
    if (auto found = cache.find(name); found != cache.end()) return found->second;
    WidgetIcon icon = QIcon::fromTheme(QString::fromStdString(name), QIcon::fromTheme(QStringLiteral("drive-harddisk")));
    return cache.emplace(name, icon).first->second;
}

}  // namespace

const HardwareGPUCatalogItem* HardwareCatalogWidgetMapper::gpu(const StatsGPUUsageSnapshot& snapshot) const {
    return match(catalog_.gpus, snapshot);
}

const HardwareFanCatalogItem* HardwareCatalogWidgetMapper::fan(const StatsFanSnapshot& snapshot) const {
    return match(catalog_.fans, snapshot);
}

// Like match, but both passes also require the same statistic, so a sensor of another statistic is
// not taken just because its identifier or index is equal.
const HardwareTemperatureSensorCatalogItem* HardwareCatalogWidgetMapper::sensor(
    const StatsTemperatureSnapshot& snapshot) const {
    for (const auto& item : catalog_.temperatureSensors)
        if (item.statistic == snapshot.statistic && item.identifier == snapshot.identifier) return &item;
    for (const auto& item : catalog_.temperatureSensors)
        if (item.statistic == snapshot.statistic && item.index == snapshot.index) return &item;
    return nullptr;
}

std::string HardwareCatalogWidgetMapper::gpuTitle(const StatsGPUUsageSnapshot& snapshot) const {
    const auto* item = gpu(snapshot);
    return item ? item->name : snapshot.name;
}

std::string HardwareCatalogWidgetMapper::gpuIdentifier(const StatsGPUUsageSnapshot& snapshot,
                                                       WidgetStatistic statistic) const {
    const auto* item = gpu(snapshot);
    // The statistic is part of the result so that several widgets of one processor get different
    // identifiers.
    return (item ? item->identifier : snapshot.identifier) + ":" + std::string(rawValue(statistic));
}

std::string HardwareCatalogWidgetMapper::fanTitle(const StatsFanSnapshot& snapshot) const {
    const auto* item = fan(snapshot);
    return item ? item->name : snapshot.name;
}

std::string HardwareCatalogWidgetMapper::fanIdentifier(const StatsFanSnapshot& snapshot) const {
    const auto* item = fan(snapshot);
    return item ? item->identifier : snapshot.identifier;
}

// The snapshot's own fraction wins. Otherwise the speed is divided by the catalogue's maximum, or
// by the snapshot's when the catalogue has none: 900 RPM of 1800 gives 0.5.
std::optional<double> HardwareCatalogWidgetMapper::fanFraction(const StatsFanSnapshot& snapshot) const {
    if (snapshot.fraction) return snapshot.fraction;
    if (!snapshot.currentRPM) return std::nullopt;
    const auto* item = fan(snapshot);
    double maximum = 0;
    if (item && item->maximumRPM) maximum = *item->maximumRPM;
    else if (snapshot.maximumRPM) maximum = *snapshot.maximumRPM;
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(maximum > 0)) return std::nullopt;
    return *snapshot.currentRPM / maximum;
}

std::string HardwareCatalogWidgetMapper::temperatureTitle(const StatsTemperatureSnapshot& snapshot) const {
    const auto* item = sensor(snapshot);
    return item ? item->name : snapshot.name;
}

std::string HardwareCatalogWidgetMapper::temperatureIdentifier(const StatsTemperatureSnapshot& snapshot) const {
    const auto* item = sensor(snapshot);
    return item ? item->identifier : snapshot.identifier;
}

WidgetStorageSpace HardwareCatalogWidgetMapper::clampedSpace(std::uint64_t free, std::uint64_t total,
                                                             std::uint64_t used, std::uint64_t available,
                                                             std::uint64_t purgeable) {
    return WidgetStorageSpace::make(free, total, used, available, purgeable);
}

bool HardwareCatalogWidgetMapper::isLocalStorage(const HardwareDiskCatalogItem& item) const {
    // Parents already followed. A chain that loops, such as A to B to A, ends when B comes up as a
    // parent for the second time and counts as local, as does a chain whose next parent is not in
    // the catalogue.
    std::set<std::string> seen;
    HardwareDiskCatalogItem current = item;
    while (true) {
        if (current.kind == HardwareDiskKind::diskImage || current.kind == HardwareDiskKind::network) return false;
        if (!current.parentIdentifier) return true;
        if (!seen.insert(*current.parentIdentifier).second) return true;
        auto parent = catalog_.storage.disk(*current.parentIdentifier);
        if (!parent) return true;
        current = std::move(*parent);
    }
}

// Removable is tested first, so a drive that is both internal and removable gets the removable
// icon.
std::string HardwareCatalogWidgetMapper::storageFamilyIconName(bool isInternal, bool isRemovable) {
    if (isRemovable) return "drive-removable-media";
    if (isInternal) return "drive-harddisk";
    return "drive-harddisk-usb";
}

std::string HardwareCatalogWidgetMapper::driveIconName(const HardwareDiskCatalogItem& item) {
    // The system volume gets the system drive's icon, as a file manager shows it.
    if (item.mountPoint && *item.mountPoint == "/") return "drive-harddisk-system";
    return storageFamilyIconName(item.isInternal, item.isRemovable);
}

WidgetIcon HardwareCatalogWidgetMapper::driveIcon(const HardwareDiskCatalogItem& item) {
    return themeIcon(driveIconName(item));
}

WidgetIcon HardwareCatalogWidgetMapper::storageFamilyIcon(bool isInternal, bool isRemovable) {
    return themeIcon(storageFamilyIconName(isInternal, isRemovable));
}

std::vector<HardwareCatalogStorageGroup> HardwareCatalogWidgetMapper::storageGroups(
    const std::vector<StatsStorageVolumeSnapshot>& volumes) const {
    // The "volume:" and "drive:" prefixes keep a volume and a drive with equal identifiers in
    // separate drafts. A second lone volume with the same identifier replaces the first, while
    // volumes of one drive accumulate.
    std::map<std::string, Draft> drafts;
    const bool catalogueHasDisks = !catalog_.storage.disks.empty();
    const auto volumeDraft = [](const StatsStorageVolumeSnapshot& volume, std::optional<HardwareDiskCatalogItem> disk) {
        return Draft{volume.index, volume.name, std::nullopt, {Entry{volume, std::move(disk)}}};
    };
    for (const auto& volume : volumes) {
        auto item = catalog_.storage.matchingVolume(volume.identifier, volume.name);
        if (!item) {
            // A volume the catalogue does not know is shown only when the catalogue lists no disks
            // at all; otherwise it is left out.
            if (!catalogueHasDisks) drafts["volume:" + volume.identifier] = volumeDraft(volume, std::nullopt);
            continue;
        }
        if (!isLocalStorage(*item)) continue;
        auto drive = catalog_.storage.parentDrive(*item);
        if (!drive) {
            drafts["volume:" + volume.identifier] = volumeDraft(volume, item);
            continue;
        }
        // The first volume of a drive creates the draft and fills in the drive's details; later
        // ones only add an entry. Entries therefore keep the order of the volumes passed in.
        auto [found, created] = drafts.try_emplace("drive:" + drive->identifier);
        if (created) found->second = Draft{drive->index, drive->name, *drive, {}};
        found->second.entries.push_back(Entry{volume, item});
    }

    // Pointers into the map's nodes, valid because drafts is not changed from here on. Drafts
    // equal in index and title keep the map's key order, so rows do not swap places between
    // batches.
    std::vector<const Draft*> sorted;
    sorted.reserve(drafts.size());
    for (const auto& [key, draft] : drafts) sorted.push_back(&draft);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Draft* a, const Draft* b) {
        if (a->sortIndex != b->sortIndex) return a->sortIndex < b->sortIndex;
        return naturalTextCompare(a->sortTitle, b->sortTitle) < 0;
    });

    std::vector<HardwareCatalogStorageGroup> groups;
    groups.reserve(sorted.size());
    // The row index is the position after sorting, counted from 0 without gaps, not the
    // catalogue's index.
    for (std::size_t position = 0; position < sorted.size(); ++position)
        groups.push_back(makeStorageGroup(static_cast<std::int64_t>(position), *sorted[position]));
    return groups;
}

HardwareCatalogStorageGroup HardwareCatalogWidgetMapper::makeStorageGroup(std::int64_t position,
                                                                          const Draft& draft) const {
    HardwareCatalogStorageGroup group;
    group.index = position;
    if (!draft.drive) {
        // A draft without a drive is built with exactly one entry, so front() is valid here.
        const auto& entry = draft.entries.front();
        const auto& volume = entry.snapshot;
        group.identifier = volume.identifier;
        group.title = volume.name;
        group.driveKind = widgetDriveKind(volume.driveKind);
        // The disk is absent only for a volume listed while the catalogue was empty; it gets the
        // internal drive's icon.
        group.icon = entry.disk ? driveIcon(*entry.disk) : storageFamilyIcon(true, false);
        group.reading.value = clampedSpace(volume.freeBytes, volume.totalBytes, volume.usedBytes,
                                           volume.availableBytes, volume.purgeableBytes);
        group.reading.health = volume.health;
        group.reading.timestamp = volume.updatedAt.unixTime();
        return group;
    }

    const auto& drive = *draft.drive;
    group.identifier = drive.identifier;
    group.title = drive.name;
    group.icon = driveIcon(drive);
    switch (drive.driveKind) {
    case HardwareDriveKind::solidState: group.driveKind = WidgetDriveKind::solidState; break;
    case HardwareDriveKind::rotational: group.driveKind = WidgetDriveKind::rotational; break;
    case HardwareDriveKind::unknown:
        // The catalogue does not know the kind, so the first volume's snapshot decides.
        group.driveKind = draft.entries.empty() ? WidgetDriveKind::solidState
                                                : widgetDriveKind(draft.entries.front().snapshot.driveKind);
        break;
    }
    group.children = childDiskData(drive, draft.entries);

    std::vector<StatsStorageVolumeSnapshot> snapshots;
    for (const auto& entry : draft.entries) snapshots.push_back(entry.snapshot);
    const auto summary = StatsStorageCapacitySummary::of(snapshots);
    group.reading.value = clampedSpace(summary.freeBytes, summary.totalBytes, summary.usedBytes,
                                       summary.availableBytes, summary.purgeableBytes);
    // The drive takes the lowest health any of its volumes reports, and volumes without one are
    // skipped: 90, none and 70 give 70. It stays empty when none reports.
    for (const auto& snapshot : snapshots)
        if (snapshot.health && (!group.reading.health || *snapshot.health < *group.reading.health))
            group.reading.health = snapshot.health;
    if (snapshots.empty()) {
        group.reading.timestamp = Date::now().unixTime();
    } else {
        // The newest volume dates the whole row: times 100, 130 and 120 give 130.
        double latest = snapshots.front().updatedAt.unixTime();
        for (const auto& snapshot : snapshots) latest = std::max(latest, snapshot.updatedAt.unixTime());
        group.reading.timestamp = latest;
    }
    return group;
}

DiskWidgetData::Children HardwareCatalogWidgetMapper::childDiskData(const HardwareDiskCatalogItem& drive,
                                                                    const std::vector<Entry>& entries) const {
    // Snapshots by catalogue identifier, so that diskData can find the reading of an item at any
    // level. If two volumes matched the same item, the later one is kept.
    std::map<std::string, StatsStorageVolumeSnapshot> volumes;
    for (const auto& entry : entries)
        if (entry.disk) volumes[entry.disk->identifier] = entry.snapshot;
    // Starts with the drive itself, so an item linking back to it does not show it again below
    // itself. The same set is passed by reference through the whole recursion; a copy per branch
    // would let an item appear under two parents.
    std::set<std::string> visited{drive.identifier};
    DiskWidgetData::Children children;
    for (const auto& child : catalog_.storage.children(drive)) {
        if (!visited.insert(child.identifier).second) continue;
        // Direct children are at depth 1 and items at kMaximumDiskDepth get no children, so at
        // most 16 levels lie below the drive.
        children.push_back(diskData(child, volumes, visited, 1));
    }
    return children;
}

std::shared_ptr<DiskWidgetData> HardwareCatalogWidgetMapper::diskData(
    const HardwareDiskCatalogItem& item, const std::map<std::string, StatsStorageVolumeSnapshot>& volumes,
    std::set<std::string>& visited, int depth) const {
    // Each item appears once in the tree and the tree stops at a fixed depth, so a catalogue whose items link
    // in a cycle still gives a finite tree.
    DiskWidgetData::Children children;
    // The children are built before their parent because the DiskWidgetData constructor is what
    // fills the lookup by identifier; setChildren would leave it empty.
    if (depth < kMaximumDiskDepth) {
        for (const auto& child : catalog_.storage.children(item)) {
            if (!visited.insert(child.identifier).second) continue;
            children.push_back(diskData(child, volumes, visited, depth + 1));
        }
    }
    auto disk = std::make_shared<DiskWidgetData>(WidgetStatistic::storageUsage, item.name,
                                                 std::vector<DiskWidgetData::Reading>{}, driveIcon(item),
                                                 item.identifier, std::move(children));
    // An item without a snapshot, such as one that only holds other items, stays in the tree
    // without a reading, and its freeText is then "- free".
    if (auto found = volumes.find(item.identifier); found != volumes.end()) {
        const auto& volume = found->second;
        disk->append({clampedSpace(volume.freeBytes, volume.totalBytes, volume.usedBytes, volume.availableBytes,
                                   volume.purgeableBytes),
                      volume.updatedAt.unixTime()});
    }
    return disk;
}

}  // namespace korvel
