/*
 * The three collectors run against one laptop, described by a fixture directory that stands in for
 * the system root and by fakes for what files cannot supply: storage, fans, temperatures,
 * Bluetooth and the kernel identity. Each test performs a full collect() and compares the result
 * with values written out by hand. This checks that the separate rules work together, including
 * order, filtering and which fields stay unknown. A manual clock that is never advanced makes the
 * generatedAt values exact.
 */
#include <gtest/gtest.h>

#include "KorvelDaemonStats/Inventory/DisplayCatalogCollector.hpp"
#include "KorvelDaemonStats/Inventory/HardwareCatalogCollector.hpp"
#include "KorvelDaemonStats/Inventory/SystemInventoryCollector.hpp"
#include "Platform/Core/ManualClock.hpp"

namespace korvel {
namespace {

// Passed as the root, so the collectors read their device files from below this directory and not
// from the machine running the test.
const std::filesystem::path kLaptop = std::filesystem::path(KORVEL_TEST_SOURCE_DIR) / "fixtures/laptop";

class FakeStorage final : public StorageCatalogSource {
public:
    HardwareStorageCatalog catalog() override {
        HardwareDiskCatalogItem disk;
        disk.identifier = "nvme0n1";
        disk.name = "Laptop SSD";
        return HardwareStorageCatalog{{disk}};
    }
};

class FakeFans final : public FanStatsCollecting {
public:
    // Counts positions, not fans: indices 0 to 2 are asked for, and index 1 turns out to be empty.
    std::int64_t fanCount() override { return 3; }
    std::optional<StatsFanSnapshot> fanSnapshot(std::int64_t index, Date updatedAt) override {
        if (index == 1) return std::nullopt;  // a position without a fan
        StatsFanSnapshot fan;
        fan.index = index;
        fan.identifier = "fan" + std::to_string(index);
        fan.name = "Fan " + std::to_string(index);
        fan.minimumRPM = 1200;
        // One fan with an upper limit and one without, so the catalogue has to carry an unknown
        // maximum through.
        fan.maximumRPM = index == 0 ? std::optional<double>(5200) : std::nullopt;
        fan.currentRPM = 2000;
        fan.updatedAt = updatedAt;
        return fan;
    }
};

// Keeps the set of statistics it was asked for, so the test can check the request as well as the
// answer.
class FakeTemperatures final : public TemperatureStatsCollecting {
public:
    StatisticSet asked;
    // The readings include values, 55 and 31, that the catalogue drops. It describes sensors by
    // statistic, index, identifier and name.
    std::vector<StatsTemperatureSnapshot> readings(const StatisticSet& statistics) override {
        asked = statistics;
        return {StatsTemperatureSnapshot{WidgetStatistic::cpuTemperatureSensor, 0, "coretemp.0", "Package id 0", 55, {}},
                StatsTemperatureSnapshot{WidgetStatistic::batteryTemperatureSensor, 0, "BAT0", "Battery", 31, {}}};
    }
};

class FakeBluetooth final : public platform::BluetoothControllerSource {
public:
    std::optional<platform::BluetoothControllerState> defaultController() override {
        platform::BluetoothControllerState state;
        state.isPoweredOn = true;
        state.name = "ada-laptop";
        state.address = "F8:E4:3B:12:34:56";
        // The flags are paired, then connected. The four devices cover both flags set, each flag
        // missing once, and a device without a name.
        state.devices = {
            {"WH-1000XM4", "38:18:4C:00:00:01", true, true},
            {"Keyboard K380", "34:88:5D:00:00:02", true, false},  // paired, not connected
            {std::nullopt, "AA:BB:CC:00:00:03", true, true},       // no name: listed by address
            {"Nearby phone", "11:22:33:00:00:04", false, true},    // connected but not paired
        };
        return state;
    }
};

class LaptopInventoryTest : public ::testing::Test {
protected:
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    const platform::HostFacts facts = platform::HostFactsReader(kLaptop, "x86_64").read();
};

TEST_F(LaptopInventoryTest, HardwareCatalogue) {
    auto temperatures = std::make_unique<FakeTemperatures>();
    // The raw pointer is taken before the factory moves ownership into the collector. It stays
    // valid because the collector keeps its sub-collectors for as long as it lives. The factory
    // has just one object to give, so a second call would return null.
    auto* temperatureProbe = temperatures.get();
    int storageCreated = 0;
    HardwareCatalogCollector collector(HardwareCatalogCollector::Sources{
        kLaptop, 16ull << 30, clock,
        [&] {
            ++storageCreated;
            return std::make_unique<FakeStorage>();
        },
        [] { return std::make_unique<FakeFans>(); },
        [&] { return std::move(temperatures); }});

    const auto catalog = collector.collect();
    ASSERT_EQ(catalog.storage.disks.size(), 1u);
    EXPECT_EQ(catalog.storage.disks[0].identifier, "nvme0n1");

    // The integrated Intel card (card1, on the root bus) comes first: items go by PCI address, not card number.
    ASSERT_EQ(catalog.gpus.size(), 2u);
    // The whole item is compared, so a field not set here is expected to keep its default.
    HardwareGPUCatalogItem intel;
    intel.index = 0;
    // The identifier packs the PCI address into one number: bus times 256, plus device times 8,
    // plus function. Device 2 on bus 0 gives 16, and bus 1 with device 0 gives 256 for the other
    // card.
    intel.identifier = std::to_string(2 << 3);  // 0000:00:02.0
    intel.name = "Intel UHD Graphics 620";
    intel.vendor = intel.family = intel.subvendor = "Intel Corporation";
    intel.kind = HardwareGPUKind::integrated;
    intel.isLowPower = true;
    intel.driverBundle = "i915";
    intel.revisionID = "02";
    intel.clockMHz = 1150;
    EXPECT_EQ(catalog.gpus[0], intel);

    HardwareGPUCatalogItem nvidia;
    nvidia.index = 1;
    nvidia.identifier = std::to_string(1 << 8);  // 0000:01:00.0
    nvidia.name = "NVIDIA GeForce GTX 1650 Mobile / Max-Q";
    nvidia.vendor = nvidia.family = nvidia.subvendor = "NVIDIA";
    nvidia.kind = HardwareGPUKind::discrete;
    nvidia.isHeadless = true;  // no outputs of its own
    nvidia.driverBundle = "nouveau";
    nvidia.revisionID = "A1";
    nvidia.supportsAudio = true;
    // The BIOS version is the one firmware field the fixture yields; the other four stay unknown
    // without hiding the whole snapshot.
    nvidia.firmware = HardwareGPUFirmwareSnapshot{std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                  "90.17.3D.00.5A"};
    EXPECT_EQ(catalog.gpus[1], nvidia);

    // The empty position is skipped, but the fan behind it keeps index 2. Closing the gap would
    // break the link between a catalogue entry and its later readings.
    EXPECT_EQ(catalog.fans, (std::vector<HardwareFanCatalogItem>{{0, "fan0", "Fan 0", 1200, 5200},
                                                                 {2, "fan2", "Fan 2", 1200, std::nullopt}}));
    EXPECT_EQ(catalog.temperatureSensors,
              (std::vector<HardwareTemperatureSensorCatalogItem>{
                  {WidgetStatistic::cpuTemperatureSensor, 0, "coretemp.0", "Package id 0"},
                  {WidgetStatistic::batteryTemperatureSensor, 0, "BAT0", "Battery"}}));
    // The request names the individual sensors. The CPU group statistic is left out, as it is not
    // a sensor of its own.
    EXPECT_EQ(temperatureProbe->asked.size(), 18u);
    EXPECT_FALSE(temperatureProbe->asked.count(WidgetStatistic::cpuGroupTemperatureSensor));
    EXPECT_EQ(catalog.generatedAt, Date::fromTimePoint(clock->now()));

    // Sub-collectors are created once and kept.
    collector.collect();
    // The second collect() above must reuse the storage source, so the factory count stays at 1.
    EXPECT_EQ(storageCreated, 1);
}

TEST_F(LaptopInventoryTest, DisplayCatalogue) {
    const auto catalog = DisplayCatalogCollector(kLaptop, clock).collect();
    ASSERT_EQ(catalog.displays.size(), 2u);  // the disconnected DisplayPort output is not listed

    const auto& panel = catalog.displays[0];
    EXPECT_EQ(panel.name, "NE140FHM-N61");
    EXPECT_TRUE(panel.isInternal);
    EXPECT_TRUE(panel.isMain);
    EXPECT_TRUE(panel.isActive);
    EXPECT_FALSE(panel.isAsleep);
    // An EDID packs the three maker letters into five bits each, with A as 1. B, O and E are 2, 15
    // and 5: 2 × 1024 + 15 × 32 + 5 = 2533, or 0x9E5. D, E and L give 4268, or 0x10AC.
    EXPECT_EQ(panel.vendorID, "9E5");  // "BOE"
    EXPECT_EQ(panel.productID, "791");
    EXPECT_EQ(panel.serialNumber, std::nullopt);  // the panel reports 0
    EXPECT_EQ(panel.manufactureDate, "09 March 2021");
    EXPECT_EQ(panel.backlight, 0.5);
    EXPECT_EQ(panel.isBacklit, true);
    EXPECT_EQ(panel.widthMillimeters, 309);
    EXPECT_EQ(panel.heightMillimeters, 174);
    ASSERT_TRUE(panel.edid);
    EXPECT_EQ(panel.edid->bytes.size(), 128u);
    ASSERT_EQ(panel.modes.size(), 4u);
    // The first mode line of this size takes the native mark and the 60 Hz rate. The repeated line
    // after it gets neither, since nothing shows which timing it stands for.
    EXPECT_TRUE(panel.modes[0].isNative && panel.modes[0].isDefault && panel.modes[0].isBuiltIn);
    EXPECT_EQ(panel.modes[0].refreshRate, 60.0);
    EXPECT_FALSE(panel.modes[1].isNative);  // same size, a different timing
    EXPECT_EQ(panel.modes[1].refreshRate, std::nullopt);
    EXPECT_EQ(panel.modes[2].width, 1680);
    EXPECT_EQ(panel.currentMode, std::nullopt);
    EXPECT_EQ(panel.previewIconPath, std::nullopt);

    const auto& monitor = catalog.displays[1];
    EXPECT_EQ(monitor.name, "DELL U2720Q");
    EXPECT_FALSE(monitor.isInternal);
    EXPECT_FALSE(monitor.isMain);
    EXPECT_EQ(monitor.vendorID, "10AC");  // "DEL"
    EXPECT_EQ(monitor.productID, "A0F3");
    EXPECT_EQ(monitor.serialNumber, 0x4C4B4A31u);
    EXPECT_EQ(monitor.manufactureDate, "04 June 2019");
    // An output without a backlight reports unknown for both fields, not a level of 0 or a plain
    // false.
    EXPECT_EQ(monitor.backlight, std::nullopt);
    EXPECT_EQ(monitor.isBacklit, std::nullopt);
    EXPECT_EQ(monitor.widthMillimeters, 597);
    ASSERT_EQ(monitor.modes.size(), 5u);
    EXPECT_FALSE(monitor.modes[4].isUsableForDesktopGUI);  // interlaced
    EXPECT_NE(panel.identifier, monitor.identifier);
    EXPECT_LT(panel.unitNumber, monitor.unitNumber + 10);
}

TEST_F(LaptopInventoryTest, SystemInventory) {
    SystemInventoryCollector collector(SystemInventoryCollector::Sources{
        kLaptop, facts,
        [] { return platform::KernelIdentity{"Linux", "ada-laptop", "6.1.0-18-amd64", "#1 SMP", "x86_64"}; },
        std::make_shared<FakeBluetooth>(), clock});
    const auto inventory = collector.collect();

    SystemMachineInventory machine;
    machine.modelIdentifier = "20QDCTO1WW";
    // The version text makes the readable name, while the product code stays available as the
    // model identifier.
    machine.modelName = "LENOVO ThinkPad X1 Carbon 7th";
    machine.serialNumber = "PF1ABCDE";
    machine.mlbSerialNumber = "L1HF9A8B7C6";
    // One firmware UUID fills both fields.
    machine.hardwareUUID = machine.platformUUID = "5e1b4c2a-3d4f-11e9-9a7b-8c16450a1b2c";
    machine.bootROMVersion = "N2HET63W (1.46 )";
    EXPECT_EQ(inventory.machine, machine);

    const auto& cpu = inventory.cpu;
    EXPECT_EQ(cpu.name, "Intel(R) Core(TM) i7-8565U CPU @ 1.80GHz");
    EXPECT_EQ(cpu.architecture, "Intel x86-64");
    EXPECT_FALSE(cpu.isAppleSilicon);
    EXPECT_EQ(cpu.logicalCores, 8);
    EXPECT_EQ(cpu.physicalCores, 4);
    // The core kinds are unknown on this processor, which is different from counting zero of
    // either kind.
    EXPECT_EQ(cpu.performanceCores, std::nullopt);
    EXPECT_EQ(cpu.efficiencyCores, std::nullopt);
    EXPECT_EQ(cpu.frequencyHz, 1'800'000'000u);  // the base frequency, not the turbo maximum
    // Cache sizes are given in bytes: 256 KiB here is 262144.
    EXPECT_EQ(cpu.l2CacheBytes, 256 * 1024);
    EXPECT_EQ(cpu.l3CacheBytes, 8192 * 1024);
    EXPECT_EQ(cpu.family, 6u);
    EXPECT_TRUE(cpu.cores.empty());
    EXPECT_TRUE(cpu.performanceLevels.empty());

    // The fixture's figure is in KiB, so it is multiplied by 1024, giving 16,584,552,448 bytes.
    EXPECT_EQ(inventory.memory.totalBytes, 16195852ull * 1024);

    SystemOSInventory os;
    // The release has a major number and nothing more, so the other version parts keep their
    // defaults.
    os.majorVersion = 12;
    os.versionString = "Debian GNU/Linux 12 (bookworm) (Kernel 6.1.0-18-amd64)";
    // The build is the last word of versionString without its closing parenthesis, and so equals
    // the kernel release.
    os.buildString = "6.1.0-18-amd64";
    os.hostName = "ada-laptop";
    os.computerName = "Ada's Laptop";
    EXPECT_EQ(inventory.operatingSystem, os);

    SystemBluetoothInventory bluetooth;
    bluetooth.isAvailable = true;
    bluetooth.isPoweredOn = true;
    bluetooth.name = "ada-laptop";
    bluetooth.address = "F8:E4:3B:12:34:56";
    // Two of the four devices remain. The keyboard is not connected and the phone is not paired,
    // and the unnamed device appears under its address, which takes part in the sorting as if it
    // were a name.
    bluetooth.connectedDevices = {"AA:BB:CC:00:00:03", "WH-1000XM4"};
    EXPECT_EQ(inventory.bluetooth, bluetooth);

    // The initialiser lists the product id before the vendor id. Both are strings, so swapping
    // them would still compile and show up only as a failed comparison.
    SystemUSBDeviceInventory camera{"Integrated Camera", "Chicony Electronics Co.,Ltd.", "0xB6D9", "0x04F2",
                                    "0001", "480", std::nullopt, "1-3"};
    SystemUSBDeviceInventory receiver{"USB Receiver", "Logitech", "0xC52B", "0x046D",
                                      std::nullopt, "12", std::nullopt, "1-10"};
    EXPECT_EQ(inventory.usb.devices, (std::vector<SystemUSBDeviceInventory>{camera, receiver}));
    EXPECT_EQ(inventory.generatedAt, Date::fromTimePoint(clock->now()));
}

}  // namespace
}  // namespace korvel
