#pragma once

#include <optional>
#include <string>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Inventory/BinaryData.hpp"

namespace korvel {

// A graphics board's firmware description; every field may be absent.
struct HardwareGPUFirmwareSnapshot {
    std::optional<BinaryData> data;
    std::optional<std::string> compileDate;
    std::optional<std::string> efiVersion;
    std::optional<std::string> revision;
    std::optional<std::string> vBiosRevision;

    friend bool operator==(const HardwareGPUFirmwareSnapshot&, const HardwareGPUFirmwareSnapshot&) = default;
};

void to_json(JSON& json, const HardwareGPUFirmwareSnapshot& firmware);
void from_json(const JSON& json, HardwareGPUFirmwareSnapshot& firmware);

}  // namespace korvel
