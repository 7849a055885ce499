/*
 * Checks which kind a described medium is given, and above all which rule wins when several fit.
 * The inputs are built by hand, starting empty or from whole(), then changed by with() and passed
 * to classify in one table. A second test calls two of the single checks directly, to pin down
 * what they match.
 */
#include <gtest/gtest.h>

#include "KorvelDaemonStats/Storage/StorageMediaKindClassifier.hpp"

namespace {

using korvel::HardwareDiskKind;
using Input = korvel::StorageMediaKindClassifier::Input;

// The label is printed when a case fails, as the inputs themselves are not.
struct Case {
    const char* label;
    Input input;
    HardwareDiskKind expected;
};

// An empty class name and no parent stand for facts that are not known. The identifier does not
// begin with "disk", so that prefix plays no part in these cases.
Input whole(std::string className = "", std::optional<std::string> parent = std::nullopt) {
    Input input;
    input.identifier = "nvme0n1";
    input.registryClassName = std::move(className);
    input.wholeDisk = true;
    input.parentIdentifier = std::move(parent);
    return input;
}

// The input is taken by value, so a change stays within its own case. A plain function pointer
// accepts only lambdas that capture nothing.
Input with(Input input, void (*change)(Input&)) {
    change(input);
    return input;
}

TEST(StorageMediaKindClassifier, RulesApplyInOrder) {
    // Many cases satisfy two rules to fix their order. "apfs container snapshot" fits both
    // container and snapshot, and snapshot wins; a container identifier in turn wins over the
    // drive rule for whole media. A whole disk is a drive by itself, but a container once it has a
    // parent.
    const Case cases[] = {
        {"empty, disk prefix", with({}, [](Input& i) { i.identifier = "disk3s1"; }), HardwareDiskKind::partition},
        {"empty, other name", with({}, [](Input& i) { i.identifier = "sda1"; }), HardwareDiskKind::other},
        {"whole generic media", whole("iomedia"), HardwareDiskKind::drive},
        {"whole, no class", whole(), HardwareDiskKind::drive},
        {"whole with parent", whole("", "nvme0n1p3"), HardwareDiskKind::container},
        {"whole, other class", whole("somecontainer"), HardwareDiskKind::container},
        {"snapshot class beats volume identity", with(whole("apfssnapshot", "x"), [](Input& i) { i.hasVolumeIdentity = true; }),
         HardwareDiskKind::snapshot},
        {"snapshot content", with({}, [](Input& i) { i.content = "snapshot"; }), HardwareDiskKind::snapshot},
        {"volume class unmounted", with({}, [](Input& i) { i.registryClassName = "apfsvolume"; }), HardwareDiskKind::volume},
        {"container identifier, not whole", with({}, [](Input& i) { i.content = "ef57347c-0000-11aa-aa11-00306543ecac"; }),
         HardwareDiskKind::container},
        {"container identifier beats drive", with(whole("iomedia"), [](Input& i) { i.content = "ef57347c-0000-11aa-aa11-00306543ecac"; }),
         HardwareDiskKind::container},
        {"snapshot beats container content", with({}, [](Input& i) { i.content = "apfs container snapshot"; }),
         HardwareDiskKind::snapshot},
        {"disk image protocol", with(whole(), [](Input& i) { i.protocolName = "disk image"; }), HardwareDiskKind::diskImage},
        {"virtual", with(whole(), [](Input& i) { i.virtualOrPhysical = "virtual"; }), HardwareDiskKind::diskImage},
        {"network volume", with({}, [](Input& i) { i.protocolName = "network block device"; i.hasVolumeIdentity = true; }),
         HardwareDiskKind::network},
        {"mounted slice", with({}, [](Input& i) { i.hasVolumeIdentity = true; i.parentIdentifier = "sda"; }),
         HardwareDiskKind::volume},
        {"plain slice", with({}, [](Input& i) { i.parentIdentifier = "sda"; i.identifier = "sda2"; }),
         HardwareDiskKind::partition},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korvel::StorageMediaKindClassifier::classify(c.input), c.expected) << c.label;
}

TEST(StorageMediaKindClassifier, ContainerAndImageTestsAreCaseSensitiveOnLoweredFields) {
    Input upper;
    upper.mediaName = "Disk Image";  // callers lower-case; an unlowered text does not match
    EXPECT_FALSE(korvel::StorageMediaKindClassifier::isDiskImage(upper));
    Input named;
    // The registry name alone is enough; content and class can stay empty.
    named.registryName = "appleapfsmedia";
    EXPECT_TRUE(korvel::StorageMediaKindClassifier::isAPFSContainer(named));
    Input partial;
    // The bare file system name does not make a container.
    partial.content = "apfs";
    EXPECT_FALSE(korvel::StorageMediaKindClassifier::isAPFSContainer(partial));
}

}  // namespace
