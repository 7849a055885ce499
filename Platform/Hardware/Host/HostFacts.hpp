#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A group of processors of one kind on a machine that mixes kinds (performance and efficiency cores).
struct PerformanceLevelFacts {
    std::string name;
    std::int64_t physicalCores = 0;
    std::int64_t logicalCores = 0;

    bool operator==(const PerformanceLevelFacts&) const = default;
};

// Facts about the processor and memory that do not change while the system runs. A fact that cannot be read
// keeps its empty value (0, false, empty text, empty list).
struct HostFacts {
    bool isAppleSilicon = false;          // an Arm machine whose device tree names an Apple system on chip
    std::uint64_t physicalMemory = 0;     // bytes, MemTotal of /proc/meminfo
    std::string cpuBrandString;           // "model name" of /proc/cpuinfo
    std::int64_t logicalCPUCount = 0;     // online processors
    std::int64_t physicalCPUCount = 0;    // distinct (package, core) pairs
    std::string model;                    // the firmware's product name, or the device tree's model
    std::uint64_t cpuFamily = 0;          // x86 "cpu family"
    std::string cpuVendor;                // "AMD", "Intel"... from "vendor_id"; empty when unknown
    std::string machine;                  // the kernel's machine name ("x86_64", "aarch64")
    std::vector<PerformanceLevelFacts> performanceLevels;

    // What the processor is, for people: "AMD x86-64", "Intel x86-64", "ARM64", "Apple Silicon"; empty when
    // not even the machine name is known.
    std::string architectureText() const;

    bool operator==(const HostFacts&) const = default;
};

// Figures read again on every inventory: the nominal frequency and the cache sizes seen by processor 0.
struct ProcessorSpeedAndCaches {
    std::optional<std::uint64_t> frequencyHz;   // cpufreq base_frequency, else cpuinfo_max_freq (kHz x 1000)
    std::optional<std::int64_t> l2CacheBytes;
    std::optional<std::int64_t> l3CacheBytes;

    bool operator==(const ProcessorSpeedAndCaches&) const = default;
};

// Reads the facts from <root>/proc and <root>/sys; `machine` is the kernel's machine name (uname), which a
// fixture tree cannot carry.
class HostFactsReader {
public:
    HostFactsReader(std::filesystem::path root, std::string machine);
    // This system: root "/" and uname's machine.
    static HostFactsReader live();

    HostFacts read() const;
    ProcessorSpeedAndCaches speedAndCaches() const;

private:
    std::filesystem::path root_;
    std::string machine_;
};

// The readable form of a kernel machine name ("x86_64" gives "x86-64"); other names are kept as they are.
std::string architectureName(const std::string& machine);

}  // namespace platform
