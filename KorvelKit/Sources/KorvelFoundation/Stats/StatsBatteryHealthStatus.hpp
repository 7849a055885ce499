/*
 * Defines the battery health classes and pairs each with the text that serves as its raw value for
 * coding.
 */
#pragma once

#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// The battery's health class, worst first; chosen by the daemon's battery collector.
enum class StatsBatteryHealthStatus {
    danger,
    low,
    aging,
    medium,
    max,
    exceedingMax,
    // Stands outside the worst-to-best order: comparing enumerators by value would rank it above
    // exceedingMax, so test for it separately.
    missing,
};

// A new enumerator needs a row here and a larger table size.
inline constexpr RawValueTable<StatsBatteryHealthStatus, std::string_view, 7>
    kStatsBatteryHealthStatusRawValues{{{
        {StatsBatteryHealthStatus::danger, "danger"},
        {StatsBatteryHealthStatus::low, "low"},
        {StatsBatteryHealthStatus::aging, "aging"},
        {StatsBatteryHealthStatus::medium, "medium"},
        {StatsBatteryHealthStatus::max, "max"},
        {StatsBatteryHealthStatus::exceedingMax, "exceedingMax"},
        {StatsBatteryHealthStatus::missing, "missing"},
    }}};
KORVEL_RAW_VALUE_CODING(StatsBatteryHealthStatus, kStatsBatteryHealthStatusRawValues)

}  // namespace korvel
