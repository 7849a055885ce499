#pragma once

#include <memory>
#include <optional>
#include <string>

#include "KorvelFoundation/Formatters/TemperatureUnitFormat.hpp"
#include "Platform/Core/Clock.hpp"

namespace platform {
class UserDefaults;
}

namespace korvel {

// How a widget turns a number into text: a full form for panels, a compact form for status items and short
// labels.
enum class WidgetDataFormat {
    percent,
    energyImpact,
    roundedPercent,
    integer,
    temperature,
    watt,
    hertz,
    memoryBytes,
    storageBytes,
    rpm,
    time,
    mbps,
    decibel,
    decibelMilliWatt,
};

// None only where a formatter gives no text; values that are not finite or do not fit a 64-bit count give none
// for the whole-number and byte formats. The number formats (percentages, energy impact, integer, watt, hertz)
// write a value that is not finite as the dash "–", never as "NaN" or "∞". `time` counts days up to `now` (the wall clock when absent).
std::optional<std::string> format(WidgetDataFormat format, double value, bool compact,
                                  std::optional<platform::Clock::WallTime> now = std::nullopt);

// The temperature unit of widget values: one setting that Korvel's settings write and both GUI programs read,
// under "temperatureUnitFormat" in the main program's defaults domain (default `system`). Read anew at every
// temperature text; KorvelMonitor calls reload() when it is told the configuration changed.
struct TemperatureUnitSetting {
    static constexpr const char* key = "temperatureUnitFormat";
    static TemperatureUnitFormat current();
    static void set(TemperatureUnitFormat format);
    // Reads the domain's file again (another program may have written it).
    static void reload();
    // Tests and programs may point the setting at other defaults; none restores the main program's domain.
    static void useDefaults(std::shared_ptr<platform::UserDefaults> defaults);
};

}  // namespace korvel
