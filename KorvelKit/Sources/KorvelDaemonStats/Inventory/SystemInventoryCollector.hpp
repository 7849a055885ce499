#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Inventory/SystemInventorySnapshot.hpp"
#include "Platform/Core/Clock.hpp"
#include "Platform/Hardware/Bluetooth/BluetoothControllerSource.hpp"
#include "Platform/Hardware/DMI/MachineIdentity.hpp"
#include "Platform/Hardware/Host/HostFacts.hpp"
#include "Platform/Hardware/Host/SystemRelease.hpp"
#include "Platform/Hardware/USB/UsbDeviceReader.hpp"

namespace korvel {

// Builds the system inventory: the machine's identity, its processor and memory, the operating system, the
// Bluetooth controller and the USB devices. Every section is read again on each call except the host facts,
// which are the process's constants. Nothing is thrown or logged: what cannot be read is absent, 0 or empty.
//
// Linux sources: the firmware's DMI tables or the device tree (serials and UUID are readable by root only),
// /proc/cpuinfo, /proc/meminfo and the processor topology, os-release with the kernel's release, the host
// names, BlueZ, /sys/bus/usb/devices.
class SystemInventoryCollector {
public:
    struct Sources {
        std::filesystem::path root = "/";
        platform::HostFacts hostFacts;
        // The kernel's names; the host name is read from it on every collection.
        std::function<platform::KernelIdentity()> kernelIdentity;
        std::shared_ptr<platform::BluetoothControllerSource> bluetooth;  // none: no controller
        std::shared_ptr<platform::Clock> clock;                          // none: the system clock
    };

    // This machine.
    SystemInventoryCollector();
    explicit SystemInventoryCollector(Sources sources);

    SystemInventorySnapshot collect();

    SystemMachineInventory machineInventory();
    SystemCPUInventory cpuInventory();
    SystemOSInventory operatingSystemInventory();
    SystemBluetoothInventory bluetoothInventory();
    std::vector<SystemUSBDeviceInventory> usbInventory();

    // The readable version of the system: "<PRETTY_NAME> (Kernel <release>)".
    /// The maker and model in words from the firmware's tables: the vendor before the product name (Lenovo
    /// keeps the name in the product version, the product name being its machine type), the board where the
    /// product has no name; the firmware's placeholders ("To be filled by O.E.M.", "System Product Name") count
    /// as nothing. None when nothing names the machine.
    static std::optional<std::string> modelName(const platform::MachineIdentity& identity);
    static std::string versionString(const std::map<std::string, std::string>& osRelease,
                                     const platform::KernelIdentity& kernel);
    // The last blank-separated piece of the version text without punctuation at either end.
    static std::optional<std::string> buildString(const std::string& versionString);
    // Major, minor and patch numbers of a VERSION_ID ("22.04" gives 22, 4, 0); 0 for parts that are missing
    // or not numbers.
    static std::array<std::int64_t, 3> versionNumbers(const std::string& versionID);
    static SystemBluetoothInventory bluetoothInventory(const std::optional<platform::BluetoothControllerState>& state);
    static SystemUSBDeviceInventory usbDeviceInventory(const platform::UsbDevice& device);

private:
    Sources sources_;
};

}  // namespace korvel
