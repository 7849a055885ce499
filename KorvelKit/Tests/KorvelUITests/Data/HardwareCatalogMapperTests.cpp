/*
 * Checks how a hardware catalogue and live usage snapshots are joined into the groups, titles,
 * icons and fractions that widgets show. Small builders make catalogue disks and volumes, and a
 * shared catalogue links them into trees through parent and child identifiers. Each test builds or
 * alters a catalogue, constructs the mapper on it and then passes in snapshots, whose identifiers
 * select the matching catalogue items.
 */
#include <gtest/gtest.h>

#include "KorvelUI/Data/HardwareCatalogWidgetMapper.hpp"

namespace korvel {
namespace {

// Links are stored in both directions and not checked here, so a caller must keep the parent of
// one disk and the child list of the other in step.
HardwareDiskCatalogItem disk(std::int64_t index, std::string id, std::optional<std::string> parent,
                             std::vector<std::string> children, std::string name, HardwareDiskKind kind) {
    HardwareDiskCatalogItem item;
    item.index = index;
    item.identifier = std::move(id);
    item.parentIdentifier = std::move(parent);
    item.childIdentifiers = std::move(children);
    item.name = std::move(name);
    item.kind = kind;
    item.isInternal = true;
    return item;
}

StatsStorageVolumeSnapshot volume(std::int64_t index, std::string id, std::string name, std::uint64_t total,
                                  std::uint64_t used) {
    StatsStorageVolumeSnapshot v;
    v.index = index;
    v.identifier = std::move(id);
    v.name = std::move(name);
    v.totalBytes = total;
    v.usedBytes = used;
    // The byte counts are unsigned, so used space above the total would wrap to a huge number;
    // free space is held at 0 instead.
    v.freeBytes = total > used ? total - used : 0;
    v.availableBytes = v.freeBytes;
    // Each volume gets its own time, 1000 plus its index, so a test can tell whose timestamp a
    // group has taken.
    v.updatedAt = Date::fromUnixTime(1000 + static_cast<double>(index));
    return v;
}

// Tests change these disks by position: 0 is the drive sda, 1 and 2 are its partitions. Both
// drives have index 0, which forces their order to be settled by title. The image and network
// trees are there to be left out.
HardwareCatalogSnapshot driveCatalog() {
    HardwareCatalogSnapshot catalog;
    using K = HardwareDiskKind;
    catalog.storage.disks = {
        disk(0, "sda", std::nullopt, {"sda1", "sda2"}, "Disk 10", K::drive),
        disk(1, "sda1", "sda", {}, "System", K::partition),
        disk(2, "sda2", "sda", {}, "Home", K::partition),
        disk(0, "sdb", std::nullopt, {"sdb1"}, "Disk 2", K::drive),
        disk(1, "sdb1", "sdb", {}, "Data", K::partition),
        disk(3, "loop0", std::nullopt, {"loop0p1"}, "Image", K::diskImage),
        disk(4, "loop0p1", "loop0", {}, "Mounted Image", K::partition),
        disk(5, "nfs", std::nullopt, {"nfs-share"}, "Server", K::network),
        disk(6, "nfs-share", "nfs", {"nfs-sub"}, "Share", K::container),
        disk(7, "nfs-sub", "nfs-share", {}, "Sub", K::volume),
    };
    catalog.storage.disks[0].driveKind = HardwareDriveKind::rotational;
    return catalog;
}

TEST(HardwareCatalogWidgetMapper, VolumesOfOneDriveFormOneGroupOrderedNaturally) {
    const auto catalog = driveCatalog();
    const HardwareCatalogWidgetMapper mapper(catalog);
    // The volumes arrive with Home before System, so the expected child order comes from the
    // catalogue. For sda the sums are 200 + 300 = 500 total and 50 + 100 = 150 used, the timestamp
    // is the later of 1000 and 1001, and System's fraction is 50 / 200 = 0.25.
    const auto groups = mapper.storageGroups({volume(0, "sda2", "Home", 300, 100), volume(1, "sda1", "System", 200, 50),
                                              volume(2, "sdb1", "Data", 1000, 10)});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].title, "Disk 2");  // equal sort index: by number, 2 before 10
    EXPECT_EQ(groups[1].title, "Disk 10");
    EXPECT_EQ(groups[1].index, 1);
    EXPECT_EQ(groups[1].identifier, "sda");
    EXPECT_EQ(groups[1].driveKind, WidgetDriveKind::rotational);
    ASSERT_TRUE(groups[1].reading.value);
    EXPECT_EQ(groups[1].reading.value->total, 500u);  // different totals: the sums
    EXPECT_EQ(groups[1].reading.value->used, 150u);
    EXPECT_EQ(groups[1].reading.timestamp, 1001);
    ASSERT_EQ(groups[1].children.size(), 2u);
    EXPECT_EQ(groups[1].children[0]->title(), "System");
    EXPECT_EQ(groups[1].children[0]->latestFraction(), 0.25f);
}

TEST(HardwareCatalogWidgetMapper, TheRootVolumeStandsForItsDrive) {
    auto catalog = driveCatalog();
    // Renaming the partition means changing the drive's child list as well, or the link would
    // break. With a root volume present the group shows that volume's 200 bytes and not the sum of
    // 500.
    catalog.storage.disks[1].identifier = "/";
    catalog.storage.disks[0].childIdentifiers = {"/", "sda2"};
    catalog.storage.disks[1].parentIdentifier = "sda";
    const HardwareCatalogWidgetMapper mapper(catalog);
    const auto groups = mapper.storageGroups({volume(0, "/", "System", 200, 50), volume(1, "sda2", "Home", 300, 100)});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].reading.value->total, 200u);
}

TEST(HardwareCatalogWidgetMapper, ImagesNetworkDisksAndUnknownVolumesMakeNoGroup) {
    const auto catalog = driveCatalog();
    const HardwareCatalogWidgetMapper mapper(catalog);
    // The loop0p1 volume sits directly under a disk image, while nfs-sub is two levels below its
    // network disk, so the mapper has to look further up than the immediate parent.
    EXPECT_TRUE(mapper.storageGroups({volume(0, "loop0p1", "Mounted Image", 10, 1)}).empty());
    EXPECT_TRUE(mapper.storageGroups({volume(0, "nfs-sub", "Sub", 10, 1)}).empty());
    EXPECT_TRUE(mapper.storageGroups({volume(0, "nowhere", "Nowhere", 10, 1)}).empty());

    // With no disks in the catalogue the rule turns round: an unknown volume is no longer dropped
    // but forms a group of its own, titled with its own name and without children.
    const HardwareCatalogSnapshot empty;
    const HardwareCatalogWidgetMapper bare(empty);
    const auto groups = bare.storageGroups({volume(0, "a", "A", 10, 1), volume(1, "b", "B", 10, 1)});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_TRUE(groups[0].children.empty());
    EXPECT_EQ(groups[0].title, "A");
}

TEST(HardwareCatalogWidgetMapper, SpaceIsClampedToTheCapacity) {
    const HardwareCatalogSnapshot empty;
    const HardwareCatalogWidgetMapper bare(empty);
    // Used space of 150 and purgeable space of 500 are both cut to the total of 100, giving a
    // fraction of exactly 1. The second volume has a total of 0 and must yield 0, not the NaN of a
    // division by zero.
    auto over = volume(0, "a", "A", 100, 150);
    over.purgeableBytes = 500;
    const auto groups = bare.storageGroups({over, volume(1, "z", "Zero", 0, 0)});
    EXPECT_EQ(groups[0].reading.value->used, 100u);
    EXPECT_EQ(groups[0].reading.value->fraction, 1.0f);
    EXPECT_EQ(groups[0].reading.value->purgeable, 100u);
    EXPECT_EQ(groups[1].reading.value->fraction, 0.0f);
}

TEST(HardwareCatalogWidgetMapper, ACyclicCatalogueStillGivesAFiniteTree) {
    auto catalog = driveCatalog();
    // The links now run in circles: sda1 leads back to its drive, to itself and to sda2, which
    // leads back to sda1. Following them without remembering visited items would never end.
    catalog.storage.disks[1].childIdentifiers = {"sda", "sda1", "sda2"};  // System lists its drive and itself
    catalog.storage.disks[2].childIdentifiers = {"sda1"};
    const HardwareCatalogWidgetMapper mapper(catalog);
    const auto groups = mapper.storageGroups({volume(0, "sda1", "System", 200, 50)});
    ASSERT_EQ(groups.size(), 1u);
    std::size_t count = 0;
    // A std::function, because the lambda has to call itself by name. The drive is the group
    // itself and is not counted, which leaves sda1 and sda2 for the expected 2.
    std::function<void(const DiskWidgetData::Children&)> walk = [&](const DiskWidgetData::Children& children) {
        for (const auto& child : children) {
            ++count;
            walk(child->children());
        }
    };
    walk(groups[0].children);
    EXPECT_EQ(count, 2u);  // each item once
}

TEST(HardwareCatalogWidgetMapper, IdentifiersAndIconsFallBackToTheSnapshot) {
    HardwareCatalogSnapshot catalog;
    catalog.gpus.push_back({.index = 0, .identifier = "pci-0000:03:00.0", .name = "Radeon"});
    const HardwareCatalogWidgetMapper mapper(catalog);
    // This snapshot is given no name, so its title can only come from the catalogue item with the
    // same identifier. The other one matches no item and supplies both its identifier and its
    // title itself. The statistic is appended to keep several widgets of one GPU apart.
    StatsGPUUsageSnapshot known;
    known.identifier = "pci-0000:03:00.0";
    StatsGPUUsageSnapshot absent;
    absent.index = 4;
    absent.identifier = "card4";
    absent.name = "Other";
    EXPECT_EQ(mapper.gpuIdentifier(known, WidgetStatistic::gpuTemperature), "pci-0000:03:00.0:gpuTemperature");
    EXPECT_EQ(mapper.gpuTitle(known), "Radeon");
    EXPECT_EQ(mapper.gpuIdentifier(absent, WidgetStatistic::gpuUsage), "card4:gpuUsage");
    EXPECT_EQ(mapper.gpuTitle(absent), "Other");

    EXPECT_EQ(HardwareCatalogWidgetMapper::storageFamilyIconName(true, true), "drive-removable-media");
    EXPECT_EQ(HardwareCatalogWidgetMapper::storageFamilyIconName(true, false), "drive-harddisk");
    EXPECT_EQ(HardwareCatalogWidgetMapper::storageFamilyIconName(false, false), "drive-harddisk-usb");
    // The mount point "/" is what earns this partition the system drive icon.
    auto root = disk(0, "nvme0n1p2", "nvme0n1", {}, "System", HardwareDiskKind::partition);
    root.mountPoint = "/";
    EXPECT_EQ(HardwareCatalogWidgetMapper::driveIconName(root), "drive-harddisk-system");
}

TEST(HardwareCatalogWidgetMapper, FanFractionsUseTheBestMaximumKnown) {
    HardwareCatalogSnapshot catalog;
    catalog.fans.push_back({.index = 0, .identifier = "fan0", .name = "Fan"});
    const HardwareCatalogWidgetMapper mapper(catalog);
    // The same snapshot is changed step by step. First 1500 / 3000 gives 0.5; with a maximum of 0,
    // and none set in the catalogue, there is no result rather than a division by zero; last, a
    // fraction reported by the snapshot itself is used as it stands.
    StatsFanSnapshot fan;
    fan.identifier = "fan0";
    fan.currentRPM = 1500;
    fan.maximumRPM = 3000;
    EXPECT_EQ(mapper.fanFraction(fan), 0.5);
    fan.maximumRPM = 0;
    EXPECT_FALSE(mapper.fanFraction(fan));
    fan.fraction = 0.7;
    EXPECT_EQ(mapper.fanFraction(fan), 0.7);
}

}  // namespace
}  // namespace korvel
