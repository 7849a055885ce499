#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// What the kernel's graphics driver tells about one graphics processor (/sys/class/drm/cardN and its device
// folder). Every figure is absent when the driver does not publish it; units are the ones named.
struct DrmDevice {
    std::string cardName;                  // "card0"
    std::uint64_t identifier = 0;          // packed PCI address, or 2^32 + card number for a non-PCI device
    std::optional<std::string> pciSlot;    // "0000:03:00.0"
    std::optional<std::uint32_t> vendorID;
    std::optional<std::uint32_t> deviceID;
    std::optional<std::string> driver;     // "amdgpu", "i915"...
    std::string name;                      // a readable name, never empty

    std::optional<double> busyPercent;           // gpu_busy_percent
    std::optional<std::uint64_t> vramTotalBytes; // mem_info_vram_total
    std::optional<std::uint64_t> vramUsedBytes;  // mem_info_vram_used
    std::optional<std::uint64_t> gttTotalBytes;  // mem_info_gtt_total
    std::optional<std::uint64_t> gttUsedBytes;   // mem_info_gtt_used
    std::optional<double> temperatureCelsius;    // hwmon temp1_input
    std::optional<double> powerWatts;            // hwmon power1_average, else power1_input
    std::optional<double> coreClockMHz;          // current shader clock
    std::optional<double> coreClockMaxMHz;       // highest shader clock the driver offers
    std::optional<double> memoryClockMHz;
    std::optional<double> memoryClockMaxMHz;

    bool operator==(const DrmDevice&) const = default;
};

}  // namespace platform
