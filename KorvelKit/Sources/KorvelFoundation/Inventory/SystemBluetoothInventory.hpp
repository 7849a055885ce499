#pragma once

#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// The Bluetooth controller and the devices connected to it (by name, else address).
struct SystemBluetoothInventory {
    bool isAvailable = false;
    std::optional<bool> isPoweredOn;
    std::optional<std::string> name;
    std::optional<std::string> address;
    std::vector<std::string> connectedDevices;

    friend bool operator==(const SystemBluetoothInventory&, const SystemBluetoothInventory&) = default;
};

void to_json(JSON& json, const SystemBluetoothInventory& value);
void from_json(const JSON& json, SystemBluetoothInventory& value);

}  // namespace korvel
