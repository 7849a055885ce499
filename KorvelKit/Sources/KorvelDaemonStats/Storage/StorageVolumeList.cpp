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

std::optional<std::string> StorageStatsCollector::mediumName(const platform::MountEntry& mount) const {
    std::error_code error;
    const auto link = std::filesystem::read_symlink(
        environment_.root / "sys/dev/block" / (std::to_string(mount.major) + ":" + std::to_string(mount.minor)), error);
    if (error) return std::nullopt;
    std::string device = link.filename().string();
    if (!platform::isBlockDeviceName(device)) return std::nullopt;
    return device;
}

std::optional<std::string> StorageStatsCollector::volumeName(const platform::MountEntry& mount) {
    if (!environment_.identityProbe) return std::nullopt;
    const auto device = mediumName(mount);
    if (!device) return std::nullopt;
    // A probe opens the device and reads its superblock; a label rarely changes while it is mounted.
    const auto now = environment_.clock->monotonicNow();
    if (const auto kept = labels_.find(*device); kept != labels_.end() && now - kept->second.readAt < kLabelLifetime)
        return kept->second.label;
    const auto identity = environment_.identityProbe->identity(*device);
    auto label = identity ? identity->label : std::nullopt;
    labels_[*device] = KeptLabel{label, now};
    return label;
}

std::optional<std::string> StorageStatsCollector::volumeContainer(const platform::MountEntry& mount,
                                                                  const std::optional<std::string>& medium,
                                                                  const std::vector<platform::BlockDevice>& devices) {
    // ZFS datasets draw on their pool, named by the first part of the dataset.
    if (mount.fileSystemType == "zfs") {
        const std::string pool = mount.source.substr(0, mount.source.find('/'));
        if (pool.empty()) return std::nullopt;
        return "zfs:" + pool;
    }
    if (!medium) return std::nullopt;
    // Thin volumes share the free space of their thin pool (their own sizes are only promises).
    const auto device = std::find_if(devices.begin(), devices.end(),
                                     [&](const platform::BlockDevice& d) { return d.name == *medium; });
    if (device != devices.end()) {
        for (const auto& slave : device->slaves) {
            const auto below = std::find_if(devices.begin(), devices.end(),
                                            [&](const platform::BlockDevice& d) { return d.name == slave; });
            if (below != devices.end() && below->mapperName && below->mapperName->ends_with("-tpool"))
                return below->name;
        }
    }
    // Otherwise the file system owns its medium: every mount of it (subvolumes, parts mounted elsewhere)
    // shares that medium's space. Logical volumes of one group, and what lies inside a LUKS container, each
    // have a size of their own, so they are separate pools.
    return *medium;
}

std::vector<StatsStorageVolumeSnapshot> StorageStatsCollector::volumeSnapshots(const StatisticSet& statistics) {
    if (!statistics.count(WidgetStatistic::storageUsage) || !environment_.fileSystems) return {};
    if (!mounts_ || mountWatch_.changed()) {
        mounts_ = platform::readMountTable(environment_.root);
        devicelessTypes_ = platform::readDevicelessFileSystemTypes(environment_.root);
        labels_.clear();
    }
    const auto& mounts = *mounts_;
    const auto& devicelessTypes = devicelessTypes_;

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
    std::vector<std::optional<std::string>> media;
    media.reserve(entries.size());
    for (const auto& entry : entries) media.push_back(mediumName(*entry.mount));
    // Only mapped devices can be thin volumes; the stack is read when one is mounted.
    const bool anyMapped = std::any_of(media.begin(), media.end(),
                                       [](const auto& medium) { return medium && medium->rfind("dm-", 0) == 0; });
    const auto devices = anyMapped ? platform::readBlockDevices(environment_.root, platform::BlockDeviceDetail::stacking)
                                   : std::vector<platform::BlockDevice>{};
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
                                                           std::nullopt, updatedAt,
                                                           volumeContainer(*mount, media[index], devices)));
    }
    return volumes;
}

}  // namespace korvel
