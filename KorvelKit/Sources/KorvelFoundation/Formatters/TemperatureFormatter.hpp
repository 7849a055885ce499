#pragma once

#include <string>

#include "KorvelFoundation/Formatters/TemperatureUnitFormat.hpp"

namespace korvel {

/// Temperature texts from a reading in degrees Celsius. The reading is rounded to a whole Celsius degree
/// (halves away from zero) before it is converted, and the converted value is shown with no fraction digits:
/// 21.4 °C shows as 70 °F (from 69.8), 21.6 °C as 72 °F (from 71.6).
struct TemperatureFormatter {
    static std::string string(double celsius, TemperatureUnitFormat format);
    /// The text string() gives for 0 °C (number included); for `system` in the locale's own unit.
    static std::string unitSymbol(TemperatureUnitFormat format);
    /// The number string() shows, computed from the reading (not read back from the text, whose unit symbol
    /// may follow the digits directly).
    static double value(double celsius, TemperatureUnitFormat format);
};

}  // namespace korvel
