#include "Korvel/Modules/Report/SystemReport.hpp"

#include <array>
#include <utility>

namespace korvel {

namespace {

constexpr std::array<std::pair<SensorType, std::string_view>, 6> kSensorTypeRawValues{{
    {SensorType::temperature, "temperature"},
    {SensorType::voltage, "voltage"},
    {SensorType::current, "current"},
    {SensorType::power, "power"},
    {SensorType::fan, "fan"},
    {SensorType::frequency, "frequency"},
}};

}  // namespace

std::string_view sensorTypeRawValue(SensorType type) {
    for (const auto& [value, raw] : kSensorTypeRawValues)
        if (value == type) return raw;
    return {};
}

std::optional<SensorType> sensorTypeFromRawValue(std::string_view raw) {
    for (const auto& [value, text] : kSensorTypeRawValues)
        if (text == raw) return value;
    return std::nullopt;
}

}  // namespace korvel
