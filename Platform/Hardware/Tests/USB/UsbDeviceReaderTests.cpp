/*
 * Reads a fixture tree through UsbDeviceReader and checks the order of the devices, their
 * identifiers and their optional texts. The field test picks devices by index, so it relies on the
 * order that the first test pins down.
 */
#include "Platform/Hardware/USB/UsbDeviceReader.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Built from the source directory, so the tests do not depend on the working directory.
const std::filesystem::path kTree = std::filesystem::path(KORVEL_TEST_SOURCE_DIR) / "fixtures/tree";

TEST(UsbDeviceReaderTest, DevicesInBusAndPortOrderWithoutInterfaces) {
    const auto devices = UsbDeviceReader(kTree).devices();
    std::vector<std::string> names;
    for (const auto& device : devices) names.push_back(device.kernelName);
    // Port paths compare number by number: 1-1.2 before 1-1.10; bus 1 before bus 2.
    EXPECT_EQ(names, (std::vector<std::string>{"1-1", "1-1.2", "1-1.10", "usb2"}));
}

TEST(UsbDeviceReaderTest, ReadsIdentifiersAndTexts) {
    const auto devices = UsbDeviceReader(kTree).devices();
    // An assertion that ends the test, because the indexes up to devices[3] below would otherwise
    // run past a shorter list.
    ASSERT_EQ(devices.size(), 4u);
    const auto& hub = devices[0];
    EXPECT_EQ(hub.vendorID, 0x2109);
    EXPECT_FALSE(hub.productID);  // "zz12" is not hexadecimal
    EXPECT_EQ(hub.product, "USB2.0 Hub");
    EXPECT_EQ(hub.speed, "480");
    EXPECT_FALSE(hub.isRootHub);

    const auto& stick = devices[1];
    EXPECT_EQ(stick.vendorID, 0x0781);  // written with 0x
    EXPECT_EQ(stick.productID, 0x5581);
    EXPECT_EQ(stick.serial, "4C530001");
    EXPECT_FALSE(stick.product);  // an empty attribute is no name
    EXPECT_FALSE(stick.manufacturer);

    EXPECT_EQ(devices[2].product, "Apple T2 Controller");
    EXPECT_TRUE(devices[3].isRootHub);
}

// The reader gets the failure to open the directory as an error code, so its loop never starts and
// nothing is thrown.
TEST(UsbDeviceReaderTest, NoUsbBusGivesNoDevices) {
    EXPECT_TRUE(UsbDeviceReader(kTree / "missing").devices().empty());
}

}  // namespace
}  // namespace platform
