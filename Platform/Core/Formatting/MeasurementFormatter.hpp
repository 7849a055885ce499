#pragma once

#include <string>

#include "Platform/Core/Formatting/NumberFormatter.hpp"
#include "Platform/Core/Formatting/Temperature.hpp"

namespace platform {

/// Temperatures as text ("72°F", "22°C", "295 K"). With the default unit options the measurement is shown in
/// the installed locale's preferred unit (converted); with `providedUnit` in its own unit.
class MeasurementFormatter {
public:
    enum class UnitOptions { none = 0, providedUnit = 1 };

    UnitOptions unitOptions = UnitOptions::none;
    NumberFormatter numberFormatter{NumberFormatter::Style::decimal};

    std::string string(const Temperature& temperature) const;
};

}  // namespace platform
