#pragma once

#include <chrono>

#include "Platform/Hardware/Bluetooth/BluetoothControllerSource.hpp"

namespace platform {

// The controller as the BlueZ daemon publishes it on the system bus: the first adapter (by object path) and
// the devices that belong to it. Each call asks BlueZ afresh, waiting at most `timeout` for its answer; no
// system bus or no BlueZ means no controller.
class BluezControllerSource final : public BluetoothControllerSource {
public:
    explicit BluezControllerSource(std::chrono::milliseconds timeout = std::chrono::seconds(2));

    std::optional<BluetoothControllerState> defaultController() override;

private:
    std::chrono::milliseconds timeout_;
};

}  // namespace platform
