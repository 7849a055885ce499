/*
 * Builds one usage snapshot per graphics processor from loosely typed driver properties.
 * gpuUsageSnapshots lists the devices, sorts them and passes each to gpuUsageSnapshot, which looks
 * up the properties by registry ID and converts them to fractions, bytes and plain readings. A
 * property that is missing or not numeric leaves its field unset and does not stop the rest. The
 * vendor is recognised only by a substring of the lower-cased device name, which decides where the
 * memory figures come from.
 */
#include "KorvelDaemonStats/GPU/GPUStatsCollector.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "KorvelDaemonStats/GPU/RegistryHelpers.hpp"

namespace korvel {

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for bytes outside ASCII.
std::string lowerCased(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Current clock over its limit: 1200 MHz against 2400 gives 0.5. The result is not clamped, so a
// clock above its limit gives more than 1.
std::optional<double> clockFraction(const RegistryDictionary& performance, std::string_view clockKey,
                                    const RegistryDictionary* configuration, std::string_view limitKey) {
    const auto clock = registryDouble(registryValue(performance, clockKey));
    if (!clock) return std::nullopt;
    const auto limit = configuration ? registryDouble(registryValue(*configuration, limitKey)) : std::nullopt;
    // Written as a negated comparison so that a NaN limit is refused along with zero and negative
    // ones.
    if (!limit || !(*limit > 0)) return std::nullopt;
    return *clock / *limit;
}

}  // namespace

// A null clock is replaced by the system clock, so clock_ can be used without a check as long as
// that one exists.
GPUStatsCollector::GPUStatsCollector(std::unique_ptr<GraphicsDeviceSource> source, std::shared_ptr<platform::Clock> clock)
    : source_(std::move(source)), clock_(clock ? std::move(clock) : platform::Clock::system()) {}

const StatisticSet& GPUStatsCollector::graphicsStatistics() {
    static const StatisticSet statistics{WidgetStatistic::gpuUsage,       WidgetStatistic::gpuTemperature,
                                         WidgetStatistic::gpuMemoryUsage, WidgetStatistic::gpuCoreClock,
                                         WidgetStatistic::gpuMemoryClock, WidgetStatistic::gpuPowerUsage};
    return statistics;
}

std::vector<StatsGPUUsageSnapshot> GPUStatsCollector::gpuUsageSnapshots(const StatisticSet& statistics) {
    const auto& graphics = graphicsStatistics();
    if (std::none_of(statistics.begin(), statistics.end(), [&](WidgetStatistic s) { return graphics.contains(s); }))
        return {};
    // Taken once, before the devices are read, so that the snapshots of one call carry the same
    // time.
    const Date date = Date::fromTimePoint(clock_->now());
    // The listing has to come before the property lookups: the DRM source answers those from its
    // latest listing.
    auto devices = source_->allDevices();
    // A snapshot's index is its place after this sort, so it follows the registry IDs and not the
    // order of the listing. Devices with equal IDs keep their listed order.
    std::stable_sort(devices.begin(), devices.end(),
                     [](const GraphicsDevice& a, const GraphicsDevice& b) { return a.registryID < b.registryID; });
    std::vector<StatsGPUUsageSnapshot> snapshots;
    snapshots.reserve(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i)
        snapshots.push_back(gpuUsageSnapshot(static_cast<std::int64_t>(i), devices[i], date));
    return snapshots;
}

StatsGPUUsageSnapshot GPUStatsCollector::gpuUsageSnapshot(std::int64_t position, const GraphicsDevice& device, Date date) {
    const auto properties = source_->registryProperties(device.registryID);
    // Stands in for a missing statistics map, so the lookups below simply find nothing. It is
    // static because performance refers to it.
    static const RegistryDictionary empty;
    const RegistryDictionary* found = registryDictionary(properties.entry, "PerformanceStatistics");
    const RegistryDictionary& performance = found ? *found : empty;
    const RegistryDictionary* configuration = registryDictionary(properties.entry, "GPUConfigurationVariable");
    const std::string lower = lowerCased(device.name);

    std::optional<std::uint64_t> total;
    if (lower.find("apple") != std::string::npos) {
        // May be 0 when the host's memory is unknown; the division below checks for that.
        total = source_->hostMemorySize();
    } else {
        // The device's own entry goes before its parent. A figure of 8192 becomes 8,192,000,000
        // bytes. The aperture size is used only if neither entry has a figure; one too large to
        // multiply within 64 bits leaves the total unset with no such fallback.
        auto megabytes = registryInteger(registryValue(properties.entry, "VRAM,totalMB"));
        if (!megabytes) megabytes = registryInteger(registryValue(properties.parent, "VRAM,totalMB"));
        // Beyond what 64 bits of bytes can hold a total is no figure.
        if (megabytes && *megabytes <= UINT64_MAX / 1'000'000) total = *megabytes * 1'000'000;
        else if (!megabytes) total = registryInteger(registryValue(performance, "gartSizeBytes"));
    }

    StatsGPUUsageSnapshot snapshot;
    snapshot.index = position;
    snapshot.identifier = std::to_string(device.registryID);
    snapshot.name = displayName(device.name);
    // The driver counts in percent, the snapshot in fractions: 45 becomes 0.45.
    if (const auto busy = registryDouble(registryValue(performance, "Device Utilization %"))) snapshot.usageFraction = *busy / 100;
    snapshot.memoryUsedBytes = memoryUsedBytes(lower, total, performance);
    // 2,000,000,000 bytes used of 8,000,000,000 give 0.25. With the total unknown or zero, the
    // used bytes are still reported without a fraction.
    if (snapshot.memoryUsedBytes && total && *total != 0)
        snapshot.memoryUsedFraction = *snapshot.memoryUsedBytes / static_cast<double>(*total);
    snapshot.coreClockUsedFraction = clockFraction(performance, "Core Clock(MHz)", configuration, "SysClkFreq");
    snapshot.memoryClockUsedFraction = clockFraction(performance, "Memory Clock(MHz)", configuration, "MemClkFreq");
    snapshot.temperatureCelsius = registryDouble(registryValue(performance, "Temperature(C)"));
    snapshot.powerWatts = registryDouble(registryValue(performance, "Total Power(W)"));
    snapshot.updatedAt = date;
    return snapshot;
}

// Expects the name already in lower case. The first two branches return even when their key is
// missing, so such a device never falls through to the vram figures.
std::optional<double> GPUStatsCollector::memoryUsedBytes(std::string_view lower, std::optional<std::uint64_t> total,
                                                         const RegistryDictionary& performance) {
    if (lower.find("apple") != std::string_view::npos) return registryDouble(registryValue(performance, "In use system memory"));
    if (lower.find("intel") != std::string_view::npos) return registryDouble(registryValue(performance, "gartUsedBytes"));
    if (total) {
        // A total of 8,000,000,000 with 6,000,000,000 free gives 2,000,000,000 used. Free memory
        // above the total would give a negative result, which becomes 0.
        if (const auto free = registryDouble(registryValue(performance, "vramFreeBytes"))) {
            const double used = static_cast<double>(*total) - *free;
            return used < 0 ? 0.0 : used;
        }
    }
    return registryDouble(registryValue(performance, "vramUsedBytes"));
}

// The marks go first and the blanks second, because removing a mark can bring two blanks together:
// "Intel (R) UHD" leaves two between the words, which the second pass reduces to one.
std::string GPUStatsCollector::displayName(std::string_view name) {
    std::string withoutMarks;
    withoutMarks.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        // Near the end substr returns fewer than three characters, which cannot equal the mark.
        if (name.substr(i, 3) == "(R)") {
            i += 3;
            continue;
        }
        withoutMarks.push_back(name[i++]);
    }
    std::string collapsed;
    collapsed.reserve(withoutMarks.size());
    for (const char c : withoutMarks) {
        // An empty result counts as a preceding blank, which drops leading ones. Only the space
        // character is treated this way, not tabs.
        if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
        collapsed.push_back(c);
    }
    while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    return collapsed;
}

}  // namespace korvel
