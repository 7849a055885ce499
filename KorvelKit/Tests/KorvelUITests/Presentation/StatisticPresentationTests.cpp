/*
 * Pins down how each widget statistic is presented: its titles, short code, symbol, data format,
 * sensor group and index. A table of sample rows fixes exact values, and loops over the
 * enumerations check rules that must hold for every case. Further tests tie group sensors to their
 * single counterparts and cover numbered titles, including the extreme indices. A new statistic is
 * picked up by the loops if it is among the enumeration's cases, but its exact texts are checked
 * only if it gets a row.
 */
#include <gtest/gtest.h>

#include <limits>

#include <filesystem>

#include "KorvelUI/Presentation/StatisticPresentation.hpp"

namespace korvel {
namespace {

using S = WidgetStatistic;
using P = StatisticPresentation;

// Expected presentation of one statistic. The two optional strings use an empty string for none,
// whereas the format keeps a real nullopt, so a missing format is compared as such.
struct PresentationRow {
    S statistic;
    const char* title;
    const char* panelTitle;
    const char* shortTitle;  // empty: none
    const char* symbol;      // empty: none
    std::optional<WidgetDataFormat> format;
};

// A row from each stretch of the vocabulary; the stretches share their rules, checked below.
const PresentationRow kRows[] = {
    {S::cpuUsage, "Usage", "CPU Usage", "CPU", "cpu", WidgetDataFormat::roundedPercent},
    {S::cpuCore, "Core", "Core", "CPU", "cpu", WidgetDataFormat::roundedPercent},
    {S::memoryPressure, "Pressure", "Memory Pressure", "RAM", "memorychip", WidgetDataFormat::roundedPercent},
    {S::memorySwapFile, "Swap", "Swap", "RAM", "memorychip", WidgetDataFormat::memoryBytes},
    {S::processCPUUsage, "CPU Usage", "Process CPU Usage", "CPU", "cpu", WidgetDataFormat::percent},
    {S::processRAMRealUsage, "Real Memory Usage", "Process Real RAM Usage", "RAM", "memorychip", WidgetDataFormat::memoryBytes},
    {S::processEnergyUsage, "Energy Impact", "Process Energy Impact", "ENG", "bolt.horizontal", WidgetDataFormat::energyImpact},
    {S::gpuUsage, "Usage", "GPU Usage", "GPU", "gpu", WidgetDataFormat::roundedPercent},
    {S::gpuTemperature, "Temperature", "GPU Temperature", "GPUT", "thermometer", WidgetDataFormat::temperature},
    {S::gpuCoreClock, "Core Clock", "GPU Core Clock", "GPU", "bolt.horizontal", WidgetDataFormat::hertz},
    {S::gpuPowerUsage, "Power", "GPU Power Usage", "GPU", "bolt", WidgetDataFormat::watt},
    {S::storageUsage, "Storage", "Storage", "SSD", "externaldrive.fill", WidgetDataFormat::storageBytes},
    {S::batteryCycles, "Battery Cycles", "Battery Cycles", "BAT", "minus.plus.batteryblock", WidgetDataFormat::integer},
    {S::uptime, "Last Boot", "Uptime", "", "", WidgetDataFormat::time},
    {S::wakeReason, "Wake Reason", "Wake Reason", "", "", std::nullopt},
    {S::networkInterface, "Network Interface", "Network Interface", "", "", std::nullopt},
    {S::socTemperatureSensor, "SoC", "SoC Sensors", "SOC", "thermometer", WidgetDataFormat::temperature},
    {S::airportTemperatureSensor, "Wi-Fi", "Wi-Fi Sensors", "APT", "thermometer", WidgetDataFormat::temperature},
    {S::otherTemperatureSensor, "Other", "Other Sensors", "", "", std::nullopt},
    {S::fanSpeed, "Fan Speed", "Fans", "FAN", "circle.grid.cross.fill", WidgetDataFormat::rpm},
};

TEST(StatisticPresentation, RowsGiveTitlesCodesSymbolsAndFormats) {
    for (const auto& row : kRows) {
        // All rows fail on the same source lines, so the trace names the statistic concerned.
        SCOPED_TRACE(std::string(rawValue(row.statistic)));
        EXPECT_EQ(P::title(row.statistic), row.title);
        EXPECT_EQ(P::panelTitle(row.statistic), row.panelTitle);
        // A missing code is turned into an empty string to match the table, so this comparison
        // does not tell none from an empty code.
        EXPECT_EQ(P::shortTitle(row.statistic).value_or(""), row.shortTitle);
        EXPECT_EQ(P::symbolName(row.statistic).value_or(""), row.symbol);
        EXPECT_EQ(P::dataFormat(row.statistic), row.format);
    }
}

// Walks every statistic, including those without a row above. It reads the source tree at run
// time, so KORVEL_SOURCE_DIR must point to a checkout that holds the symbol files.
TEST(StatisticPresentation, EverySymbolIsArtworkWeShipAndEveryStatisticHasTitles) {
    const std::filesystem::path symbols = std::filesystem::path(KORVEL_SOURCE_DIR) / "Resources" / "Symbols";
    for (const auto statistic : allCases<WidgetStatistic>()) {
        SCOPED_TRACE(std::string(rawValue(statistic)));
        EXPECT_FALSE(P::title(statistic).empty());
        EXPECT_FALSE(P::panelTitle(statistic).empty());
        if (auto symbol = P::symbolName(statistic)) {
            // The suffix is appended as text because symbol names contain dots:
            // minus.plus.batteryblock must become minus.plus.batteryblock.svg, while replacing the
            // extension would cut off its last part.
            EXPECT_TRUE(std::filesystem::exists(symbols / (std::string(*symbol) + ".svg")));
        }
        // A statistic shown with a code is formatted, and the reverse, except the reason texts.
        if (P::shortTitle(statistic)) {
            // The check runs one way only: a short title requires a format, yet uptime has a time
            // format and no short title.
            EXPECT_TRUE(P::dataFormat(statistic).has_value());
        }
    }
}

// Pairs the two runs by position: offset 0 matches socTemperatureSensor with
// socGroupTemperatureSensor, and offset 17 the last pair. Both runs must therefore stay contiguous
// and in the same order; inserting a sensor into just one of them shifts every later pair.
TEST(StatisticPresentation, GroupSensorsShareThePresentationOfTheirSingleSensor) {
    for (int offset = 0; offset < 18; ++offset) {
        const auto single = static_cast<S>(static_cast<int>(S::socTemperatureSensor) + offset);
        const auto group = static_cast<S>(static_cast<int>(S::socGroupTemperatureSensor) + offset);
        SCOPED_TRACE(std::string(rawValue(group)));
        EXPECT_EQ(P::title(group), P::title(single));
        EXPECT_EQ(P::panelTitle(group), P::panelTitle(single));
        EXPECT_EQ(P::shortTitle(group), P::shortTitle(single));
        EXPECT_EQ(P::symbolName(group), P::symbolName(single));
        EXPECT_EQ(P::dataFormat(group), P::dataFormat(single));
        // The reverse lookup accepts only the single sensor's statistic, so a group statistic
        // yields nothing.
        EXPECT_FALSE(P::sensorGroup(group).has_value());
    }
}

TEST(StatisticPresentation, SensorGroupsMapBothWays) {
    EXPECT_EQ(P::statistic(WidgetSensorGroup::soc), S::socTemperatureSensor);
    EXPECT_EQ(P::groupStatistic(WidgetSensorGroup::soc), S::socGroupTemperatureSensor);
    EXPECT_EQ(P::statistic(WidgetSensorGroup::cpu), S::cpuTemperatureSensor);
    EXPECT_EQ(P::groupStatistic(WidgetSensorGroup::opticalDrive), S::opticalDriveGroupTemperatureSensor);
    // The round trip also proves that no two groups share a statistic, since one of them would
    // come back as the other.
    for (const auto group : allCases<WidgetSensorGroup>()) EXPECT_EQ(P::sensorGroup(P::statistic(group)), group);
    // Not every temperature sensor has a group; this one maps to none.
    EXPECT_FALSE(P::sensorGroup(S::neuralEngineTemperatureSensor));
    EXPECT_FALSE(P::sensorGroup(S::cpuUsage));
}

// The number is the zero-based index plus one, appended to the plain title and not the panel
// title: index 9 of processRAMUsage gives "RAM Usage #10".
TEST(StatisticPresentation, IndexedTitlesCountFromOne) {
    EXPECT_EQ(P::indexedTitle(S::cpuCore, 0), "Core #1");
    EXPECT_EQ(P::indexedTitle(S::processRAMUsage, 9), "RAM Usage #10");
    EXPECT_EQ(P::indexedTitle(S::networkInterface, 0), "Network Interface #1");
    EXPECT_FALSE(P::indexedTitle(S::cpuUsage, 0));
    // Fan speed has an indexed kind, as checked further down, but still gets no numbered title.
    EXPECT_FALSE(P::indexedTitle(S::fanSpeed, 0));
}

// Adding one to the largest signed 64-bit index would overflow, which is undefined behaviour in
// C++, so the sum has to be formed in a type that can hold 9223372036854775808. The same addition
// must take -1 to 0.
TEST(StatisticPresentation, TheLastIndexCountsOnWithoutOverflowing) {
    EXPECT_EQ(P::indexedTitle(S::cpuCore, std::numeric_limits<std::int64_t>::max()), "Core #9223372036854775808");
    EXPECT_EQ(P::indexedTitle(S::processCPUUsage, -1), "CPU Usage #0");
}

TEST(StatisticPresentation, IndexedStatisticsAndTheirKinds) {
    EXPECT_EQ(P::indexedKind(S::cpuCore), IndexedWidgetStatisticKind::cpuCore);
    EXPECT_EQ(P::indexedKind(S::processEnergyUsage), IndexedWidgetStatisticKind::process);
    EXPECT_EQ(P::indexedKind(S::otherTemperatureSensor), IndexedWidgetStatisticKind::temperatureSensor);
    EXPECT_EQ(P::indexedKind(S::fanSpeed), IndexedWidgetStatisticKind::fanSensor);
    // A group sensor is not indexed, although single temperature sensors are.
    for (const auto statistic : {S::networkService, S::gpuUsage, S::storageUsage, S::socGroupTemperatureSensor}) {
        EXPECT_FALSE(P::isIndexed(statistic)) << rawValue(statistic);
    }
    EXPECT_TRUE(P::isGPUStatistic(S::gpuPowerUsage));
    // Group sensors do count as temperature statistics, unlike fan speed, which is a sensor
    // reading of another kind.
    EXPECT_TRUE(P::isTemperatureStatistic(S::otherGroupTemperatureSensor));
    EXPECT_FALSE(P::isTemperatureStatistic(S::fanSpeed));
}

}  // namespace
}  // namespace korvel
