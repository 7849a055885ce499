#include "Korvel/Modules/Cooling/CoolingStatsCache.hpp"

#include <cmath>
#include <limits>
#include <optional>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/Tasks/Task.hpp"

namespace korvel {

namespace {

bool isGroupStatistic(WidgetStatistic statistic) {
    return statistic >= WidgetStatistic::socGroupTemperatureSensor &&
           statistic <= WidgetStatistic::otherGroupTemperatureSensor;
}

// A speed to the nearest whole RPM (halves away from zero); none for a reading that is not a number or does not
// fit the history, which then keeps what it had rather than a made-up value.
std::optional<std::int64_t> wholeRPM(double rpm) {
    if (!std::isfinite(rpm)) return std::nullopt;
    const double rounded = std::round(rpm);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

CappedCollection<double>& history(std::map<std::string, CappedCollection<double>>& histories, const std::string& key) {
    return histories.try_emplace(key, coolingHistoryLimit).first->second;
}

}  // namespace

const std::shared_ptr<CoolingStatsCache>& CoolingStatsCache::shared() {
    // Never released: its reader runs for the life of the process.
    static const auto* cache = new std::shared_ptr<CoolingStatsCache>(make());
    return *cache;
}

std::shared_ptr<CoolingStatsCache> CoolingStatsCache::make(Subscribe subscribe, Post post) {
    if (!subscribe) {
        subscribe = [](const std::set<WidgetStatistic>& statistics, StatisticUpdateFrequency frequency) {
            return StatsClient::shared()->updatesForStatistics(statistics, frequency);
        };
    }
    if (!post) post = [](std::function<void()> work) { platform::DispatchQueue::main().async(std::move(work)); };
    return std::shared_ptr<CoolingStatsCache>(new CoolingStatsCache(std::move(subscribe), std::move(post)));
}

CoolingStatsCache::CoolingStatsCache(Subscribe subscribe, Post post)
    : subscribe_(std::move(subscribe)), post_(std::move(post)) {}

CoolingStatsCache::~CoolingStatsCache() {
    // The reader holds the cache weakly; stopping it ends the stream, which unsubscribes.
    if (reader_.joinable()) {
        reader_.request_stop();
        if (reader_.get_id() == std::this_thread::get_id()) reader_.detach();
    }
}

const std::set<WidgetStatistic>& CoolingStatsCache::statistics() {
    static const std::set<WidgetStatistic> set = [] {
        std::set<WidgetStatistic> built{WidgetStatistic::fanSpeed};
        for (auto s = static_cast<int>(WidgetStatistic::socTemperatureSensor);
             s <= static_cast<int>(WidgetStatistic::otherGroupTemperatureSensor); ++s)
            built.insert(static_cast<WidgetStatistic>(s));
        return built;
    }();
    return set;
}

void CoolingStatsCache::apply(CoolingStatsSnapshot& snapshot, const StatsUpdateBatch& batch) {
    for (const auto& fan : batch.fans) {
        snapshot.latestFans.insert_or_assign(fan.identifier, fan);
        auto& readings = snapshot.fanReadings[fan.identifier];
        if (fan.currentRPM)
            if (auto rpm = wholeRPM(*fan.currentRPM)) readings.current.append(*rpm);
        if (fan.targetRPM)
            if (auto rpm = wholeRPM(*fan.targetRPM)) readings.target.append(*rpm);
        if (fan.fraction) readings.fraction.append(static_cast<float>(*fan.fraction));
    }
    for (const auto& temperature : batch.temperatures) {
        snapshot.latestTemperatures.insert_or_assign(temperature.identifier, temperature);
        if (isGroupStatistic(temperature.statistic)) {
            snapshot.groupTemperatureReadings.try_emplace(temperature.statistic, coolingHistoryLimit)
                .first->second.append(temperature.celsius);
        } else {
            history(snapshot.temperatureReadings, temperature.identifier).append(temperature.celsius);
        }
    }
}

void CoolingStatsCache::start() {
    if (hasTask_) return;
    hasTask_ = true;
    std::weak_ptr<CoolingStatsCache> weak = weak_from_this();
    // A reader that failed has ended; replacing it only joins the finished thread.
    reader_ = std::jthread([weak, subscribe = subscribe_, post = post_](std::stop_token stop) {
        try {
            auto stream = subscribe(statistics(), StatisticUpdateFrequency::slow);
            while (auto batch = stream.next(stop)) {
                if (batch->fans.empty() && batch->temperatures.empty()) continue;
                post([weak, batch = std::move(*batch)] {
                    if (auto self = weak.lock()) self->publish(batch);
                });
            }
        } catch (const platform::CancellationError&) {
        } catch (const std::exception& error) {
            brenlow::AppLogger::logError(error, {"Modules/Cooling/CoolingStatsCache", "start()", 0});
            post([weak] {
                if (auto self = weak.lock()) self->hasTask_ = false;
            });
        }
    });
}

void CoolingStatsCache::publish(const StatsUpdateBatch& batch) {
    snapshot_.modify([&](CoolingStatsSnapshot& copy) { apply(copy, batch); });
}

}  // namespace korvel
