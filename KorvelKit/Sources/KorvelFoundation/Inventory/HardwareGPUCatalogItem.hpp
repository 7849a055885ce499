#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Inventory/HardwareGPUFirmwareSnapshot.hpp"
#include "KorvelFoundation/Inventory/HardwareGPUKind.hpp"

namespace korvel {

// One graphics processor of the catalogue, with its board and firmware details.
struct HardwareGPUCatalogItem {
    std::int64_t index = 0;
    std::string identifier;
    std::string name;
    std::optional<std::string> vendor;
    std::optional<std::string> family;
    std::optional<std::string> subvendor;
    std::optional<std::string> subsystem;
    HardwareGPUKind kind = HardwareGPUKind::unknown;
    bool isHeadless = false;
    bool isLowPower = false;
    bool isRemovable = false;
    std::optional<std::uint64_t> vramBytes;
    std::optional<std::string> driverBundle;
    std::optional<std::string> partID;
    std::optional<std::string> cardID;
    std::optional<std::string> revisionID;
    std::optional<std::string> accelerator;
    std::optional<double> clockMHz;
    std::optional<double> memoryClockMHz;
    bool supportsAudio = false;
    std::vector<std::string> supportedFeatureSets;
    std::optional<HardwareGPUFirmwareSnapshot> firmware;

    const std::string& id() const { return identifier; }

    friend bool operator==(const HardwareGPUCatalogItem&, const HardwareGPUCatalogItem&) = default;
};

void to_json(JSON& json, const HardwareGPUCatalogItem& item);
void from_json(const JSON& json, HardwareGPUCatalogItem& item);

}  // namespace korvel
