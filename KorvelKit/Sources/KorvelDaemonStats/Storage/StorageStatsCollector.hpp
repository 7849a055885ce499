#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "KorvelDaemonStats/Hub/StatsCollectors.hpp"
#include "KorvelDaemonStats/Storage/StorageCatalogCollector.hpp"
#include "KorvelDaemonStats/Storage/StorageEnvironment.hpp"
#include "KorvelDaemonStats/Storage/StorageSMARTReader.hpp"
#include "KorvelFoundation/Stats/StatsStorageStatisticKind.hpp"
#include "Platform/Hardware/Storage/BlockDevice.hpp"
#include "Platform/Hardware/Storage/MountTable.hpp"

namespace korvel {

// The daemon's storage collector: capacities of the mounted volumes, read and write rates of the physical
// drives (measured against this collector's previous reading, over monotonic time), and drive health reports.
// Never throws; what cannot be read gives fewer records. Used from the engine's queue only.
class StorageStatsCollector final : public StorageStatsCollecting {
public:
    using Counters = std::map<StatsStorageStatisticKind, std::uint64_t>;
    using Samples = std::map<std::string, Counters>;
    struct Measurement {
        Samples samples;
        platform::Clock::MonotonicTime timestamp;
        Date date;  // the wall time of the same moment, for the records
    };
    // How long the set of physical drives is used before the catalogue is read again.
    static constexpr std::chrono::seconds kDriveIdentifierLifetime{5};
    static constexpr std::chrono::seconds kLabelLifetime{60};

    StorageStatsCollector();
    explicit StorageStatsCollector(const StorageEnvironment& environment);

    std::vector<StatsStorageVolumeSnapshot> volumeSnapshots(const StatisticSet& statistics) override;
    std::vector<StatsStorageStatisticSnapshot> statisticSnapshots() override;
    std::vector<StatsStorageSmartReportSnapshot> smartReports() override;

    std::set<std::string> physicalDriveIdentifiers();
    Measurement readDriveCounters();
    // The counters of one whole drive from its "stat" file: operations, bytes (from 512-byte sectors) and
    // total times (from milliseconds to nanoseconds). Absent when the file is missing or malformed.
    std::optional<Counters> blockStorageCounters(const std::string& identifier) const;
    static std::vector<StatsStorageStatisticSnapshot> rateSnapshots(const std::string& identifier,
                                                                    const Counters& counters, const Samples& previous,
                                                                    double elapsedSeconds, Date updatedAt);

    // Whether a mount shows up as a volume: a file system that lives on a block device, not on the network,
    // and not a bind mount of part of a file system that is also mounted whole.
    static bool isListedVolume(const platform::MountEntry& mount, const std::vector<platform::MountEntry>& mounts,
                               const std::optional<std::vector<std::string>>& devicelessTypes);
    // The pool of space a listed volume draws on, as the media tree names it: the thin pool of a thin volume,
    // "zfs:" and the pool of a ZFS dataset, else the volume's own medium (`medium`, from its device numbers).
    // Volumes that name one container are counted once in the capacity summary.
    static std::optional<std::string> volumeContainer(const platform::MountEntry& mount,
                                                      const std::optional<std::string>& medium,
                                                      const std::vector<platform::BlockDevice>& devices);
    // "/" first, then paths in natural text order.
    static bool volumeEntryPrecedes(const std::string& lhs, const std::string& rhs);

private:
    struct IdentifierCache {
        std::set<std::string> identifiers;
        platform::Clock::MonotonicTime collectedAt;
        std::vector<std::pair<std::string, std::uint64_t>> listing;  // /sys/block's names, inodes and sizes then
    };

    struct KeptLabel {
        std::optional<std::string> label;
        platform::Clock::MonotonicTime readAt;
    };

    std::optional<std::string> volumeName(const platform::MountEntry& mount);
    // The kernel name of the block device a mount's numbers lead to under sys/dev/block.
    std::optional<std::string> mediumName(const platform::MountEntry& mount) const;

    StorageEnvironment environment_;
    StorageSMARTReader smartReader_;
    StorageCatalogCollector catalogCollector_;
    std::optional<Measurement> lastStatisticsMeasurement_;
    std::optional<IdentifierCache> physicalDriveIdentifiersCache_;
    // The mount table and the file system types, read again when the kernel says the mounts changed; labels
    // probed again then too, and at least every kLabelLifetime.
    platform::MountTableWatch mountWatch_;
    std::optional<std::vector<platform::MountEntry>> mounts_;
    std::optional<std::vector<std::string>> devicelessTypes_;
    std::map<std::string, KeptLabel> labels_;
};

}  // namespace korvel
