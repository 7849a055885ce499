/*
 * Holds a temperature with its unit and converts it by going through Celsius, so each unit needs
 * just one formula in and one out.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace platform {

enum class TemperatureUnit { celsius, fahrenheit, kelvin };

struct TemperatureUnitInfo {
    TemperatureUnit unit;
    std::string_view symbol;  // written right after the number
};
// The space before K is part of the symbol, which gives "295 K" but "22°C".
inline constexpr std::array<TemperatureUnitInfo, 3> kTemperatureUnitTable{{
    {TemperatureUnit::celsius, "°C"},
    {TemperatureUnit::fahrenheit, "°F"},
    {TemperatureUnit::kelvin, " K"},
}};

/// A temperature measurement: a value in a unit.
struct Temperature {
    double value = 0;
    TemperatureUnit unit = TemperatureUnit::celsius;

    // 21.6 °C becomes 21.6 * 9 / 5 + 32 = 70.88 °F. A Celsius value skips both conditions below.
    Temperature converted(TemperatureUnit to) const {
        double celsius = value;
        if (unit == TemperatureUnit::fahrenheit) celsius = (value - 32.0) * 5.0 / 9.0;
        if (unit == TemperatureUnit::kelvin) celsius = value - 273.15;
        switch (to) {
        case TemperatureUnit::celsius: return {celsius, to};
        case TemperatureUnit::fahrenheit: return {celsius * 9.0 / 5.0 + 32.0, to};
        case TemperatureUnit::kelvin: return {celsius + 273.15, to};
        }
        return *this;
    }
    // Compares value and unit exactly: 0 °C and 273.15 K are not equal.
    bool operator==(const Temperature&) const = default;
};

}  // namespace platform
