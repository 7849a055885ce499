/*
 * Turns a Celsius reading into a text or a number in the chosen unit. Both paths round the reading
 * to a whole Celsius degree first, then convert, then round again for display, so string() and
 * value() must keep the same steps to agree. The system format splits them: string() leaves the
 * choice of unit to the measurement formatter, value() asks the formatting backend for it.
 */
#include "KorvelFoundation/Formatters/TemperatureFormatter.hpp"

#include <cmath>

#include "Platform/Core/Formatting/FormattingBackend.hpp"
#include "Platform/Core/Formatting/MeasurementFormatter.hpp"

namespace korvel {

namespace {
platform::Temperature shownTemperature(double celsius, TemperatureUnitFormat format) {
    const platform::Temperature rounded{std::round(celsius), platform::TemperatureUnit::celsius};
    switch (format) {
    case TemperatureUnitFormat::system:
        // Asked on each call, so a change of the preferred unit takes effect at the next reading.
        return rounded.converted(platform::FormattingBackend::current()->preferredTemperatureUnit());
    case TemperatureUnitFormat::celsius: return rounded;
    case TemperatureUnitFormat::fahrenheit: return rounded.converted(platform::TemperatureUnit::fahrenheit);
    case TemperatureUnitFormat::kelvin: return rounded.converted(platform::TemperatureUnit::kelvin);
    }
    // Reached when format holds a number outside the four enumerators; the reading then stays in
    // Celsius.
    return rounded;
}
}  // namespace

std::string TemperatureFormatter::string(double celsius, TemperatureUnitFormat format) {
    platform::MeasurementFormatter formatter;
    formatter.numberFormatter.maximumFractionDigits = 0;
    const platform::Temperature rounded{std::round(celsius), platform::TemperatureUnit::celsius};
    if (format == TemperatureUnitFormat::system) return formatter.string(rounded);
    // Keeps the unit already chosen. Without it the formatter could turn the value into the
    // locale's unit again. For kelvin, 21.4 becomes 21, then 294.15, shown as 294.
    formatter.unitOptions = platform::MeasurementFormatter::UnitOptions::providedUnit;
    return formatter.string(shownTemperature(celsius, format));
}

std::string TemperatureFormatter::unitSymbol(TemperatureUnitFormat format) { return string(0, format); }

double TemperatureFormatter::value(double celsius, TemperatureUnitFormat format) {
    // Rounded as the number formatter rounds the text: to nearest, ties to even.
    return std::nearbyint(shownTemperature(celsius, format).value);
}

}  // namespace korvel
