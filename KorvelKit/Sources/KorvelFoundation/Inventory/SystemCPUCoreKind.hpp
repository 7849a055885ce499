#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Coding/RawValueTable.hpp"

namespace korvel {

// The kind of a processor core.
// Travels as its raw text; any other text fails the decode (no fallback case).
enum class SystemCPUCoreKind { efficiency, performance, unknown };

inline constexpr RawValueTable<SystemCPUCoreKind, std::string_view, 3> kSystemCPUCoreKindRawValues{{{
    {SystemCPUCoreKind::efficiency, "efficiency"},
    {SystemCPUCoreKind::performance, "performance"},
    {SystemCPUCoreKind::unknown, "unknown"},
}}};

KORVEL_RAW_VALUE_CODING(SystemCPUCoreKind, kSystemCPUCoreKindRawValues)

}  // namespace korvel

// Hashes the raw text, so the hash follows the coded form rather than the declaration order.
template <>
struct std::hash<korvel::SystemCPUCoreKind> {
    std::size_t operator()(korvel::SystemCPUCoreKind value) const noexcept {
        return std::hash<std::string_view>{}(korvel::kSystemCPUCoreKindRawValues.rawValue(value));
    }
};
