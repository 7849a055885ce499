#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// One mode a display offers. `id` is the platform's mode number and the mode's identity in lists.
struct DisplayModeSnapshot {
    std::int32_t id = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool isUsableForDesktopGUI = false;
    bool isStretched = false;
    bool isSafeForHardware = false;
    bool isTVOutput = false;
    bool isBuiltIn = false;
    bool isNative = false;
    bool isDefault = false;
    std::optional<std::int64_t> ppi;
    std::optional<std::int64_t> depthFormat;
    std::optional<std::int64_t> samplesPerPixel;
    std::optional<double> refreshRate;
    std::optional<std::string> pixelEncoding;

    friend bool operator==(const DisplayModeSnapshot&, const DisplayModeSnapshot&) = default;
};

void to_json(JSON& json, const DisplayModeSnapshot& mode);
void from_json(const JSON& json, DisplayModeSnapshot& mode);

}  // namespace korvel
