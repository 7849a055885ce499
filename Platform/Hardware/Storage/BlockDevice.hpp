#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What sysfs says about one block device: a whole device under /sys/block or one of its partitions. Every
// attribute the kernel did not publish (or that could not be read) is absent.
struct BlockDevice {
    std::string name;                      // kernel name: "vda", "nvme0n1p2", "dm-0", "loop0"
    std::optional<std::string> wholeDisk;  // set for a partition: the device it is a partition of
    // Mapped (dm) and RAID (md) devices only, each in name order: the devices this one is built on, and the
    // devices built on it.
    std::vector<std::string> slaves;
    std::vector<std::string> holders;
    std::optional<std::uint32_t> major;
    std::optional<std::uint32_t> minor;
    std::optional<std::uint64_t> sizeBytes;  // "size" counts 512-byte sectors whatever the block size
    std::optional<bool> removable;
    std::optional<bool> readOnly;
    std::optional<bool> rotational;
    std::optional<std::int64_t> logicalBlockSize;
    std::optional<std::string> model;
    std::optional<std::string> vendor;
    std::optional<std::string> serial;
    std::optional<std::string> firmwareRevision;
    std::optional<std::string> mapperName;  // device-mapper name ("vg-root", "luks-…")
    std::optional<std::string> raidLevel;   // md arrays: "raid1", "raid5"…
    std::optional<std::string> backingFile; // loop devices: the attached image file
    std::optional<std::string> nvmeController;  // NVMe namespaces: the controller's name ("nvme0")
    bool hasHardwareDevice = false;  // a "device" link to the hardware behind it exists
    // Where the entry lives under /sys ("devices/pci0000:00/0000:00:02.0/virtio1/block/vda"); it names the
    // buses on the way to the device. Empty when it cannot be resolved.
    std::string devicePath;

    bool isPartition() const { return wholeDisk.has_value(); }

    friend bool operator==(const BlockDevice&, const BlockDevice&) = default;
};

}  // namespace platform
