#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Hardware/Host/HostFacts.hpp"

namespace korvel {

// Facts about this machine's processor and memory, read once per process on first use (even when several
// threads ask at once) and never refreshed. A fact that could not be read keeps 0, false, empty text or an
// empty list.
class HostSystem {
public:
    using PerformanceLevel = platform::PerformanceLevelFacts;

    static const platform::HostFacts& facts();

    static bool isAppleSilicon() { return facts().isAppleSilicon; }
    static std::uint64_t physicalMemory() { return facts().physicalMemory; }
    static const std::string& cpuBrandString() { return facts().cpuBrandString; }
    static std::int64_t logicalCPUCount() { return facts().logicalCPUCount; }
    static std::int64_t physicalCPUCount() { return facts().physicalCPUCount; }
    static const std::string& model() { return facts().model; }
    static std::uint64_t cpuFamily() { return facts().cpuFamily; }
    static const std::vector<PerformanceLevel>& performanceLevels() { return facts().performanceLevels; }

    HostSystem() = delete;
};

}  // namespace korvel
