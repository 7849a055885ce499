#pragma once

#include <optional>
#include <string>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// The computer's identity: model, serial numbers, UUIDs and firmware versions.
struct SystemMachineInventory {
    std::optional<std::string> modelIdentifier;
    std::optional<std::string> serialNumber;
    std::optional<std::string> mlbSerialNumber;
    std::optional<std::string> hardwareUUID;
    std::optional<std::string> platformUUID;
    std::optional<std::string> bootROMVersion;
    std::optional<std::string> smcVersion;
    std::optional<std::string> appleProductName;
    bool hasT2Controller = false;
    // The maker and model in words ("LENOVO ThinkPad X1 Carbon 7th"), where the firmware names them.
    std::optional<std::string> modelName;

    friend bool operator==(const SystemMachineInventory&, const SystemMachineInventory&) = default;
};

void to_json(JSON& json, const SystemMachineInventory& value);
void from_json(const JSON& json, SystemMachineInventory& value);

}  // namespace korvel
