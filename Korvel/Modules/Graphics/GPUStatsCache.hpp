#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "Korvel/New/Stores/LiveStatistics.hpp"
#include "KorvelFoundation/Collections/CappedCollection.hpp"
#include "KorvelFoundation/Inventory/HardwareGPUCatalogItem.hpp"
#include "KorvelFoundation/Stats/StatisticUpdateFrequency.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"
#include "Platform/Core/Publishers/Published.hpp"

namespace korvel {

/// The kinds of a graphics processor's histories, in the order the charts list them. The raw values are the
/// daemon's names of the statistics and the charts' identifiers.
enum class GPUStatisticKind {
    deviceUtilization,
    coreClockMHz,
    memoryClockMHz,
    totalPower,
    temperature,
    inUseSystemMemory,
    inUseSysMemoryBytes,
};

namespace gpustatistic {
inline constexpr std::array<GPUStatisticKind, 7> allCases{
    GPUStatisticKind::deviceUtilization, GPUStatisticKind::coreClockMHz,      GPUStatisticKind::memoryClockMHz,
    GPUStatisticKind::totalPower,        GPUStatisticKind::temperature,       GPUStatisticKind::inUseSystemMemory,
    GPUStatisticKind::inUseSysMemoryBytes};
std::string_view rawValue(GPUStatisticKind kind);
/// None for a text that is no kind's raw value.
std::optional<GPUStatisticKind> fromRawValue(std::string_view raw);
/// The chart title. The two clock histories hold the share of the clock in use, so they are titled in percent.
std::string title(GPUStatisticKind kind);
}  // namespace gpustatistic

/// Everything the GPU cache knows: each processor's histories (oldest first, at most 200 values per kind), its
/// last usage reading, and the last group temperature a batch carried.
struct GPUStatsSnapshot {
    using Histories = std::map<GPUStatisticKind, CappedCollection<std::int64_t>>;
    static constexpr std::int64_t historyLimit = 200;

    std::map<std::string, Histories> samplesByGPU;
    std::map<std::string, StatsGPUUsageSnapshot> latestByGPU;
    std::optional<double> latestFallbackTemperatureCelsius;

    /// "id:" + identifier, or "index:" + index when the identifier is empty.
    static std::string gpuKey(std::int64_t index, const std::string& identifier);
    /// The key under which a catalogue processor is found: its own key when the cache has it, else the first
    /// reading with the processor's identifier, index or name; none otherwise.
    std::optional<std::string> matchingKey(const HardwareGPUCatalogItem& gpu) const;
    /// The processor's histories; empty when it has none.
    Histories samples(const HardwareGPUCatalogItem& gpu) const;
};

/// The program's one store of graphics-processor statistics: the seven GPU statistics asked fast of the live
/// statistics from the first `start` (the shell's start-up after the daemon connects, or a GPU page); every batch
/// with GPU readings or temperatures is folded into a copy of `snapshot` on the GUI thread and published whole.
/// An attach that fails is logged and frees the next `start` to attach again; the histories carry on. GUI thread
/// only.
class GPUStatsCache : public platform::ObservableObject {
public:
    explicit GPUStatsCache(LiveStatistics::Attach attach);
    GPUStatsCache(const GPUStatsCache&) = delete;
    GPUStatsCache& operator=(const GPUStatsCache&) = delete;
    /// The program's cache over the shared statistics client; made on first use, never destroyed.
    static GPUStatsCache& shared();
    static const std::set<WidgetStatistic>& statistics();

    platform::Published<GPUStatsSnapshot> snapshot{GPUStatsSnapshot{}, &objectWillChange()};

    /// Opens the subscription unless it is open (or ended); returns at once.
    void start();
    bool isSubscribed() const { return task_; }

    /// Folds one batch into `snapshot`.
    static void apply(const StatsUpdateBatch& batch, GPUStatsSnapshot& snapshot);
    /// At most one value per kind from one reading, rounded half away from zero; values that are not finite or
    /// do not fit 64 bits are left out.
    static std::map<GPUStatisticKind, std::int64_t> sampleValues(const StatsGPUUsageSnapshot& usage,
                                                                 std::optional<double> fallbackTemperature);

private:
    LiveStatistics::Attach attach_;
    bool task_ = false;
    platform::AnyCancellable attachment_;
};

}  // namespace korvel
