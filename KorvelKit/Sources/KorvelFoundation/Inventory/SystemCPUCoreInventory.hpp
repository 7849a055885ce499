/*
 * Describes one processor core as a plain value with its JSON conversion pair.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Inventory/SystemCPUCoreKind.hpp"

namespace korvel {

// One processor core.
struct SystemCPUCoreInventory {
    std::optional<std::string> model;
    std::optional<std::string> name;
    std::optional<std::int64_t> identifier;
    // The explicit initialiser matters: an empty one would give the enumeration's first value,
    // efficiency, and so claim a kind that nobody reported.
    SystemCPUCoreKind kind = SystemCPUCoreKind::unknown;

    friend bool operator==(const SystemCPUCoreInventory&, const SystemCPUCoreInventory&) = default;
};

void to_json(JSON& json, const SystemCPUCoreInventory& value);
void from_json(const JSON& json, SystemCPUCoreInventory& value);

}  // namespace korvel
