#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One USB device as the kernel lists it under /sys/bus/usb/devices (interfaces such as "1-2:1.0" are not
// devices of their own).
struct UsbDevice {
    std::string kernelName;                  // "1-2.3": bus 1, port 2, then port 3 of the hub there
    std::optional<std::uint16_t> vendorID;   // idVendor
    std::optional<std::uint16_t> productID;  // idProduct
    std::optional<std::string> manufacturer;
    std::optional<std::string> product;
    std::optional<std::string> serial;
    std::optional<std::string> speed;        // in Mbit/s, as the kernel writes it ("480", "5000")
    bool isRootHub = false;                  // "usbN": the host controller's own hub

    bool operator==(const UsbDevice&) const = default;
};

// The devices under <root>/sys/bus/usb/devices ordered by bus and port path.
class UsbDeviceReader {
public:
    explicit UsbDeviceReader(std::filesystem::path root = "/");

    std::vector<UsbDevice> devices() const;

private:
    std::filesystem::path root_;
};

}  // namespace platform
