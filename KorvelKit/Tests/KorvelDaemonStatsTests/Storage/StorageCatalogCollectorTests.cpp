/*
 * Builds storage catalogues from prepared directory trees instead of the live system, and checks
 * the items, their links and their order. A test makes an environment from a tree and a table of
 * capacities keyed by mount point, runs catalog() on it, and looks items up by identifier. Mounts
 * and capacities are separate inputs, so a volume can be mounted without a measured size. The last
 * tests call the static steps behind the catalogue directly, with values that no tree has to
 * supply.
 */
#include <gtest/gtest.h>

#include "KorvelDaemonStats/Storage/StorageCatalogCollector.hpp"
#include "StorageTestSupport.hpp"

namespace {

using korvel::HardwareDiskCatalogItem;
using korvel::HardwareDiskKind;
using korvel::HardwareDriveKind;
using korvel::HardwareSmartStatus;
using korvel::HardwareStorageCatalog;
using korvel::StorageCatalogCollector;
using platform::FileSystemFigures;
using storagetests::fixture;
using storagetests::fixtureEnvironment;
using storagetests::TemporaryTree;

// Returns a reference into the catalogue, so the catalogue must be kept in a variable while the
// item is used. An unknown identifier throws instead of giving an empty item.
const HardwareDiskCatalogItem& item(const HardwareStorageCatalog& catalog, const std::string& identifier) {
    for (const auto& disk : catalog.disks)
        if (disk.identifier == identifier) return disk;
    throw std::runtime_error("no item " + identifier);
}

// Keeps the order of the list, so comparing the result checks the sorting along with the contents.
std::vector<std::string> identifiers(const std::vector<HardwareDiskCatalogItem>& items) {
    std::vector<std::string> names;
    for (const auto& disk : items) names.push_back(disk.identifier);
    return names;
}

TEST(StorageCatalogCollector, NVMeLaptopDiskWithPartitions) {
    // The first two figures are block size and block count, and their product is the capacity:
    // 4096 * 100000 for the root.
    const auto environment = fixtureEnvironment(fixture("nvme-laptop"),
                                                 {{"/", FileSystemFigures{4096, 100000, 40000, 35000}},
                                                  {"/boot/efi", FileSystemFigures{512, 1048000, 1000000, 1000000}}});
    const auto catalog = StorageCatalogCollector(environment).catalog();
    EXPECT_EQ(identifiers(catalog.disks), (std::vector<std::string>{"nvme0n1", "nvme0n1p1", "nvme0n1p2", "nvme0n1p3"}));

    HardwareDiskCatalogItem drive;
    drive.index = 0;
    drive.identifier = "nvme0n1";
    drive.childIdentifiers = {"nvme0n1p1", "nvme0n1p2", "nvme0n1p3"};
    drive.name = "Samsung SSD 980 PRO 1TB";
    drive.mediaName = "Samsung SSD 980 PRO 1TB";
    drive.content = "gpt";
    drive.kind = HardwareDiskKind::drive;
    drive.driveKind = HardwareDriveKind::solidState;
    drive.isInternal = true;
    drive.isWritable = true;
    drive.isWholeDisk = true;
    // The kernel gives sizes in sectors of 512 bytes, so 1953525168 sectors are 1,000,204,886,016
    // bytes.
    drive.sizeBytes = 1953525168ull * 512;
    drive.protocolName = "NVMe";
    drive.locationDescription = "Internal";
    drive.serialNumber = "S5GXNF0R123456";
    drive.revision = "5B2QGXA7";
    drive.blockSizeBytes = 512;
    // Support and verdict are separate: a drive can be capable of SMART while its status is
    // unknown.
    drive.smartStatus = HardwareSmartStatus::unknown;
    drive.smartCapable = true;
    // The items are compared as a whole, so fields not set above, such as the parent and the mount
    // point, are expected to keep their defaults.
    EXPECT_EQ(item(catalog, "nvme0n1"), drive);

    const auto& efi = item(catalog, "nvme0n1p1");
    EXPECT_EQ(efi.kind, HardwareDiskKind::volume);
    EXPECT_EQ(efi.parentIdentifier, "nvme0n1");
    EXPECT_EQ(efi.name, "EFI");
    EXPECT_EQ(efi.mediaName, "EFI System Partition");
    EXPECT_EQ(efi.filesystemName, "vfat");
    EXPECT_EQ(efi.mountPoint, "/boot/efi");
    // Mounted: the volume's capacity, not the partition's size.
    EXPECT_EQ(efi.sizeBytes, 512ull * 1048000);
    EXPECT_EQ(efi.freeBytes, 512ull * 1000000);
    // Used is capacity less free space: 1048000 - 1000000 = 48000 blocks.
    EXPECT_EQ(efi.usedBytes, 512ull * 48000);
    // What the drive says about itself is found below the partition.
    EXPECT_EQ(efi.driveKind, HardwareDriveKind::solidState);
    EXPECT_EQ(efi.serialNumber, "S5GXNF0R123456");
    EXPECT_TRUE(efi.isInternal);
    EXPECT_TRUE(efi.smartCapable);

    const auto& root = item(catalog, "nvme0n1p2");
    EXPECT_EQ(root.kind, HardwareDiskKind::volume);
    EXPECT_EQ(root.name, "root");
    EXPECT_EQ(root.sizeBytes, 4096ull * 100000);

    const auto& swap = item(catalog, "nvme0n1p3");
    // Having a file system label or content type is not enough to be a volume: swap is never
    // mounted at a path, so it stays a partition.
    EXPECT_EQ(swap.kind, HardwareDiskKind::partition);
    EXPECT_EQ(swap.content, "swap");
    EXPECT_EQ(swap.sizeBytes, 33554432ull * 512);  // unmounted: the medium's size
    EXPECT_FALSE(swap.freeBytes);
    // Partitions do not appear here, even when they are mounted.
    EXPECT_EQ(identifiers(catalog.physicalDrives()), std::vector<std::string>{"nvme0n1"});
}

TEST(StorageCatalogCollector, USBStick) {
    const auto catalog = StorageCatalogCollector(
        fixtureEnvironment(fixture("usb-stick"), {{"/run/media/anna/MY STICK", FileSystemFigures{4096, 7000000, 6000000, 6000000}}}))
                             .catalog();
    EXPECT_EQ(identifiers(catalog.disks), (std::vector<std::string>{"sda", "sda1"}));
    const auto& stick = item(catalog, "sda");
    EXPECT_EQ(stick.kind, HardwareDiskKind::drive);
    EXPECT_EQ(stick.name, "Cruzer Blade");
    EXPECT_EQ(stick.vendor, "SanDisk");
    EXPECT_EQ(stick.revision, "1.00");
    EXPECT_EQ(stick.protocolName, "USB");
    EXPECT_EQ(stick.locationDescription, "External");
    // Internal and removable are two answers, not one, so both are checked.
    EXPECT_FALSE(stick.isInternal);
    EXPECT_TRUE(stick.isRemovable);
    EXPECT_EQ(stick.driveKind, HardwareDriveKind::rotational);  // what the kernel says of it
    EXPECT_EQ(stick.smartStatus, HardwareSmartStatus::unknown);
    // An unknown status comes with no capability here, in contrast to the NVMe drive above, where
    // the status is unknown too.
    EXPECT_FALSE(stick.smartCapable);
    const auto& volume = item(catalog, "sda1");
    EXPECT_EQ(volume.kind, HardwareDiskKind::volume);
    EXPECT_EQ(volume.name, "MY STICK");
    // The mount tables in /proc write a space as \040. The path has to be decoded, or the capacity
    // stored under the plain path would not be found.
    EXPECT_EQ(volume.mountPoint, "/run/media/anna/MY STICK");
    // The partition takes this from the stick that holds it.
    EXPECT_TRUE(volume.isRemovable);
    EXPECT_EQ(volume.sizeBytes, 4096ull * 7000000);
}

TEST(StorageCatalogCollector, LUKSWithLVMOnAnNVMeDisk) {
    const auto catalog = StorageCatalogCollector(
        fixtureEnvironment(fixture("luks-lvm"), {{"/", FileSystemFigures{4096, 200000000, 150000000, 140000000}}}))
                             .catalog();
    // Sorting puts the mappings ahead of the drive they rest on, so a child can come before its
    // parent in the list.
    EXPECT_EQ(identifiers(catalog.disks), (std::vector<std::string>{"dm-0", "dm-1", "dm-2", "nvme0n1", "nvme0n1p1",
                                                                    "nvme0n1p2", "nvme0n1p3"}));
    const auto& crypt = item(catalog, "dm-0");
    // The opened encrypted device rests on a partition and holds two more devices, which makes it
    // a container and not a drive.
    EXPECT_EQ(crypt.kind, HardwareDiskKind::container);
    EXPECT_EQ(crypt.parentIdentifier, "nvme0n1p3");
    EXPECT_EQ(crypt.childIdentifiers, (std::vector<std::string>{"dm-1", "dm-2"}));
    EXPECT_EQ(crypt.name, "luks-0b8e2a4c-5d1f-4e0a-9a77-3f2c1d4b6e88");
    EXPECT_EQ(crypt.content, "LVM2_member");
    // The bus is found two levels down: dm-0 rests on nvme0n1p3, and that on nvme0n1.
    EXPECT_EQ(crypt.protocolName, "NVMe");
    EXPECT_TRUE(crypt.isInternal);

    const auto& root = item(catalog, "dm-1");
    // dm-1 and dm-2 both rest on dm-0, but only the mounted one becomes a volume.
    EXPECT_EQ(root.kind, HardwareDiskKind::volume);
    EXPECT_EQ(root.name, "vg-root");
    EXPECT_EQ(root.mountPoint, "/");
    EXPECT_EQ(root.driveKind, HardwareDriveKind::solidState);
    EXPECT_EQ(root.sizeBytes, 4096ull * 200000000);

    const auto& swap = item(catalog, "dm-2");
    EXPECT_EQ(swap.kind, HardwareDiskKind::partition);
    EXPECT_EQ(swap.name, "vg-swap");

    // The encrypted partition was met after the mapping on it: its record keeps the child.
    const auto& encrypted = item(catalog, "nvme0n1p3");
    EXPECT_EQ(encrypted.kind, HardwareDiskKind::partition);
    EXPECT_EQ(encrypted.content, "crypto_LUKS");
    EXPECT_EQ(encrypted.childIdentifiers, std::vector<std::string>{"dm-0"});
    EXPECT_EQ(encrypted.parentIdentifier, "nvme0n1");
    EXPECT_EQ(item(catalog, "nvme0n1p2").name, "boot");
    // Mapped devices are left out, so one drive under three layers is still counted once.
    EXPECT_EQ(identifiers(catalog.physicalDrives()), std::vector<std::string>{"nvme0n1"});

    // Every link points both ways.
    for (const auto& disk : catalog.disks) {
        // A parent must list this item among its children, and in the other direction each child
        // must name this item as its parent.
        if (disk.parentIdentifier) {
            const auto& parent = item(catalog, *disk.parentIdentifier);
            EXPECT_NE(std::find(parent.childIdentifiers.begin(), parent.childIdentifiers.end(), disk.identifier),
                      parent.childIdentifiers.end());
        }
        for (const auto& child : disk.childIdentifiers) EXPECT_EQ(item(catalog, child).parentIdentifier, disk.identifier);
    }
}

TEST(StorageCatalogCollector, LoopMountedDiskImage) {
    const auto catalog = StorageCatalogCollector(
        fixtureEnvironment(fixture("loop-image"), {{"/", FileSystemFigures{4096, 65536000, 30000000, 29000000}},
                                                   {"/mnt/image", FileSystemFigures{1024, 1000000, 900000, 850000}}}))
                             .catalog();
    EXPECT_EQ(identifiers(catalog.disks), (std::vector<std::string>{"loop0", "loop0p1", "vda"}));
    const auto& image = item(catalog, "loop0");
    EXPECT_EQ(image.kind, HardwareDiskKind::diskImage);
    // The image goes by the name of a file, space included, and not by loop0.
    EXPECT_EQ(image.name, "disk image.img");
    EXPECT_EQ(image.protocolName, "Disk Image");
    EXPECT_EQ(image.content, "gpt");
    EXPECT_EQ(image.childIdentifiers, std::vector<std::string>{"loop0p1"});
    // What lies inside an image shares its disk-image bus, so it counts as part of the image.
    const auto& volume = item(catalog, "loop0p1");
    EXPECT_EQ(volume.kind, HardwareDiskKind::diskImage);
    EXPECT_EQ(volume.parentIdentifier, "loop0");
    EXPECT_EQ(volume.name, "IMAGE");
    // Mounted, so the size is again the capacity of the file system: 1024 * 1000000 bytes.
    EXPECT_EQ(volume.sizeBytes, 1024ull * 1000000);

    // A file system right on the disk, which the probe could not read: the mount table still names it.
    const auto& disk = item(catalog, "vda");
    // A mount point does not turn a whole disk without a parent into a volume. It stays a drive,
    // but takes its size from the mounted file system.
    EXPECT_EQ(disk.kind, HardwareDiskKind::drive);
    EXPECT_EQ(disk.name, "vda");
    EXPECT_EQ(disk.filesystemName, "ext4");
    EXPECT_EQ(disk.mountPoint, "/");
    EXPECT_EQ(disk.protocolName, "VirtIO");
    EXPECT_EQ(disk.serialNumber, "overlayblk");
    EXPECT_EQ(disk.sizeBytes, 4096ull * 65536000);
    // The loop device has no parent either, yet it is not counted as a physical drive.
    EXPECT_EQ(identifiers(catalog.physicalDrives()), std::vector<std::string>{"vda"});
}

TEST(StorageCatalogCollector, WithoutADescriptionSessionItemsComeFromSysfsAlone) {
    // One block of 4096 bytes could not be mistaken for the size of the partition, so the size
    // check below shows that the figures were not used.
    auto environment = fixtureEnvironment(fixture("nvme-laptop"), {{"/", FileSystemFigures{4096, 1, 1, 1}}});
    // Without the probe there is no mount point, and without a mount point nothing leads to the
    // capacity given for "/".
    environment.identityProbe = nullptr;
    const auto catalog = StorageCatalogCollector(environment).catalog();
    // Stops the test if items are missing, since the rest relies on the tree still giving the
    // drive and its three partitions.
    ASSERT_EQ(catalog.disks.size(), 4u);
    const auto& root = item(catalog, "nvme0n1p2");
    EXPECT_FALSE(root.mountPoint);
    EXPECT_FALSE(root.freeBytes);
    EXPECT_EQ(root.sizeBytes, 1900000000ull * 512);
    // With no label to go by, the name falls back to the model of the drive, and the kind falls
    // back from volume to partition.
    EXPECT_EQ(root.name, "Samsung SSD 980 PRO 1TB");
    EXPECT_EQ(root.kind, HardwareDiskKind::partition);
}

TEST(StorageCatalogCollector, MountedVolumeWhoseCapacityCannotBeMeasuredKeepsItsMediumSize) {
    // No capacities are passed, so the mount is known but measuring it fails.
    const auto catalog = StorageCatalogCollector(fixtureEnvironment(fixture("nvme-laptop"))).catalog();
    const auto& root = item(catalog, "nvme0n1p2");
    EXPECT_EQ(root.mountPoint, "/");
    EXPECT_EQ(root.sizeBytes, 1900000000ull * 512);
    // Unknown space stays empty. Zero would claim a full volume.
    EXPECT_FALSE(root.freeBytes);
    EXPECT_FALSE(root.usedBytes);
}

TEST(StorageCatalogCollector, OrdersIdentifiersNaturallyAndNamesRAIDSets) {
    TemporaryTree tree;
    // As plain text nvme10n1 comes before nvme2n1. Natural order compares the digits as numbers,
    // so 2 comes before 10.
    for (const char* name : {"nvme10n1", "nvme2n1"}) {
        tree.write(std::string("sys/block/") + name + "/size", "2048\n");
        tree.write(std::string("sys/block/") + name + "/removable", "0\n");
    }
    tree.write("sys/block/md0/size", "4096\n");
    // The md directory marks the device as a RAID set, and this shows in the protocol name.
    tree.write("sys/block/md0/md/level", "raid1\n");
    auto environment = fixtureEnvironment(tree.root());
    const auto catalog = StorageCatalogCollector(environment).catalog();
    EXPECT_EQ(identifiers(catalog.disks), (std::vector<std::string>{"md0", "nvme2n1", "nvme10n1"}));
    // Indexes follow the sorted list, with md0 at 0, and not the order in which the tree was
    // written.
    EXPECT_EQ(item(catalog, "nvme2n1").index, 1);
    EXPECT_EQ(item(catalog, "nvme10n1").index, 2);
    EXPECT_EQ(item(catalog, "md0").protocolName, StorageCatalogCollector::kRAIDProtocolName);
    // No member disks are given in this tree, so the set has no parent and counts as a drive.
    EXPECT_EQ(item(catalog, "md0").kind, HardwareDiskKind::drive);
    // Names that cannot be device names are not read at all.
    tree.write("sys/block/.hidden/size", "4096\n");
    // A new collector reads the tree again after the change, and the count is still the three
    // devices from before.
    EXPECT_EQ(StorageCatalogCollector(environment).catalog().disks.size(), 3u);
}

TEST(StorageCatalogCollector, AParentKnownOnlyByNameIsABareItem) {
    StorageCatalogCollector::MediaRecord record;
    record.identifier = "disk4";
    // Given in the wrong order on purpose: buildCatalog sorts the children naturally, so s2 comes
    // before s10.
    record.childIdentifiers = {"disk4s10", "disk4s2"};
    const auto bare = StorageCatalogCollector::buildCatalog(3, record);
    EXPECT_EQ(bare.index, 3);
    EXPECT_EQ(bare.name, "disk4");
    EXPECT_EQ(bare.childIdentifiers, (std::vector<std::string>{"disk4s2", "disk4s10"}));
    // With no other facts the name decides: the prefix "disk" gives a partition, and sdx below
    // gives other.
    EXPECT_EQ(bare.kind, HardwareDiskKind::partition);
    EXPECT_EQ(bare.driveKind, HardwareDriveKind::unknown);
    EXPECT_EQ(bare.smartStatus, HardwareSmartStatus::unknown);
    EXPECT_FALSE(bare.smartCapable);
    // A place that is not known to be internal is described as external.
    EXPECT_EQ(bare.locationDescription, "External");
    // Flags have no unknown state, so missing facts read as false, while the size below stays
    // empty.
    EXPECT_FALSE(bare.isInternal || bare.isRemovable || bare.isWritable || bare.isWholeDisk || bare.isBootable);
    EXPECT_FALSE(bare.sizeBytes);
    record.identifier = "sdx";
    EXPECT_EQ(StorageCatalogCollector::buildCatalog(0, record).kind, HardwareDiskKind::other);
}

TEST(StorageCatalogCollector, SmartStateFromStatusTextAndCapability) {
    using State = StorageCatalogCollector::SmartState;
    // Both inputs are optional, because a missing capability and a capability of false lead to
    // different results.
    struct Case {
        std::optional<std::string> text;
        std::optional<bool> capable;
        State expected;
    };
    // The text is compared without regard to case or surrounding space. A text that is understood
    // overrides the flag: "Verified" makes the drive capable despite false, and "Not Supported"
    // makes it incapable despite true. A text that is not understood gives an unknown status and
    // leaves the flag as it was. With no text, false means unsupported, while no flag at all means
    // unknown.
    const Case cases[] = {
        {" Verified\n", false, {HardwareSmartStatus::verified, true}},
        {"FAILING", std::nullopt, {HardwareSmartStatus::failing, true}},
        {"About to Fail", false, {HardwareSmartStatus::failing, true}},
        {"Not Supported", true, {HardwareSmartStatus::unsupported, false}},
        {"unsupported", std::nullopt, {HardwareSmartStatus::unsupported, false}},
        {"whatever", true, {HardwareSmartStatus::unknown, true}},
        {std::nullopt, false, {HardwareSmartStatus::unsupported, false}},
        {std::nullopt, std::nullopt, {HardwareSmartStatus::unknown, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(StorageCatalogCollector::smartState(c.text, c.capable), c.expected) << c.text.value_or("-");
}

TEST(StorageCatalogCollector, SolidStateFromCharacteristicsOrMediaName) {
    using korvel::StorageDictionary;
    // The explicit flag goes before the medium type, although the two disagree here.
    EXPECT_EQ(StorageCatalogCollector::solidState({{"Solid State", true}, {"Medium Type", "Rotational"}}, "x"), true);
    // The medium type goes before the name, so "SSD" in the name does not count here.
    EXPECT_EQ(StorageCatalogCollector::solidState({{"Medium Type", "Rotational"}}, "Some SSD"), false);
    EXPECT_EQ(StorageCatalogCollector::solidState({{"Medium Type", "Hard Disk Drive"}}, std::nullopt), false);
    EXPECT_EQ(StorageCatalogCollector::solidState({{"Medium Type", "Solid State"}}, std::nullopt), true);
    EXPECT_EQ(StorageCatalogCollector::solidState({}, "FAST SSD 2TB"), true);
    // A medium was described but nothing points to solid state, so the answer is false. With no
    // facts at all, as in the next line, the answer stays empty.
    EXPECT_EQ(StorageCatalogCollector::solidState({{"Medium Type", "Tape"}}, "Archive"), false);
    EXPECT_EQ(StorageCatalogCollector::solidState({}, std::nullopt), std::nullopt);
}

}  // namespace
