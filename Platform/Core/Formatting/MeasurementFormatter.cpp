/*
 * Formats a temperature as a number followed directly by its unit's symbol, converting it first
 * unless its own unit was asked for.
 */
#include "Platform/Core/Formatting/MeasurementFormatter.hpp"

#include "Platform/Core/Formatting/FormattingBackend.hpp"

namespace platform {

std::string MeasurementFormatter::string(const Temperature& temperature) const {
    Temperature shown = temperature;
    if (unitOptions != UnitOptions::providedUnit)
        shown = temperature.converted(FormattingBackend::current()->preferredTemperatureUnit());
    // If the number formatter yields no text, only the symbol is returned.
    std::string text = numberFormatter.string(shown.value).value_or("");
    for (const auto& info : kTemperatureUnitTable)
        if (info.unit == shown.unit) text += info.symbol;
    return text;
}

}  // namespace platform
