/*
 * Reads fan speeds, limits and names through SMC keys built from a fan's index. The first call on
 * a connection probes the possible indices and remembers those that exist; later calls on the same
 * connection read only these. A changed connection number triggers a new probe. readFan reports
 * separately whether a fan exists and whether its reading is usable, and the probe depends on that
 * distinction.
 */
#include "KorvelDaemonStats/Fans/FanStatsCollector.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Hardware/SMC/SystemSMCTransport.hpp"

namespace korvel {

namespace {

// Index 0 with the suffix "Ac" gives the key "F0Ac".
std::string fanKey(std::int64_t index, const char* suffix) { return "F" + std::to_string(index) + suffix; }

constexpr std::int64_t kFanIDSize = 16;
// The name occupies bytes 4 to 15 of the 16-byte record, so it has at most 12 characters.
constexpr std::size_t kFanNameStart = 4;
constexpr std::size_t kFanNameEnd = 16;

}  // namespace

FanStatsCollector::FanStatsCollector(std::unique_ptr<platform::SMCTransport> transport,
                                     std::shared_ptr<platform::Clock> clock)
    : smc_(std::move(transport)), clock_(std::move(clock)) {}

std::unique_ptr<FanStatsCollector> FanStatsCollector::makeSystem(std::shared_ptr<platform::Clock> clock,
                                                                const std::filesystem::path& root) {
    return std::make_unique<FanStatsCollector>(platform::makeSystemSMCTransport(root), std::move(clock));
}

std::vector<StatsFanSnapshot> FanStatsCollector::fanSnapshots(const StatisticSet& statistics) {
    std::vector<StatsFanSnapshot> snapshots;
    // Without the fan speed statistic the controller is not touched at all.
    if (!statistics.contains(WidgetStatistic::fanSpeed)) return snapshots;
    return presentFanSnapshots(Date::fromTimePoint(clock_->now()));
}

std::vector<StatsFanSnapshot> FanStatsCollector::presentFanSnapshots(Date updatedAt) {
    std::vector<StatsFanSnapshot> snapshots;
    const std::uint64_t connection = smc_.connection();
    if (connection == 0) return snapshots;
    bool present = false;
    if (connection != probedConnection_) {
        fanIndices_.clear();
        const std::int64_t count = fanCount();
        for (std::int64_t index = 0; index < count; ++index) {
            auto snapshot = readFan(index, updatedAt, present);
            // The index is kept even if this reading was rejected, so a fan with one implausible
            // value while probing is still read on later calls.
            if (present) fanIndices_.push_back(index);
            if (snapshot) snapshots.push_back(std::move(*snapshot));
        }
        // A connection lost while probing is probed again on the next one.
        probedConnection_ = connection;
        return snapshots;
    }
    for (const std::int64_t index : fanIndices_)
        if (auto snapshot = readFan(index, updatedAt, present)) snapshots.push_back(std::move(*snapshot));
    return snapshots;
}

std::int64_t FanStatsCollector::fanCount() {
    const auto value = smc_.readValue("FNum");
    // The negated comparison also catches NaN. A missing, zero or negative count means probing up
    // to the maximum, where readFan weeds out the indices that do not exist.
    if (!value || !(*value > 0)) return kMaximumFanCount;
    // Capped while still a double, so a huge value cannot overflow the integer conversion; 2.7
    // becomes 2.
    return static_cast<std::int64_t>(std::min(std::trunc(*value), static_cast<double>(kMaximumFanCount)));
}

std::optional<StatsFanSnapshot> FanStatsCollector::fanSnapshot(std::int64_t index, Date updatedAt) {
    bool present = false;
    return readFan(index, updatedAt, present);
}

std::optional<StatsFanSnapshot> FanStatsCollector::readFan(std::int64_t index, Date updatedAt, bool& present) {
    const std::string actualKey = fanKey(index, "Ac");
    const auto info = smc_.readKeyInfo(actualKey);
    present = info.has_value();
    if (!info) return std::nullopt;
    const auto actual = smc_.readValue(actualKey, *info);
    // A standing fan at 0 RPM is a valid reading. Negative values, NaN and anything from kRPMLimit
    // upwards give no snapshot, though present stays true.
    if (!actual || !(*actual >= 0) || *actual >= kRPMLimit) return std::nullopt;

    StatsFanSnapshot snapshot;
    snapshot.index = index;
    snapshot.identifier = "F" + std::to_string(index);
    snapshot.currentRPM = actual;
    snapshot.minimumRPM = smc_.readValue(fanKey(index, "Mn"));
    snapshot.maximumRPM = smc_.readValue(fanKey(index, "Mx"));
    snapshot.targetRPM = smc_.readValue(fanKey(index, "Tg"));
    // Left unset without a positive maximum, which avoids a division by zero. 1200 RPM of 4800
    // gives 0.25, and the result is not clamped, so a fan above its stated maximum exceeds 1.
    if (snapshot.maximumRPM && *snapshot.maximumRPM > 0) snapshot.fraction = *actual / *snapshot.maximumRPM;
    // The fallback name counts from one while the identifier counts from zero: index 0 is "F0" and
    // "Fan 1".
    snapshot.name = fanName(index).value_or("Fan " + std::to_string(index + 1));
    snapshot.updatedAt = updatedAt;
    return snapshot;
}

std::optional<std::string> FanStatsCollector::fanName(std::int64_t index) {
    const auto bytes = smc_.readBytes(fanKey(index, "ID"), kFanIDSize);
    if (!bytes) return std::nullopt;
    std::string name;
    for (std::size_t i = kFanNameStart; i < kFanNameEnd; ++i) {
        const std::uint8_t byte = (*bytes)[i];
        // Zero bytes are skipped wherever they stand and do not end the name. A single byte
        // outside ASCII rejects the whole name, and the caller falls back to the numbered one.
        if (byte == 0) continue;
        if (byte > 127) return std::nullopt;
        name.push_back(static_cast<char>(byte));
    }
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    const auto first = std::find_if_not(name.begin(), name.end(), isBlank);
    const auto last = std::find_if_not(name.rbegin(), name.rend(), isBlank).base();
    // For an empty or blank name the forward search stops at the end and the backward one at the
    // beginning, so this test also keeps an invalid range out of the string constructor.
    if (first >= last) return std::nullopt;
    return std::string(first, last);
}

}  // namespace korvel
