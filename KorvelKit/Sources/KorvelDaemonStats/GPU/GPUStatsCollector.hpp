#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KorvelDaemonStats/GPU/GraphicsDeviceSource.hpp"
#include "KorvelDaemonStats/Hub/StatsCollectors.hpp"
#include "Platform/Core/Clock.hpp"

namespace korvel {

// Utilisation, memory, clocks, temperature and power of every graphics processor, read afresh from the
// driver's performance figures on each call. Holds no state between calls.
class GPUStatsCollector final : public GPUStatsCollecting {
public:
    explicit GPUStatsCollector(std::unique_ptr<GraphicsDeviceSource> source,
                               std::shared_ptr<platform::Clock> clock = nullptr);

    static const StatisticSet& graphicsStatistics();

    // Empty, without listing any device, unless the statistics hold a graphics statistic.
    std::vector<StatsGPUUsageSnapshot> gpuUsageSnapshots(const StatisticSet& statistics) override;

    StatsGPUUsageSnapshot gpuUsageSnapshot(std::int64_t position, const GraphicsDevice& device, Date date);

    // Bytes in use, by vendor: unified memory reports its own figure, Intel its aperture use, discrete
    // processors total minus free (at least 0), else their used figure.
    static std::optional<double> memoryUsedBytes(std::string_view lowerCaseName, std::optional<std::uint64_t> totalBytes,
                                                 const RegistryDictionary& performance);

    // The name without the registered-trademark marks "(R)", blanks collapsed: "Intel(R) UHD Graphics 630"
    // reads "Intel UHD Graphics 630".
    static std::string displayName(std::string_view name);

private:
    std::unique_ptr<GraphicsDeviceSource> source_;
    std::shared_ptr<platform::Clock> clock_;
};

}  // namespace korvel
