/*
 * Checks readBlockDevices against fixture trees and isBlockDeviceName against single strings.
 * Field checks look a device up by name, so they do not depend on its position. Two tests compare
 * the complete list of names instead, because order and selection are their subject, and the order
 * differs between the default detail and the stacking detail.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Hardware/Storage/SysfsBlockDevices.hpp"
#include "StorageFixtures.hpp"

namespace {

using platform::BlockDevice;
using storagetests::fixture;

// The result refers into the vector passed in, so callers keep that vector in a local for as long
// as they use the device. An absent name throws, which fails the test with the name in the message
// instead of dereferencing end().
const BlockDevice& named(const std::vector<BlockDevice>& devices, const std::string& name) {
    const auto found = std::find_if(devices.begin(), devices.end(), [&](const auto& d) { return d.name == name; });
    if (found == devices.end()) throw std::runtime_error("no device " + name);
    return *found;
}

TEST(SysfsBlockDevices, ReadsAnNVMeNamespaceAndItsController) {
    const auto devices = platform::readBlockDevices(fixture("nvme-laptop"));
    const BlockDevice& disk = named(devices, "nvme0n1");
    EXPECT_EQ(disk.model, "Samsung SSD 980 PRO 1TB");  // the kernel pads with blanks
    EXPECT_EQ(disk.serial, "S5GXNF0R123456");
    EXPECT_EQ(disk.firmwareRevision, "5B2QGXA7");
    EXPECT_EQ(disk.nvmeController, "nvme0");
    // Sizes are expected in bytes, from a count of 512-byte units: 1953525168 * 512 =
    // 1000204886016. The ull suffix keeps the product out of 32-bit arithmetic, where it would
    // overflow.
    EXPECT_EQ(disk.sizeBytes, 1953525168ull * 512);
    EXPECT_EQ(disk.major, 259u);
    EXPECT_EQ(disk.minor, 0u);
    EXPECT_EQ(disk.rotational, false);
    EXPECT_EQ(disk.removable, false);
    EXPECT_EQ(disk.logicalBlockSize, 512);
    EXPECT_TRUE(disk.hasHardwareDevice);
    EXPECT_NE(disk.devicePath.find("/nvme/nvme0/nvme0n1"), std::string::npos) << disk.devicePath;
    EXPECT_FALSE(disk.isPartition());
}

TEST(SysfsBlockDevices, ListsPartitionsRightAfterTheirDisk) {
    const auto devices = platform::readBlockDevices(fixture("nvme-laptop"));
    std::vector<std::string> names;
    for (const auto& device : devices) names.push_back(device.name);
    // The whole list is compared, so an extra, absent or moved device fails the test as well.
    EXPECT_EQ(names, (std::vector<std::string>{"loop7", "nvme0n1", "nvme0n1p1", "nvme0n1p2", "nvme0n1p3", "zram0"}));
    const BlockDevice& partition = named(devices, "nvme0n1p2");
    EXPECT_EQ(partition.wholeDisk, "nvme0n1");
    EXPECT_EQ(partition.sizeBytes, 1900000000ull * 512);
    // The controller and the model belong to the disk's entry only; wholeDisk names the entry that
    // has them.
    EXPECT_FALSE(partition.nvmeController);
    EXPECT_FALSE(partition.model);
}

TEST(SysfsBlockDevices, ReadsTheStackOfAMappedDevice) {
    const auto devices = platform::readBlockDevices(fixture("luks-lvm"));
    const BlockDevice& crypt = named(devices, "dm-0");
    // Slaves are the devices underneath and holders those on top: dm-0 stands on nvme0n1p3 and
    // carries dm-1 and dm-2.
    EXPECT_EQ(crypt.slaves, std::vector<std::string>{"nvme0n1p3"});
    EXPECT_EQ(crypt.holders, (std::vector<std::string>{"dm-1", "dm-2"}));
    EXPECT_EQ(crypt.mapperName, "luks-0b8e2a4c-5d1f-4e0a-9a77-3f2c1d4b6e88");
    EXPECT_FALSE(crypt.hasHardwareDevice);
    EXPECT_EQ(named(devices, "dm-1").mapperName, "vg-root");
}

TEST(SysfsBlockDevices, ReadsLoopBackingFilesAndHexVendorIdsAreNoNames) {
    const auto devices = platform::readBlockDevices(fixture("loop-image"));
    EXPECT_EQ(named(devices, "loop0").backingFile, "/home/anna/images/disk image.img");
    // A loop device of size zero stays in the list; if it were dropped, named() would throw here.
    EXPECT_EQ(named(devices, "loop1").sizeBytes, 0u);
    const BlockDevice& vda = named(devices, "vda");
    EXPECT_EQ(vda.serial, "overlayblk");  // virtio publishes it beside the block attributes
    EXPECT_FALSE(vda.vendor);             // "0x1af4" is a bus identifier
    EXPECT_EQ(vda.rotational, true);
}

TEST(SysfsBlockDevices, StackingDetailReadsDrivesAndOnlyThePartitionsMappingsStandOn) {
    const auto devices = platform::readBlockDevices(fixture("luks-lvm"), platform::BlockDeviceDetail::stacking);
    std::vector<std::string> names;
    for (const auto& device : devices) names.push_back(device.name);
    // At this detail the partition comes after all the other devices, not right after its disk:
    // nvme0n1p3 follows zram0. It is listed because dm-0 has it as a slave.
    EXPECT_EQ(names, (std::vector<std::string>{"dm-0", "dm-1", "dm-2", "loop7", "nvme0n1", "zram0", "nvme0n1p3"}));
    EXPECT_EQ(named(devices, "nvme0n1p3").wholeDisk, "nvme0n1");
    EXPECT_EQ(named(devices, "nvme0n1").nvmeController, "nvme0");
    // The controller is still filled in at this detail, the model is not.
    EXPECT_FALSE(named(devices, "nvme0n1").model);
    EXPECT_EQ(named(devices, "dm-0").slaves, std::vector<std::string>{"nvme0n1p3"});
}

// An absent tree is an ordinary empty result, not an exception.
TEST(SysfsBlockDevices, MissingTreeGivesNoDevices) {
    EXPECT_TRUE(platform::readBlockDevices(fixture("no-such-tree")).empty());
}

TEST(SysfsBlockDevices, DeviceNamesAreSinglePathComponents) {
    struct Case {
        const char* name;
        bool valid;
    };
    // A '!' is accepted because sysfs writes it where a device name has a slash. A real slash, a
    // leading dot or dash, a blank and a line break are refused, as is the empty name.
    for (const Case& c : {Case{"nvme0n1p2", true}, Case{"dm-0", true}, Case{"cciss!c0d0", true}, Case{"sda", true},
                          Case{"", false}, Case{"..", false}, Case{".hidden", false}, Case{"-a", false},
                          Case{"sda/../../etc", false}, Case{"sd a", false}, Case{"sda\n", false}}) {
        EXPECT_EQ(platform::isBlockDeviceName(c.name), c.valid) << c.name;
    }
    // Length counts too: 65 letters are refused although the letter itself is allowed.
    EXPECT_FALSE(platform::isBlockDeviceName(std::string(65, 'a')));
}

}  // namespace
