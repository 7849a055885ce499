/*
 * Holds the amount of installed memory, in bytes and 0 until set, as a plain value with its JSON
 * conversion pair.
 */
#pragma once

#include <cstdint>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// Installed physical memory.
struct SystemMemoryInventory {
    std::uint64_t totalBytes = 0;

    friend bool operator==(const SystemMemoryInventory&, const SystemMemoryInventory&) = default;
};

void to_json(JSON& json, const SystemMemoryInventory& value);
void from_json(const JSON& json, SystemMemoryInventory& value);

}  // namespace korvel
