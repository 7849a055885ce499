/*
 * Wraps the list of attached USB devices in a struct with its JSON conversion pair; equality
 * depends on the order of the devices.
 */
#pragma once

#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Inventory/SystemUSBDeviceInventory.hpp"

namespace korvel {

// The attached USB devices.
struct SystemUSBInventory {
    std::vector<SystemUSBDeviceInventory> devices;

    friend bool operator==(const SystemUSBInventory&, const SystemUSBInventory&) = default;
};

void to_json(JSON& json, const SystemUSBInventory& value);
void from_json(const JSON& json, SystemUSBInventory& value);

}  // namespace korvel
