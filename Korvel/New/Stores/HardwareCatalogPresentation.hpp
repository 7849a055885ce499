#pragma once

#include <optional>
#include <string>

#include "Korvel/Resources/Assets.hpp"
#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel::hardwarepresentation {

/// The image name of a graphics processor: removable, then by vendor or name, else the generic one.
std::string gpuIconName(const HardwareGPUCatalogItem& gpu);
/// The artwork of that name, drawn as a template (its lines in the colour the view chooses, sharp at any scale:
/// `paintTemplate` or `templateImage`); none when the program has no image of the name.
std::optional<ImageAsset> gpuIcon(const HardwareGPUCatalogItem& gpu);
/// The processor shown first: the first built-in, not low-power one; else the first built-in; else the first.
std::optional<std::string> primaryGPUName(const HardwareCatalogSnapshot& snapshot);
/// The summed size of the internal physical drives ("500 GB"); none when no internal drive reports a size.
std::optional<std::string> internalStorageCapacity(const HardwareCatalogSnapshot& snapshot);
/// "Internal Solid State Drive", "External Hard Drive", "Volume", ...
std::string diskKindDescription(const HardwareDiskCatalogItem& disk);
/// The desktop theme's icon name for a disk item: removable media inside the machine, a built-in drive, or an
/// external one.
std::string diskIconName(const HardwareDiskCatalogItem& disk);
/// The accent colour of a disk item's kind.
platform::SystemColor diskKindColor(HardwareDiskKind kind);

}  // namespace korvel::hardwarepresentation
