#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// One attached USB device.
struct SystemUSBDeviceInventory {
    std::string name;
    std::optional<std::string> vendor;
    std::optional<std::string> productID;
    std::optional<std::string> vendorID;
    std::optional<std::string> serialNumber;
    std::optional<std::string> speed;
    std::optional<std::int64_t> powerUsed;
    std::optional<std::string> location;

    // The identity list views use: name, vendor, vendorID, productID and serialNumber, those present, in that
    // order, joined with ":" (an empty text is present and keeps its place).
    std::string id() const;

    friend bool operator==(const SystemUSBDeviceInventory&, const SystemUSBDeviceInventory&) = default;
};

void to_json(JSON& json, const SystemUSBDeviceInventory& value);
void from_json(const JSON& json, SystemUSBDeviceInventory& value);

}  // namespace korvel
