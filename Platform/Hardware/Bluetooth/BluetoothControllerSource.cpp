/*
 * Picks a label for a Bluetooth device, treating an empty string like a missing one.
 */
#include "Platform/Hardware/Bluetooth/BluetoothControllerSource.hpp"

namespace platform {

std::optional<std::string> BluetoothDeviceState::nameOrAddress() const {
    if (name && !name->empty()) return name;
    if (address && !address->empty()) return address;
    return std::nullopt;
}

}  // namespace platform
