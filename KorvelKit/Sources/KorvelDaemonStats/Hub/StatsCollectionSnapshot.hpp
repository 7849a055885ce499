/*
 * Gathers the results of one collection in a plain record that owns its contents. Kinds of reading
 * that can occur several times are lists, while system usage and the battery are optional single
 * values. A newly made record has empty lists and neither optional set, so a collector that did
 * not run needs no special marking.
 */
#pragma once

#include <optional>
#include <vector>

#include "KorvelFoundation/Stats/StatsBatterySnapshot.hpp"
#include "KorvelFoundation/Stats/StatsFanSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsGPUUsageSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsNetworkInterfaceSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsNetworkServiceSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsProcessUsageSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsStorageSmartReportSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsStorageStatisticSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsStorageVolumeSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsSystemUsageSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsTemperatureSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsValueSnapshot.hpp"

namespace korvel {

// Everything one collection of the hub produced, from which each served subscription's batch is cut. It
// never leaves the daemon, so it has no encoding.
struct StatsCollectionSnapshot {
    std::vector<StatsValueSnapshot> values;
    std::optional<StatsSystemUsageSnapshot> systemUsage;
    std::optional<StatsBatterySnapshot> battery;
    std::vector<StatsNetworkServiceSnapshot> networkServices;
    std::vector<StatsNetworkInterfaceSnapshot> networkInterfaces;
    std::vector<StatsStorageVolumeSnapshot> storageVolumes;
    std::vector<StatsStorageStatisticSnapshot> storageStatistics;
    std::vector<StatsStorageSmartReportSnapshot> storageSmartReports;
    std::vector<StatsProcessUsageSnapshot> processUsages;
    // GPUStatsCollector gives these in order of registry ID. An empty list can mean that no
    // graphics statistic was asked for or that no device was found; the record does not tell these
    // apart.
    std::vector<StatsGPUUsageSnapshot> gpuUsages;
    // A place in this list is not a fan number, since a fan without a reading leaves a gap. Use
    // the snapshot's own index to identify the fan.
    std::vector<StatsFanSnapshot> fans;
    std::vector<StatsTemperatureSnapshot> temperatures;

    // Compares member by member; two lists with the same elements in a different order are
    // unequal.
    friend bool operator==(const StatsCollectionSnapshot&, const StatsCollectionSnapshot&) = default;
};

}  // namespace korvel
