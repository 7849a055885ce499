#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// A device the controller knows.
struct BluetoothDeviceState {
    std::optional<std::string> name;     // the name people see (the alias, else the device's own name)
    std::optional<std::string> address;  // "AA:BB:CC:DD:EE:FF"
    bool isPaired = false;
    bool isConnected = false;

    // The name, else the address; absent when both are missing or empty.
    std::optional<std::string> nameOrAddress() const;

    bool operator==(const BluetoothDeviceState&) const = default;
};

// The machine's default Bluetooth controller and the devices it knows.
struct BluetoothControllerState {
    bool isPoweredOn = false;
    std::optional<std::string> name;
    std::optional<std::string> address;
    std::vector<BluetoothDeviceState> devices;

    bool operator==(const BluetoothControllerState&) const = default;
};

// Where the Bluetooth controller is read from; a fake in tests.
class BluetoothControllerSource {
public:
    virtual ~BluetoothControllerSource() = default;
    // Absent when the machine has no controller or the Bluetooth service cannot be reached.
    virtual std::optional<BluetoothControllerState> defaultController() = 0;
};

}  // namespace platform
