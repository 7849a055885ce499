#pragma once

#include <optional>
#include <string_view>

#include "KorvelDaemonStats/Temperatures/TemperatureReading.hpp"

namespace korvel {

// Category and base name of a thermal sensor from its product name ("PMU tdie3", "pACC MTR Temp Sensor0");
// nothing for calibration sensors and names no rule places.
std::optional<TemperatureGroupKey> hidGroupKey(std::string_view rawName);

// The category of a kernel hwmon chip or thermal zone by its driver's name ("coretemp", "nvme", "acpitz");
// nothing for names this table does not know.
std::optional<TemperatureCategory> thermalChipCategory(std::string_view chipName);

}  // namespace korvel
