/*
 * Describes the processor as a plain value with its JSON conversion pair, gathering the totals,
 * the single cores and the performance levels in one struct. Nothing here ties the counts to the
 * lengths of the lists.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Inventory/SystemCPUCoreInventory.hpp"
#include "KorvelFoundation/Inventory/SystemCPUPerformanceLevel.hpp"

namespace korvel {

// The processor: name, architecture, core counts by kind, clock, caches, cores and levels.
struct SystemCPUInventory {
    std::optional<std::string> name;
    std::optional<std::string> architecture;
    bool isAppleSilicon = false;
    std::int64_t logicalCores = 0;
    std::int64_t physicalCores = 0;
    // No value means that no count was given, which is not the same as 0.
    std::optional<std::int64_t> performanceCores;
    std::optional<std::int64_t> efficiencyCores;
    std::optional<std::uint64_t> frequencyHz;
    std::optional<std::int64_t> l2CacheBytes;
    std::optional<std::int64_t> l3CacheBytes;
    std::optional<std::uint64_t> family;
    std::vector<SystemCPUCoreInventory> cores;
    std::vector<SystemCPUPerformanceLevel> performanceLevels;

    // Lists compare element by element, so the same cores in another order make two values
    // unequal.
    friend bool operator==(const SystemCPUInventory&, const SystemCPUInventory&) = default;
};

void to_json(JSON& json, const SystemCPUInventory& value);
void from_json(const JSON& json, SystemCPUInventory& value);

}  // namespace korvel
