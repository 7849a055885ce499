#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Platform/Core/PropertyList/PropertyListValue.hpp"
#include "Platform/Hardware/Storage/BlockIdentity.hpp"
#include "Platform/Hardware/Storage/MountTable.hpp"
#include "Platform/Hardware/Storage/StorageRegistry.hpp"

namespace platform {

// The keys of a disk description.
namespace DiskDescriptionKey {
inline constexpr const char* mediaContent = "MediaContent";  // content type, else partition table, else entry type
inline constexpr const char* mediaName = "MediaName";        // GPT partition name, mapper name or image file name
inline constexpr const char* volumeName = "VolumeName";      // the file system's label
inline constexpr const char* volumeKind = "VolumeKind";      // the file system type
inline constexpr const char* volumePath = "VolumePath";      // where it is mounted
}  // namespace DiskDescriptionKey

// Describes the media of a registry reading by what their content says (through a block identity probe) and
// where they are mounted (the mount table under the root). All texts; a key is left out when nothing says.
class DiskDescriptionSession {
public:
    DiskDescriptionSession(std::shared_ptr<const BlockIdentityProbing> probe, std::filesystem::path root = "/");

    // One description per entry name, probing each medium once and reading the mount table once.
    std::map<std::string, PropertyListDictionary> describe(const StorageRegistry& registry) const;
    // The description of one medium against a mount table already read.
    PropertyListDictionary describe(const StorageRegistryEntry& entry, const std::vector<MountEntry>& mounts) const;

private:
    std::shared_ptr<const BlockIdentityProbing> probe_;
    std::filesystem::path root_;
};

// Where the device with these numbers is mounted: its first mount of the whole file system in table order, else
// its first mount; absent when it is not mounted.
const MountEntry* mountOf(const std::vector<MountEntry>& mounts, std::uint32_t major, std::uint32_t minor);

}  // namespace platform
