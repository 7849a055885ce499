#include "KorvelDaemonStats/Hub/StatsCollectorFactory.hpp"

#include <utility>

#include "KorvelDaemonStats/CPU/CPUUsageSampler.hpp"
#include "KorvelDaemonStats/Fans/FanStatsCollector.hpp"
#include "KorvelDaemonStats/Memory/RAMUsageSampler.hpp"
#include "KorvelDaemonStats/Temperatures/TemperatureStatsCollector.hpp"

namespace korvel {

StatsCollectorFactory systemStatsCollectorFactory(std::shared_ptr<platform::Clock> clock) {
    StatsCollectorFactory factory;
    factory.makeCPUSampler = [clock]() -> std::unique_ptr<CPUUsageSampling> {
        return std::make_unique<CPUUsageSampler>(platform::ProcStatReader(), clock);
    };
    factory.makeRAMSampler = []() -> std::unique_ptr<RAMUsageSampling> {
        return std::make_unique<RAMUsageSampler>();
    };
    factory.makeFanCollector = [clock]() -> std::unique_ptr<FanStatsCollecting> {
        return FanStatsCollector::makeSystem(clock);
    };
    factory.makeTemperatureCollector = [clock]() -> std::unique_ptr<TemperatureStatsCollecting> {
        return TemperatureStatsCollector::makeSystem(clock);
    };
    return factory;
}

}  // namespace korvel
