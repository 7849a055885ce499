/*
 * Turns hardware catalogue items into what the pages show: icon names, colours, labels and a
 * capacity text. The functions keep no state and work from their arguments, so they can be called
 * in any order. Most are ordered choices in which the first match wins and a generic value, or
 * none, ends the list. Reordering the tests therefore changes the results.
 */
#include "Korvel/New/Stores/HardwareCatalogPresentation.hpp"

#include <cstdint>

#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "KorvelFoundation/Formatters/ValueText.hpp"
#include "Platform/Core/Formatting/ByteCountFormatter.hpp"

namespace korvel::hardwarepresentation {

namespace L = LocalizedString;

std::string gpuIconName(const HardwareGPUCatalogItem& gpu) {
    // Tested before the vendor, so a removable card from Advanced Micro Devices gets the external
    // icon and not the vendor's.
    if (gpu.isRemovable) return "egpu-icon";
    if (gpu.vendor && gpu.vendor->find("Advanced Micro Devices") != std::string::npos) return "amd-vega-icon";
    // An empty optional compares unequal to any string, so a missing vendor needs no check here,
    // unlike the search above, which dereferences it.
    if (gpu.vendor == "Intel Corporation") return "intel-cpu-icon";
    if (gpu.name.find("Blackmagic") != std::string::npos) return "bm-egpu-icon";
    if (gpu.vendor == "Blackmagic Design") return "bm-egpu-icon";
    return "generic-gpu-icon";
}

std::optional<ImageAsset> gpuIcon(const HardwareGPUCatalogItem& gpu) {
    std::string name = gpuIconName(gpu);
    // The name is checked before it is moved into the asset, so a name without artwork gives no
    // icon.
    if (!ImageAsset::exists(name)) return std::nullopt;
    return ImageAsset{std::move(name)};
}

std::optional<std::string> primaryGPUName(const HardwareCatalogSnapshot& snapshot) {
    for (const auto& gpu : snapshot.gpus)
        if (!gpu.isRemovable && !gpu.isLowPower) return gpu.name;
    // Reached when every built-in processor is low-power or there is none. For a removable card
    // followed by a low-power built-in one, this pass picks the second, although the card is
    // listed first.
    for (const auto& gpu : snapshot.gpus)
        if (!gpu.isRemovable) return gpu.name;
    if (!snapshot.gpus.empty()) return snapshot.gpus.front().name;
    return std::nullopt;
}

std::optional<std::string> internalStorageCapacity(const HardwareCatalogSnapshot& snapshot) {
    std::uint64_t total = 0;
    bool anySize = false;
    for (const auto& drive : snapshot.storage.physicalDrives()) {
        // Drives without a size are skipped, not counted as a failure: an internal drive of 256
        // GB, an internal one of unknown size and an external one of 1 TB give 256 GB.
        if (!drive.isInternal || !drive.sizeBytes) continue;
        anySize = true;
        // Saturate rather than wrap: an absurd sum must not read as a small disk.
        total = *drive.sizeBytes > UINT64_MAX - total ? UINT64_MAX : total + *drive.sizeBytes;
    }
    if (!anySize || total == 0) return std::nullopt;
    return byteCountString(total, platform::ByteCountFormatter::useAll, platform::ByteCountFormatter::CountStyle::file,
                           false);
}

std::string diskKindDescription(const HardwareDiskCatalogItem& disk) {
    switch (disk.kind) {
        case HardwareDiskKind::drive: {
            const std::string& place = disk.isInternal ? L::systemInternal() : L::systemExternal();
            switch (disk.driveKind) {
                case HardwareDriveKind::solidState: return place + " Solid State Drive";
                case HardwareDriveKind::rotational: return place + " Hard Drive";
                // Leaves just the inner switch, so a drive of unknown type still says whether it
                // is internal or external; `other` below falls through to the plain unknown text.
                case HardwareDriveKind::unknown: break;
            }
            return place + " " + L::generalUnknown();
        }
        case HardwareDiskKind::container: return "Container";
        case HardwareDiskKind::volume: return "Volume";
        case HardwareDiskKind::partition: return "Partition";
        case HardwareDiskKind::snapshot: return "Snapshot";
        case HardwareDiskKind::diskImage: return "Disk Image";
        case HardwareDiskKind::network: return "Network";
        case HardwareDiskKind::other: break;
    }
    return L::generalUnknown();
}

std::string diskIconName(const HardwareDiskCatalogItem& disk) {
    // Removability matters for internal disks alone; an external disk gets the USB icon whether or
    // not it is removable.
    if (disk.isInternal && disk.isRemovable) return "drive-removable-media";
    if (disk.isInternal) return "drive-harddisk";
    return "drive-harddisk-usb";
}

platform::SystemColor diskKindColor(HardwareDiskKind kind) {
    using platform::SystemColor;
    switch (kind) {
        case HardwareDiskKind::drive: return SystemColor::systemBlue;
        case HardwareDiskKind::container: return SystemColor::systemPurple;
        case HardwareDiskKind::volume: return SystemColor::systemGreen;
        case HardwareDiskKind::partition: return SystemColor::systemOrange;
        case HardwareDiskKind::snapshot: return SystemColor::systemGray;
        case HardwareDiskKind::diskImage: return SystemColor::systemTeal;
        case HardwareDiskKind::network: return SystemColor::systemIndigo;
        case HardwareDiskKind::other: break;
    }
    // `other`, and any value without a case above, takes the muted label colour.
    return SystemColor::secondaryLabel;
}

}  // namespace korvel::hardwarepresentation
