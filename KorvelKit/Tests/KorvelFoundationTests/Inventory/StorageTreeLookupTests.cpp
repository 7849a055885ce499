/*
 * Checks the lookups on a storage catalogue, which is a flat list of disk items joined into a tree
 * by parent and child identifiers. The StorageTree tests decode a fixture file and fetch their
 * starting items by identifier. The StorageTreeLookups tests build small catalogues by hand for
 * cases such as RAID sets, odd indexes and broken links. Lists are compared as identifiers in
 * order, so a change of sorting fails them as much as a missing item does.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "HardwareCatalogFixtures.hpp"
#include "KorvelFoundation/Coding/WireFormat.hpp"
#include "KorvelFoundation/Inventory/HardwareStorageCatalog.hpp"

namespace korvel {
namespace {

using testing::bareDisk;
using Kind = HardwareDiskKind;

// The fixture tree: an NVMe drive with three partitions, one of which holds an LVM volume group (a
// container) of three volumes; a removable drive whose one partition holds an encrypted container with one
// volume and whose other partition holds a volume directly; an attached disk image with a volume. Items are
// listed in no display order, all siblings share their drive's index.
HardwareStorageCatalog loadFixtureTree() {
    // The build has to define KORVEL_TEST_SOURCE_DIR as a string that names the directory above
    // Fixtures.
    const auto path = std::filesystem::path(KORVEL_TEST_SOURCE_DIR) / "Fixtures" / "storage-tree.json";
    // By default a stream that cannot open its file throws nothing and reads as empty, so a
    // missing fixture shows only when the text is decoded.
    std::ifstream file(path);
    // The extra parentheses round the first iterator are needed. Without them the line would
    // declare a function named text instead of a string.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return wire::decodeJSONText<HardwareStorageCatalog>(text);
}

// Keeps the order of the items, so comparing the result checks sorting too, and a failure prints
// short names instead of whole records.
std::vector<std::string> identifiers(const std::vector<HardwareDiskCatalogItem>& items) {
    std::vector<std::string> ids;
    for (const auto& item : items) ids.push_back(item.identifier);
    return ids;
}

using Ids = std::vector<std::string>;

// GoogleTest creates a new object for each test, so the tree is loaded afresh every time and no
// test sees changes made by another.
class StorageTree : public ::testing::Test {
  protected:
    HardwareStorageCatalog tree = loadFixtureTree();

    HardwareDiskCatalogItem item(const std::string& identifier) const {
        auto found = tree.disk(identifier);
        // An ASSERT cannot be used in a function that returns a value. A missing identifier is
        // therefore recorded as a failure and the test goes on with a default item.
        EXPECT_TRUE(found) << identifier;
        return found.value_or(HardwareDiskCatalogItem{});
    }
};

TEST_F(StorageTree, ListsDrivesAndRootsSortedNaturally) {
    EXPECT_EQ(identifiers(tree.physicalDrives()), (Ids{"nvme0n1", "sda"}));
    // loop0 is a disk image: it counts as a root but not as a physical drive. It comes after sda
    // although its name sorts earlier, so names alone do not set the order.
    EXPECT_EQ(identifiers(tree.rootDisks()), (Ids{"nvme0n1", "sda", "loop0"}));
    // The partitions share an index, which leaves the natural order of identifiers to put p2
    // before p10.
    EXPECT_EQ(identifiers(tree.children(item("nvme0n1"))), (Ids{"nvme0n1p1", "nvme0n1p2", "nvme0n1p10"}));
}

TEST_F(StorageTree, FindsItemsByExactIdentifier) {
    EXPECT_EQ(item("vg0").kind, Kind::container);
    // Neither case nor a trailing space is forgiven here, whereas matchingVolume below does tidy
    // up mount paths.
    EXPECT_EQ(tree.disk("VG0"), std::nullopt);
    EXPECT_EQ(tree.disk("vg0 "), std::nullopt);
    EXPECT_EQ(tree.disk(""), std::nullopt);
}

TEST_F(StorageTree, MatchesAVolumeReadingByIdentifierMountPathOrName) {
    struct Case {
        std::string identifier;
        std::optional<std::string> name;
        std::optional<std::string> expected;
    };
    // The identifier is tried before the name. Mount paths are normalised first, so "/srv/../home"
    // and "/home/" both become "/home". A match by identifier or mount path may be a partition,
    // but a match by name has to be a volume.
    const std::vector<Case> cases = {
        {"nvme0n1p2", std::nullopt, "nvme0n1p2"},  // by identifier, whatever the kind
        {"vg0-home", "root", "vg0-home"},          // the identifier wins over the name
        {"/home", std::nullopt, "vg0-home"},       // by mount path
        {"/home/", std::nullopt, "vg0-home"},
        {"/home/./", std::nullopt, "vg0-home"},
        {"//home", std::nullopt, "vg0-home"},
        {"/srv/../home", std::nullopt, "vg0-home"},
        {"/", std::nullopt, "vg0-root"},
        {"/media/backup", std::nullopt, "sda1-crypt-fs"},  // its mount point is written with a trailing "/"
        {"/boot/efi", std::nullopt, "nvme0n1p1"},          // a partition mounted directly
        {"/HOME", std::nullopt, std::nullopt},             // paths compare exactly
        {"unknown", "Backup",
         "sda1-crypt-fs"},  // the partition and container of that name come first but are skipped
        {"unknown", "home", "vg0-home"},
        {"unknown", "EFI System", std::nullopt},  // only a partition has that name
        {"unknown", std::nullopt, std::nullopt},
        {"", "swap", "vg0-swap"},  // an empty identifier matches no mount point
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier + " / " + c.name.value_or("(no name)"));
        const auto match = tree.matchingVolume(c.identifier, c.name);
        // The identifier is wrapped in an optional because a plain string and std::nullopt have no
        // common type for the conditional. No match then compares equal to an expected nullopt.
        EXPECT_EQ(match ? std::optional(match->identifier) : std::nullopt, c.expected);
    }
}

TEST_F(StorageTree, RelativeIdentifiersAreTakenAgainstTheCurrentDirectory) {
    // The current directory belongs to the whole process, so it is saved here and must be put back
    // for the tests that follow.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path("/");
    // Taken from "/", "home" becomes "/home", and the dotted path below becomes "/media/backup".
    const auto match = tree.matchingVolume("home", std::nullopt);
    const auto dotted = tree.matchingVolume("srv/../media/backup/", std::nullopt);
    // Restored before the assertions, because a failing ASSERT leaves the test at once and would
    // skip this step.
    std::filesystem::current_path(previous);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->identifier, "vg0-home");
    ASSERT_TRUE(dotted);
    EXPECT_EQ(dotted->identifier, "sda1-crypt-fs");
}

TEST_F(StorageTree, FindsTheDriveThatHoldsAnItem) {
    // The search climbs the parent links until it meets a drive: from vg0-home to vg0, to the
    // partition that holds it, and on to nvme0n1.
    EXPECT_EQ(tree.parentDrive(item("vg0-home"))->identifier, "nvme0n1");
    EXPECT_EQ(tree.parentDrive(item("sda1-crypt-fs"))->identifier, "sda");
    // A drive counts as its own parent drive.
    EXPECT_EQ(tree.parentDrive(item("sda"))->identifier, "sda");
    EXPECT_EQ(tree.parentDrive(item("loop0")), std::nullopt);
    EXPECT_EQ(tree.parentDrive(item("loop0p1")), std::nullopt);  // the chain ends at a disk image
}

TEST_F(StorageTree, WalksChildrenAndDescendantsInOrder) {
    EXPECT_EQ(identifiers(tree.children(item("vg0"))), (Ids{"vg0-home", "vg0-root", "vg0-swap"}))
        << "the dangling link vg0-gone is skipped";
    // Descendants come level by level: the three partitions, then the container, then its volumes.
    // Going down each branch in turn would list vg0 right after the partition that holds it. The
    // starting item is not in the result.
    EXPECT_EQ(identifiers(tree.descendants(item("nvme0n1"))),
              (Ids{"nvme0n1p1", "nvme0n1p2", "nvme0n1p10", "vg0", "vg0-home", "vg0-root", "vg0-swap"}));
    EXPECT_EQ(identifiers(tree.descendants(item("sda"))),
              (Ids{"sda1", "sda2", "sda1-crypt", "sda2-fs", "sda1-crypt-fs"}));
    EXPECT_TRUE(tree.descendants(item("vg0-root")).empty());
}

TEST_F(StorageTree, CountsVolumesSharingAContainer) {
    // The link to vg0-gone does not count, since no item stands behind it.
    EXPECT_EQ(tree.sharedVolumeCount(item("vg0")), 3);
    // A volume answers for the container it lies in and counts itself, so each volume of vg0 gives
    // the same 3 as vg0 does.
    EXPECT_EQ(tree.sharedVolumeCount(item("vg0-root")), 3);
    EXPECT_EQ(tree.sharedVolumeCount(item("vg0-swap")), 3);
    // A container with a single volume shares nothing, and the answer is nullopt rather than 1.
    EXPECT_EQ(tree.sharedVolumeCount(item("sda1-crypt")), std::nullopt);     // one volume
    EXPECT_EQ(tree.sharedVolumeCount(item("sda1-crypt-fs")), std::nullopt);  // one volume
    EXPECT_EQ(tree.sharedVolumeCount(item("sda2")), std::nullopt);           // a partition
    EXPECT_EQ(tree.sharedVolumeCount(item("sda2-fs")), std::nullopt);        // a volume on a partition
    EXPECT_EQ(tree.sharedVolumeCount(item("loop0p1")), std::nullopt);        // a volume on no container
    EXPECT_EQ(tree.sharedVolumeCount(item("nvme0n1")), std::nullopt);
}

TEST_F(StorageTree, CollectsIdentifiersBelowAnItem) {
    // This collects the linked identifiers themselves, so the dangling vg0-gone is included,
    // although children and descendants leave it out.
    EXPECT_EQ(tree.relatedIdentifiers("nvme0n1"),
              (std::set<std::string>{"nvme0n1p1", "nvme0n1p2", "nvme0n1p10", "vg0", "vg0-home", "vg0-root",
                                     "vg0-swap", "vg0-gone"}));
    EXPECT_EQ(tree.relatedIdentifiers("sda"),
              (std::set<std::string>{"sda1", "sda2", "sda1-crypt", "sda1-crypt-fs", "sda2-fs"}));
    EXPECT_EQ(tree.relatedIdentifiers("vg0-home"), std::set<std::string>{});
    // An unknown identifier gives the same empty set as an item with nothing below it, so the
    // result cannot tell the two apart.
    EXPECT_EQ(tree.relatedIdentifiers("unknown"), std::set<std::string>{});
}

TEST(StorageTreeLookups, EmptyCatalogueFindsNothing) {
    const HardwareStorageCatalog empty;
    // This item names a parent that the catalogue does not hold, so the climb in parentDrive ends
    // without a drive.
    const auto someItem = bareDisk(0, "disk0", Kind::volume, "disk0s1");
    EXPECT_TRUE(empty.physicalDrives().empty());
    EXPECT_TRUE(empty.rootDisks().empty());
    EXPECT_TRUE(empty.relatedIdentifiers("disk0").empty());
    EXPECT_EQ(empty.disk("disk0"), std::nullopt);
    EXPECT_EQ(empty.matchingVolume("/", "Macintosh HD"), std::nullopt);
    EXPECT_EQ(empty.parentDrive(someItem), std::nullopt);
    EXPECT_TRUE(empty.children(bareDisk(0, "x", Kind::drive, std::nullopt, {"y"})).empty());
}

TEST(StorageTreeLookups, PhysicalDrivesLeaveOutRAIDMembersOnlyWhenASetIsListed) {
    // bareDisk leaves isWholeDisk at its default, so the helper sets it for every drive in this
    // test.
    auto drive = [](std::int64_t index, std::string id, std::vector<std::string> children) {
        auto item = bareDisk(index, id, Kind::drive, std::nullopt, std::move(children));
        item.isWholeDisk = true;
        return item;
    };
    auto member = bareDisk(0, "sdb1", Kind::partition, "sdb");
    // This content text marks sdb1 as a RAID member. The mark sits on the partition, yet it is the
    // drive above, sdb, that drops out once a set is listed.
    member.content = "52414944-0000-11AA-AA11-00306543ECAC";
    const auto plain = drive(2, "sdc", {"sdc1"});
    const auto plainPartition = bareDisk(2, "sdc1", Kind::partition, "sdc");

    HardwareStorageCatalog noSet{{drive(1, "sdb", {"sdb1"}), member, plain, plainPartition}};
    EXPECT_EQ(identifiers(noSet.physicalDrives()), (Ids{"sdb", "sdc"})) << "no drive is a RAID set";

    auto set = drive(0, "md0", {});
    // A drive counts as a RAID set by its protocol name, and the mixed case shows that letters are
    // compared without regard to case.
    set.protocolName = "RaId";
    HardwareStorageCatalog withSet = noSet;
    // The set goes into the middle of the list, so its first place in the result comes from
    // sorting by index: md0 has 0 and sdc has 2.
    withSet.disks.insert(withSet.disks.begin() + 2, set);
    EXPECT_EQ(identifiers(withSet.physicalDrives()), (Ids{"md0", "sdc"}));

    auto markedByContent = drive(3, "sdd", {"sdd1"});
    markedByContent.content = "Linux_raid_member_scheme";
    const auto ddPartition = bareDisk(3, "sdd1", Kind::partition, "sdd");
    HardwareStorageCatalog ownMarker{{plain, plainPartition, markedByContent, ddPartition}};
    EXPECT_EQ(identifiers(ownMarker.physicalDrives()), (Ids{"sdc", "sdd"})) << "its own marker keeps a drive";

    // The member test looks at a descendant's file system name too, and only at descendants.
    auto fsMember = bareDisk(2, "sdc1", Kind::partition, "sdc");
    fsMember.filesystemName = "linux_raid_member";
    // The set has to be in this list. Without one, sdc would stay, just as sdb does in noSet.
    HardwareStorageCatalog fsMarked{{set, plain, fsMember}};
    EXPECT_EQ(identifiers(fsMarked.physicalDrives()), (Ids{"md0"}));
}

TEST(StorageTreeLookups, PhysicalDrivesAreTopLevelDrivesOnly) {
    // The parent named by dm-0 is not in the list, yet dm-0 is neither a physical drive nor a
    // root. What decides is that it has a parent link, not whether the link leads anywhere.
    const HardwareStorageCatalog catalog{{
        bareDisk(0, "dm-0", Kind::drive, "nvme0n1p3"),  // a drive inside something
        bareDisk(0, "loop0", Kind::diskImage),
        bareDisk(0, "nfs", Kind::network),
        bareDisk(0, "disk10", Kind::drive),
        bareDisk(0, "disk2", Kind::drive),
    }};
    EXPECT_EQ(identifiers(catalog.physicalDrives()), (Ids{"disk2", "disk10"}));
    EXPECT_EQ(identifiers(catalog.rootDisks()), (Ids{"disk2", "disk10", "loop0", "nfs"}));
}

TEST(StorageTreeLookups, ChildrenSortByIndexNotByLinkOrder) {
    // The links run s3, s1, s2 with a missing one between, and the indexes are s1 = 3, s2 = 1, s3
    // = 2. The expected s2, s3, s1 therefore matches neither the link order nor the order of
    // names.
    const HardwareStorageCatalog catalog{{
        bareDisk(0, "disk0", Kind::drive, std::nullopt, {"disk0s3", "missing", "disk0s1", "disk0s2"}),
        bareDisk(3, "disk0s1", Kind::partition, "disk0"),
        bareDisk(1, "disk0s2", Kind::partition, "disk0"),
        bareDisk(2, "disk0s3", Kind::partition, "disk0"),
    }};
    EXPECT_EQ(identifiers(catalog.children(catalog.disks[0])), (Ids{"disk0s2", "disk0s3", "disk0s1"}));
}

// A walk that did not remember where it had been would hang here instead of failing.
TEST(StorageTreeLookups, BrokenLinksNeverLoopForever) {
    // A catalogue from outside that breaks the tree rules: a parent loop and a child link back up.
    const HardwareStorageCatalog catalog{{
        bareDisk(0, "a", Kind::container, "b", {"b"}),
        bareDisk(1, "b", Kind::volume, "a", {"a", "c"}),
        bareDisk(2, "c", Kind::volume, "b", {"c"}),
    }};
    // The climb from c goes to b, then a, then back to b. It has to stop there, having met no
    // drive.
    EXPECT_EQ(catalog.parentDrive(catalog.disks[2]), std::nullopt);
    // From a the walk reaches b. Of b's links, a is the starting point and is skipped, so c
    // remains, and c's link to itself adds nothing.
    EXPECT_EQ(identifiers(catalog.descendants(catalog.disks[0])), (Ids{"b", "c"}));
    // Unlike descendants, this set does contain the starting identifier when a link below leads
    // back to it, as b's link to a does.
    EXPECT_EQ(catalog.relatedIdentifiers("a"), (std::set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(catalog.sharedVolumeCount(catalog.disks[1]), std::nullopt) << "a holds one volume";
}

}  // namespace
}  // namespace korvel
