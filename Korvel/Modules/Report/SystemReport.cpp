/*
 * Gives sensor types a text form and reads it back, both directions through one shared table.
 */
#include "Korvel/Modules/Report/SystemReport.hpp"

namespace korvel {

std::string_view sensorTypeRawValue(SensorType type) { return kSensorTypeRawValues.rawValue(type); }

std::optional<SensorType> sensorTypeFromRawValue(std::string_view raw) {
    return kSensorTypeRawValues.fromRawValue(raw);
}

}  // namespace korvel
