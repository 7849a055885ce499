#pragma once

#include <functional>
#include <memory>

#include "KorvelDaemonStats/Hub/StatsCollectors.hpp"
#include "Platform/Core/Clock.hpp"

namespace korvel {

// How the hub makes each collector when a collection first needs it. A maker that is empty (or returns
// nothing) stands for a collector this build or machine does not have: the collections then lack that part.
struct StatsCollectorFactory {
    std::function<std::unique_ptr<CPUUsageSampling>()> makeCPUSampler;
    std::function<std::unique_ptr<RAMUsageSampling>()> makeRAMSampler;
    std::function<std::unique_ptr<BatteryStatsCollecting>()> makeBatteryCollector;
    std::function<std::unique_ptr<PowerStatsCollecting>()> makePowerCollector;
    std::function<std::unique_ptr<NetworkStatsCollecting>()> makeNetworkCollector;
    std::function<std::unique_ptr<StorageStatsCollecting>()> makeStorageCollector;
    std::function<std::unique_ptr<ProcessStatsCollecting>()> makeProcessCollector;
    std::function<std::unique_ptr<GPUStatsCollecting>()> makeGPUCollector;
    std::function<std::unique_ptr<FanStatsCollecting>()> makeFanCollector;
    std::function<std::unique_ptr<TemperatureStatsCollecting>()> makeTemperatureCollector;
};

// The collectors that read this machine. Each collector of the daemon adds its maker here.
StatsCollectorFactory systemStatsCollectorFactory(std::shared_ptr<platform::Clock> clock);

}  // namespace korvel
