/*
 * Supplies one invented laptop as the three inputs a system report is built from: the inventory,
 * the hardware catalog and a statistics batch. The constructor fills all three with fixed values,
 * and entries that describe the same device are tied by matching identifiers across them. Some
 * optional values are deliberately present on one item and absent on its neighbour, so both paths
 * are exercised. The members are public and each instance has its own copy, so a test can change
 * one without affecting another.
 */
#pragma once

#include <string>

#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"
#include "KorvelFoundation/Inventory/SystemInventorySnapshot.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"

namespace korvel::reportfixtures {

// Unsigned 64-bit, so a product such as 16 * GiB = 17179869184 does not overflow; multiplying by
// 2.0 or 0.5 gives a double instead, as the batch's values use.
inline constexpr std::uint64_t GiB = 1073741824ull;

// A whole internal disk. The children are the identifiers of its volumes and must match those
// passed to volume(), since nothing here checks the link.
inline HardwareDiskCatalogItem drive(std::int64_t index, std::string identifier, std::string name,
                                     std::vector<std::string> children = {}) {
    HardwareDiskCatalogItem item;
    item.index = index;
    item.identifier = std::move(identifier);
    item.name = std::move(name);
    item.kind = HardwareDiskKind::drive;
    item.isWholeDisk = true;
    item.isInternal = true;
    item.childIdentifiers = std::move(children);
    return item;
}

// The reverse link of drive(): parent names the disk that the volume lies on.
inline HardwareDiskCatalogItem volume(std::int64_t index, std::string identifier, std::string parent,
                                      std::string mountPoint) {
    HardwareDiskCatalogItem item;
    item.index = index;
    item.identifier = std::move(identifier);
    item.parentIdentifier = std::move(parent);
    // Reads the member, not the parameter, which was moved from above; this line must therefore
    // stay after the identifier's assignment.
    item.name = item.identifier;
    item.kind = HardwareDiskKind::volume;
    item.mountPoint = std::move(mountPoint);
    item.filesystemName = "ext4";
    return item;
}

/// A laptop: battery, two graphics processors, one drive with a volume and a health report, fans, sensors,
/// Wi-Fi, Bluetooth and three USB devices.
struct Laptop {
    // Both snapshots start out empty, so whatever the constructor does not set stays as empty()
    // leaves it.
    SystemInventorySnapshot inventory = SystemInventorySnapshot::empty();
    HardwareCatalogSnapshot catalog = HardwareCatalogSnapshot::empty();
    StatsUpdateBatch batch;

    Laptop() {
        inventory.machine.modelIdentifier = "Lumen 14 G3";
        inventory.machine.serialNumber = "LX4455Q";
        inventory.machine.hardwareUUID = "4c4c4544-0032-3610-8052-b4c04f4a3433";
        inventory.cpu.name = "11th Gen Intel(R) Core(TM) i7-1185G7 @ 3.00GHz";
        inventory.cpu.architecture = "x86_64";
        inventory.cpu.physicalCores = 4;
        inventory.cpu.logicalCores = 8;
        inventory.cpu.frequencyHz = 3'000'000'000ull;
        inventory.memory.totalBytes = 16 * GiB;
        inventory.bluetooth = {true, true, "hci0", "AC:12:2F:00:11:22", {"Headphones"}};
        // Three degrees of detail: a device with nearly all its fields, one with just a maker, and
        // one with nothing but a name. The fields are positional, so a new one in the middle would
        // shift these values.
        inventory.usb.devices = {{"Webcam", "Chicony", "0x5678", "0x04f2", std::nullopt, "480 Mb/s", 500, "1-5"},
                                 {"Fingerprint Reader", "Goodix", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt, std::nullopt},
                                 {"USB Receiver", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt, std::nullopt}};

        // The two processors differ in what they know: this one has a part ID and no video memory,
        // the second a card ID, 2 GiB and a feature set.
        HardwareGPUCatalogItem integrated;
        integrated.identifier = "card0";
        integrated.name = "Iris Xe Graphics";
        integrated.vendor = "Intel";
        integrated.partID = "0x9a49";
        HardwareGPUCatalogItem discrete;
        discrete.index = 1;
        discrete.identifier = "card1";
        discrete.name = "GeForce MX450";
        discrete.vendor = "NVIDIA";
        discrete.cardID = "0x1f9d";
        discrete.vramBytes = 2 * GiB;
        discrete.supportedFeatureSets = {"Vulkan 1.3"};
        catalog.gpus = {integrated, discrete};

        // The name nvme0n1 recurs below as the volume's parent and, with /dev/ in front, as the
        // identifier of the health report. Rename all of them together.
        auto nvme = drive(0, "nvme0n1", "Samsung SSD 980", {"nvme0n1p2"});
        nvme.driveKind = HardwareDriveKind::solidState;
        nvme.protocolName = "NVMe";
        nvme.sizeBytes = 512 * GiB;
        catalog.storage.disks = {nvme, volume(1, "nvme0n1p2", "nvme0n1", "/")};

        // Gives the optional a value first; the member writes below go through it and need one to
        // exist.
        batch.battery = StatsBatterySnapshot{};
        batch.battery->manufacturer = "Sunwoda";
        batch.battery->cycleCount = 212;
        batch.battery->designCapacity = 4000;
        batch.battery->maximumCapacity = 3500;
        batch.battery->currentCapacity = 2000;
        // Agrees with the capacities above: 3500 / 4000 = 0.875. The present charge is 2000 of
        // 3500, about 57 percent.
        batch.battery->healthFraction = 0.875;
        batch.battery->healthStatus = StatsBatteryHealthStatus::medium;
        batch.battery->voltageMillivolts = 11800;
        // Negative while discharging, in step with isCharging being false below.
        batch.battery->amperageMilliamps = -1200;
        batch.battery->isCharging = false;
        // 2 hours, 1 minute and 0.9 seconds, so rounding and cutting off give different seconds.
        batch.battery->timeToEmptySeconds = 7260.9;
        batch.battery->temperatureCelsius = 31.5;

        batch.storageVolumes = {StatsStorageVolumeSnapshot::make(0, "/", "Root", StatsStorageDriveKind::solidState,
                                                                 200 * GiB, 476 * GiB, std::nullopt, std::nullopt, 0,
                                                                 std::nullopt, {})};
        StatsStorageSmartReportSnapshot smart;
        smart.identifier = "/dev/nvme0n1";
        smart.status = StatsHealthStatus::ok;
        smart.temperatureCelsius = 41.7;
        // Each value comes as display text and as a number; "1,234 h" carries a separator and a
        // unit, so the two cannot be swapped unnoticed.
        smart.values = {{"Power On Hours", "1,234 h", 1234, StatsSmartValueType::time, StatsHealthStatus::ok},
                        {"Power Cycles", "870", 870, StatsSmartValueType::number, StatsHealthStatus::ok},
                        {"Available Reserved Space", "100%", 100, StatsSmartValueType::percentage, StatsHealthStatus::ok},
                        {"Media Wearout Indicator", "2%", 2, StatsSmartValueType::percentage, StatsHealthStatus::ok}};
        batch.storageSmartReports = {smart};

        // Wired, active and compressed add up to 2 + 6 + 0.5 = 8.5 GiB, while the installed 16
        // less the available 6 is 10. The two ways of working out used memory thus give different
        // results.
        batch.values = {{WidgetStatistic::ramWired, 0, 2.0 * GiB},
                        {WidgetStatistic::ramActive, 0, 6.0 * GiB},
                        {WidgetStatistic::ramCompressed, 0, 0.5 * GiB},
                        {WidgetStatistic::ramAvailable, 0, 6.0 * GiB},
                        {WidgetStatistic::memorySwapFile, 0, 0.25 * GiB}};
        // One sensor of each kind: processor, graphics and other.
        batch.temperatures = {{WidgetStatistic::cpuTemperatureSensor, 0, "coretemp/temp1", "Package", 67.0},
                              {WidgetStatistic::gpuTemperatureSensor, 1, "nouveau/temp1", "Discrete GPU", 52.0},
                              {WidgetStatistic::otherTemperatureSensor, 2, "acpitz/temp1", "ACPI Zone", 45.0}};
        // The second fan has a name but no speed, the case of a fan that is known yet gives no
        // reading.
        batch.fans = {{0, "thinkpad/fan1", "CPU Fan", 2900.0}, {1, "thinkpad/fan2", "GPU Fan", std::nullopt}};
        // 93784 seconds are 1 day, 2 hours, 3 minutes and 4 seconds, so each unit has a different
        // digit.
        batch.systemUsage = StatsSystemUsageSnapshot{93784.0, Date::fromUnixTime(1'700'000'000), std::nullopt,
                                                     std::nullopt, {0.52, 0.61, 0.70}, {}};
        StatsNetworkInterfaceSnapshot wifi;
        wifi.identifier = "wlp0s20f3";
        wifi.interfaceKind = StatsNetworkInterfaceKind::wifi;
        wifi.macAddress = "3c:a9:f4:00:00:01";
        // Text rather than a number, and with a sign in front, so code that reads the channel must
        // cope with the prefix.
        wifi.channel = "+36";
        wifi.rssi = -55;
        wifi.transmitRate = 866.7;
        // Has no hardware address, unlike the Wi-Fi interface.
        StatsNetworkInterfaceSnapshot wired;
        wired.index = 1;
        wired.identifier = "enp0s31f6";
        wired.interfaceKind = StatsNetworkInterfaceKind::ethernet;
        wired.transmitRate = 1000.0;
        batch.networkInterfaces = {wifi, wired};
        StatsNetworkServiceSnapshot service;
        // The same identifier as the Wi-Fi interface above; the network name is held only here,
        // not on the interface.
        service.identifier = "wlp0s20f3";
        service.interfaceKind = StatsNetworkInterfaceKind::wifi;
        service.ssid = "Harbour";
        batch.networkServices = {service};
    }
};

}  // namespace korvel::reportfixtures
