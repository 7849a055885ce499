/*
 * Checks, with a table of name and address pairs, which of the two a BluetoothDeviceState gives as
 * its label.
 */
#include "Platform/Hardware/Bluetooth/BluetoothControllerSource.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(BluetoothDeviceStateTest, NameOrAddress) {
    struct Case {
        std::optional<std::string> name;
        std::optional<std::string> address;
        std::optional<std::string> expected;
    };
    // Empty text counts as absent in both fields: an empty name falls back to the address, and an
    // empty address gives no value.
    const Case cases[] = {
        {"Headphones", "AA:BB:CC:DD:EE:FF", "Headphones"},
        {"", "AA:BB:CC:DD:EE:FF", "AA:BB:CC:DD:EE:FF"},
        {std::nullopt, "AA:BB:CC:DD:EE:FF", "AA:BB:CC:DD:EE:FF"},
        {std::nullopt, "", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        BluetoothDeviceState device;
        device.name = c.name;
        device.address = c.address;
        EXPECT_EQ(device.nameOrAddress(), c.expected) << c.name.value_or("(none)") << " / " << c.address.value_or("(none)");
    }
}

}  // namespace
}  // namespace platform
