#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Core/PropertyList/PropertyListValue.hpp"
#include "Platform/Hardware/Storage/BlockDevice.hpp"
#include "Platform/Hardware/Storage/SysfsBlockDevices.hpp"

namespace platform {

// One medium of the storage registry: a block device with a medium in it, its properties and the medium it is
// built on (its parent in the service plane).
//
// Properties (absent when sysfs does not say): "BSD Name" (text), "Size" (integer bytes), "Whole" (Boolean:
// false for partitions, and for a mapped device that nothing else is built on), "Writable", "Removable"
// (a partition takes its disk's), "Preferred Block Size" (the logical block size), "RAID" (true for md
// arrays), "NVMe SMART Capable" (true for NVMe namespaces), and on whole devices that are not mapped or RAID
// devices "Device Characteristics" {"Product Name", "Vendor Name", "Serial Number", "Product Revision Level",
// "Solid State"} and "Protocol Characteristics" {"Physical Interconnect", "Physical Interconnect Location"}.
struct StorageRegistryEntry {
    BlockDevice device;
    std::optional<std::size_t> parent;  // index into the registry's entries
    PropertyListDictionary properties;

    const std::string& name() const { return device.name; }
};

// The media of one reading of sysfs, in the order of readBlockDevices (each disk followed by its partitions).
// Devices without a medium (size 0: a detached loop device, an empty card reader) are not media.
class StorageRegistry {
public:
    static StorageRegistry fromDevices(std::vector<BlockDevice> devices);
    static StorageRegistry read(const std::filesystem::path& root,
                                BlockDeviceDetail detail = BlockDeviceDetail::full);

    const std::vector<StorageRegistryEntry>& entries() const { return entries_; }
    const StorageRegistryEntry* parent(const StorageRegistryEntry& entry) const;
    const StorageRegistryEntry* entry(const std::string& name) const;

private:
    std::vector<StorageRegistryEntry> entries_;
};

// The bus a whole device hangs on, as a name ("NVMe", "USB", "SATA", "VirtIO", "SCSI", "SD", "Disk Image" for
// loop devices, "RAM Disk Image" for RAM-backed ones, "Network Block Device"); absent for mapped devices and
// for buses it does not know.
std::optional<std::string> physicalInterconnect(const BlockDevice& device);
// "External" for hot-pluggable buses (USB, Thunderbolt, FireWire), "Internal" for other hardware; absent for
// devices without hardware behind them.
std::optional<std::string> physicalInterconnectLocation(const BlockDevice& device);

}  // namespace platform
