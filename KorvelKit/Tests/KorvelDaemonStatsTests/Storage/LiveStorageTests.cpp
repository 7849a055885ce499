// Over this machine's own /sys, /proc and file systems: only what holds on any Linux machine is asserted.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "KorvelDaemonStats/Storage/StorageCatalogCollector.hpp"
#include "KorvelDaemonStats/Storage/StorageStatsCollector.hpp"
#include "Platform/Hardware/Storage/FileSystemStatistics.hpp"

namespace {

using korvel::HardwareStorageCatalog;
using korvel::StatsStorageStatisticKind;

TEST(LiveStorage, TheCatalogueIsAConsistentTree) {
    const HardwareStorageCatalog catalog = korvel::StorageCatalogCollector().catalog();
    std::set<std::string> seen;
    for (std::size_t i = 0; i < catalog.disks.size(); ++i) {
        const auto& item = catalog.disks[i];
        EXPECT_EQ(item.index, static_cast<std::int64_t>(i));
        // insert() reports false in second for a name that is already in the set, so a device
        // listed twice fails here.
        EXPECT_TRUE(seen.insert(item.identifier).second) << item.identifier;
        if (item.parentIdentifier) {
            EXPECT_TRUE(catalog.disk(*item.parentIdentifier)) << item.identifier;
        }
        // The tree is checked from both ends: a parent must exist for its child, and a child must
        // name this item as its parent.
        for (const auto& child : item.childIdentifiers) EXPECT_EQ(catalog.disk(child)->parentIdentifier, item.identifier);
        // Free space is optional, but an item that has it must have a size as well, because the
        // size is dereferenced without a check.
        if (item.freeBytes) {
            EXPECT_LE(*item.freeBytes, *item.sizeBytes);
        }
    }
    for (const auto& drive : catalog.physicalDrives()) {
        EXPECT_FALSE(drive.parentIdentifier);
        // value_or(0) makes an unknown size fail in the same way as a size of zero.
        EXPECT_GT(drive.sizeBytes.value_or(0), 0u) << drive.identifier;
    }
}

TEST(LiveStorage, VolumesAreMeasuredAsTheFileSystemSaysAndRootComesFirst) {
    korvel::StorageStatsCollector collector;
    const auto volumes = collector.volumeSnapshots({korvel::WidgetStatistic::storageUsage});
    const platform::StatvfsFileSystemStatistics fileSystems;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const auto& volume = volumes[i];
        EXPECT_EQ(volume.index, static_cast<std::int64_t>(i));
        EXPECT_GT(volume.totalBytes, 0u);
        EXPECT_LE(volume.freeBytes, volume.availableBytes);
        EXPECT_LE(volume.availableBytes, volume.totalBytes);
        // Used space is counted from free space, not from available space. With total 100,
        // available 40 and free 35, used is 65, so used and available may add up to more than the
        // total.
        EXPECT_EQ(volume.usedBytes, volume.totalBytes - volume.freeBytes);
        // The file system is asked a second time, on its own. Only the total is compared, because
        // other programs can change the free space between the two readings.
        const auto figures = fileSystems.figures(volume.identifier);
        ASSERT_TRUE(figures) << volume.identifier;
        EXPECT_EQ(volume.totalBytes, figures->blocks * figures->blockSize) << volume.identifier;
        // A machine may show no volume for the root, so the order is checked only when there is
        // one.
        if (volume.identifier == "/") {
            EXPECT_EQ(i, 0u);
        }
    }
}

// The whole drive under a file: the bottom of the stack that holds the device the file lives on.
std::optional<std::string> driveHolding(const std::string& path, const HardwareStorageCatalog& catalog) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    std::error_code error;
    // The kernel links major:minor to the directory of the device, and the last part of that link
    // is the device name, such as nvme0n1p2. A file system held in memory has no such link, which
    // ends in the error return below.
    const auto link = std::filesystem::read_symlink(
        "/sys/dev/block/" + std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev)), error);
    if (error) return std::nullopt;
    auto item = catalog.disk(link.filename().string());
    // Climbs from partition or mapping to parent until an item has none. The limit of 16 steps
    // ends the climb even if the parents formed a ring.
    for (int depth = 0; item && item->parentIdentifier && depth < 16; ++depth) item = catalog.disk(*item->parentIdentifier);
    if (!item) return std::nullopt;
    // The bottom item counts only if the catalogue lists it as a physical drive; a loop device,
    // for example, has no parent either.
    for (const auto& drive : catalog.physicalDrives())
        if (drive.identifier == item->identifier) return drive.identifier;
    return std::nullopt;
}

TEST(LiveStorage, WriteRatesRiseWhileAFileIsWritten) {
    // The build folder is on a disk on most machines; the temporary folder may be in memory.
    std::string path;
    for (const std::string& folder : {std::string(KORVEL_BINARY_DIR), std::filesystem::temp_directory_path().string()}) {
        // The process id keeps test runs that share a folder from writing to the same file.
        const std::string candidate = folder + "/live-storage-write-" + std::to_string(::getpid());
        const int fd = ::open(candidate.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) continue;
        ::close(fd);
        // The file is created empty before anything is measured, because driveHolding needs a path
        // that stat can find.
        path = candidate;
        break;
    }
    if (path.empty()) GTEST_SKIP() << "no folder to write a file in";
    const auto drive = driveHolding(path, korvel::StorageCatalogCollector().catalog());
    if (!drive) {
        std::filesystem::remove(path);
        GTEST_SKIP() << "the build folder is not on a drive this machine shows in /sys/block";
    }
    korvel::StorageStatsCollector collector;
    // The first reading is only the starting point. A rate is the difference between two readings,
    // so both must come from the same collector.
    collector.statisticSnapshots();
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::vector<char> block(1 << 20, 'k');
        for (int i = 0; i < 16; ++i) ASSERT_EQ(::write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
        // Without fsync the 16 MiB could still sit in the page cache at the second reading, and
        // the write counter of the drive would not have moved.
        ASSERT_EQ(::fsync(fd), 0);
        ::close(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the readings need some time between them
    const auto snapshots = collector.statisticSnapshots();
    std::filesystem::remove(path);
    // Starts at zero, so a missing write row for the drive fails the test just as a rate of zero
    // does.
    double written = 0;
    for (const auto& snapshot : snapshots)
        if (snapshot.identifier == *drive && snapshot.statistic == StatsStorageStatisticKind::writeBytes)
            written = snapshot.valuePerSecond;
    EXPECT_GT(written, 0) << *drive;
}

}  // namespace
