#pragma once

#include <bitset>
#include <cstddef>
#include <set>

#include "KorvelFoundation/Stats/DaemonService.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"

namespace korvel {

// Sets of statistics and services as bit masks, so that a collection decides which collectors to run with a
// few word operations rather than set intersections.
using StatisticMask = std::bitset<kWidgetStatisticRawValues.cases.size()>;
using ServiceMask = std::bitset<kDaemonServiceRawValues.cases.size()>;

StatisticMask statisticMask(const std::set<WidgetStatistic>& statistics);
ServiceMask serviceMask(const std::set<DaemonService>& services);

inline bool contains(const StatisticMask& mask, WidgetStatistic statistic) {
    return mask.test(static_cast<std::size_t>(statistic));
}
inline bool contains(const ServiceMask& mask, DaemonService service) {
    return mask.test(static_cast<std::size_t>(service));
}
inline bool meets(const StatisticMask& a, const StatisticMask& b) { return (a & b).any(); }
inline bool meets(const ServiceMask& a, const ServiceMask& b) { return (a & b).any(); }

// The statistic groups by which the hub picks its collectors. fanSpeed is in none: it is tested alone.
namespace StatisticGroup {
const StatisticMask& processor();
const StatisticMask& memory();
const StatisticMask& battery();
const StatisticMask& power();
const StatisticMask& network();
const StatisticMask& storage();
const StatisticMask& process();
const StatisticMask& graphics();
const StatisticMask& temperature();  // the 18 single-sensor and the 18 group statistics
}  // namespace StatisticGroup

namespace ServiceGroup {
const ServiceMask& storage();   // storageUsage, storageStatistics, storageSmart
const ServiceMask& process();   // processCPUUsage, processRAMUsage, processEnergyUsage
const ServiceMask& graphics();  // gpuUsage, gpuStatistics
}  // namespace ServiceGroup

}  // namespace korvel
