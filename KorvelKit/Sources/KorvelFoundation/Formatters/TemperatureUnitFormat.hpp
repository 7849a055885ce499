#pragma once

#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// The unit temperatures are shown in; `system` is the locale's preferred unit.
enum class TemperatureUnitFormat {
    system,
    celsius,
    fahrenheit,
    kelvin,
};

inline constexpr RawValueTable<TemperatureUnitFormat, std::string_view, 4> kTemperatureUnitFormatRawValues{{{
    {TemperatureUnitFormat::system, "system"},
    {TemperatureUnitFormat::celsius, "celsius"},
    {TemperatureUnitFormat::fahrenheit, "fahrenheit"},
    {TemperatureUnitFormat::kelvin, "kelvin"},
}}};
KORVEL_RAW_VALUE_CODING(TemperatureUnitFormat, kTemperatureUnitFormatRawValues)

}  // namespace korvel
