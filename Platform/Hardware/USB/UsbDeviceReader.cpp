/*
 * Lists the entries of sys/bus/usb/devices below the root and returns those that are devices, in
 * bus and port order. The path parsed from an entry's name does three jobs: it filters out
 * interfaces, marks root hubs and serves as the sort key. An attribute that cannot be read or
 * parsed leaves its field empty and does not drop the device. Each call reads the directory again.
 */
#include "Platform/Hardware/USB/UsbDeviceReader.hpp"

#include <algorithm>
#include <system_error>

#include "Platform/Hardware/Host/SysfsAttribute.hpp"
#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

// "1-2.3" as (1, [2, 3]); "usb1" as (1, []). Interfaces and other names give nothing.
std::optional<std::pair<std::uint64_t, std::vector<std::uint64_t>>> portPath(const std::string& name) {
    if (name.find(':') != std::string::npos) return std::nullopt;
    if (name.rfind("usb", 0) == 0) {
        const auto bus = parseUnsigned(std::string_view(name).substr(3));
        if (!bus) return std::nullopt;
        return std::pair{*bus, std::vector<std::uint64_t>{}};
    }
    const auto dash = name.find('-');
    if (dash == std::string::npos) return std::nullopt;
    const auto bus = parseUnsigned(std::string_view(name).substr(0, dash));
    if (!bus) return std::nullopt;
    std::vector<std::uint64_t> ports;
    std::string_view rest = std::string_view(name).substr(dash + 1);
    // For "1-1.10" the first round takes port 1 and leaves "10"; the second finds no dot, so
    // substr takes all that is left, adds port 10 and ends the loop with (1, [1, 10]). One
    // component that is no number rejects the whole name.
    while (true) {
        const auto dot = rest.find('.');
        const auto port = parseUnsigned(rest.substr(0, dot));
        if (!port) return std::nullopt;
        ports.push_back(*port);
        if (dot == std::string_view::npos) break;
        rest = rest.substr(dot + 1);
    }
    return std::pair{*bus, std::move(ports)};
}

std::optional<std::uint16_t> hexIdentifier(const fs::path& folder, const char* name) {
    const auto text = readSysfsText(folder, name);
    const auto value = text ? parseHexadecimal(*text) : std::nullopt;
    // The range is checked before the cast, which would otherwise cut 0x12109 down to 0x2109.
    if (!value || *value > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

}  // namespace

UsbDeviceReader::UsbDeviceReader(fs::path root) : root_(std::move(root)) {}

std::vector<UsbDevice> UsbDeviceReader::devices() const {
    std::vector<std::pair<std::pair<std::uint64_t, std::vector<std::uint64_t>>, UsbDevice>> found;
    std::error_code error;
    // The error_code forms do not throw. If the directory cannot be opened the loop does not run,
    // and if a later step fails the devices found so far are still returned.
    for (fs::directory_iterator it(root_ / "sys/bus/usb/devices", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        auto path = portPath(name);
        if (!path) continue;
        const fs::path folder = it->path();
        UsbDevice device;
        device.kernelName = name;
        // Has to be read before path is moved into found below.
        device.isRootHub = path->second.empty();
        device.vendorID = hexIdentifier(folder, "idVendor");
        device.productID = hexIdentifier(folder, "idProduct");
        device.manufacturer = readSysfsText(folder, "manufacturer");
        device.product = readSysfsText(folder, "product");
        device.serial = readSysfsText(folder, "serial");
        device.speed = readSysfsText(folder, "speed");
        found.emplace_back(std::move(*path), std::move(device));
    }
    // Directory order is unspecified, hence the sort. Pairs compare by bus first, then by ports as
    // numbers, and a shorter path comes before its extensions: [1], [1, 2], [1, 10]. A hub
    // therefore precedes the devices behind it.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<UsbDevice> devices;
    for (auto& entry : found) devices.push_back(std::move(entry.second));
    return devices;
}

}  // namespace platform
