#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KorvelDaemonStats/GPU/RegistryValue.hpp"

namespace korvel {

// One graphics processor as the system lists it.
struct GraphicsDevice {
    std::string name;
    std::uint64_t registryID = 0;

    friend bool operator==(const GraphicsDevice&, const GraphicsDevice&) = default;
};

// The properties of a device's hardware entry and of its parent entry; both empty when nothing is found.
struct RegistryEntryProperties {
    RegistryDictionary entry;
    RegistryDictionary parent;

    friend bool operator==(const RegistryEntryProperties&, const RegistryEntryProperties&) = default;
};

// Where the graphics collector finds the machine's graphics processors and their driver's performance
// figures. Used from the engine's queue only.
class GraphicsDeviceSource {
public:
    virtual ~GraphicsDeviceSource() = default;
    virtual std::vector<GraphicsDevice> allDevices() = 0;
    virtual RegistryEntryProperties registryProperties(std::uint64_t registryID) = 0;
    // The host's physical memory in bytes (0 when unknown): the memory of a unified-memory processor.
    virtual std::uint64_t hostMemorySize() = 0;
};

}  // namespace korvel
