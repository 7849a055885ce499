#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsFanSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsGPUUsageSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsStorageVolumeSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsTemperatureSnapshot.hpp"
#include "KorvelUI/Data/DiskWidgetData.hpp"
#include "KorvelUI/Data/StorageWidgetData.hpp"

namespace korvel {

// One row of the storage widget: a drive with its volumes, or a volume shown by itself.
struct HardwareCatalogStorageGroup {
    std::int64_t index = 0;
    std::string identifier;
    std::string title;
    std::optional<WidgetIcon> icon;
    WidgetDriveKind driveKind = WidgetDriveKind::solidState;
    DiskWidgetData::Children children;
    StorageWidgetData::Reading reading;
};

// Relates the snapshots of a batch to the hardware catalogue: the catalogue's names and stable identifiers for
// graphics processors, fans and sensors, and volumes grouped under the drive that holds them. An item matches a
// snapshot by identifier, else the first item with the snapshot's index.
class HardwareCatalogWidgetMapper {
public:
    // Disk trees deeper than this are cut there (a hand-made catalogue may link an item below itself).
    static constexpr int kMaximumDiskDepth = 16;

    explicit HardwareCatalogWidgetMapper(const HardwareCatalogSnapshot& catalog) : catalog_(catalog) {}

    std::string gpuTitle(const StatsGPUUsageSnapshot& snapshot) const;
    // The processor's identifier, ":" and the statistic's raw value.
    std::string gpuIdentifier(const StatsGPUUsageSnapshot& snapshot, WidgetStatistic statistic) const;
    std::string fanTitle(const StatsFanSnapshot& snapshot) const;
    std::string fanIdentifier(const StatsFanSnapshot& snapshot) const;
    std::optional<double> fanFraction(const StatsFanSnapshot& snapshot) const;
    std::string temperatureTitle(const StatsTemperatureSnapshot& snapshot) const;
    std::string temperatureIdentifier(const StatsTemperatureSnapshot& snapshot) const;

    std::vector<HardwareCatalogStorageGroup> storageGroups(const std::vector<StatsStorageVolumeSnapshot>& volumes) const;
    // False when the item or any parent above it is a disk image or a network disk.
    bool isLocalStorage(const HardwareDiskCatalogItem& item) const;

    // The freedesktop icon names standing for a disk: removable media, an internal or an external drive.
    static std::string storageFamilyIconName(bool isInternal, bool isRemovable);
    static std::string driveIconName(const HardwareDiskCatalogItem& item);
    static WidgetIcon driveIcon(const HardwareDiskCatalogItem& item);
    static WidgetIcon storageFamilyIcon(bool isInternal, bool isRemovable);

    static WidgetStorageSpace clampedSpace(std::uint64_t free, std::uint64_t total, std::uint64_t used,
                                           std::uint64_t available, std::uint64_t purgeable);

private:
    struct Entry {
        StatsStorageVolumeSnapshot snapshot;
        std::optional<HardwareDiskCatalogItem> disk;
    };
    struct Draft {
        std::int64_t sortIndex = 0;
        std::string sortTitle;
        std::optional<HardwareDiskCatalogItem> drive;
        std::vector<Entry> entries;
    };

    const HardwareGPUCatalogItem* gpu(const StatsGPUUsageSnapshot& snapshot) const;
    const HardwareFanCatalogItem* fan(const StatsFanSnapshot& snapshot) const;
    const HardwareTemperatureSensorCatalogItem* sensor(const StatsTemperatureSnapshot& snapshot) const;
    HardwareCatalogStorageGroup makeStorageGroup(std::int64_t position, const Draft& draft) const;
    DiskWidgetData::Children childDiskData(const HardwareDiskCatalogItem& drive, const std::vector<Entry>& entries) const;
    std::shared_ptr<DiskWidgetData> diskData(const HardwareDiskCatalogItem& item,
                                             const std::map<std::string, StatsStorageVolumeSnapshot>& volumes,
                                             std::set<std::string>& visited, int depth) const;

    const HardwareCatalogSnapshot& catalog_;
};

}  // namespace korvel
