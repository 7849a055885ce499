/*
 * Exercises StorageStatsCollector on fixture machines with scripted counters, mounts and file
 * system figures. For drive rates, statisticSnapshots() compares the kernel's counters with those
 * of the call before, so a first call yields nothing and each reading is the baseline of the next.
 * For volumes, mounts are filtered, measured and put in order with the root first. Each volume can
 * also name the container whose space it draws on, which lets the capacity summary count shared
 * space once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>

#include "KorvelDaemonStats/Storage/StorageStatsCollector.hpp"
#include "KorvelFoundation/Stats/StatsStorageCapacitySummary.hpp"
#include "StorageTestSupport.hpp"

namespace {

using korvel::StatsStorageStatisticKind;
using korvel::StatsStorageStatisticSnapshot;
using korvel::StorageStatsCollector;
using korvel::WidgetStatistic;
using Kind = StatsStorageStatisticKind;
using platform::FileSystemFigures;
using storagetests::fixtureEnvironment;
using storagetests::TemporaryTree;

constexpr const char* kVdaStat = "sys/devices/pci0000:00/0000:00:02.0/virtio1/block/vda/stat";

// reads, merged, sectors read, read ms, writes, merged, sectors written, write ms (then the rest).
std::string stat(std::uint64_t reads, std::uint64_t readSectors, std::uint64_t readMs, std::uint64_t writes,
                 std::uint64_t writeSectors, std::uint64_t writeMs) {
    // Both merged counts are fixed at 0. For example, stat(1500, 9000, 125, 2000, 16000, 300)
    // starts "1500 0 9000 125 2000 0 16000 300" and goes on with nine zeros, 17 fields in all.
    return std::to_string(reads) + " 0 " + std::to_string(readSectors) + " " + std::to_string(readMs) + " " +
           std::to_string(writes) + " 0 " + std::to_string(writeSectors) + " " + std::to_string(writeMs) +
           " 0 0 0 0 0 0 0 0 0\n";
}

// An empty result means that there is no snapshot for this drive and statistic, which the tests
// keep apart from a rate of 0.0.
std::optional<double> rate(const std::vector<StatsStorageStatisticSnapshot>& snapshots, const std::string& drive, Kind kind) {
    for (const auto& snapshot : snapshots)
        if (snapshot.identifier == drive && snapshot.statistic == kind) return snapshot.valuePerSecond;
    return std::nullopt;
}

class StorageStatistics : public testing::Test {
protected:
    // environment_ is built from the root of tree_, so tree_ has to stay declared before it:
    // members are initialised in the order of their declaration.
    StorageStatistics() : tree_("loop-image"), environment_(fixtureEnvironment(tree_.root())) {
        clock_ = std::static_pointer_cast<platform::ManualClock>(environment_.clock);
        tree_.write(kVdaStat, stat(1000, 8000, 100, 2000, 16000, 300));
    }
    TemporaryTree tree_;
    korvel::StorageEnvironment environment_;
    std::shared_ptr<platform::ManualClock> clock_;
};

TEST_F(StorageStatistics, RatesBetweenTwoReadingsInTheRecordsUnits) {
    StorageStatsCollector collector(environment_);
    EXPECT_TRUE(collector.statisticSnapshots().empty());  // no baseline yet
    // Over 2.5 s, 500 reads give 200 per second, 1000 sectors of 512 bytes give 204800 bytes per
    // second, and 25 ms of reading, or 25e6 ns, gives 1e7 per second.
    tree_.write(kVdaStat, stat(1500, 9000, 125, 2000, 16000, 300));
    clock_->advance(std::chrono::milliseconds(2500));
    const auto snapshots = collector.statisticSnapshots();
    EXPECT_EQ(snapshots.size(), 6u);  // latency, errors and retries are not counted by this kernel
    EXPECT_EQ(rate(snapshots, "vda", Kind::readOperations), 200.0);
    EXPECT_EQ(rate(snapshots, "vda", Kind::readBytes), 1000.0 * 512 / 2.5);
    EXPECT_EQ(rate(snapshots, "vda", Kind::readTotalTime), 25e6 / 2.5);  // nanoseconds per second
    EXPECT_EQ(rate(snapshots, "vda", Kind::writeBytes), 0.0);
    EXPECT_FALSE(rate(snapshots, "vda", Kind::readErrors));
    EXPECT_FALSE(rate(snapshots, "loop0", Kind::readOperations));  // a disk image is not a physical drive
    for (const auto& snapshot : snapshots) EXPECT_EQ(snapshot.updatedAt, korvel::Date::fromTimePoint(clock_->now()));
}

TEST_F(StorageStatistics, NoElapsedTimeGivesNothingAndBecomesTheBaseline) {
    StorageStatsCollector collector(environment_);
    collector.statisticSnapshots();
    // No time has passed, so the 100 new reads give no rate. They still enter the baseline: a
    // second later the rate is 0, where the first baseline would have given 100.
    tree_.write(kVdaStat, stat(1100, 8000, 100, 2000, 16000, 300));
    EXPECT_TRUE(collector.statisticSnapshots().empty());
    clock_->advance(std::chrono::seconds(1));
    EXPECT_EQ(rate(collector.statisticSnapshots(), "vda", Kind::readOperations), 0.0);
}

TEST_F(StorageStatistics, SettingTheWallClockBackDoesNotStopTheRates) {
    StorageStatsCollector collector(environment_);
    collector.statisticSnapshots();
    // By the wall clock the second reading comes 3598 s before the first. By monotonic time 2 s
    // have passed, so 100 reads give 50 per second.
    clock_->setWallTime(clock_->now() - std::chrono::hours(1));
    clock_->advance(std::chrono::seconds(2));
    tree_.write(kVdaStat, stat(1100, 8000, 100, 2000, 16000, 300));
    EXPECT_EQ(rate(collector.statisticSnapshots(), "vda", Kind::readOperations), 50.0);
}

TEST_F(StorageStatistics, ACounterThatWentDownIsSkippedOnceThenTheBaseline) {
    StorageStatsCollector collector(environment_);
    collector.statisticSnapshots();
    // Reads fall from 1000 to 10. Only that statistic is dropped while the write rate stays, and
    // 10 becomes the baseline, so 30 a second later gives 20.
    tree_.write(kVdaStat, stat(10, 8000, 100, 2000, 16000, 300));
    clock_->advance(std::chrono::seconds(1));
    const auto afterReset = collector.statisticSnapshots();
    EXPECT_FALSE(rate(afterReset, "vda", Kind::readOperations));
    EXPECT_EQ(rate(afterReset, "vda", Kind::writeOperations), 0.0);
    tree_.write(kVdaStat, stat(30, 8000, 100, 2000, 16000, 300));
    clock_->advance(std::chrono::seconds(1));
    EXPECT_EQ(rate(collector.statisticSnapshots(), "vda", Kind::readOperations), 20.0);
}

TEST_F(StorageStatistics, TheDriveListIsKeptFiveSecondsAndNewDrivesStartWithoutRates) {
    StorageStatsCollector collector(environment_);
    collector.statisticSnapshots();
    tree_.write("sys/block/vdc/size", "4096\n");
    tree_.write("sys/block/vdc/stat", stat(1, 8, 1, 1, 8, 1));
    // The list was read at 0 s. At 4 s it is still kept and vdc goes unnoticed; at 5 s it is read
    // again. vdc then has no earlier counters, so its first rate comes one reading later: (11 - 1)
    // / 1 s = 10.
    clock_->advance(std::chrono::seconds(4));
    EXPECT_FALSE(rate(collector.statisticSnapshots(), "vdc", Kind::readOperations));
    EXPECT_EQ(collector.physicalDriveIdentifiers(), (std::set<std::string>{"vda"}));
    clock_->advance(std::chrono::seconds(1));
    EXPECT_FALSE(rate(collector.statisticSnapshots(), "vdc", Kind::readOperations));  // first seen now
    EXPECT_EQ(collector.physicalDriveIdentifiers(), (std::set<std::string>{"vda", "vdc"}));
    tree_.write("sys/block/vdc/stat", stat(11, 8, 1, 1, 8, 1));
    clock_->advance(std::chrono::seconds(1));
    EXPECT_EQ(rate(collector.statisticSnapshots(), "vdc", Kind::readOperations), 10.0);
    // A drive that disappears is forgotten.
    std::filesystem::remove_all(tree_.root() / "sys/block/vdc");
    // Only two seconds have passed since the list was read at 5 s, so the rate has to end with the
    // counter file, without waiting for the list to expire.
    clock_->advance(std::chrono::seconds(1));
    EXPECT_FALSE(rate(collector.statisticSnapshots(), "vdc", Kind::readOperations));
}

TEST(StorageVolumes, LocalVolumesRootFirstMeasuredAndNamed) {
    // The first three figures are block size, total blocks and free blocks. /var/www has figures
    // too, so it is absent because it is a bind mount, not because it cannot be measured.
    auto environment = fixtureEnvironment(storagetests::fixture("loop-image"),
                                          {{"/", FileSystemFigures{4096, 1000, 400, 300}},
                                           {"/mnt/image", FileSystemFigures{1024, 100, 10, 10}},
                                           {"/var/www", FileSystemFigures{4096, 1000, 400, 300}},
                                           {"/dev/shm", FileSystemFigures{4096, 10, 10, 10}}});
    StorageStatsCollector collector(environment);
    const auto volumes = collector.volumeSnapshots({WidgetStatistic::storageUsage});
    ASSERT_EQ(volumes.size(), 2u);  // no pseudo file systems, no bind mount of a folder of "/"
    EXPECT_EQ(volumes[0].index, 0);
    EXPECT_EQ(volumes[0].identifier, "/");
    EXPECT_EQ(volumes[0].name, "/");
    EXPECT_EQ(volumes[0].totalBytes, 4096u * 1000);
    EXPECT_EQ(volumes[0].freeBytes, 4096u * 400);
    // Used space is total less free: (1000 - 400) blocks of 4096 bytes.
    EXPECT_EQ(volumes[0].usedBytes, 4096u * 600);
    EXPECT_EQ(volumes[0].availableBytes, 4096u * 400);
    EXPECT_EQ(volumes[0].purgeableBytes, 0u);
    EXPECT_EQ(volumes[0].driveKind, korvel::StatsStorageDriveKind::solidState);
    EXPECT_FALSE(volumes[0].health);
    EXPECT_EQ(volumes[1].identifier, "/mnt/image");
    EXPECT_EQ(volumes[1].name, "IMAGE");  // the file system's label
    EXPECT_EQ(volumes[1].index, 1);
}

// Fails every measurement and counts the requests, so a test can tell a volume that was asked
// about and dropped from one that was never asked about. The counter is mutable because figures()
// is const.
class CountingFileSystems final : public platform::FileSystemStatistics {
public:
    std::optional<platform::FileSystemFigures> figures(const std::string&) const override {
        ++asked;
        return std::nullopt;
    }
    mutable int asked = 0;
};

TEST(StorageVolumes, NothingIsReadUnlessUsageIsWantedAndUnmeasurableVolumesAreLeftOut) {
    auto environment = fixtureEnvironment(storagetests::fixture("loop-image"));
    const auto fileSystems = std::make_shared<CountingFileSystems>();
    environment.fileSystems = fileSystems;
    StorageStatsCollector collector(environment);
    EXPECT_TRUE(collector.volumeSnapshots({WidgetStatistic::cpuUsage}).empty());
    EXPECT_EQ(fileSystems->asked, 0);
    EXPECT_TRUE(collector.volumeSnapshots({WidgetStatistic::storageUsage}).empty());
    // Both volumes are asked about: a failure on one does not stop the other.
    EXPECT_EQ(fileSystems->asked, 2);
}

TEST(StorageVolumes, WhichMountsAreVolumes) {
    using platform::MountEntry;
    // File system types that need no block device. This list alone does not decide: zfs is in it
    // and is a volume, while fuse.sshfs is not in it and is still left out.
    const std::vector<std::string> deviceless{"proc", "tmpfs", "nfs4", "overlay", "zfs"};
    const MountEntry root{254, 0, "/", "/", "ext4", "/dev/vda"};
    // Same device as the root entry, but showing its folder /srv, so listing it would show the
    // same space twice.
    const MountEntry bind{254, 0, "/srv", "/var/www", "ext4", "/dev/vda"};
    // Like the bind mount, this does not start at the "/" of its file system, yet a btrfs
    // subvolume is listed.
    const MountEntry subvolume{0, 45, "/@home", "/home", "btrfs", "/dev/nvme0n1p2"};
    const MountEntry share{0, 50, "/", "/mnt/share", "nfs4", "server:/export"};
    const MountEntry sshfs{0, 51, "/", "/mnt/remote", "fuse.sshfs", "me@host:"};
    const MountEntry memory{0, 24, "/", "/dev/shm", "tmpfs", "tmpfs"};
    const MountEntry pool{0, 60, "/", "/tank", "zfs", "tank"};
    const std::vector<MountEntry> mounts{root, bind, subvolume, share, sshfs, memory, pool};
    struct Case {
        // Refers to the entries above instead of copying them, so they have to outlive the cases.
        const MountEntry& mount;
        bool listed;
    };
    for (const Case& c : {Case{root, true}, Case{bind, false}, Case{subvolume, true}, Case{share, false},
                          Case{sshfs, false}, Case{memory, false}, Case{pool, true}})
        EXPECT_EQ(StorageStatsCollector::isListedVolume(c.mount, mounts, deviceless), c.listed) << c.mount.mountPoint;
    // Without the kernel's list, block devices are known by their source.
    EXPECT_TRUE(StorageStatsCollector::isListedVolume(root, mounts, std::nullopt));
    EXPECT_FALSE(StorageStatsCollector::isListedVolume(memory, mounts, std::nullopt));
}

// The laptop of the luks-lvm fixture with more on its volume group: two thin volumes in one thin pool, a
// btrfs volume mounted as two subvolumes, a second plain logical volume, and a ZFS pool with two datasets.
class StorageContainers : public testing::Test {
protected:
    StorageContainers() : tree_("luks-lvm") {
        // Adds a device-mapper device the way sysfs shows it: a real folder under sys/devices, a
        // link from sys/block by name, and one from sys/dev/block by number, the same 253:N that
        // mountinfo gives for a mount. The slaves links name the devices it is built on.
        const auto mapped = [&](int number, const std::string& name, const std::vector<std::string>& slaves) {
            const std::string dm = "dm-" + std::to_string(number);
            const std::string folder = "sys/devices/virtual/block/" + dm;
            tree_.write(folder + "/dev", "253:" + std::to_string(number) + "\n");
            tree_.write(folder + "/size", "2097152\n");
            tree_.write(folder + "/dm/name", name + "\n");
            tree_.write(folder + "/dm/uuid", "LVM-fixture" + std::to_string(number) + "\n");
            std::filesystem::create_directories(tree_.root() / folder / "slaves");
            // Relative targets are resolved from the folder of the link: two levels up from slaves
            // is the block folder, where the dm devices stand side by side.
            for (const auto& slave : slaves)
                std::filesystem::create_directory_symlink("../../" + slave, tree_.root() / folder / "slaves" / slave);
            std::filesystem::create_directory_symlink("../devices/virtual/block/" + dm, tree_.root() / "sys/block" / dm);
            std::filesystem::create_directory_symlink("../../devices/virtual/block/" + dm,
                                                      tree_.root() / "sys/dev/block" / ("253:" + std::to_string(number)));
        };
        // dm-3 is the thin pool on dm-0; dm-4 and dm-5 draw on it, while dm-6 and dm-7 sit
        // directly on dm-0.
        mapped(3, "vg-pool-tpool", {"dm-0"});
        mapped(4, "vg-data", {"dm-3"});
        mapped(5, "vg-scratch", {"dm-3"});
        mapped(6, "vg-media", {"dm-0"});
        mapped(7, "vg-home", {"dm-0"});
        // The two btrfs mounts share the number 253:6. The zfs datasets have different ones, 0:60
        // and 0:61, so it is their sources, tank/a and tank/b, that show the common pool.
        tree_.write("proc/self/mountinfo",
                    "28 1 253:1 / / rw - ext4 /dev/mapper/vg-root rw\n"
                    "29 28 259:2 / /boot rw - ext4 /dev/nvme0n1p2 rw\n"
                    "40 28 253:4 / /srv/data rw - ext4 /dev/mapper/vg-data rw\n"
                    "41 28 253:5 / /srv/scratch rw - ext4 /dev/mapper/vg-scratch rw\n"
                    "42 28 253:6 /@music /media/music rw - btrfs /dev/mapper/vg-media rw\n"
                    "43 28 253:6 /@films /media/films rw - btrfs /dev/mapper/vg-media rw\n"
                    "44 28 253:7 / /home rw - ext4 /dev/mapper/vg-home rw\n"
                    "45 28 0:60 / /tank/a rw - zfs tank/a rw\n"
                    "46 28 0:61 / /tank/b rw - zfs tank/b rw\n");
        tree_.write("proc/filesystems", "nodev\tproc\nnodev\ttmpfs\nnodev\tzfs\n\text4\n\tbtrfs\n");
    }
    TemporaryTree tree_;
};

TEST_F(StorageContainers, VolumesNameThePoolOfSpaceTheyDrawOn) {
    std::map<std::string, FileSystemFigures> figures;
    // Every mount needs figures, since a volume without them would be left out. Equal figures let
    // the total below be read as a number of pools.
    for (const char* point : {"/", "/boot", "/srv/data", "/srv/scratch", "/media/music", "/media/films", "/home",
                              "/tank/a", "/tank/b"})
        figures[point] = FileSystemFigures{4096, 1000, 400, 400};
    StorageStatsCollector collector(fixtureEnvironment(tree_.root(), figures));
    const auto volumes = collector.volumeSnapshots({WidgetStatistic::storageUsage});
    std::map<std::string, std::optional<std::string>> containers;
    for (const auto& volume : volumes) containers[volume.identifier] = volume.containerIdentifier;
    EXPECT_EQ(containers, (std::map<std::string, std::optional<std::string>>{
                              {"/", "dm-1"},
                              {"/boot", "nvme0n1p2"},
                              {"/srv/data", "dm-3"},  // thin volumes: their pool
                              {"/srv/scratch", "dm-3"},
                              {"/media/music", "dm-6"},  // one file system, two subvolumes
                              {"/media/films", "dm-6"},
                              {"/home", "dm-7"},  // a logical volume of its own size
                              {"/tank/a", "zfs:tank"},
                              {"/tank/b", "zfs:tank"},
                          }));

    // Without the start-up volume the summary adds the pools: root, boot, thin pool, btrfs, home, zfs.
    std::vector<korvel::StatsStorageVolumeSnapshot> others;
    // The eight remaining volumes lie in five containers: nvme0n1p2, dm-3, dm-6, dm-7 and
    // zfs:tank. Counted once each they give 5 * 4096 * 1000 = 20480000 bytes.
    std::copy_if(volumes.begin(), volumes.end(), std::back_inserter(others),
                 [](const auto& volume) { return volume.identifier != "/"; });
    EXPECT_EQ(korvel::StatsStorageCapacitySummary::of(others).totalBytes, 5u * 4096u * 1000u);
}

TEST(StorageVolumes, ContainerRules) {
    using platform::MountEntry;
    const MountEntry plain{8, 1, "/", "/mnt", "ext4", "/dev/sda1"};
    // The pool is the part of the source before the first slash, here rpool.
    const MountEntry dataset{0, 70, "/", "/pool/x", "zfs", "rpool/ROOT/x"};
    // An empty source names no pool, so the result is no container rather than a bare "zfs:" that
    // unrelated datasets would share.
    const MountEntry nameless{0, 71, "/", "/pool/y", "zfs", ""};
    EXPECT_EQ(StorageStatsCollector::volumeContainer(plain, "sda1", {}), "sda1");
    EXPECT_EQ(StorageStatsCollector::volumeContainer(plain, std::nullopt, {}), std::nullopt);
    EXPECT_EQ(StorageStatsCollector::volumeContainer(dataset, std::nullopt, {}), "zfs:rpool");
    EXPECT_EQ(StorageStatsCollector::volumeContainer(nameless, std::nullopt, {}), std::nullopt);
}

TEST(StorageVolumes, RootFirstThenNaturalOrder) {
    std::vector<std::string> paths{"/media/Data 10", "/", "/media/data 2", "/boot", "/Media/B"};
    // The comparison ignores case and reads digits as numbers, so "data 2" comes before "Data 10".
    // Byte order would put "/Media/B" before "/boot" and "/media/Data 10" before "/media/data 2".
    std::stable_sort(paths.begin(), paths.end(), StorageStatsCollector::volumeEntryPrecedes);
    EXPECT_EQ(paths, (std::vector<std::string>{"/", "/boot", "/Media/B", "/media/data 2", "/media/Data 10"}));
}

}  // namespace
