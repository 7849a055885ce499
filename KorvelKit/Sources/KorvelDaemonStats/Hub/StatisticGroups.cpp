/*
 * Translates sets of statistics and services into bit masks and holds the fixed groups they are
 * compared with. An enumerator's numeric value is its bit position, so it must stay below the
 * mask's size; std::bitset::set throws out_of_range otherwise. Each group is built on its first
 * call and then returned by reference to the same constant mask.
 */
#include "KorvelDaemonStats/Hub/StatisticGroups.hpp"

#include <initializer_list>

namespace korvel {

namespace {

using S = WidgetStatistic;
using D = DaemonService;

// Repeated enumerators are harmless, as setting a bit twice changes nothing.
StatisticMask maskOf(std::initializer_list<WidgetStatistic> statistics) {
    StatisticMask mask;
    for (const auto statistic : statistics) mask.set(static_cast<std::size_t>(statistic));
    return mask;
}

ServiceMask maskOf(std::initializer_list<DaemonService> services) {
    ServiceMask mask;
    for (const auto service : services) mask.set(static_cast<std::size_t>(service));
    return mask;
}

}  // namespace

// An empty set gives a mask with no bits, which meets no group.
StatisticMask statisticMask(const std::set<WidgetStatistic>& statistics) {
    StatisticMask mask;
    for (const auto statistic : statistics) mask.set(static_cast<std::size_t>(statistic));
    return mask;
}

ServiceMask serviceMask(const std::set<DaemonService>& services) {
    ServiceMask mask;
    for (const auto service : services) mask.set(static_cast<std::size_t>(service));
    return mask;
}

namespace StatisticGroup {

// Initialisation of a function-local static runs once even when several threads make the first
// call together.
const StatisticMask& processor() {
    static const auto mask = maskOf({S::cpuUsage, S::cpuSystemUsage, S::cpuUserUsage, S::cpuCore});
    return mask;
}

const StatisticMask& memory() {
    static const auto mask = maskOf({S::memoryPressure, S::memorySwapFile, S::ramWired, S::ramActive,
                                     S::ramCompressed, S::ramAvailable});
    return mask;
}

const StatisticMask& battery() {
    static const auto mask = maskOf({S::batteryCharge, S::batteryHealth, S::batteryCycles});
    return mask;
}

const StatisticMask& power() {
    static const auto mask = maskOf({S::uptime, S::sleepTime, S::wakeTime, S::sleepReason, S::wakeReason});
    return mask;
}

const StatisticMask& network() {
    static const auto mask = maskOf({S::networkService, S::networkInterface});
    return mask;
}

const StatisticMask& storage() {
    static const auto mask = maskOf({S::storageUsage});
    return mask;
}

const StatisticMask& process() {
    static const auto mask =
        maskOf({S::processCPUUsage, S::processRAMUsage, S::processRAMRealUsage, S::processEnergyUsage});
    return mask;
}

// Names the same six statistics as GPUStatsCollector::graphicsStatistics(). The two lists have to
// change together: the collector returns nothing for a request holding only statistics that its
// own list lacks.
const StatisticMask& graphics() {
    static const auto mask = maskOf({S::gpuUsage, S::gpuTemperature, S::gpuMemoryUsage, S::gpuCoreClock,
                                     S::gpuMemoryClock, S::gpuPowerUsage});
    return mask;
}

// Built from a range, not a list, so it depends on declaration order. A statistic declared between
// the two ends joins the group without any change here, and one declared outside them stays out.
// Both ends are included, which gives 36 bits for the two runs of 18.
const StatisticMask& temperature() {
    static const auto mask = [] {
        StatisticMask built;
        // declared consecutively, from the first single sensor to the last sensor group
        for (auto i = static_cast<std::size_t>(S::socTemperatureSensor);
             i <= static_cast<std::size_t>(S::otherGroupTemperatureSensor); ++i) {
            built.set(i);
        }
        return built;
    }();
    return mask;
}

}  // namespace StatisticGroup

namespace ServiceGroup {

// Wider than the statistic group of the same name, which holds storageUsage alone. Statistic and
// service masks are separate bitsets with their own numbering, so a bit from one means nothing in
// the other.
const ServiceMask& storage() {
    static const auto mask = maskOf({D::storageUsage, D::storageStatistics, D::storageSmart});
    return mask;
}

const ServiceMask& process() {
    static const auto mask = maskOf({D::processCPUUsage, D::processRAMUsage, D::processEnergyUsage});
    return mask;
}

const ServiceMask& graphics() {
    static const auto mask = maskOf({D::gpuUsage, D::gpuStatistics});
    return mask;
}

}  // namespace ServiceGroup

}  // namespace korvel
