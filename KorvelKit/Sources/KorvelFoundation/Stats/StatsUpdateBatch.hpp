#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/DaemonService.hpp"
#include "KorvelFoundation/Stats/StatsBatterySnapshot.hpp"
#include "KorvelFoundation/Stats/StatsFanSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsGPUUsageSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsNetworkInterfaceSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsNetworkServiceSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsProcessUsageSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsStorageSmartReportSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsStorageStatisticSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsStorageVolumeSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsSubscriptionID.hpp"
#include "KorvelFoundation/Stats/StatsSystemUsageSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsTemperatureSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsValueSnapshot.hpp"

namespace korvel {

// One reply to one due subscription: its readings and the records of every service it covers. The nine record
// lists read as empty when a peer leaves them out.
struct StatsUpdateBatch {
    StatsSubscriptionID subscriptionID;
    std::vector<DaemonService> services;  // for a listed service the records below are the complete set
    std::vector<StatsValueSnapshot> values;
    std::optional<StatsSystemUsageSnapshot> systemUsage;
    std::optional<StatsBatterySnapshot> battery;
    std::vector<StatsNetworkServiceSnapshot> networkServices;
    std::vector<StatsNetworkInterfaceSnapshot> networkInterfaces;
    std::vector<StatsStorageVolumeSnapshot> storageVolumes;
    std::vector<StatsStorageStatisticSnapshot> storageStatistics;
    std::vector<StatsStorageSmartReportSnapshot> storageSmartReports;
    std::vector<StatsProcessUsageSnapshot> processUsages;
    std::vector<StatsGPUUsageSnapshot> gpuUsages;
    std::vector<StatsFanSnapshot> fans;
    std::vector<StatsTemperatureSnapshot> temperatures;
    Date generatedAt;

    friend bool operator==(const StatsUpdateBatch&, const StatsUpdateBatch&) = default;
};

void to_json(JSON& json, const StatsUpdateBatch& value);
void from_json(const JSON& json, StatsUpdateBatch& value);

}  // namespace korvel
