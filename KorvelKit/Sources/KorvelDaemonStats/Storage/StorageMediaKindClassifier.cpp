/*
 * Sorts a medium into a kind through a fixed chain of text and flag tests in which the first match
 * wins. Content and bus clues come before the structural ones, so a disk image that is also a
 * whole disk stays a disk image.
 */
#include "KorvelDaemonStats/Storage/StorageMediaKindClassifier.hpp"

namespace korvel {
namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

bool StorageMediaKindClassifier::isAPFSContainer(const Input& input) {
    return contains(input.registryClassName, "apfsmedia") || input.mediaName == "appleapfsmedia" ||
           input.registryName == "appleapfsmedia" ||
           (contains(input.content, "apfs") && contains(input.content, "container")) ||
           input.content == "ef57347c-0000-11aa-aa11-00306543ecac";
}

bool StorageMediaKindClassifier::isDiskImage(const Input& input) {
    return contains(input.protocolName, "disk image") || input.virtualOrPhysical == "virtual" ||
           contains(input.mediaName, "disk image") || contains(input.registryName, "disk image");
}

HardwareDiskKind StorageMediaKindClassifier::classify(const Input& input) {
    using Kind = HardwareDiskKind;
    if (contains(input.registryClassName, "apfssnapshot")) return Kind::snapshot;
    if (contains(input.content, "snapshot")) return Kind::snapshot;
    if (contains(input.registryClassName, "apfsvolume")) return Kind::volume;
    if (isAPFSContainer(input)) return Kind::container;
    if (isDiskImage(input)) return Kind::diskImage;
    if (contains(input.protocolName, "network")) return Kind::network;
    if (input.wholeDisk) {
        // A whole device stacked on another one, such as a mapped "dm-0" above "sda2", is a
        // container rather than a drive.
        if (input.parentIdentifier) return Kind::container;
        if (input.registryClassName.empty() || input.registryClassName == "iomedia") return Kind::drive;
        return Kind::container;
    }
    // Tested before the parent, so a partition with a label or mount point counts as a volume.
    if (input.hasVolumeIdentity) return Kind::volume;
    if (input.parentIdentifier) return Kind::partition;
    // Matches at the start only: "disk2s1" becomes a partition, "sdb1" falls to other.
    if (input.identifier.rfind("disk", 0) == 0) return Kind::partition;
    return Kind::other;
}

}  // namespace korvel
