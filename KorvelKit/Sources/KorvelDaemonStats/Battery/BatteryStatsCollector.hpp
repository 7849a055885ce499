#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KorvelDaemonStats/Battery/BatteryRegistry.hpp"
#include "KorvelDaemonStats/Hub/StatsCollectors.hpp"
#include "Platform/Core/Clock.hpp"

namespace korvel {

// The built-in battery's figures: charge, health and cycles as values, and the full battery record. The
// battery is looked up once and then read through its handle; every call reads its properties afresh. A machine
// without one is looked over again only every `searchInterval` (a battery plugged in shows within it), and a
// battery that can no longer be read is forgotten and looked for again at once.
class BatteryStatsCollector final : public BatteryStatsCollecting {
public:
    explicit BatteryStatsCollector(std::unique_ptr<BatteryRegistry> registry,
                                   std::shared_ptr<platform::Clock> clock = nullptr);

    static const StatisticSet& batteryStatistics();
    static constexpr std::chrono::seconds searchInterval{10};

    std::vector<StatsValueSnapshot> valueSnapshots(const StatisticSet& statistics) override;
    std::optional<StatsBatterySnapshot> batterySnapshot() override;

    // The figures, each from one property dictionary.
    static std::optional<std::int64_t> currentCapacity(const RegistryDictionary& properties);
    static std::optional<std::int64_t> maximumCapacity(const RegistryDictionary& properties);
    static std::optional<double> chargeFraction(const RegistryDictionary& properties);
    static std::optional<std::int64_t> currentPercent(const RegistryDictionary& properties);
    static std::optional<double> healthFraction(const RegistryDictionary& properties);
    static StatsBatteryHealthStatus healthStatus(std::optional<double> health);
    static std::optional<std::string> manufacturer(const RegistryDictionary& properties);
    static std::optional<std::string> serialNumber(const RegistryDictionary& properties);
    static std::optional<Date> manufactureDate(const RegistryDictionary& properties);
    static std::int64_t cellCount(const RegistryDictionary& properties);
    static std::optional<double> secondsFromMinutes(const RegistryDictionary& properties, std::string_view key);
    static std::optional<double> temperatureCelsius(const RegistryDictionary& properties);
    static StatsThermalStatus thermalStatus(std::optional<double> celsius);

    bool holdsBattery() const { return batteryService_.has_value(); }

private:
    std::optional<RegistryDictionary> batteryProperties();

    std::unique_ptr<BatteryRegistry> registry_;
    std::shared_ptr<platform::Clock> clock_;
    std::optional<BatteryRegistry::Handle> batteryService_;
    std::optional<platform::Clock::MonotonicTime> nextSearch_;  // set while none was found
};

}  // namespace korvel
