/*
 * Builds a property dictionary for each storage entry by combining what the identity probe finds
 * in the device's content with the mount table. The probe's findings come first, and mapper names,
 * image files and mounts fill keys it left open. Without a probe, or when probing fails, the
 * remaining sources still contribute.
 */
#include "Platform/Hardware/Storage/DiskDescriptionSession.hpp"

namespace platform {

DiskDescriptionSession::DiskDescriptionSession(std::shared_ptr<const BlockIdentityProbing> probe,
                                               std::filesystem::path root)
    : probe_(std::move(probe)), root_(std::move(root)) {}

// The result points into the given vector, so it is valid only while that vector lives unchanged.
// If a device is listed first with root "/sub" and later with root "/", the later entry wins.
const MountEntry* mountOf(const std::vector<MountEntry>& mounts, std::uint32_t major, std::uint32_t minor) {
    const MountEntry* first = nullptr;
    for (const auto& mount : mounts) {
        if (mount.major != major || mount.minor != minor) continue;
        if (mount.root == "/") return &mount;
        if (!first) first = &mount;
    }
    return first;
}

std::map<std::string, PropertyListDictionary> DiskDescriptionSession::describe(const StorageRegistry& registry) const {
    const auto mounts = readMountTable(root_);
    std::map<std::string, PropertyListDictionary> descriptions;
    // Results are keyed by name, so if two entries shared one, the later description would replace
    // the earlier.
    for (const auto& entry : registry.entries()) descriptions[entry.name()] = describe(entry, mounts);
    return descriptions;
}

PropertyListDictionary DiskDescriptionSession::describe(const StorageRegistryEntry& entry,
                                                        const std::vector<MountEntry>& mounts) const {
    namespace Key = DiskDescriptionKey;
    PropertyListDictionary description;
    const BlockDevice& device = entry.device;
    const auto identity = probe_ ? probe_->identity(device.name) : std::nullopt;

    if (identity) {
        // The most specific answer wins: a partition holding ext4 reports "ext4", and its
        // partition type is used only when neither a content type nor a table type was found.
        if (identity->type) description[Key::mediaContent] = *identity->type;
        else if (identity->partitionTableType) description[Key::mediaContent] = *identity->partitionTableType;
        else if (identity->partitionType) description[Key::mediaContent] = *identity->partitionType;
        if (identity->label) description[Key::volumeName] = *identity->label;
        // An absent usage compares unequal to the text, so content not known to be a file system
        // sets no volume kind here.
        if (identity->type && identity->usage == "filesystem") description[Key::volumeKind] = *identity->type;
    }
    if (identity && identity->partitionName) description[Key::mediaName] = *identity->partitionName;
    else if (device.mapperName) description[Key::mediaName] = *device.mapperName;
    else if (device.backingFile) {
        const auto slash = device.backingFile->rfind('/');
        // "/images/a.img" gives "a.img"; a path ending in a slash leaves an empty name, and the
        // key is then omitted.
        std::string file = slash == std::string::npos ? *device.backingFile : device.backingFile->substr(slash + 1);
        if (!file.empty()) description[Key::mediaName] = std::move(file);
    }

    // Mounts are matched by device number rather than name, so both numbers must be known.
    if (device.major && device.minor) {
        if (const MountEntry* mount = mountOf(mounts, *device.major, *device.minor)) {
            description[Key::volumePath] = mount->mountPoint;
            // A device that cannot be probed still says through the mount table what it holds.
            if (!description.count(Key::volumeKind) && !mount->fileSystemType.empty())
                description[Key::volumeKind] = mount->fileSystemType;
        }
    }
    return description;
}

}  // namespace platform
