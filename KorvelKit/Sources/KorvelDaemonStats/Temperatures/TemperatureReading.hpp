#pragma once

#include <string>

#include "KorvelDaemonStats/Temperatures/TemperatureCategory.hpp"

namespace korvel {

// How sensors of the thermal source are grouped: readings with the same key are averaged into one.
struct TemperatureGroupKey {
    TemperatureCategory category = TemperatureCategory::other;
    std::string base;

    friend bool operator==(const TemperatureGroupKey&, const TemperatureGroupKey&) = default;
    friend auto operator<=>(const TemperatureGroupKey&, const TemperatureGroupKey&) = default;
};

// One temperature ready to become snapshots.
struct TemperatureReading {
    TemperatureCategory category = TemperatureCategory::other;
    std::string name;
    std::string identifier;  // the controller key, or "hid:" + category + ":" + base for the thermal source
    double celsius = 0;

    friend bool operator==(const TemperatureReading&, const TemperatureReading&) = default;
};

// Temperatures are plausible strictly between 5 and 200 degrees Celsius.
constexpr bool isPlausibleCelsius(double celsius) { return celsius > 5.0 && celsius < 200.0; }

}  // namespace korvel
