/*
 * Turns the figures of the kernel's DRM devices into property maps under the keys that
 * GPUStatsCollector looks up. allDevices takes a new reading and keeps it in listed_, and
 * registryProperties builds its answer from that kept reading, so allDevices has to run first.
 * Host memory is asked for separately, under the same root.
 */
#include "KorvelDaemonStats/GPU/DrmGraphicsDeviceSource.hpp"

#include <utility>

#include "Platform/Hardware/Processes/HostMemory.hpp"

namespace korvel {

// root is copied before it is moved: root_ is declared ahead of reader_ and so is initialised
// first.
DrmGraphicsDeviceSource::DrmGraphicsDeviceSource(std::filesystem::path root) : root_(root), reader_(std::move(root)) {}

std::vector<GraphicsDevice> DrmGraphicsDeviceSource::allDevices() {
    listed_ = reader_.devices();
    std::vector<GraphicsDevice> devices;
    devices.reserve(listed_.size());
    for (const auto& device : listed_) devices.push_back({device.name, device.identifier});
    return devices;
}

RegistryEntryProperties DrmGraphicsDeviceSource::registryProperties(std::uint64_t registryID) {
    // An identifier absent from the last listing gives two empty maps. The parent map is empty for
    // a listed device too.
    for (const auto& device : listed_)
        if (device.identifier == registryID) return {entryProperties(device), {}};
    return {};
}

std::uint64_t DrmGraphicsDeviceSource::hostMemorySize() { return platform::physicalMemoryBytes(root_); }

RegistryDictionary DrmGraphicsDeviceSource::entryProperties(const platform::DrmDevice& device) {
    RegistryDictionary performance;
    // A figure the driver lacks leaves its key out, so the collector reports no value instead of
    // 0; a present zero is still published.
    const auto put = [&performance](const char* key, const auto& value) {
        if (value) performance[key] = *value;
    };
    put("Device Utilization %", device.busyPercent);
    put("vramUsedBytes", device.vramUsedBytes);
    put("gartSizeBytes", device.gttTotalBytes);
    put("gartUsedBytes", device.gttUsedBytes);
    put("Temperature(C)", device.temperatureCelsius);
    put("Total Power(W)", device.powerWatts);
    put("Core Clock(MHz)", device.coreClockMHz);
    put("Memory Clock(MHz)", device.memoryClockMHz);

    RegistryDictionary configuration;
    // These maxima are the divisors of the collector's clock fractions. With neither known, the
    // whole configuration map is left out below and both fractions stay unset.
    if (device.coreClockMaxMHz) configuration["SysClkFreq"] = *device.coreClockMaxMHz;
    if (device.memoryClockMaxMHz) configuration["MemClkFreq"] = *device.memoryClockMaxMHz;

    RegistryDictionary entry;
    entry["PerformanceStatistics"] = std::move(performance);
    if (!configuration.empty()) entry["GPUConfigurationVariable"] = std::move(configuration);
    // Counted in 10^6-byte megabytes, as the collector reads them.
    if (device.vramTotalBytes) entry["VRAM,totalMB"] = *device.vramTotalBytes / 1'000'000;
    return entry;
}

}  // namespace korvel
