/*
 * Checks the registry that turns block devices into a tree of media with properties. Most tests
 * read a fixture tree, while the RAID and loop tests build devices by hand and pass them to
 * fromDevices(). Two lookup helpers find an entry by name and then either one of its properties or
 * the name of its parent. The bus names are checked apart from the registry, on devices that carry
 * little more than a name and a path.
 */
#include <gtest/gtest.h>

#include "Platform/Hardware/Storage/StorageRegistry.hpp"
#include "StorageFixtures.hpp"

namespace {

using platform::BlockDevice;
using platform::PropertyListDictionary;
using platform::PropertyListValue;
using platform::StorageRegistry;

// The pointer refers into the registry and must not outlive it. An unknown device and a missing
// property both give nullptr, so tests dereference it just where the property has to exist.
const PropertyListValue* property(const StorageRegistry& registry, const std::string& name, const std::string& key) {
    const auto* entry = registry.entry(name);
    if (!entry) return nullptr;
    const auto found = entry->properties.find(key);
    return found == entry->properties.end() ? nullptr : &found->second;
}

// An unknown device and a device at the top of its stack both give nullopt.
std::optional<std::string> parentName(const StorageRegistry& registry, const std::string& name) {
    const auto* entry = registry.entry(name);
    const auto* parent = entry ? registry.parent(*entry) : nullptr;
    return parent ? std::optional(parent->name()) : std::nullopt;
}

TEST(StorageRegistry, DevicesWithoutAMediumAreNotMedia) {
    const auto registry = StorageRegistry::read(storagetests::fixture("loop-image"));
    EXPECT_TRUE(registry.entry("loop0"));
    EXPECT_TRUE(registry.entry("loop0p1"));
    EXPECT_FALSE(registry.entry("loop1"));  // detached: size 0
    // The registry here is a temporary, which is enough because the entry is tested within the
    // same statement.
    EXPECT_FALSE(StorageRegistry::read(storagetests::fixture("nvme-laptop")).entry("zram0"));
}

TEST(StorageRegistry, StacksPartitionsOnDisksAndMappingsOnWhatTheyAreBuiltOn) {
    const auto registry = StorageRegistry::read(storagetests::fixture("luks-lvm"));
    // The full chain runs from dm-1 over dm-0 and nvme0n1p3 to nvme0n1, where it ends.
    EXPECT_EQ(parentName(registry, "nvme0n1p3"), "nvme0n1");
    EXPECT_EQ(parentName(registry, "dm-0"), "nvme0n1p3");
    EXPECT_EQ(parentName(registry, "dm-1"), "dm-0");
    EXPECT_EQ(parentName(registry, "nvme0n1"), std::nullopt);
    // The LUKS mapping carries further media, the logical volumes carry file systems.
    EXPECT_EQ(*property(registry, "dm-0", "Whole"), PropertyListValue(true));
    // Being a mapped device does not decide "Whole": dm-0 and dm-1 are both mappings and differ.
    EXPECT_EQ(*property(registry, "dm-1", "Whole"), PropertyListValue(false));
    EXPECT_EQ(*property(registry, "nvme0n1p3", "Whole"), PropertyListValue(false));
    EXPECT_EQ(*property(registry, "nvme0n1", "NVMe SMART Capable"), PropertyListValue(true));
    EXPECT_FALSE(property(registry, "dm-1", "Device Characteristics"));  // found below it, on the drive
}

TEST(StorageRegistry, DescribesTheHardwareOfWholeDisks) {
    const auto registry = StorageRegistry::read(storagetests::fixture("usb-stick"));
    // Points into the registry's own dictionary, so the registry is kept in a variable for the
    // whole test.
    const auto* characteristics = property(registry, "sda", "Device Characteristics")->get<PropertyListDictionary>();
    ASSERT_TRUE(characteristics);
    EXPECT_EQ(*characteristics, (PropertyListDictionary{{"Product Name", "Cruzer Blade"},
                                                        {"Vendor Name", "SanDisk"},
                                                        {"Product Revision Level", "1.00"},
                                                        {"Solid State", false}}));
    // The bus and its location sit in a dictionary of their own, apart from the product details
    // above.
    EXPECT_EQ(*property(registry, "sda", "Protocol Characteristics"),
              PropertyListValue(PropertyListDictionary{{"Physical Interconnect", "USB"},
                                                       {"Physical Interconnect Location", "External"}}));
    // A partition takes its disk's removability and block size.
    EXPECT_EQ(*property(registry, "sda1", "Removable"), PropertyListValue(true));
    EXPECT_EQ(*property(registry, "sda1", "Preferred Block Size"), PropertyListValue(512));
    // Sizes are counted in sectors of 512 bytes: 61339648 of them are 31405899776 bytes. The cast
    // comes first because the product does not fit into 32 bits.
    EXPECT_EQ(*property(registry, "sda1", "Size"), PropertyListValue(std::int64_t{61339648} * 512));
}

TEST(StorageRegistry, NamesTheBusFromWhereTheDeviceSits) {
    struct Case {
        const char* name;
        const char* path;
        bool hardware;
        std::optional<std::string> interconnect;
        std::optional<std::string> location;
    };
    // The USB and SATA paths also contain host and target parts like the plain SCSI one, so the
    // more specific bus has to win. USB is the one external bus among the rows. Virtual devices
    // have no location, and dm and md devices have no bus name either, as they merely stand on
    // other devices.
    const Case cases[] = {
        {"nvme1n1", "devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme1/nvme1n1", true, "NVMe", "Internal"},
        {"sdb", "devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb", true, "USB", "External"},
        {"sda", "devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda", true, "SATA", "Internal"},
        {"vdb", "devices/pci0000:00/0000:00:03.0/virtio2/block/vdb", true, "VirtIO", "Internal"},
        {"sdc", "devices/platform/host2/session1/target2:0:0/2:0:0:0/block/sdc", true, "SCSI", "Internal"},
        {"mmcblk0", "devices/pci0000:00/0000:00:1e.6/mmc_host/mmc0/mmc0:0001/block/mmcblk0", true, "SD", "Internal"},
        {"loop3", "devices/virtual/block/loop3", false, "Disk Image", std::nullopt},
        {"zram0", "devices/virtual/block/zram0", false, "RAM Disk Image", std::nullopt},
        {"ram0", "devices/virtual/block/ram0", false, "RAM Disk Image", std::nullopt},
        {"nbd0", "devices/virtual/block/nbd0", false, "Network Block Device", std::nullopt},
        {"dm-3", "devices/virtual/block/dm-3", false, std::nullopt, std::nullopt},
        {"md127", "devices/virtual/block/md127", false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        BlockDevice device;
        device.name = c.name;
        device.devicePath = c.path;
        device.hasHardwareDevice = c.hardware;
        // The name and the path are the failing row's only clue, so the name is printed with both
        // checks.
        EXPECT_EQ(platform::physicalInterconnect(device), c.interconnect) << c.name;
        EXPECT_EQ(platform::physicalInterconnectLocation(device), c.location) << c.name;
    }
}

TEST(StorageRegistry, RAIDArraysStandOnNothingAndSayTheyAreRAID) {
    BlockDevice member{.name = "sda"};
    // A device of size 0 would not count as a medium and would be missing from the registry, so
    // both devices get a size.
    member.sizeBytes = 1000;
    BlockDevice array{.name = "md0"};
    array.sizeBytes = 1000;
    array.raidLevel = "raid1";
    // "sdb" is named as a member but not passed in, so the registry has to cope with a member it
    // does not know.
    array.slaves = {"sda", "sdb"};
    const auto registry = StorageRegistry::fromDevices({array, member});
    // An array is spread over several members, so it gets no parent even though "sda" is in the
    // registry.
    EXPECT_EQ(parentName(registry, "md0"), std::nullopt);
    EXPECT_EQ(*property(registry, "md0", "RAID"), PropertyListValue(true));
    EXPECT_EQ(*property(registry, "md0", "Whole"), PropertyListValue(true));
}

TEST(StorageRegistry, AStackThatLoopsOnItselfStopsAtTheLoop) {
    BlockDevice device{.name = "dm-0"};
    device.sizeBytes = 4096;
    // The device names itself as the one it is built on. Taken as its own parent, it would make a
    // walk up the stack go on forever.
    device.slaves = {"dm-0"};
    const auto registry = StorageRegistry::fromDevices({device});
    EXPECT_EQ(parentName(registry, "dm-0"), std::nullopt);
}

}  // namespace
