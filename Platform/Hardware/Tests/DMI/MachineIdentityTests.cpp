/*
 * Checks the identity read from two fixture trees, a PC described by DMI and a board described by
 * its device tree, and the splitting of device tree strings.
 */
#include "Platform/Hardware/DMI/MachineIdentity.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(KORVEL_TEST_SOURCE_DIR) / "fixtures";

TEST(MachineIdentityTest, PcFromDmi) {
    const auto identity = readMachineIdentity(kFixtures / "pc");
    EXPECT_EQ(identity.productName, "OptiPlex 7070");
    EXPECT_EQ(identity.systemVendor, "Dell Inc.");
    EXPECT_EQ(identity.firmwareVersion, "1.21.0");
    EXPECT_EQ(identity.productUUID, "4c4c4544-0042-3510-8052-b7c04f4e3332");
    EXPECT_EQ(identity.productSerial, std::nullopt);  // blank in the firmware
    EXPECT_EQ(identity.boardSerial, std::nullopt);    // unreadable (root only) or missing
    EXPECT_TRUE(identity.deviceTreeCompatible.empty());
}

TEST(MachineIdentityTest, BoardFromDeviceTree) {
    const auto identity = readMachineIdentity(kFixtures / "board");
    EXPECT_EQ(identity.productName, "Raspberry Pi 4 Model B Rev 1.4");
    EXPECT_EQ(identity.productSerial, "10000000abcdef01");
    // The order of the file is part of the expectation: the exact board comes before its chip.
    EXPECT_EQ(identity.deviceTreeCompatible, (std::vector<std::string>{"raspberrypi,4-model-b", "brcm,bcm2711"}));
    EXPECT_EQ(identity.firmwareVersion, std::nullopt);
}

TEST(MachineIdentityTest, DeviceTreeStrings) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded NULs, where a plain literal would end at the first. The
    // empty piece between the two adjacent NULs is dropped.
    EXPECT_EQ(deviceTreeStrings("a\0\0b\0"s), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(deviceTreeStrings(""), std::vector<std::string>{});
    EXPECT_EQ(deviceTreeStrings("no terminator"), std::vector<std::string>{"no terminator"});
}

}  // namespace
}  // namespace platform
