/*
 * Builds a registry of storage media from a list of block devices. fromDevices drops devices
 * without a medium, gives each remaining one its properties, and then links it to the medium it
 * stands on. The links are made in a second pass, once the positions of the entries are settled.
 * They are stored as indices into the entries, so they stay right when a registry is copied;
 * parent() turns them back into pointers. The two interconnect functions judge the bus from the
 * device's name and its sysfs path.
 */
#include "Platform/Hardware/Storage/StorageRegistry.hpp"

#include <algorithm>
#include <map>

#include "Platform/Hardware/Storage/SysfsBlockDevices.hpp"

namespace platform {
namespace {

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }
bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

bool isMapped(const BlockDevice& device) { return device.mapperName || startsWith(device.name, "dm-"); }
bool isRAID(const BlockDevice& device) { return device.raidLevel || startsWith(device.name, "md"); }
bool isRAMBacked(const BlockDevice& device) {
    // "ram" has to be followed by digits, so "ram0" matches and "ramdisk" does not. The length
    // test is needed because all_of is true for an empty range, which would let plain "ram"
    // through.
    return startsWith(device.name, "zram") ||
           (startsWith(device.name, "ram") && device.name.size() > 3 &&
            std::all_of(device.name.begin() + 3, device.name.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

// Values beyond the signed range are held at INT64_MAX; a plain cast would turn them negative.
PropertyListValue integer(std::uint64_t value) {
    return PropertyListValue(static_cast<std::int64_t>(std::min<std::uint64_t>(value, INT64_MAX)));
}

void put(PropertyListDictionary& dictionary, const char* key, const std::optional<std::string>& text) {
    if (text) dictionary[key] = *text;
}

// The disk is the partition's whole disk, and null for other devices. A property is written only
// when its source value is known, so an absent key means "unknown", not false or zero.
PropertyListDictionary propertiesOf(const BlockDevice& device, const BlockDevice* disk) {
    PropertyListDictionary properties;
    properties["BSD Name"] = device.name;
    if (device.sizeBytes) properties["Size"] = integer(*device.sizeBytes);
    if (device.readOnly) properties["Writable"] = !*device.readOnly;

    if (device.isPartition()) {
        properties["Whole"] = false;
        // Taken from the disk, like the block size below; the partition's own values are not
        // consulted.
        if (disk && disk->removable) properties["Removable"] = *disk->removable;
        if (disk && disk->logicalBlockSize) properties["Preferred Block Size"] = *disk->logicalBlockSize;
        return properties;
    }
    // A mapped device that holds further media (a LUKS mapping carrying LVM) is a whole medium; one that
    // nothing is built on (a logical volume with a file system) is a slice of what lies below it.
    properties["Whole"] = isMapped(device) ? !device.holders.empty() : true;
    if (device.removable) properties["Removable"] = *device.removable;
    if (device.logicalBlockSize) properties["Preferred Block Size"] = *device.logicalBlockSize;
    if (isRAID(device)) properties["RAID"] = true;
    if (device.nvmeController) properties["NVMe SMART Capable"] = true;
    // Mapped and RAID devices are built from other devices, so hardware details are left to the
    // entries below them.
    if (isMapped(device) || isRAID(device)) return properties;

    PropertyListDictionary characteristics;
    put(characteristics, "Product Name", device.model);
    put(characteristics, "Vendor Name", device.vendor);
    put(characteristics, "Serial Number", device.serial);
    put(characteristics, "Product Revision Level", device.firmwareRevision);
    // sysfs tells whether a disk rotates; the property states the opposite.
    if (device.rotational) characteristics["Solid State"] = !*device.rotational;
    // An empty dictionary is left out altogether, as is the protocol one below.
    if (!characteristics.empty()) properties["Device Characteristics"] = std::move(characteristics);

    PropertyListDictionary protocol;
    put(protocol, "Physical Interconnect", physicalInterconnect(device));
    put(protocol, "Physical Interconnect Location", physicalInterconnectLocation(device));
    if (!protocol.empty()) properties["Protocol Characteristics"] = std::move(protocol);
    return properties;
}

}  // namespace

// The order of the tests decides, since one path can name several buses. A USB disk's path also
// contains "/target", and so does that of a SATA disk behind "/ata1/host0/target0:0:0"; testing
// "/target" earlier would call both "SCSI".
std::optional<std::string> physicalInterconnect(const BlockDevice& device) {
    const std::string& path = device.devicePath;
    if (startsWith(device.name, "loop")) return "Disk Image";
    if (isRAMBacked(device)) return "RAM Disk Image";
    if (startsWith(device.name, "nbd")) return "Network Block Device";
    // Name tests come before this line because they need no bus; the path tests after it make
    // sense only for real hardware.
    if (isMapped(device) || isRAID(device)) return std::nullopt;
    if (contains(path, "/usb")) return "USB";
    if (device.nvmeController || contains(path, "/nvme/")) return "NVMe";
    if (contains(path, "/virtio")) return "VirtIO";
    if (contains(path, "/ata")) return "SATA";
    if (contains(path, "/mmc_host/") || startsWith(device.name, "mmcblk")) return "SD";
    if (contains(path, "/target")) return "SCSI";
    return std::nullopt;
}

std::optional<std::string> physicalInterconnectLocation(const BlockDevice& device) {
    if (!device.hasHardwareDevice) return std::nullopt;
    const std::string& path = device.devicePath;
    // A disk in a USB enclosure has "/usb" in its path and is external; one whose path names none
    // of these three is taken as internal.
    if (contains(path, "/usb") || contains(path, "/thunderbolt") || contains(path, "/firewire")) return "External";
    return "Internal";
}

StorageRegistry StorageRegistry::fromDevices(std::vector<BlockDevice> devices) {
    std::map<std::string, const BlockDevice*> byName;
    // The pointers refer into the devices vector, which must not change size while the map is in
    // use.
    for (const auto& device : devices) byName[device.name] = &device;
    const auto hasMedium = [&](const BlockDevice& device) {
        // For an unknown disk the map lookup gives null, so a partition whose disk is not in the
        // list is dropped.
        const BlockDevice* whole = device.isPartition() ? byName[*device.wholeDisk] : &device;
        // An unknown size counts as 0. A partition needs a medium in its disk as well as a size of
        // its own.
        return whole && whole->sizeBytes.value_or(0) > 0 && device.sizeBytes.value_or(0) > 0;
    };

    StorageRegistry registry;
    for (const auto& device : devices) {
        if (!hasMedium(device)) continue;
        // Not null for a partition here, because hasMedium has already found its disk.
        const BlockDevice* disk = device.isPartition() ? byName[*device.wholeDisk] : nullptr;
        registry.entries_.push_back({device, std::nullopt, propertiesOf(device, disk)});
    }
    // Filled before any link is made, so a device may stand on one that comes later in the list.
    std::map<std::string, std::size_t> indices;
    for (std::size_t i = 0; i < registry.entries_.size(); ++i) indices[registry.entries_[i].name()] = i;
    for (auto& entry : registry.entries_) {
        // md arrays stand on several drives at once and so on none of them in particular.
        std::optional<std::string> below;
        if (entry.device.isPartition()) below = entry.device.wholeDisk;
        else if (!isRAID(entry.device) && !entry.device.slaves.empty()) below = entry.device.slaves.front();
        if (!below) continue;
        // The entry's own index is its distance from the start of the vector. The comparison keeps
        // an entry from becoming its own parent, which would trap anyone walking upwards. A device
        // below that was dropped for lack of a medium leaves the parent absent.
        if (const auto found = indices.find(*below); found != indices.end() && found->second != static_cast<std::size_t>(&entry - registry.entries_.data()))
            entry.parent = found->second;
    }
    return registry;
}

StorageRegistry StorageRegistry::read(const std::filesystem::path& root, BlockDeviceDetail detail) {
    return fromDevices(readBlockDevices(root, detail));
}

const StorageRegistryEntry* StorageRegistry::parent(const StorageRegistryEntry& entry) const {
    // The range test covers an entry from a larger registry, but an index that happens to fit
    // would give an unrelated medium, so pass entries of this registry.
    if (!entry.parent || *entry.parent >= entries_.size()) return nullptr;
    return &entries_[*entry.parent];
}

// Searches in order. The pointer belongs to the registry and is valid only while that exists
// unchanged.
const StorageRegistryEntry* StorageRegistry::entry(const std::string& name) const {
    for (const auto& candidate : entries_)
        if (candidate.name() == name) return &candidate;
    return nullptr;
}

}  // namespace platform
