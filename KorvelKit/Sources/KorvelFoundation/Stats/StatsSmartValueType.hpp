/*
 * Defines the ways a drive health value can be interpreted and pairs each with its text raw value.
 */
#pragma once

#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// How a drive health value is to be read.
enum class StatsSmartValueType {
    number,
    string,
    bytes,
    time,
    temperature,
    percentage,
};

// The row count is part of the type: a seventh kind would need both a new row here and a size of
// 7.
inline constexpr RawValueTable<StatsSmartValueType, std::string_view, 6> kStatsSmartValueTypeRawValues{{{
    {StatsSmartValueType::number, "number"},
    {StatsSmartValueType::string, "string"},
    {StatsSmartValueType::bytes, "bytes"},
    {StatsSmartValueType::time, "time"},
    {StatsSmartValueType::temperature, "temperature"},
    {StatsSmartValueType::percentage, "percentage"},
}}};
KORVEL_RAW_VALUE_CODING(StatsSmartValueType, kStatsSmartValueTypeRawValues)

}  // namespace korvel
