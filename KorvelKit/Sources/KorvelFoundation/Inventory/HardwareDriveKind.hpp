#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Coding/RawValueTable.hpp"

namespace korvel {

// The medium of a storage device.
// Travels as its raw text; any other text fails the decode (no fallback case).
enum class HardwareDriveKind { solidState, rotational, unknown };

inline constexpr RawValueTable<HardwareDriveKind, std::string_view, 3> kHardwareDriveKindRawValues{{{
    {HardwareDriveKind::solidState, "solidState"},
    {HardwareDriveKind::rotational, "rotational"},
    {HardwareDriveKind::unknown, "unknown"},
}}};

KORVEL_RAW_VALUE_CODING(HardwareDriveKind, kHardwareDriveKindRawValues)

}  // namespace korvel

// Hashes the raw text, so the hash follows the coded form rather than the declaration order.
template <>
struct std::hash<korvel::HardwareDriveKind> {
    std::size_t operator()(korvel::HardwareDriveKind value) const noexcept {
        return std::hash<std::string_view>{}(korvel::kHardwareDriveKindRawValues.rawValue(value));
    }
};
