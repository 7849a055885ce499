#pragma once

#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// The battery's temperature class; chosen by the daemon's battery collector.
enum class StatsThermalStatus {
    cool,
    hot,
    warning,
    missing,
};

inline constexpr RawValueTable<StatsThermalStatus, std::string_view, 4> kStatsThermalStatusRawValues{{{
    {StatsThermalStatus::cool, "cool"},
    {StatsThermalStatus::hot, "hot"},
    {StatsThermalStatus::warning, "warning"},
    {StatsThermalStatus::missing, "missing"},
}}};
KORVEL_RAW_VALUE_CODING(StatsThermalStatus, kStatsThermalStatusRawValues)

}  // namespace korvel
