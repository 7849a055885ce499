#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One "processor" block of /proc/cpuinfo: its "key : value" lines in order of appearance.
using CpuInfoBlock = std::map<std::string, std::string, std::less<>>;

// The processor blocks of /proc/cpuinfo. Blocks without a "processor" line (the trailing board block on Arm)
// are left out; malformed lines are skipped.
std::vector<CpuInfoBlock> parseCpuInfo(std::string_view text);

// A kernel CPU list ("0-3,8,10-11") as numbers; absent when the text is not such a list.
std::optional<std::set<unsigned>> parseCpuList(std::string_view text);

// A cache size as sysfs writes it ("32K", "1024K", "8M") in bytes; absent for other text.
std::optional<std::uint64_t> parseCacheSize(std::string_view text);

// The logical processors the kernel runs, with what sysfs says of each.
struct CpuTopology {
    struct Processor {
        unsigned number = 0;
        std::optional<std::int64_t> packageID;  // topology/physical_package_id
        std::optional<std::int64_t> coreID;     // topology/core_id
        std::optional<std::uint64_t> capacity;  // cpu_capacity (Arm and hybrid machines)

        bool operator==(const Processor&) const = default;
    };
    std::vector<Processor> processors;

    // Processors that share a (package, core) pair are threads of one physical core; absent without topology.
    std::optional<std::int64_t> physicalCoreCount(const std::set<unsigned>& among) const;
    std::set<unsigned> numbers() const;

    bool operator==(const CpuTopology&) const = default;
};

// The online processors under <root>/sys/devices/system/cpu; empty when the list cannot be read.
CpuTopology readCpuTopology(const std::filesystem::path& root);

}  // namespace platform
