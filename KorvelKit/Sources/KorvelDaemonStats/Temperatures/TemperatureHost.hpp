#pragma once

#include <filesystem>
#include <string>

namespace korvel {

// The two facts about the host that decide how controller temperature keys are named.
struct TemperatureHost {
    bool isAppleSilicon = false;
    std::string cpuBrandString;

    friend bool operator==(const TemperatureHost&, const TemperatureHost&) = default;

    // From <root>/proc/cpuinfo ("model name") and the device tree (an "apple," machine is Apple Silicon; its
    // model text stands in for the brand when cpuinfo has none).
    static TemperatureHost read(const std::filesystem::path& root = "/");
};

}  // namespace korvel
