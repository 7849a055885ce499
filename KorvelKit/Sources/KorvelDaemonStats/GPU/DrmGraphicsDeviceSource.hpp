#pragma once

#include <filesystem>
#include <vector>

#include "KorvelDaemonStats/GPU/GraphicsDeviceSource.hpp"
#include "Platform/Hardware/DRM/DrmDeviceReader.hpp"

namespace korvel {

// The graphics processors of the kernel's DRM drivers, with each driver's figures published under the
// property names the graphics collector reads (see docs/samplers.md for the table). The figures are read once
// per listing; the properties asked for afterwards are those of that listing.
class DrmGraphicsDeviceSource final : public GraphicsDeviceSource {
public:
    explicit DrmGraphicsDeviceSource(std::filesystem::path root = "/");

    std::vector<GraphicsDevice> allDevices() override;
    RegistryEntryProperties registryProperties(std::uint64_t registryID) override;
    std::uint64_t hostMemorySize() override;

    // The entry's properties for one device.
    static RegistryDictionary entryProperties(const platform::DrmDevice& device);

private:
    std::filesystem::path root_;
    platform::DrmDeviceReader reader_;
    std::vector<platform::DrmDevice> listed_;
};

}  // namespace korvel
