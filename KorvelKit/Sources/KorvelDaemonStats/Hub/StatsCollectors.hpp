#pragma once

// The collectors the hub owns, one small interface each, so that the hub and the engine run over fakes in
// tests and each sampler can be written against its own data source. Every call returns a value and never
// throws: what cannot be read is absent or an empty list. All calls come from the engine's queue.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Stats/CPUUsageReport.hpp"
#include "KorvelFoundation/Stats/RAMUsageSample.hpp"
#include "KorvelFoundation/Stats/SwapUsageSample.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"
#include "KorvelDaemonStats/Hub/StatsCollectionSnapshot.hpp"

namespace korvel {

using StatisticSet = std::set<WidgetStatistic>;

// Processor usage since the previous call; absent on the first call and whenever no usable baseline exists.
class CPUUsageSampling {
public:
    virtual ~CPUUsageSampling() = default;
    virtual std::optional<CPUUsageReport> sample() = 0;
};

// Physical memory and swap, each reading on its own.
class RAMUsageSampling {
public:
    virtual ~RAMUsageSampling() = default;
    virtual std::optional<RAMUsageSample> sample() = 0;
    virtual SwapUsageSample swapUsage() = 0;
};

class BatteryStatsCollecting {
public:
    virtual ~BatteryStatsCollecting() = default;
    virtual std::vector<StatsValueSnapshot> valueSnapshots(const StatisticSet& statistics) = 0;
    virtual std::optional<StatsBatterySnapshot> batterySnapshot() = 0;
};

class PowerStatsCollecting {
public:
    virtual ~PowerStatsCollecting() = default;
    virtual std::vector<StatsValueSnapshot> valueSnapshots(const StatisticSet& statistics) = 0;
    virtual StatsSystemUsageSnapshot systemUsageSnapshot() = 0;
};

struct NetworkStatsCollection {
    std::vector<StatsNetworkServiceSnapshot> services;
    std::vector<StatsNetworkInterfaceSnapshot> interfaces;

    friend bool operator==(const NetworkStatsCollection&, const NetworkStatsCollection&) = default;
};

class NetworkStatsCollecting {
public:
    virtual ~NetworkStatsCollecting() = default;
    virtual NetworkStatsCollection snapshot(const StatisticSet& statistics) = 0;
};

// Volumes, per-drive statistics (measured against the previous call) and drive health.
class StorageStatsCollecting {
public:
    virtual ~StorageStatsCollecting() = default;
    virtual std::vector<StatsStorageVolumeSnapshot> volumeSnapshots(const StatisticSet& statistics) = 0;
    virtual std::vector<StatsStorageStatisticSnapshot> statisticSnapshots() = 0;
    virtual std::vector<StatsStorageSmartReportSnapshot> smartReports() = 0;
};

class ProcessStatsCollecting {
public:
    virtual ~ProcessStatsCollecting() = default;
    virtual std::vector<StatsProcessUsageSnapshot> processUsageSnapshots(const StatisticSet& statistics) = 0;
};

class GPUStatsCollecting {
public:
    virtual ~GPUStatsCollecting() = default;
    virtual std::vector<StatsGPUUsageSnapshot> gpuUsageSnapshots(const StatisticSet& statistics) = 0;
};

// Fans are asked one by one: fanCount() says how many indices to try, fanSnapshot() gives nothing for a fan
// without a plausible reading.
class FanStatsCollecting {
public:
    virtual ~FanStatsCollecting() = default;
    virtual std::int64_t fanCount() = 0;
    virtual std::optional<StatsFanSnapshot> fanSnapshot(std::int64_t index, Date updatedAt) = 0;
    // Every fan with a plausible reading; by default each index of fanCount() is tried.
    virtual std::vector<StatsFanSnapshot> presentFanSnapshots(Date updatedAt) {
        std::vector<StatsFanSnapshot> fans;
        const std::int64_t count = fanCount();
        for (std::int64_t index = 0; index < count; ++index)
            if (auto fan = fanSnapshot(index, updatedAt)) fans.push_back(std::move(*fan));
        return fans;
    }
};

class TemperatureStatsCollecting {
public:
    virtual ~TemperatureStatsCollecting() = default;
    virtual std::vector<StatsTemperatureSnapshot> readings(const StatisticSet& statistics) = 0;
};

}  // namespace korvel
