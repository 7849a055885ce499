#pragma once

#include <memory>
#include <set>

#include "KorvelDaemonStats/Hub/StatsCollectionSnapshot.hpp"
#include "KorvelDaemonStats/Hub/StatsCollectorFactory.hpp"
#include "KorvelDaemonStats/Hub/StatsCollectors.hpp"
#include "KorvelFoundation/Stats/DaemonService.hpp"
#include "Platform/Core/Clock.hpp"

namespace korvel {

// Owns the daemon's collectors: makes each on the first collection that needs it, drops those no
// subscription needs any more (and with them what they remembered between readings), and runs one collection
// for a set of statistics and a set of services. Used only from the engine's queue; it has no lock.
class StatsCollectorHub {
public:
    StatsCollectorHub(StatsCollectorFactory factory, std::shared_ptr<platform::Clock> clock);
    ~StatsCollectorHub();
    StatsCollectorHub(const StatsCollectorHub&) = delete;
    StatsCollectorHub& operator=(const StatsCollectorHub&) = delete;

    StatsCollectionSnapshot collect(const std::set<WidgetStatistic>& statistics,
                                    const std::set<DaemonService>& services);
    // Empties every slot that these sets (of all current subscriptions) do not need; never makes one.
    void releaseUnusedCollectors(const std::set<WidgetStatistic>& statistics,
                                 const std::set<DaemonService>& services);
    // Empties every slot.
    void reset();

    // Which slots are filled, for tests and diagnostics.
    struct Occupancy {
        bool cpu = false, ram = false, battery = false, power = false, network = false, storage = false,
             process = false, gpu = false, fan = false, temperature = false;
        friend bool operator==(const Occupancy&, const Occupancy&) = default;
    };
    Occupancy occupancy() const;

private:
    void appendProcessorValues(const StatisticSet& statistics, StatsCollectionSnapshot& snapshot);
    void appendMemoryValues(const StatisticSet& statistics, StatsCollectionSnapshot& snapshot);
    CPUUsageSampling* cpuSampler();

    template <class T, class Maker>
    static T* obtain(std::unique_ptr<T>& slot, const Maker& maker) {
        if (!slot && maker) slot = maker();
        return slot.get();
    }

    StatsCollectorFactory factory_;
    std::shared_ptr<platform::Clock> clock_;

    std::unique_ptr<CPUUsageSampling> cpuSampler_;
    std::unique_ptr<RAMUsageSampling> ramSampler_;
    std::unique_ptr<BatteryStatsCollecting> batteryCollector_;
    std::unique_ptr<PowerStatsCollecting> powerCollector_;
    std::unique_ptr<NetworkStatsCollecting> networkCollector_;
    std::unique_ptr<StorageStatsCollecting> storageCollector_;
    std::unique_ptr<ProcessStatsCollecting> processCollector_;
    std::unique_ptr<GPUStatsCollecting> gpuCollector_;
    std::unique_ptr<FanStatsCollecting> fanCollector_;
    std::unique_ptr<TemperatureStatsCollecting> temperatureCollector_;
};

}  // namespace korvel
