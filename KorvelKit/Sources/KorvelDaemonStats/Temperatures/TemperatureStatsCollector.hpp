#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KorvelDaemonStats/Hub/StatsCollectors.hpp"
#include "KorvelDaemonStats/SMC/SMCReader.hpp"
#include "KorvelDaemonStats/Temperatures/TemperatureCategory.hpp"
#include "KorvelDaemonStats/Temperatures/TemperatureKeyTables.hpp"
#include "KorvelDaemonStats/Temperatures/TemperatureReading.hpp"
#include "KorvelDaemonStats/Temperatures/ThermalSensorSource.hpp"
#include "Platform/Core/Clock.hpp"

namespace korvel {

// The temperature part of a collection: one snapshot per sensor for each requested single-sensor statistic and
// one mean per category for each requested group statistic. Sensors come from the thermal source and from the
// controller's temperature keys (discovered once); a category the thermal source reports is not read from the
// controller as well.
//
// Every sensor keeps the index it was first given for its statistic for the collector's lifetime, so a
// subscriber bound to (statistic, index) keeps watching the same sensor when another one gives no reading.
class TemperatureStatsCollector final : public TemperatureStatsCollecting {
public:
    using Category = TemperatureCategory;
    using Reading = TemperatureReading;
    using Channel = TemperatureChannel;
    using GroupKey = TemperatureGroupKey;

    TemperatureStatsCollector(std::unique_ptr<platform::SMCTransport> transport,
                              std::unique_ptr<ThermalSensorSource> thermalSource,
                              std::shared_ptr<const TemperatureKeyTables> tables,
                              std::shared_ptr<platform::Clock> clock);

    // Over this machine's controller transport and its hwmon chips and thermal zones.
    static std::unique_ptr<TemperatureStatsCollector> makeSystem(std::shared_ptr<platform::Clock> clock,
                                                                 const std::filesystem::path& root = "/");

    // The 18 single-sensor statistics followed by the 18 group statistics.
    static const StatisticSet& temperatureStatistics();

    std::vector<StatsTemperatureSnapshot> readings(const StatisticSet& statistics) override;
    std::vector<Channel> discoverChannels();
    std::vector<StatsTemperatureSnapshot> temperatureSnapshots(const std::vector<Reading>& readings,
                                                               const StatisticSet& requested, Date updatedAt);

    // One reading per group key, the mean of its plausible values, in order of first appearance.
    static std::vector<Reading> thermalReadings(const std::vector<ThermalSensorSample>& samples);
    static std::string thermalIdentifier(const GroupKey& key);

private:
    std::int64_t stableIndex(WidgetStatistic statistic, const std::string& identifier);

    SMCReader smc_;
    std::unique_ptr<ThermalSensorSource> thermalSource_;
    std::shared_ptr<const TemperatureKeyTables> tables_;
    std::shared_ptr<platform::Clock> clock_;
    std::optional<std::vector<Channel>> cachedChannels_;
    std::map<WidgetStatistic, std::map<std::string, std::int64_t>> indices_;
};

}  // namespace korvel
