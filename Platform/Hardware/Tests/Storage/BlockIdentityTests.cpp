/*
 * Checks how block devices get their content, names and mount points. The first test parses the
 * text that blkid exports into identities by device name; the session tests then hand such
 * identities, together with a fixture root, to a description session and compare its result for
 * the devices in the registry. The probe test covers refusals alone, so it needs no real device.
 * Whole dictionaries are compared in the session tests, so an extra key fails them just as a
 * missing one does.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/Hardware/Proc/ProcFile.hpp"
#include "Platform/Hardware/Storage/BlockIdentity.hpp"
#include "Platform/Hardware/Storage/DiskDescriptionSession.hpp"
#include "StorageFixtures.hpp"

namespace {

using platform::BlockIdentity;
using platform::ExportedBlockIdentities;
using platform::PropertyListDictionary;
namespace Key = platform::DiskDescriptionKey;

// A tree without the exported file gives an empty set of identities, not an error.
std::shared_ptr<ExportedBlockIdentities> identitiesOf(const std::string& tree) {
    const auto text = platform::readProcFile(storagetests::fixture(tree), "blkid.export");
    return std::make_shared<ExportedBlockIdentities>(text.value_or(""));
}

// A blank line ends the first device, but the third follows the second without one, so DEVNAME has
// to start a new device by itself. Unused fields such as UUID and lines without an equals sign are
// passed over.
TEST(BlockIdentity, ReadsTheExportFormatWithEscapes) {
    const ExportedBlockIdentities identities(
        "DEVNAME=/dev/sda1\nLABEL=MY\\ STICK\nTYPE=vfat\nUSAGE=filesystem\nPART_ENTRY_TYPE=0xc\n\n"
        "DEVNAME=/dev/sdb\nPTTYPE=gpt\nUUID=ignored\nnonsense line\n"
        "DEVNAME=/dev/sdc\nLABEL=\n");
    ASSERT_EQ(identities.size(), 3u);
    BlockIdentity stick;
    stick.type = "vfat";
    stick.usage = "filesystem";
    stick.label = "MY STICK";
    // PART_ENTRY_TYPE is the type of the partition itself, whereas PTTYPE further down is the kind
    // of partition table the device holds.
    stick.partitionType = "0xc";
    EXPECT_EQ(identities.identity("sda1"), stick);
    EXPECT_EQ(identities.identity("sdb")->partitionTableType, "gpt");
    EXPECT_EQ(identities.identity("sdc"), BlockIdentity{});  // an empty label is no label
    // A device that was not listed gives no identity, unlike sdc, which was listed and gives an
    // empty one.
    EXPECT_FALSE(identities.identity("sdd"));
}

TEST(DiskDescriptionSession, DescribesContentNamesAndMountPoints) {
    const auto root = storagetests::fixture("nvme-laptop");
    const platform::DiskDescriptionSession session(identitiesOf("nvme-laptop"), root);
    const auto descriptions = session.describe(platform::StorageRegistry::read(root));
    // The disk itself holds a partition table and no file system, so it has content but no volume
    // keys.
    EXPECT_EQ(descriptions.at("nvme0n1"), (PropertyListDictionary{{Key::mediaContent, "gpt"}}));
    EXPECT_EQ(descriptions.at("nvme0n1p1"), (PropertyListDictionary{{Key::mediaContent, "vfat"},
                                                                    {Key::mediaName, "EFI System Partition"},
                                                                    {Key::volumeName, "EFI"},
                                                                    {Key::volumeKind, "vfat"},
                                                                    {Key::volumePath, "/boot/efi"}}));
    // Swap is content, not a file system, and it is not mounted.
    EXPECT_EQ(descriptions.at("nvme0n1p3"), (PropertyListDictionary{{Key::mediaContent, "swap"}}));
}

TEST(DiskDescriptionSession, WithoutAProbeTheMountTableStillSaysWhatIsMounted) {
    const auto root = storagetests::fixture("loop-image");
    // An empty export stands for a probe that knows no device, which leaves the system's own files
    // as the source.
    const platform::DiskDescriptionSession session(std::make_shared<ExportedBlockIdentities>(""), root);
    const auto descriptions = session.describe(platform::StorageRegistry::read(root));
    // The whole file system at "/" wins over the bind mount of one of its folders.
    EXPECT_EQ(descriptions.at("vda"), (PropertyListDictionary{{Key::volumeKind, "ext4"}, {Key::volumePath, "/"}}));
    // Not mounted and not identified, the loop device still gets a name, and the blank in it must
    // survive.
    EXPECT_EQ(descriptions.at("loop0"), (PropertyListDictionary{{Key::mediaName, "disk image.img"}}));
}

TEST(DiskDescriptionSession, MapperNamesNameMappedDevices) {
    const auto root = storagetests::fixture("luks-lvm");
    const platform::DiskDescriptionSession session(identitiesOf("luks-lvm"), root);
    const auto descriptions = session.describe(platform::StorageRegistry::read(root));
    // The name is the mapper's "vg-root", not the kernel's "dm-1", which remains the key for
    // looking it up.
    EXPECT_EQ(descriptions.at("dm-1"), (PropertyListDictionary{{Key::mediaContent, "ext4"},
                                                               {Key::mediaName, "vg-root"},
                                                               {Key::volumeKind, "ext4"},
                                                               {Key::volumePath, "/"}}));
}

TEST(LibblkidIdentityProbe, RefusesNamesThatAreNotDevicesAndMissingNodes) {
    // Pointed at the test source folder, so the outcome does not hang on the devices of the
    // machine running the test.
    const platform::LibblkidIdentityProbe probe(KORVEL_TEST_SOURCE_DIR);
    EXPECT_FALSE(probe.identity("../../etc/passwd"));
    EXPECT_FALSE(probe.identity("no-such-device"));
}

}  // namespace
