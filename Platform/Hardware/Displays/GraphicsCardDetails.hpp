#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// What a graphics card's PCI device tells beyond the DRM driver's figures, for the hardware catalogue.
struct GraphicsCardDetails {
    std::optional<std::uint8_t> revision;        // device/revision
    bool isRemovable = false;   // the kernel marks the device hot-pluggable (device/removable is "removable")
    bool isOnRootBus = false;   // a PCI device on bus 0 of its domain, as integrated graphics are
    bool isPCI = false;
    bool hasOutputs = false;    // the card has at least one connector
    bool hasAudioFunction = false;  // function 1 of the same slot is an HD audio controller (class 0x0403)
    std::optional<std::string> vbiosVersion;     // device/vbios_version

    bool operator==(const GraphicsCardDetails&) const = default;
};

// Reads the details of <root>/sys/class/drm/<cardName>; `pciSlot` is its "0000:03:00.0" address when it is a
// PCI device.
GraphicsCardDetails readGraphicsCardDetails(const std::filesystem::path& root, const std::string& cardName,
                                            const std::optional<std::string>& pciSlot);

}  // namespace platform
