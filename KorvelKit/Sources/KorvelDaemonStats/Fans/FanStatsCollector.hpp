#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KorvelDaemonStats/Hub/StatsCollectors.hpp"
#include "KorvelDaemonStats/SMC/SMCReader.hpp"
#include "Platform/Core/Clock.hpp"

namespace korvel {

// The machine's fans, read from the controller keys F<i>Ac, F<i>Mn, F<i>Mx, F<i>Tg and F<i>ID. A fan's index
// is its controller number, so a fan that gives no reading leaves a gap rather than moving the others.
class FanStatsCollector final : public FanStatsCollecting {
public:
    static constexpr std::int64_t kMaximumFanCount = 32;
    static constexpr double kRPMLimit = 100000;  // readings at or above this are implausible

    FanStatsCollector(std::unique_ptr<platform::SMCTransport> transport, std::shared_ptr<platform::Clock> clock);
    // Over this machine's controller transport (the Mac controller driver, else the hwmon chips).
    static std::unique_ptr<FanStatsCollector> makeSystem(std::shared_ptr<platform::Clock> clock,
                                                         const std::filesystem::path& root = "/");

    // One collection: empty unless `statistics` contains fanSpeed.
    std::vector<StatsFanSnapshot> fanSnapshots(const StatisticSet& statistics);
    std::int64_t fanCount() override;
    std::optional<StatsFanSnapshot> fanSnapshot(std::int64_t index, Date updatedAt) override;
    // The fans found when the controller's connection opened: each index of fanCount() is tried once per
    // connection, and afterwards only those whose actual-speed key exists. Nothing is asked while no
    // connection can be opened.
    std::vector<StatsFanSnapshot> presentFanSnapshots(Date updatedAt) override;
    std::optional<std::string> fanName(std::int64_t index);

private:
    // `present`: the controller has the fan's actual-speed key (whatever its reading).
    std::optional<StatsFanSnapshot> readFan(std::int64_t index, Date updatedAt, bool& present);

    SMCReader smc_;
    std::shared_ptr<platform::Clock> clock_;
    std::uint64_t probedConnection_ = 0;  // 0: not probed
    std::vector<std::int64_t> fanIndices_;
};

}  // namespace korvel
