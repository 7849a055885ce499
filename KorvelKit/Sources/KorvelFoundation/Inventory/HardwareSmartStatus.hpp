#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Coding/RawValueTable.hpp"

namespace korvel {

// A storage device's S.M.A.R.T. health verdict.
// Travels as its raw text; any other text fails the decode (no fallback case).
enum class HardwareSmartStatus { verified, failing, unsupported, unknown };

inline constexpr RawValueTable<HardwareSmartStatus, std::string_view, 4> kHardwareSmartStatusRawValues{{{
    {HardwareSmartStatus::verified, "verified"},
    {HardwareSmartStatus::failing, "failing"},
    {HardwareSmartStatus::unsupported, "unsupported"},
    {HardwareSmartStatus::unknown, "unknown"},
}}};

KORVEL_RAW_VALUE_CODING(HardwareSmartStatus, kHardwareSmartStatusRawValues)

}  // namespace korvel

// Hashes the raw text, so the hash follows the coded form rather than the declaration order.
template <>
struct std::hash<korvel::HardwareSmartStatus> {
    std::size_t operator()(korvel::HardwareSmartStatus value) const noexcept {
        return std::hash<std::string_view>{}(korvel::kHardwareSmartStatusRawValues.rawValue(value));
    }
};
