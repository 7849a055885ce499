/*
 * Checks the reading of graphics devices from a fixture tree and the parsers behind it. The first
 * tests go through DrmDeviceReader from folder to finished record; the others feed literal text to
 * the PCI address, clock table and PCI name functions, so their edge cases need no files. Values a
 * driver does not publish are expected to be absent, not zero.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Hardware/DRM/DrmDeviceReader.hpp"
#include "Platform/Hardware/DRM/PciNameDatabase.hpp"

namespace {

namespace fs = std::filesystem;
using platform::ClockLevels;
using platform::DrmDeviceReader;

const fs::path fixtures = fs::path(KORVEL_TEST_SOURCE_DIR) / "fixtures";

TEST(DrmDeviceReader, ReadsAnAMDAndAnIntelGPUAndSkipsConnectorsAndRenderNodes) {
    DrmDeviceReader reader(fixtures / "two-gpus");
    const auto devices = reader.devices();
    ASSERT_EQ(devices.size(), 2u);

    // The tests below index by position, so the reader must return card0 first.
    const auto& amd = devices[0];
    EXPECT_EQ(amd.cardName, "card0");
    // The address packs as domain, 8 bits of bus, 5 of device and 3 of function: bus 3 shifted
    // left by 8 is 0x300.
    EXPECT_EQ(amd.identifier, 0x0300u);  // 0000:03:00.0
    EXPECT_EQ(amd.pciSlot, "0000:03:00.0");
    EXPECT_EQ(amd.vendorID, 0x1002u);
    EXPECT_EQ(amd.deviceID, 0x7340u);
    EXPECT_EQ(amd.driver, "amdgpu");
    EXPECT_EQ(amd.name, "AMD Radeon RX 5500/5500M / Pro 5500M");
    EXPECT_EQ(amd.busyPercent, 37.0);
    EXPECT_EQ(amd.vramTotalBytes, 8573157376u);
    EXPECT_EQ(amd.vramUsedBytes, 1073741824u);
    EXPECT_EQ(amd.gttUsedBytes, 52428800u);
    EXPECT_EQ(amd.temperatureCelsius, 54.0);
    EXPECT_EQ(amd.powerWatts, 18.25);
    EXPECT_EQ(amd.coreClockMHz, 1000.0);
    EXPECT_EQ(amd.coreClockMaxMHz, 2000.0);
    EXPECT_EQ(amd.memoryClockMHz, 875.0);
    EXPECT_EQ(amd.memoryClockMaxMHz, 875.0);

    const auto& intel = devices[1];
    // Device 2 shifted left by 3 function bits is 0x10.
    EXPECT_EQ(intel.identifier, 0x10u);  // 0000:00:02.0
    EXPECT_EQ(intel.driver, "i915");     // from the driver link, the uevent has none
    EXPECT_EQ(intel.name, "Intel UHD Graphics 630");
    EXPECT_EQ(intel.coreClockMHz, 350.0);
    EXPECT_EQ(intel.coreClockMaxMHz, 1200.0);  // the hardware's highest, not the user's cap
    EXPECT_FALSE(intel.busyPercent);
    EXPECT_FALSE(intel.vramTotalBytes);
    EXPECT_FALSE(intel.temperatureCelsius);
    EXPECT_FALSE(intel.memoryClockMHz);
}

TEST(DrmDeviceReader, NoGraphicsFolderGivesNoDevices) {
    EXPECT_TRUE(DrmDeviceReader(fixtures / "does-not-exist").devices().empty());
    // This root exists, as it holds the other trees, but has no graphics folder of its own; it
    // must behave like a missing one.
    EXPECT_TRUE(DrmDeviceReader(fixtures).devices().empty());
}

TEST(DrmDeviceReader, PackedPciAddresses) {
    struct Case {
        const char* slot;
        std::optional<std::uint64_t> packed;
    };
    // The third row fills every field below the domain: 0xff00 for the bus, 0xf8 for device 31 and
    // 7 for the function make 0xffff, and domain 1 adds 0x10000. The rejected rows lack a
    // function, exceed a field's range or are not hexadecimal.
    const Case cases[] = {
        {"0000:03:00.0", 0x0300},
        {"0000:00:02.0", 0x10},
        {"0001:ff:1f.7", 0x1ffff},
        {"0000:03:00", std::nullopt},
        {"0000:03:20.0", std::nullopt},  // device numbers end at 31
        {"0000:03:00.8", std::nullopt},
        {"zzzz:03:00.0", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::packedPciAddress(c.slot), c.packed) << c.slot;
}

TEST(DrmDeviceReader, ClockLevelTables) {
    // The star marks the current level, and the highest level gives the maximum, so the two values
    // differ here.
    EXPECT_EQ(platform::parseClockLevels("0: 300Mhz\n1: 1000Mhz *\n2: 2000Mhz\n"), (ClockLevels{1000.0, 2000.0}));
    EXPECT_EQ(platform::parseClockLevels("0: 500MHz *\n"), (ClockLevels{500.0, 500.0}));
    // No level marked current (a driver between levels): only the highest.
    EXPECT_EQ(platform::parseClockLevels("0: 300Mhz\n1: 900Mhz\n"), (ClockLevels{std::nullopt, 900.0}));
    // A row labelled with a letter still counts. The line without a level and the one without a
    // number are skipped, even though the latter carries a star.
    EXPECT_EQ(platform::parseClockLevels("S: 19Mhz *\nbroken\n0: fastMhz *\n"), (ClockLevels{19.0, 19.0}));
    EXPECT_EQ(platform::parseClockLevels(""), ClockLevels{});
}

TEST(PciNameDatabase, NamesFromTheListAndWithoutIt) {
    const std::string list = "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n\t7340  Navi 14 [Radeon Pro 5500M]\n"
                             "1af4  Red Hat, Inc.\n\t1050  Virtio 1.0 GPU\n1234  Technical Corp.\n\t1111  QEMU Standard VGA\n"
                             "abcd  Small Vendor\n\t0001  Thing\n";
    const auto amd = platform::findPciNames(list, 0x1002, 0x7340);
    EXPECT_EQ(amd.vendor, "Advanced Micro Devices, Inc. [AMD/ATI]");
    // The bracketed marketing name is preferred to the chip name "Navi 14", and the vendor is
    // shortened to "AMD".
    EXPECT_EQ(platform::graphicsDeviceName(0x1002, 0x7340, amd), "AMD Radeon Pro 5500M");
    // A device name that starts with the vendor's short name is not prefixed twice.
    EXPECT_EQ(platform::graphicsDeviceName(0x1af4, 0x1050, platform::findPciNames(list, 0x1af4, 0x1050)), "Virtio 1.0 GPU");
    // Without brackets the vendor's and the device's full names are joined.
    EXPECT_EQ(platform::graphicsDeviceName(0xabcd, 0x0001, platform::findPciNames(list, 0xabcd, 0x0001)), "Small Vendor Thing");
    // A device of another vendor with the same number is not taken.
    EXPECT_FALSE(platform::findPciNames(list, 0x1002, 0x1111).device);
    // 1111 is listed under vendor 1234 alone, so the name falls back to the known vendor with both
    // numbers. With no vendor known either, the next case uses a general label.
    EXPECT_EQ(platform::graphicsDeviceName(0x1002, 0x1111, platform::findPciNames(list, 0x1002, 0x1111)), "AMD GPU [1002:1111]");
    EXPECT_EQ(platform::graphicsDeviceName(0x9999, 0x0001, {}), "Graphics device [9999:0001]");
}

TEST(PciNameDatabase, TheListIsWalkedVendorDeviceAndSubsystemSkippingClassesAndBrokenLines) {
    using Kind = platform::PciListEntry::Kind;
    // The list mixes valid rows with traps. The 1028 row follows a broken device and must not be
    // attached to the earlier TU117M, and the rows under "C 03" must not be taken for devices of
    // Intel, the last vendor before them.
    const std::string list = "# comment\n10de  NVIDIA Corporation\n\t1f95  TU117M\n\t\t17aa 22c0  Lumen 15 G3\n"
                             "\t\tzzzz 0001  broken subsystem\n\tqq  broken device\n\t\t1028 0001  under no device\n"
                             "8086  Intel Corporation\n\t9bc4  UHD Graphics\n"
                             "C 03  Display controller\n\t00  VGA compatible controller\n\t\t00  VGA controller\n";
    std::vector<platform::PciListEntry> entries;
    platform::parsePciList(list, [&](const platform::PciListEntry& entry) {
        entries.push_back(entry);
        return true;
    });
    const std::vector<platform::PciListEntry> expected{
        {Kind::vendor, 0x10de, 0, 0, 0, "NVIDIA Corporation"},
        {Kind::device, 0x10de, 0x1f95, 0, 0, "TU117M"},
        {Kind::subsystem, 0x10de, 0x1f95, 0x17aa, 0x22c0, "Lumen 15 G3"},
        {Kind::vendor, 0x8086, 0, 0, 0, "Intel Corporation"},
        {Kind::device, 0x8086, 0x9bc4, 0, 0, "UHD Graphics"},
    };
    EXPECT_EQ(entries, expected);

    // The walk stops when asked.
    std::size_t seen = 0;
    // The callback returns true for the first entry and false for the second, so a count of 2
    // shows that no entry was delivered after the refusal.
    platform::parsePciList(list, [&](const platform::PciListEntry&) { return ++seen < 2; });
    EXPECT_EQ(seen, 2u);
}

}  // namespace
