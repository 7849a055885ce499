#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/DaemonService.hpp"

namespace korvel {

// The one vocabulary of measurable quantities. Declaration order is the sort order (the built-in comparison
// of the enumeration compares positions); the raw value is the case name and the stable encoded form.
// Positions 31-48 are single temperature sensors, 49-66 the matching sensor groups.
enum class WidgetStatistic {
    cpuUsage,
    cpuSystemUsage,
    cpuUserUsage,
    cpuCore,
    memoryPressure,
    memorySwapFile,
    ramWired,
    ramActive,
    ramCompressed,
    ramAvailable,
    processCPUUsage,
    processRAMUsage,
    processRAMRealUsage,
    processEnergyUsage,
    gpuUsage,
    gpuTemperature,
    gpuMemoryUsage,
    gpuCoreClock,
    gpuMemoryClock,
    gpuPowerUsage,
    storageUsage,
    batteryCharge,
    batteryHealth,
    batteryCycles,
    uptime,
    sleepTime,
    wakeTime,
    sleepReason,
    wakeReason,
    networkService,
    networkInterface,
    socTemperatureSensor,
    cpuTemperatureSensor,
    gpuTemperatureSensor,
    logicBoardTemperatureSensor,
    storageTemperatureSensor,
    memoryTemperatureSensor,
    batteryTemperatureSensor,
    palmRestTemperatureSensor,
    thunderboltTemperatureSensor,
    psuTemperatureSensor,
    enclosureTemperatureSensor,
    ambientTemperatureSensor,
    screenTemperatureSensor,
    airportTemperatureSensor,
    opticalDriveTemperatureSensor,
    neuralEngineTemperatureSensor,
    imageProcessorTemperatureSensor,
    otherTemperatureSensor,
    socGroupTemperatureSensor,
    cpuGroupTemperatureSensor,
    gpuGroupTemperatureSensor,
    logicBoardGroupTemperatureSensor,
    storageGroupTemperatureSensor,
    memoryGroupTemperatureSensor,
    batteryGroupTemperatureSensor,
    palmRestGroupTemperatureSensor,
    thunderboltGroupTemperatureSensor,
    psuGroupTemperatureSensor,
    enclosureGroupTemperatureSensor,
    ambientGroupTemperatureSensor,
    screenGroupTemperatureSensor,
    airportGroupTemperatureSensor,
    opticalDriveGroupTemperatureSensor,
    neuralEngineGroupTemperatureSensor,
    imageProcessorGroupTemperatureSensor,
    otherGroupTemperatureSensor,
    fanSpeed,
};

inline constexpr RawValueTable<WidgetStatistic, std::string_view, 68> kWidgetStatisticRawValues{{{
    {WidgetStatistic::cpuUsage, "cpuUsage"},
    {WidgetStatistic::cpuSystemUsage, "cpuSystemUsage"},
    {WidgetStatistic::cpuUserUsage, "cpuUserUsage"},
    {WidgetStatistic::cpuCore, "cpuCore"},
    {WidgetStatistic::memoryPressure, "memoryPressure"},
    {WidgetStatistic::memorySwapFile, "memorySwapFile"},
    {WidgetStatistic::ramWired, "ramWired"},
    {WidgetStatistic::ramActive, "ramActive"},
    {WidgetStatistic::ramCompressed, "ramCompressed"},
    {WidgetStatistic::ramAvailable, "ramAvailable"},
    {WidgetStatistic::processCPUUsage, "processCPUUsage"},
    {WidgetStatistic::processRAMUsage, "processRAMUsage"},
    {WidgetStatistic::processRAMRealUsage, "processRAMRealUsage"},
    {WidgetStatistic::processEnergyUsage, "processEnergyUsage"},
    {WidgetStatistic::gpuUsage, "gpuUsage"},
    {WidgetStatistic::gpuTemperature, "gpuTemperature"},
    {WidgetStatistic::gpuMemoryUsage, "gpuMemoryUsage"},
    {WidgetStatistic::gpuCoreClock, "gpuCoreClock"},
    {WidgetStatistic::gpuMemoryClock, "gpuMemoryClock"},
    {WidgetStatistic::gpuPowerUsage, "gpuPowerUsage"},
    {WidgetStatistic::storageUsage, "storageUsage"},
    {WidgetStatistic::batteryCharge, "batteryCharge"},
    {WidgetStatistic::batteryHealth, "batteryHealth"},
    {WidgetStatistic::batteryCycles, "batteryCycles"},
    {WidgetStatistic::uptime, "uptime"},
    {WidgetStatistic::sleepTime, "sleepTime"},
    {WidgetStatistic::wakeTime, "wakeTime"},
    {WidgetStatistic::sleepReason, "sleepReason"},
    {WidgetStatistic::wakeReason, "wakeReason"},
    {WidgetStatistic::networkService, "networkService"},
    {WidgetStatistic::networkInterface, "networkInterface"},
    {WidgetStatistic::socTemperatureSensor, "socTemperatureSensor"},
    {WidgetStatistic::cpuTemperatureSensor, "cpuTemperatureSensor"},
    {WidgetStatistic::gpuTemperatureSensor, "gpuTemperatureSensor"},
    {WidgetStatistic::logicBoardTemperatureSensor, "logicBoardTemperatureSensor"},
    {WidgetStatistic::storageTemperatureSensor, "storageTemperatureSensor"},
    {WidgetStatistic::memoryTemperatureSensor, "memoryTemperatureSensor"},
    {WidgetStatistic::batteryTemperatureSensor, "batteryTemperatureSensor"},
    {WidgetStatistic::palmRestTemperatureSensor, "palmRestTemperatureSensor"},
    {WidgetStatistic::thunderboltTemperatureSensor, "thunderboltTemperatureSensor"},
    {WidgetStatistic::psuTemperatureSensor, "psuTemperatureSensor"},
    {WidgetStatistic::enclosureTemperatureSensor, "enclosureTemperatureSensor"},
    {WidgetStatistic::ambientTemperatureSensor, "ambientTemperatureSensor"},
    {WidgetStatistic::screenTemperatureSensor, "screenTemperatureSensor"},
    {WidgetStatistic::airportTemperatureSensor, "airportTemperatureSensor"},
    {WidgetStatistic::opticalDriveTemperatureSensor, "opticalDriveTemperatureSensor"},
    {WidgetStatistic::neuralEngineTemperatureSensor, "neuralEngineTemperatureSensor"},
    {WidgetStatistic::imageProcessorTemperatureSensor, "imageProcessorTemperatureSensor"},
    {WidgetStatistic::otherTemperatureSensor, "otherTemperatureSensor"},
    {WidgetStatistic::socGroupTemperatureSensor, "socGroupTemperatureSensor"},
    {WidgetStatistic::cpuGroupTemperatureSensor, "cpuGroupTemperatureSensor"},
    {WidgetStatistic::gpuGroupTemperatureSensor, "gpuGroupTemperatureSensor"},
    {WidgetStatistic::logicBoardGroupTemperatureSensor, "logicBoardGroupTemperatureSensor"},
    {WidgetStatistic::storageGroupTemperatureSensor, "storageGroupTemperatureSensor"},
    {WidgetStatistic::memoryGroupTemperatureSensor, "memoryGroupTemperatureSensor"},
    {WidgetStatistic::batteryGroupTemperatureSensor, "batteryGroupTemperatureSensor"},
    {WidgetStatistic::palmRestGroupTemperatureSensor, "palmRestGroupTemperatureSensor"},
    {WidgetStatistic::thunderboltGroupTemperatureSensor, "thunderboltGroupTemperatureSensor"},
    {WidgetStatistic::psuGroupTemperatureSensor, "psuGroupTemperatureSensor"},
    {WidgetStatistic::enclosureGroupTemperatureSensor, "enclosureGroupTemperatureSensor"},
    {WidgetStatistic::ambientGroupTemperatureSensor, "ambientGroupTemperatureSensor"},
    {WidgetStatistic::screenGroupTemperatureSensor, "screenGroupTemperatureSensor"},
    {WidgetStatistic::airportGroupTemperatureSensor, "airportGroupTemperatureSensor"},
    {WidgetStatistic::opticalDriveGroupTemperatureSensor, "opticalDriveGroupTemperatureSensor"},
    {WidgetStatistic::neuralEngineGroupTemperatureSensor, "neuralEngineGroupTemperatureSensor"},
    {WidgetStatistic::imageProcessorGroupTemperatureSensor, "imageProcessorGroupTemperatureSensor"},
    {WidgetStatistic::otherGroupTemperatureSensor, "otherGroupTemperatureSensor"},
    {WidgetStatistic::fanSpeed, "fanSpeed"},
}}};
KORVEL_RAW_VALUE_CODING(WidgetStatistic, kWidgetStatisticRawValues)

// The single-sensor temperature statistics, socTemperatureSensor through otherTemperatureSensor, in declaration
// order: one per temperature category. The sensor groups follow them in the same order.
inline constexpr std::array<WidgetStatistic, 18> kTemperatureSensorStatistics = [] {
    std::array<WidgetStatistic, 18> statistics{};
    const auto first = static_cast<std::size_t>(WidgetStatistic::socTemperatureSensor);
    for (std::size_t k = 0; k < statistics.size(); ++k) statistics[k] = static_cast<WidgetStatistic>(first + k);
    return statistics;
}();
static_assert(kTemperatureSensorStatistics.back() == WidgetStatistic::otherTemperatureSensor);

// The daemon service that produces the statistic.
DaemonService requiredService(WidgetStatistic statistic);
// Fixed English labels.
std::string_view name(WidgetStatistic statistic);
std::string_view shortName(WidgetStatistic statistic);
// Three-letter code and system symbol name; none for uptime through networkInterface.
std::optional<std::string_view> shortCode(WidgetStatistic statistic);
std::optional<std::string_view> systemImageName(WidgetStatistic statistic);
// "Core #1" for index 0 of cpuCore, and so on for the seven numbered statistics; none for the others.
std::optional<std::string> indexedName(WidgetStatistic statistic, std::int64_t index);

}  // namespace korvel
