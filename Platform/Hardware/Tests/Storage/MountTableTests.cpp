/*
 * Checks the parser for the kernel's mountinfo lines and the readers that fetch the mount table
 * and the file system types without a device from a fixture root.
 */
#include <gtest/gtest.h>

#include "Platform/Hardware/Storage/MountTable.hpp"
#include "StorageFixtures.hpp"

namespace {

TEST(MountTable, ReadsFieldsAroundTheOptionalOnes) {
    // The first line has two optional fields before the lone dash and the others none, so the type
    // and source must be found from the dash, not by a fixed position. \040 is an octal escape for
    // a blank.
    const auto entries = platform::parseMountInfo(
        "28 1 254:0 / / rw,relatime shared:1 master:2 - ext4 /dev/vda rw,discard\n"
        "40 28 8:1 / /run/media/anna/MY\\040STICK rw - vfat /dev/sda1 rw\n"
        "41 28 0:45 /@home /home rw - btrfs /dev/nvme0n1p2 rw\n");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (platform::MountEntry{254, 0, "/", "/", "ext4", "/dev/vda"}));
    EXPECT_EQ(entries[1].mountPoint, "/run/media/anna/MY STICK");
    EXPECT_EQ(entries[2].root, "/@home");
    // Btrfs shows major 0 although its source is a partition, so the device number alone does not
    // identify the disk.
    EXPECT_EQ(entries[2].major, 0u);
}

TEST(MountTable, SkipsLinesWithoutTheMountInfoShape) {
    const auto entries = platform::parseMountInfo(
        "garbage\n"
        "28 1 254:0 / / rw - ext4\n"             // no source
        "28 1 254 / / rw - ext4 /dev/vda rw\n"   // no minor number
        "28 1 a:b / / rw - ext4 /dev/vda rw\n"
        "28 1 1:2 / relative rw - ext4 /dev/vda rw\n"
        "\n"
        "29 1 8:2 / /ok rw - ext4 /dev/sda2 rw");  // no final line break
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].mountPoint, "/ok");
}

TEST(MountTable, ReadsTheTableAndTheDevicelessTypesUnderTheRoot) {
    const auto root = storagetests::fixture("nvme-laptop");
    EXPECT_EQ(platform::readMountTable(root).size(), 5u);
    const auto types = platform::readDevicelessFileSystemTypes(root);
    ASSERT_TRUE(types);
    EXPECT_EQ(*types, (std::vector<std::string>{"sysfs", "tmpfs", "proc", "nfs4"}));
    EXPECT_TRUE(platform::readMountTable(storagetests::fixture("missing")).empty());
    // A missing type list gives nullopt, which differs from an empty list; a missing mount table
    // is simply empty.
    EXPECT_FALSE(platform::readDevicelessFileSystemTypes(storagetests::fixture("missing")));
}

}  // namespace
