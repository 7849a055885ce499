#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Inventory/BinaryData.hpp"
#include "KorvelFoundation/Inventory/DisplayModeSnapshot.hpp"

namespace korvel {

// One attached display: identity, vendor and product numbers, physical size, state, backlight and modes.
struct DisplayCatalogItem {
    std::string identifier;
    std::uint32_t displayID = 0;
    std::optional<std::string> name;
    std::string vendorID;
    std::string productID;
    std::optional<std::uint32_t> serialNumber;
    std::optional<BinaryData> edid;
    std::optional<std::string> manufactureDate;
    std::optional<double> backlight;
    std::optional<bool> isBacklit;
    bool isInternal = false;
    bool isAsleep = false;
    bool isActive = false;
    bool isMain = false;
    double rotation = 0;
    double widthMillimeters = 0;
    double heightMillimeters = 0;
    std::uint32_t unitNumber = 0;
    std::optional<std::string> previewIconPath;
    std::optional<DisplayModeSnapshot> currentMode;
    std::vector<DisplayModeSnapshot> modes;

    const std::string& id() const { return identifier; }

    friend bool operator==(const DisplayCatalogItem&, const DisplayCatalogItem&) = default;
};

void to_json(JSON& json, const DisplayCatalogItem& item);
void from_json(const JSON& json, DisplayCatalogItem& item);

}  // namespace korvel
