#include "KorvelDaemonStats/Hub/StatsCollectorFactory.hpp"

#include <utility>

#include "KorvelDaemonStats/CPU/CPUUsageSampler.hpp"
#include "KorvelDaemonStats/Memory/RAMUsageSampler.hpp"

namespace korvel {

StatsCollectorFactory systemStatsCollectorFactory(std::shared_ptr<platform::Clock> clock) {
    StatsCollectorFactory factory;
    factory.makeCPUSampler = [clock]() -> std::unique_ptr<CPUUsageSampling> {
        return std::make_unique<CPUUsageSampler>(platform::ProcStatReader(), clock);
    };
    factory.makeRAMSampler = []() -> std::unique_ptr<RAMUsageSampling> {
        return std::make_unique<RAMUsageSampler>();
    };
    return factory;
}

}  // namespace korvel
