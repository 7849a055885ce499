#pragma once

#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Coding/RawValueTable.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"

namespace korvel {

// Where a temperature is measured. The order is the order of the sensor statistics in WidgetStatistic, so
// case k belongs to the k-th single-sensor and the k-th group statistic.
enum class TemperatureCategory {
    soc,
    cpu,
    gpu,
    logicBoard,
    storage,
    memory,
    battery,
    palmRest,
    thunderbolt,
    psu,
    enclosure,
    ambient,
    screen,
    wifi,
    optical,
    neuralEngine,
    imageProcessor,
    other,
};

// The raw value is the case name, which identifiers are built from.
inline constexpr RawValueTable<TemperatureCategory, std::string_view, 18> kTemperatureCategoryRawValues{{{
    {TemperatureCategory::soc, "soc"},
    {TemperatureCategory::cpu, "cpu"},
    {TemperatureCategory::gpu, "gpu"},
    {TemperatureCategory::logicBoard, "logicBoard"},
    {TemperatureCategory::storage, "storage"},
    {TemperatureCategory::memory, "memory"},
    {TemperatureCategory::battery, "battery"},
    {TemperatureCategory::palmRest, "palmRest"},
    {TemperatureCategory::thunderbolt, "thunderbolt"},
    {TemperatureCategory::psu, "psu"},
    {TemperatureCategory::enclosure, "enclosure"},
    {TemperatureCategory::ambient, "ambient"},
    {TemperatureCategory::screen, "screen"},
    {TemperatureCategory::wifi, "wifi"},
    {TemperatureCategory::optical, "optical"},
    {TemperatureCategory::neuralEngine, "neuralEngine"},
    {TemperatureCategory::imageProcessor, "imageProcessor"},
    {TemperatureCategory::other, "other"},
}}};
KORVEL_RAW_VALUE_CODING(TemperatureCategory, kTemperatureCategoryRawValues)

std::string_view displayName(TemperatureCategory category);
WidgetStatistic sensorStatistic(TemperatureCategory category);
WidgetStatistic groupStatistic(TemperatureCategory category);

}  // namespace korvel
