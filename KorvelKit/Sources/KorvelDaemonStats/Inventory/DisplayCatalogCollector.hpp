#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Inventory/DisplayCatalogSnapshot.hpp"
#include "Platform/Core/Clock.hpp"
#include "Platform/Hardware/Displays/DrmConnectorReader.hpp"
#include "Platform/Hardware/Displays/Edid.hpp"

namespace korvel {

// Builds the display catalogue: one item per active display (a connected, enabled DRM output), described by
// the output, its EDID and its backlight. Keeps no state; nothing is thrown or logged.
//
// What a display server knows and the kernel's sysfs does not stays absent or at its plain value: the current
// mode, refresh rates other than the preferred timing's, pixel encodings, preview icons. The rotation is 0 and
// the main display is the first one in catalogue order (built-in panels first).
class DisplayCatalogCollector {
public:
    explicit DisplayCatalogCollector(std::filesystem::path root = "/", std::shared_ptr<platform::Clock> clock = nullptr);

    DisplayCatalogSnapshot collect();

    // One item for an output; `unitNumber` is its position among all outputs.
    static DisplayCatalogItem displayItem(const platform::DrmConnector& connector, std::uint32_t unitNumber);
    static std::vector<DisplayModeSnapshot> displayModes(const platform::DrmConnector& connector,
                                                         const std::optional<platform::EdidInfo>& edid);
    // "dd MMMM yyyy" of the Tuesday of ISO week `week` of `year`, with English month names.
    static std::optional<std::string> manufactureDateText(std::optional<int> week, std::optional<int> year);
    // Main display first, then built-in ones, then by unit number, then by identifier in natural order.
    static bool displayPrecedes(const DisplayCatalogItem& a, const DisplayCatalogItem& b);
    static std::string hexNumber(std::uint32_t value);  // "%02X"
    // The product name as shown: every "ProDisplay" becomes "Pro Display " (literal, case-sensitive), so
    // "ProDisplayXDR", which fills the 13 characters of an EDID name, reads "Pro Display XDR".
    static std::optional<std::string> displayName(std::optional<std::string> productName);
    // Halves away from zero; absent for 0 or less.
    static std::optional<double> roundedRefreshRate(double rate);

private:
    std::filesystem::path root_;
    std::shared_ptr<platform::Clock> clock_;
};

}  // namespace korvel
