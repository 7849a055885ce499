/*
 * Answers how a widget statistic is shown and which kind it belongs to. Titles, short titles,
 * symbols and formats come from one table built at compile time and indexed by the enumerator's
 * value, so the rows must follow the declaration order of WidgetStatistic. The temperature
 * statistics form two equal runs, single sensors and then sensor groups, and conversions between
 * them and WidgetSensorGroup are done by offset. Titles with a key pass through LocalizedText;
 * everything else is returned as it stands in the table.
 */
#include "KorvelUI/Presentation/StatisticPresentation.hpp"

#include <algorithm>
#include <array>

#include "KorvelUI/Presentation/LocalizedText.hpp"

namespace korvel {
namespace {

// How a statistic is shown. An empty key is a fixed English text; an empty short title or symbol is none.
struct Row {
    // The views point at string literals, so the table can be built at compile time and the views
    // handed out never dangle.
    std::string_view title;
    std::string_view titleKey;
    std::string_view panelTitle;
    std::string_view panelTitleKey;
    std::string_view shortTitle;
    std::string_view symbol;
    // No value means that the statistic names no number format, as with the sleep reason or the
    // network service.
    std::optional<WidgetDataFormat> format;
};

// The rows before the temperature sensors, in declaration order.
constexpr std::array<Row, 31> kLeadingRows{{
    {"Usage", "panel_statistic_usage", "CPU Usage", "panel_statistic_cpu_usage", "CPU", "cpu", WidgetDataFormat::roundedPercent},  // cpuUsage
    {"System", "panel_statistic_system", "CPU Usage (System)", "panel_statistic_cpu_system_usage", "CPU", "cpu", WidgetDataFormat::roundedPercent},  // cpuSystemUsage
    {"User", "panel_statistic_user", "CPU Usage (User)", "panel_statistic_cpu_user_usage", "CPU", "cpu", WidgetDataFormat::roundedPercent},  // cpuUserUsage
    {"Core", "panel_statistic_core", "Core", "panel_statistic_core", "CPU", "cpu", WidgetDataFormat::roundedPercent},  // cpuCore
    {"Pressure", {}, "Memory Pressure", "panel_statistic_memory_pressure", "RAM", "memorychip", WidgetDataFormat::roundedPercent},  // memoryPressure
    {"Swap", "panel_title_option_swap_file", "Swap", "panel_title_option_swap_file", "RAM", "memorychip", WidgetDataFormat::memoryBytes},  // memorySwapFile
    {"Kernel", "panel_statistic_wired", "Kernel RAM", "panel_statistic_ram_wired", "RAM", "memorychip", WidgetDataFormat::memoryBytes},  // ramWired
    {"Active", "panel_statistic_active", "Active RAM", "panel_statistic_ram_active", "RAM", "memorychip", WidgetDataFormat::memoryBytes},  // ramActive
    {"Compressed", "panel_statistic_compressed", "Compressed RAM", "panel_statistic_ram_compressed", "RAM", "memorychip", WidgetDataFormat::memoryBytes},  // ramCompressed
    {"Available", "panel_statistic_available", "Available RAM", "panel_statistic_ram_available", "RAM", "memorychip", WidgetDataFormat::memoryBytes},  // ramAvailable
    {"CPU Usage", {}, "Process CPU Usage", "panel_statistic_cpu_process_usage", "CPU", "cpu", WidgetDataFormat::percent},  // processCPUUsage
    {"Memory Usage", {}, "Process RAM Usage", "panel_statistic_ram_process_usage", "RAM", "memorychip", WidgetDataFormat::memoryBytes},  // processRAMUsage
    {"Real Memory Usage", {}, "Process Real RAM Usage", {}, "RAM", "memorychip", WidgetDataFormat::memoryBytes},  // processRAMRealUsage
    {"Energy Impact", {}, "Process Energy Impact", {}, "ENG", "bolt.horizontal", WidgetDataFormat::energyImpact},  // processEnergyUsage
    {"Usage", "panel_statistic_usage", "GPU Usage", "panel_statistic_gpu_usage", "GPU", "gpu", WidgetDataFormat::roundedPercent},  // gpuUsage
    {"Temperature", "panel_statistic_temperature", "GPU Temperature", "panel_statistic_gpu_temperature", "GPUT", "thermometer", WidgetDataFormat::temperature},  // gpuTemperature
    {"Memory", "panel_statistic_memory", "GPU Memory", "panel_statistic_gpu_memory", "GPU", "memorychip", WidgetDataFormat::memoryBytes},  // gpuMemoryUsage
    {"Core Clock", "panel_statistic_core_clock", "GPU Core Clock", "panel_statistic_gpu_core_clock", "GPU", "bolt.horizontal", WidgetDataFormat::hertz},  // gpuCoreClock
    {"Memory Clock", "panel_statistic_memory_clock", "GPU Memory Clock", "panel_statistic_gpu_memory_clock", "GPU", "bolt.horizontal", WidgetDataFormat::hertz},  // gpuMemoryClock
    {"Power", "panel_statistic_power", "GPU Power Usage", "panel_statistic_gpu_power_usage", "GPU", "bolt", WidgetDataFormat::watt},  // gpuPowerUsage
    {"Storage", {}, "Storage", {}, "SSD", "externaldrive.fill", WidgetDataFormat::storageBytes},  // storageUsage
    {"Charge", "panel_statistic_charge", "Battery Charge", "panel_statistic_battery_charge", "BAT", "battery.100.bolt", WidgetDataFormat::roundedPercent},  // batteryCharge
    {"Health", "panel_statistic_health", "Battery Health", "panel_statistic_battery_health", "BAT", "bolt.fill.batteryblock", WidgetDataFormat::roundedPercent},  // batteryHealth
    {"Battery Cycles", "panel_statistic_battery_cycles", "Battery Cycles", "panel_statistic_battery_cycles", "BAT", "minus.plus.batteryblock", WidgetDataFormat::integer},  // batteryCycles
    {"Last Boot", {}, "Uptime", {}, {}, {}, WidgetDataFormat::time},  // uptime
    {"Last Sleep", {}, "Sleep Time", {}, {}, {}, WidgetDataFormat::time},  // sleepTime
    {"Last Wake", {}, "Wake Time", {}, {}, {}, WidgetDataFormat::time},  // wakeTime
    {"Sleep Reason", {}, "Sleep Reason", {}, {}, {}, std::nullopt},  // sleepReason
    {"Wake Reason", {}, "Wake Reason", {}, {}, {}, std::nullopt},  // wakeReason
    {"Network Service", {}, "Network Service", {}, {}, {}, std::nullopt},  // networkService
    {"Network Interface", {}, "Network Interface", {}, {}, {}, std::nullopt},  // networkInterface
}};

// One row per temperature category, for its single-sensor statistic and again for its sensor group.
constexpr std::array<Row, 18> kSensorRows{{
    {"SoC", {}, "SoC Sensors", {}, "SOC", "thermometer", WidgetDataFormat::temperature},  // soc
    {"CPU", {}, "CPU Sensors", {}, "CPU", "thermometer", WidgetDataFormat::temperature},  // cpu
    {"GPU", {}, "GPU Sensors", {}, "GPU", "thermometer", WidgetDataFormat::temperature},  // gpu
    {"Logic Board", {}, "Logic Board Sensors", {}, "LBD", "thermometer", WidgetDataFormat::temperature},  // logicBoard
    {"Storage", {}, "Storage Sensors", {}, "STT", "thermometer", WidgetDataFormat::temperature},  // storage
    {"Memory", {}, "Memory Sensors", {}, "RAM", "thermometer", WidgetDataFormat::temperature},  // memory
    {"Battery", {}, "Battery Sensors", {}, "BAT", "thermometer", WidgetDataFormat::temperature},  // battery
    {"Palm Rest", {}, "Palm Rest Sensors", {}, "RST", "thermometer", WidgetDataFormat::temperature},  // palmRest
    {"Thunderbolt", {}, "Thunderbolt Sensors", {}, "TBT", "thermometer", WidgetDataFormat::temperature},  // thunderbolt
    {"PSU", {}, "PSU Sensors", {}, "PSU", "thermometer", WidgetDataFormat::temperature},  // psu
    {"Enclosure", {}, "Enclosure Sensors", {}, "ENC", "thermometer", WidgetDataFormat::temperature},  // enclosure
    {"Ambient", {}, "Ambient Sensors", {}, "AMB", "thermometer", WidgetDataFormat::temperature},  // ambient
    {"Screen", {}, "Screen Sensors", {}, "SCR", "thermometer", WidgetDataFormat::temperature},  // screen
    {"Wi-Fi", {}, "Wi-Fi Sensors", {}, "APT", "thermometer", WidgetDataFormat::temperature},  // airport
    {"Optical Drive", {}, "Optical Drive Sensors", {}, "OPT", "thermometer", WidgetDataFormat::temperature},  // opticalDrive
    {"Neural Engine", {}, "Neural Engine Sensors", {}, {}, {}, std::nullopt},  // neuralEngine
    {"Image Processor", {}, "Image Processor Sensors", {}, {}, {}, std::nullopt},  // imageProcessor
    {"Other", {}, "Other Sensors", {}, {}, {}, std::nullopt},  // other
}};

// The single row behind both sensor runs, and the last of the table.
constexpr Row kFanRow{"Fan Speed", {}, "Fans", {}, "FAN", "circle.grid.cross.fill", WidgetDataFormat::rpm};  // fanSpeed

// These pin the start of each run to the table: single sensors at 31, sensor groups at 31 + 18 =
// 49, the fan at 31 + 36 = 67. A statistic added before one of these points without its row stops
// the build. Two rows swapped within a run are not noticed, so the order there needs care.
static_assert(static_cast<std::size_t>(WidgetStatistic::socTemperatureSensor) == kLeadingRows.size());
static_assert(static_cast<std::size_t>(WidgetStatistic::socGroupTemperatureSensor) ==
              kLeadingRows.size() + kSensorRows.size());
static_assert(static_cast<std::size_t>(WidgetStatistic::fanSpeed) == kLeadingRows.size() + 2 * kSensorRows.size());

// One row per statistic, in declaration order.
constexpr std::array<Row, 68> kRows = [] {
    // The size is 31 + 18 + 18 + 1 = 68 and has to be raised by hand when rows are added. Writing
    // past the end is an error in a constant expression, so a size that is too small does not
    // compile.
    std::array<Row, 68> rows{};
    auto next = std::copy(kLeadingRows.begin(), kLeadingRows.end(), rows.begin());
    next = std::copy(kSensorRows.begin(), kSensorRows.end(), next);
    // The second copy serves the sensor groups, which therefore share titles, symbols and formats
    // with the single sensors.
    next = std::copy(kSensorRows.begin(), kSensorRows.end(), next);
    *next = kFanRow;
    return rows;
}();

// There is no range check: the value must be a declared statistic, as a number cast from elsewhere
// could index past the table.
const Row& row(WidgetStatistic statistic) { return kRows[static_cast<std::size_t>(statistic)]; }

// The view stays valid after the call, because it refers either to a literal or to the text that
// LocalizedText keeps for the life of the process. Without a key, no lookup is made and no cache
// entry added.
std::string_view text(std::string_view key, std::string_view english) {
    if (key.empty()) return english;
    return LocalizedText::text(key, english);
}

// Turns the table's empty text into no value, so callers need not know that convention.
std::optional<std::string_view> optionalText(std::string_view value) {
    if (value.empty()) return std::nullopt;
    return value;
}

// Kept as int so that subtracting them from an earlier statistic gives a negative offset rather
// than wrapping round.
constexpr int kFirstSensor = static_cast<int>(WidgetStatistic::socTemperatureSensor);
constexpr int kFirstGroupSensor = static_cast<int>(WidgetStatistic::socGroupTemperatureSensor);

// The sensor groups in the order of their own enumeration, as offsets into the sensor statistics.
constexpr std::array<int, 15> kGroupSensorOffsets{1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

}  // namespace

// The short wording, which can be ambiguous by itself: CPU and GPU usage are both "Usage" here and
// are told apart by panelTitle().
std::string_view StatisticPresentation::title(WidgetStatistic statistic) {
    return text(row(statistic).titleKey, row(statistic).title);
}

// Gives a title with a number for the statistics in the switch and no value for the others. This
// set is not that of indexedKind(): temperature sensors and fans have a kind but no title here,
// while network services and interfaces have a title but no kind. Only the CPU core uses the
// translated title; the other bases are fixed English.
std::optional<std::string> StatisticPresentation::indexedTitle(WidgetStatistic statistic, std::int64_t index) {
    std::string base;
    switch (statistic) {
    case WidgetStatistic::cpuCore: base = std::string(title(statistic)) + " #"; break;
    case WidgetStatistic::processCPUUsage: base = "CPU Usage #"; break;
    case WidgetStatistic::processRAMUsage: base = "RAM Usage #"; break;
    case WidgetStatistic::processRAMRealUsage: base = "Real RAM Usage #"; break;
    case WidgetStatistic::processEnergyUsage: base = "Energy Impact #"; break;
    case WidgetStatistic::networkService: base = "Network Service #"; break;
    case WidgetStatistic::networkInterface: base = "Network Interface #"; break;
    default: return std::nullopt;
    }
    // Counted from 1, in unsigned arithmetic so the top of the range does not overflow.
    if (index < 0) return base + std::to_string(index + 1);
    return base + std::to_string(static_cast<std::uint64_t>(index) + 1);
}

// The two titles of a row are translated independently. Memory pressure, for example, has a key
// for this one but a fixed English text in title().
std::string_view StatisticPresentation::panelTitle(WidgetStatistic statistic) {
    return text(row(statistic).panelTitleKey, row(statistic).panelTitle);
}

std::optional<std::string_view> StatisticPresentation::shortTitle(WidgetStatistic statistic) {
    return optionalText(row(statistic).shortTitle);
}

std::optional<std::string_view> StatisticPresentation::symbolName(WidgetStatistic statistic) {
    return optionalText(row(statistic).symbol);
}

std::optional<WidgetDataFormat> StatisticPresentation::dataFormat(WidgetStatistic statistic) {
    return row(statistic).format;
}

// Finds the group whose offset matches, the reverse of statistic(). The first single sensor, SoC,
// has offset 0, which stands at index 2 of the offsets, so the result is group 2. Earlier
// statistics give a negative offset and the group statistics one of 18 or more, so neither
// matches. The last three categories, at offsets 15 to 17, belong to no group and give no value as
// well.
std::optional<WidgetSensorGroup> StatisticPresentation::sensorGroup(WidgetStatistic statistic) {
    const int offset = static_cast<int>(statistic) - kFirstSensor;
    for (std::size_t group = 0; group < kGroupSensorOffsets.size(); ++group)
        if (kGroupSensorOffsets[group] == offset) return static_cast<WidgetSensorGroup>(group);
    return std::nullopt;
}

// Derived from the kind, so the two answers cannot disagree.
bool StatisticPresentation::isIndexed(WidgetStatistic statistic) { return indexedKind(statistic).has_value(); }

std::optional<IndexedWidgetStatisticKind> StatisticPresentation::indexedKind(WidgetStatistic statistic) {
    const int position = static_cast<int>(statistic);
    if (statistic == WidgetStatistic::cpuCore) return IndexedWidgetStatisticKind::cpuCore;
    if (isProcessStatistic(statistic)) return IndexedWidgetStatisticKind::process;
    // The upper bound is exclusive: positions 31 to 48 are single sensors, and from 49 on come the
    // sensor groups, which take no index.
    if (position >= kFirstSensor && position < kFirstGroupSensor) return IndexedWidgetStatisticKind::temperatureSensor;
    if (statistic == WidgetStatistic::fanSpeed) return IndexedWidgetStatisticKind::fanSensor;
    return std::nullopt;
}

// The group enumeration starts in a different order from the categories, hence the offset table.
// Group 0 has offset 1 and gives 31 + 1 = 32, the CPU sensors. The group must be one of the 15 in
// that table, as it is used as an index unchecked.
WidgetStatistic StatisticPresentation::statistic(WidgetSensorGroup group) {
    return static_cast<WidgetStatistic>(kFirstSensor + kGroupSensorOffsets[static_cast<std::size_t>(group)]);
}

// The same offset in the second run, always 18 above the result of statistic(): group 0 gives 49 +
// 1 = 50.
WidgetStatistic StatisticPresentation::groupStatistic(WidgetSensorGroup group) {
    return static_cast<WidgetStatistic>(kFirstGroupSensor + kGroupSensorOffsets[static_cast<std::size_t>(group)]);
}

bool StatisticPresentation::isProcessStatistic(WidgetStatistic statistic) {
    const int position = static_cast<int>(statistic);
    // Relies on the process statistics being declared next to each other. One declared between
    // these two ends is included by itself; one declared elsewhere would be missed, here and in
    // indexedKind().
    return position >= static_cast<int>(WidgetStatistic::processCPUUsage) &&
           position <= static_cast<int>(WidgetStatistic::processEnergyUsage);
}

bool StatisticPresentation::isGPUStatistic(WidgetStatistic statistic) {
    // Follows the service a statistic needs rather than its position or its short title, so a
    // change in requiredService() changes this answer too.
    return requiredService(statistic) == DaemonService::gpuUsage;
}

bool StatisticPresentation::isTemperatureStatistic(WidgetStatistic statistic) {
    // The fan speed is excluded by name, because needing the sensors service does not by itself
    // make a statistic a temperature.
    return requiredService(statistic) == DaemonService::sensors && statistic != WidgetStatistic::fanSpeed;
}

}  // namespace korvel
