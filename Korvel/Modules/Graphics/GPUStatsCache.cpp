/*
 * Collects live statistics into histories per processor and publishes them as whole snapshots. For
 * each batch with usages or temperatures, the callback attached by start copies the current
 * snapshot, lets apply work the batch into the copy and then sets it, so subscribers never see a
 * half-applied batch. Readers find their histories through matchingKey, which relies on the same
 * gpuKey rule that apply stores by.
 */
#include "Korvel/Modules/Graphics/GPUStatsCache.hpp"

#include <cmath>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Platform/Core/Tasks/Task.hpp"

namespace korvel {

namespace L = LocalizedString;
using Kind = GPUStatisticKind;

namespace {

// Indexed by the numeric value of the kind, so the order here must match the order of the
// enumerators, and a new kind needs its own entry.
constexpr std::array<std::string_view, 7> rawValues{
    "Device Utilization %", "Core Clock(MHz)", "Memory Clock(MHz)", "Total Power(W)",
    "Temperature(C)",       "In use system memory", "inUseSysMemoryBytes"};

/// Half away from zero; none for what a 64-bit history cannot hold.
std::optional<std::int64_t> rounded(double value) {
    const double whole = std::round(value);
    // Converting a double outside the 64-bit range is undefined, so the limits sit slightly inside
    // it. NaN and the infinities fail the first test, while 41.5 has become 42 and passes.
    if (!std::isfinite(whole) || whole < -9.2e18 || whole > 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

void appendValue(GPUStatsSnapshot& snapshot, const std::string& key, Kind kind, std::int64_t value) {
    auto& histories = snapshot.samplesByGPU[key];
    // Creates the history with its limit on the first value of a kind; later calls find the
    // existing one and leave it untouched.
    auto [history, inserted] = histories.try_emplace(kind, GPUStatsSnapshot::historyLimit);
    history->second.append(value);
}

}  // namespace

std::string_view gpustatistic::rawValue(Kind kind) { return rawValues[static_cast<std::size_t>(kind)]; }

std::optional<Kind> gpustatistic::fromRawValue(std::string_view raw) {
    for (Kind kind : allCases)
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

std::string gpustatistic::title(Kind kind) {
    switch (kind) {
        case Kind::deviceUtilization: return L::gpuDeviceUtilization();
        // Both clock kinds are titled as percentages, because sampleValues stores the used
        // fraction times 100 for them.
        case Kind::coreClockMHz: return L::gpuCoreClockPercent(std::string("%"));
        case Kind::memoryClockMHz: return L::gpuMemoryClockPercent(std::string("%"));
        case Kind::totalPower: return L::gpuTotalPower();
        case Kind::temperature: return L::smartTemperature();
        case Kind::inUseSystemMemory: return "In Use System Memory";
        case Kind::inUseSysMemoryBytes: return L::gpuInUseSysMemoryBytes();
    }
    return {};
}

std::string GPUStatsSnapshot::gpuKey(std::int64_t index, const std::string& identifier) {
    // The prefixes keep the two sorts of key apart: index 1 without an identifier gives "index:1",
    // while the identifier "1" gives "id:1".
    return identifier.empty() ? "index:" + std::to_string(index) : "id:" + identifier;
}

std::optional<std::string> GPUStatsSnapshot::matchingKey(const HardwareGPUCatalogItem& gpu) const {
    const std::string own = gpuKey(gpu.index, gpu.identifier);
    if (latestByGPU.count(own) || samplesByGPU.count(own)) return own;
    // Covers usages stored under another key than the catalogue record would give. A usage with
    // index 0 and no identifier is kept as "index:0"; a record with index 0 and identifier "a"
    // looks for "id:a", misses, and matches here by index. One agreeing field is enough, and the
    // first such entry wins.
    for (const auto& [key, usage] : latestByGPU) {
        if (usage.identifier == gpu.identifier || usage.index == gpu.index || usage.name == gpu.name) return key;
    }
    return std::nullopt;
}

GPUStatsSnapshot::Histories GPUStatsSnapshot::samples(const HardwareGPUCatalogItem& gpu) const {
    const auto key = matchingKey(gpu);
    if (!key) return {};
    auto found = samplesByGPU.find(*key);
    return found == samplesByGPU.end() ? Histories{} : found->second;
}

GPUStatsCache::GPUStatsCache(LiveStatistics::Attach attach) : attach_(std::move(attach)) {}

GPUStatsCache& GPUStatsCache::shared() {
    // Allocated once and never deleted, so the this pointer held by the attached callback stays
    // valid until the process ends.
    static auto* cache = new GPUStatsCache(LiveStatistics::sharedAttach());
    return *cache;
}

const std::set<WidgetStatistic>& GPUStatsCache::statistics() {
    using S = WidgetStatistic;
    // The last entry asks for the sensor readings that apply uses as the fallback temperature.
    static const std::set<WidgetStatistic> set{S::gpuUsage,       S::gpuTemperature, S::gpuMemoryUsage,
                                               S::gpuCoreClock,   S::gpuMemoryClock, S::gpuPowerUsage,
                                               S::gpuGroupTemperatureSensor};
    return set;
}

void GPUStatsCache::start() {
    if (task_) return;
    // Set before attaching, so a call to start from within attach_ returns at the check above. A
    // cancellation leaves it set, while any other standard exception clears it again.
    task_ = true;
    try {
        attachment_ = attach_({.statistics = statistics(), .frequency = StatisticUpdateFrequency::fast},
                              [this](const StatsUpdateBatch& batch) {
                                  if (batch.gpuUsages.empty() && batch.temperatures.empty()) return;
                                  auto next = snapshot.get();
                                  apply(batch, next);
                                  snapshot.set(std::move(next));
                              });
    } catch (const platform::CancellationError&) {
    } catch (const std::exception& error) {
        brenlow::AppLogger::logError(error, {"Modules/Graphics/GPUStatsCache", "start()", 0});
        task_ = false;  // the next start attaches again
    }
}

std::map<Kind, std::int64_t> GPUStatsCache::sampleValues(const StatsGPUUsageSnapshot& usage,
                                                         std::optional<double> fallbackTemperature) {
    std::map<Kind, std::int64_t> values;
    auto put = [&](Kind kind, std::optional<double> value, double scale) {
        if (!value) return;
        // A missing or unrepresentable value adds no entry, so the history gets no false zero. A
        // usage fraction of 0.373 is scaled to 37.3 and stored as 37.
        if (auto whole = rounded(*value * scale)) values[kind] = *whole;
    };
    put(Kind::deviceUtilization, usage.usageFraction, 100);
    put(Kind::coreClockMHz, usage.coreClockUsedFraction, 100);
    put(Kind::memoryClockMHz, usage.memoryClockUsedFraction, 100);
    // The processor's own reading takes precedence over the group sensor.
    put(Kind::temperature, usage.temperatureCelsius ? usage.temperatureCelsius : fallbackTemperature, 1);
    put(Kind::totalPower, usage.powerWatts, 1);
    put(Kind::inUseSystemMemory, usage.memoryUsedBytes, 1);
    put(Kind::inUseSysMemoryBytes, usage.memoryUsedBytes, 1);
    return values;
}

void GPUStatsCache::apply(const StatsUpdateBatch& batch, GPUStatsSnapshot& snapshot) {
    for (const auto& temperature : batch.temperatures) {
        if (temperature.statistic != WidgetStatistic::gpuGroupTemperatureSensor) continue;
        // Stored before the usages are handled, so those of the same batch already see the new
        // reading. It also stays in the snapshot for later batches that bring none. The first
        // matching sensor wins.
        snapshot.latestFallbackTemperatureCelsius = temperature.celsius;
        break;
    }
    for (const auto& usage : batch.gpuUsages) {
        const std::string key = GPUStatsSnapshot::gpuKey(usage.index, usage.identifier);
        snapshot.latestByGPU[key] = usage;
        for (const auto& [kind, value] : sampleValues(usage, snapshot.latestFallbackTemperatureCelsius))
            appendValue(snapshot, key, kind, value);
    }
    // Without usages, the fallback reading extends the temperature history of every processor seen
    // so far. Until the first usage arrives latestByGPU is empty, and nothing is appended.
    if (batch.gpuUsages.empty() && snapshot.latestFallbackTemperatureCelsius) {
        const auto whole = rounded(*snapshot.latestFallbackTemperatureCelsius);
        if (!whole) return;
        for (const auto& entry : snapshot.latestByGPU) appendValue(snapshot, entry.first, Kind::temperature, *whole);
    }
}

}  // namespace korvel
