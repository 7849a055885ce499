// The volume list of the storage collector: the mounted file systems that live on block devices, measured and
// ordered with the root volume first.

#include <algorithm>
#include <string_view>

#include "KorvelDaemonStats/Storage/StorageStatsCollector.hpp"
#include "KorvelDaemonStats/Storage/StorageVolumeCapacity.hpp"
#include "KorvelFoundation/Inventory/NaturalTextOrder.hpp"
#include "Platform/Hardware/Storage/SysfsBlockDevices.hpp"

namespace korvel {
namespace {

// File systems that are reached over the network. Most are also listed as needing no block device; they are
// named here so that a system whose list cannot be read still leaves them out.
constexpr std::string_view kNetworkFileSystems[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ceph", "glusterfs",
                                                    "9p", "afs", "fuse.sshfs", "sshfs", "davfs", "fuse.davfs2"};

bool isNetworkFileSystem(const std::string& type) {
    return std::find(std::begin(kNetworkFileSystems), std::end(kNetworkFileSystems), type) != std::end(kNetworkFileSystems);
}

struct VolumeEntry {
    const platform::MountEntry* mount;
    StorageVolumeCapacity capacity;
};

}  // namespace

bool StorageStatsCollector::isListedVolume(const platform::MountEntry& mount,
                                           const std::vector<platform::MountEntry>& mounts,
                                           const std::optional<std::vector<std::string>>& devicelessTypes) {
    if (isNetworkFileSystem(mount.fileSystemType)) return false;
    // ZFS datasets need no block device of their own yet live on local pools.
    bool onBlockDevice = mount.source.rfind("/dev/", 0) == 0;
    if (devicelessTypes) {
        onBlockDevice = mount.fileSystemType == "zfs" ||
                        std::find(devicelessTypes->begin(), devicelessTypes->end(), mount.fileSystemType) ==
                            devicelessTypes->end();
    }
    if (!onBlockDevice) return false;
    if (mount.root == "/") return true;
    return std::none_of(mounts.begin(), mounts.end(), [&](const platform::MountEntry& other) {
        return other.major == mount.major && other.minor == mount.minor && other.root == "/";
    });
}

bool StorageStatsCollector::volumeEntryPrecedes(const std::string& lhs, const std::string& rhs) {
    if (lhs == "/") return rhs != "/";
    if (rhs == "/") return false;
    return naturalTextCompare(lhs, rhs) < 0;
}

std::optional<std::string> StorageStatsCollector::volumeName(const platform::MountEntry& mount) const {
    if (!environment_.identityProbe) return std::nullopt;
    std::error_code error;
    const auto link = std::filesystem::read_symlink(
        environment_.root / "sys/dev/block" / (std::to_string(mount.major) + ":" + std::to_string(mount.minor)), error);
    if (error) return std::nullopt;
    const std::string device = link.filename().string();
    if (!platform::isBlockDeviceName(device)) return std::nullopt;
    const auto identity = environment_.identityProbe->identity(device);
    return identity ? identity->label : std::nullopt;
}

std::vector<StatsStorageVolumeSnapshot> StorageStatsCollector::volumeSnapshots(const StatisticSet& statistics) {
    if (!statistics.count(WidgetStatistic::storageUsage) || !environment_.fileSystems) return {};
    const auto mounts = platform::readMountTable(environment_.root);
    const auto devicelessTypes = platform::readDevicelessFileSystemTypes(environment_.root);

    std::vector<VolumeEntry> entries;
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        const auto& mount = mounts[i];
        // A later mount on the same point covers the earlier one.
        const bool covered = std::any_of(mounts.begin() + static_cast<std::ptrdiff_t>(i) + 1, mounts.end(),
                                         [&](const auto& later) { return later.mountPoint == mount.mountPoint; });
        if (covered || !isListedVolume(mount, mounts, devicelessTypes)) continue;
        const auto capacity = StorageVolumeCapacity::measure(mount.mountPoint, std::nullopt, *environment_.fileSystems);
        if (!capacity) continue;
        entries.push_back({&mount, *capacity});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const VolumeEntry& a, const VolumeEntry& b) {
        return volumeEntryPrecedes(a.mount->mountPoint, b.mount->mountPoint);
    });

    const Date updatedAt = Date::fromTimePoint(environment_.clock->now());
    std::vector<StatsStorageVolumeSnapshot> volumes;
    volumes.reserve(entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const auto& [mount, capacity] = entries[index];
        std::string name;
        if (auto label = volumeName(*mount)) name = std::move(*label);
        else if (const auto last = std::filesystem::path(mount->mountPoint).filename().string(); !last.empty()) name = last;
        else name = mount->mountPoint;
        volumes.push_back(StatsStorageVolumeSnapshot::make(static_cast<std::int64_t>(index), mount->mountPoint,
                                                           std::move(name), StatsStorageDriveKind::solidState,
                                                           capacity.freeBytes, capacity.totalBytes, capacity.usedBytes,
                                                           capacity.availableBytes, capacity.purgeableBytes,
                                                           std::nullopt, updatedAt));
    }
    return volumes;
}

}  // namespace korvel
