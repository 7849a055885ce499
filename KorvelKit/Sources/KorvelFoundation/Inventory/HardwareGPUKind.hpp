#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Coding/RawValueTable.hpp"

namespace korvel {

// How a graphics processor is attached.
// Travels as its raw text; any other text fails the decode (no fallback case).
enum class HardwareGPUKind { integrated, discrete, external, unknown };

inline constexpr RawValueTable<HardwareGPUKind, std::string_view, 4> kHardwareGPUKindRawValues{{{
    {HardwareGPUKind::integrated, "integrated"},
    {HardwareGPUKind::discrete, "discrete"},
    {HardwareGPUKind::external, "external"},
    {HardwareGPUKind::unknown, "unknown"},
}}};

KORVEL_RAW_VALUE_CODING(HardwareGPUKind, kHardwareGPUKindRawValues)

}  // namespace korvel

// Hashes the raw text, so the hash follows the coded form rather than the declaration order.
template <>
struct std::hash<korvel::HardwareGPUKind> {
    std::size_t operator()(korvel::HardwareGPUKind value) const noexcept {
        return std::hash<std::string_view>{}(korvel::kHardwareGPUKindRawValues.rawValue(value));
    }
};
