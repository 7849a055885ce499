#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Who made the machine and what it is called, as the firmware reports it: the DMI tables the kernel publishes
// under /sys/class/dmi/id on PCs, or the flattened device tree on boards that have one. Serial numbers and the
// UUID are readable by root only; for anybody else they are absent. Every field is absent when the firmware
// leaves it empty.
struct MachineIdentity {
    std::optional<std::string> systemVendor;   // sys_vendor
    std::optional<std::string> productName;    // product_name, else the device tree's model
    std::optional<std::string> productVersion; // product_version
    std::optional<std::string> productSerial;  // product_serial, else the device tree's serial-number
    std::optional<std::string> boardName;      // board_name
    std::optional<std::string> boardSerial;    // board_serial
    std::optional<std::string> productUUID;    // product_uuid
    std::optional<std::string> firmwareVendor;  // bios_vendor
    std::optional<std::string> firmwareVersion; // bios_version
    std::optional<std::string> firmwareDate;    // bios_date
    std::vector<std::string> deviceTreeCompatible;  // the root node's "compatible" entries, most specific first

    bool operator==(const MachineIdentity&) const = default;
};

// Reads <root>/sys/class/dmi/id and <root>/sys/firmware/devicetree/base (or <root>/proc/device-tree).
MachineIdentity readMachineIdentity(const std::filesystem::path& root = "/");

// The NUL-separated strings of a device-tree property, without empty pieces.
std::vector<std::string> deviceTreeStrings(const std::string& bytes);

}  // namespace platform
