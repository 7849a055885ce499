/*
 * Builds sample disks, graphics items and a whole catalogue for the inventory tests. fullCatalog
 * puts the smaller builders together, and its disk, graphics and fan lists each pair a filled item
 * with one that lacks optional fields. Each call returns a fresh value, so a test may alter its
 * own without touching another's. The coding tests repeat many of these values and list positions
 * as literals, so a change here usually needs one there.
 */
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"

namespace korvel::testing {

// A disk item with only its required fields set.
inline HardwareDiskCatalogItem bareDisk(std::int64_t index, std::string identifier, HardwareDiskKind kind,
                                        std::optional<std::string> parent = std::nullopt,
                                        std::vector<std::string> children = {}, std::string name = "") {
    // Fields not assigned below keep the defaults of the type. A test that needs a flag, content
    // or protocol name sets it on the returned item.
    HardwareDiskCatalogItem item;
    item.index = index;
    item.identifier = std::move(identifier);
    item.parentIdentifier = std::move(parent);
    item.childIdentifiers = std::move(children);
    // An empty name falls back to the identifier, so bareDisk(0, "sda", kind) is also named "sda".
    // It reads item.identifier because the parameter has already been moved from.
    item.name = name.empty() ? item.identifier : std::move(name);
    item.kind = kind;
    return item;
}

// A disk item with every field present, the integer fields at the edges of their ranges.
inline HardwareDiskCatalogItem fullDisk() {
    // Designated initialisers must follow the order in which the fields are declared, so
    // reordering the type breaks this at compile time. The sizes are picked for coding and need
    // not add up. A freeBytes of 0 is present, which the equality test sets against an absent one.
    return HardwareDiskCatalogItem{
        .index = 0,
        .identifier = "nvme0n1",
        .parentIdentifier = "pci-0000:01:00.0",
        .childIdentifiers = {"nvme0n1p1", "nvme0n1p2"},
        .name = "Samsung SSD 980 PRO 1TB",
        .mediaName = "Samsung SSD 980 PRO 1TB",
        .content = "GUID_partition_scheme",
        .filesystemName = "",
        .mountPoint = "/",
        .kind = HardwareDiskKind::drive,
        .driveKind = HardwareDriveKind::solidState,
        .isInternal = true,
        .isRemovable = false,
        .isWritable = true,
        .isBootable = true,
        .isWholeDisk = true,
        .sizeBytes = std::numeric_limits<std::uint64_t>::max(),
        .freeBytes = 0,
        .usedBytes = 1000204886016,
        .vendor = "Samsung",
        .protocolName = "NVMe",
        .locationDescription = "Internal",
        .serialNumber = "S5GXNF0R123456",
        .revision = "5B2QGXA7",
        .blockSizeBytes = std::numeric_limits<std::int64_t>::min(),
        .smartStatus = HardwareSmartStatus::verified,
        .smartCapable = true,
    };
}

inline HardwareGPUCatalogItem fullGPU() {
    // The video memory is 1536 * 1048576 = 1610612736 bytes. One clock rate has a fraction and the
    // other is whole, so both spellings of a floating-point field get encoded. The firmware data
    // includes a zero byte, which code treating it as a C string would stop at.
    return HardwareGPUCatalogItem{
        .index = 0,
        .identifier = "pci-0000:00:02.0",
        .name = "Intel UHD Graphics 630",
        .vendor = "Intel",
        .family = "Gen9.5",
        .subvendor = "Dell",
        .subsystem = "0x0869",
        .kind = HardwareGPUKind::integrated,
        .isHeadless = false,
        .isLowPower = true,
        .isRemovable = false,
        .vramBytes = 1536ULL << 20,
        .driverBundle = "i915",
        .partID = "0x3e9b",
        .cardID = "card0",
        .revisionID = "0x02",
        .accelerator = "drm",
        .clockMHz = 1150.5,
        .memoryClockMHz = 2666,
        .supportsAudio = true,
        .supportedFeatureSets = {"OpenGL 4.6", "Vulkan 1.3"},
        .firmware =
            HardwareGPUFirmwareSnapshot{
                .data = BinaryData{{0x55, 0xAA, 0x00, 0xFF, 0x10}},
                .compileDate = "2019-03-01",
                .efiVersion = "1.0",
                .revision = "70.1",
                .vBiosRevision = "1037",
            },
    };
}

inline HardwareCatalogSnapshot fullCatalog() {
    // This item and the drive from fullDisk link to each other by identifier. The drive also lists
    // nvme0n1p1, which has no item in this catalogue, and coding must carry such a link unchanged.
    HardwareDiskCatalogItem partition =
        bareDisk(0, "nvme0n1p2", HardwareDiskKind::partition, "nvme0n1", {}, "Linux filesystem");
    partition.content = "0fc63daf-8483-4772-8e79-3d69d8477de4";
    HardwareGPUCatalogItem discrete = fullGPU();
    discrete.index = 1;
    discrete.identifier = "pci-0000:01:00.0";
    discrete.kind = HardwareGPUKind::discrete;
    // Without firmware, the second graphics item covers the absent nested record, while the first
    // covers the present one.
    discrete.firmware.reset();
    // Fans and sensors are filled by position, so swapping two fields of the same type in their
    // declarations would still compile but change what these values mean.
    return HardwareCatalogSnapshot{
        .storage = {.disks = {fullDisk(), partition}},
        .gpus = {fullGPU(), discrete},
        .fans = {{0, "F0", "Left Fan", 1200, 6000}, {1, "F1", "Right Fan", std::nullopt, std::nullopt}},
        .temperatureSensors = {{WidgetStatistic::cpuTemperatureSensor, 0, "TC0P", "CPU Proximity"},
                               {WidgetStatistic::storageTemperatureSensor, 0, "hwmon2/temp1", "Composite"}},
        .generatedAt = Date{756000000.25},
    };
}

}  // namespace korvel::testing
