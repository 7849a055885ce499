/*
 * Maps a temperature category to its display name and to its two widget statistics by using the
 * enum's position as an index or offset. The names here, the enum and both runs of statistics must
 * therefore keep the same order.
 */
#include "KorvelDaemonStats/Temperatures/TemperatureCategory.hpp"

#include <array>

namespace korvel {

namespace {

constexpr std::array<std::string_view, 18> kDisplayNames{
    "SoC",     "CPU",       "GPU",    "Logic Board", "Storage",       "Memory",       "Battery",
    "Palm Rest", "Thunderbolt", "Power Supply", "Enclosure", "Ambient", "Screen", "Wi-Fi",
    "Optical Drive", "Neural Engine", "Image Processor", "Other"};

constexpr int position(TemperatureCategory category) { return static_cast<int>(category); }

}  // namespace

// A position outside the 18 names makes at() throw instead of reading past the array.
std::string_view displayName(TemperatureCategory category) { return kDisplayNames.at(position(category)); }

WidgetStatistic sensorStatistic(TemperatureCategory category) {
    // gpu is at position 2, so it gives the statistic two after socTemperatureSensor.
    return static_cast<WidgetStatistic>(static_cast<int>(WidgetStatistic::socTemperatureSensor) + position(category));
}

WidgetStatistic groupStatistic(TemperatureCategory category) {
    return static_cast<WidgetStatistic>(static_cast<int>(WidgetStatistic::socGroupTemperatureSensor) +
                                        position(category));
}

}  // namespace korvel
