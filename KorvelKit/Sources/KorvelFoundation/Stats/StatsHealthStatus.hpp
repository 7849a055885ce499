#pragma once

#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// The health class of a drive or of one of its health values.
enum class StatsHealthStatus {
    ok,
    warning,
    failed,
    missing,
};

inline constexpr RawValueTable<StatsHealthStatus, std::string_view, 4> kStatsHealthStatusRawValues{{{
    {StatsHealthStatus::ok, "ok"},
    {StatsHealthStatus::warning, "warning"},
    {StatsHealthStatus::failed, "failed"},
    {StatsHealthStatus::missing, "missing"},
}}};
KORVEL_RAW_VALUE_CODING(StatsHealthStatus, kStatsHealthStatusRawValues)

}  // namespace korvel
