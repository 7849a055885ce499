#pragma once

#include <memory>
#include <vector>

#include "KorvelDaemonStats/Hub/StatsCollectors.hpp"
#include "KorvelDaemonStats/Power/PowerStateSource.hpp"
#include "Platform/Core/Clock.hpp"

namespace korvel {

// Boot, sleep and wake moments, the reasons of the last sleep and wake as display texts, and the system
// usage record with uptime and load averages. Holds no state; every call reads the system afresh.
class PowerStatsCollector final : public PowerStatsCollecting {
public:
    explicit PowerStatsCollector(std::unique_ptr<PowerStateSource> source, std::shared_ptr<platform::Clock> clock = nullptr);

    static const StatisticSet& powerStatistics();

    std::vector<StatsValueSnapshot> valueSnapshots(const StatisticSet& statistics) override;
    StatsSystemUsageSnapshot systemUsageSnapshot() override;

private:
    std::unique_ptr<PowerStateSource> source_;
    std::shared_ptr<platform::Clock> clock_;
};

}  // namespace korvel
