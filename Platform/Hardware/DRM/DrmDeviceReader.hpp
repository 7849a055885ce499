#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Hardware/DRM/DrmDevice.hpp"
#include "Platform/Hardware/DRM/PciNameDatabase.hpp"

namespace platform {

// The graphics processors under <root>/sys/class/drm: one per primary node cardN that has a device folder
// (connectors such as card0-DP-1 and render nodes are not devices of their own). No DRM folder, as on a
// machine without graphics, gives an empty list.
class DrmDeviceReader {
public:
    explicit DrmDeviceReader(std::filesystem::path root = "/");

    // Sorted by card number. Reads every figure afresh; only device names are remembered.
    std::vector<DrmDevice> devices();

    const std::filesystem::path& root() const { return root_; }

private:
    std::optional<DrmDevice> readDevice(std::string_view cardName, unsigned cardNumber);

    std::filesystem::path root_;
    PciNameDatabase names_;
};

// "0000:03:00.0" as one number: domain << 16 | bus << 8 | device << 3 | function. Absent for other text.
std::optional<std::uint64_t> packedPciAddress(std::string_view slot);

// One of amdgpu's clock tables (pp_dpm_sclk, pp_dpm_mclk): lines "1: 1800Mhz *", the starred one current.
struct ClockLevels {
    std::optional<double> currentMHz;
    std::optional<double> highestMHz;

    bool operator==(const ClockLevels&) const = default;
};
ClockLevels parseClockLevels(std::string_view text);

}  // namespace platform
