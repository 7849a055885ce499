/*
 * Turns the readings of a power state source into one snapshot per requested power statistic, or
 * into a single system usage record. Moments travel in a snapshot's number slot as Unix time,
 * reasons in its text slot after PowerReasonText has shortened them. A moment or reason the source
 * cannot supply is left out, not reported as zero. Both paths read the clock once, up front, so
 * everything in one result carries the same time.
 */
#include "KorvelDaemonStats/Power/PowerStatsCollector.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "KorvelDaemonStats/Power/PowerReasonText.hpp"

namespace korvel {

PowerStatsCollector::PowerStatsCollector(std::unique_ptr<PowerStateSource> source, std::shared_ptr<platform::Clock> clock)
    : source_(std::move(source)), clock_(clock ? std::move(clock) : platform::Clock::system()) {}

const StatisticSet& PowerStatsCollector::powerStatistics() {
    static const StatisticSet statistics{WidgetStatistic::uptime, WidgetStatistic::sleepTime, WidgetStatistic::wakeTime,
                                         WidgetStatistic::sleepReason, WidgetStatistic::wakeReason};
    return statistics;
}

std::vector<StatsValueSnapshot> PowerStatsCollector::valueSnapshots(const StatisticSet& statistics) {
    const auto& power = powerStatistics();
    // Checked first, so a request without a power statistic never touches the source.
    if (std::none_of(statistics.begin(), statistics.end(), [&](WidgetStatistic s) { return power.contains(s); }))
        return {};
    const Date now = Date::fromTimePoint(clock_->now());
    const RegistryDictionary rootDomain = source_->rootDomainProperties();

    std::vector<StatsValueSnapshot> values;
    // The reading comes in as a callable, so the source is asked only for moments that were
    // requested.
    const auto appendMoment = [&](WidgetStatistic statistic, auto read) {
        if (!statistics.contains(statistic)) return;
        if (const std::optional<Date> moment = read())
            values.push_back({statistic, 0, moment->unixTime(), std::nullopt, std::nullopt, now});
    };
    // The value is the boot moment itself, not a duration; systemUsageSnapshot computes the
    // elapsed seconds.
    appendMoment(WidgetStatistic::uptime, [&] { return source_->bootTime(); });
    appendMoment(WidgetStatistic::sleepTime, [&] { return source_->sleepTime(); });
    appendMoment(WidgetStatistic::wakeTime, [&] { return source_->wakeTime(); });

    // A missing key or a value that is not text adds nothing, while an empty text still reaches
    // describe and shows as "Unknown".
    const auto appendReason = [&](WidgetStatistic statistic, std::string_view key, std::string (*describe)(std::string_view)) {
        if (!statistics.contains(statistic) || rootDomain.empty()) return;
        const RegistryValue* value = registryValue(rootDomain, key);
        const std::string* reason = value ? value->get<std::string>() : nullptr;
        if (reason) values.push_back({statistic, 0, std::nullopt, std::nullopt, describe(*reason), now});
    };
    appendReason(WidgetStatistic::sleepReason, "Last Sleep Reason", &PowerReasonText::sleepReasonText);
    appendReason(WidgetStatistic::wakeReason, "Wake Reason", &PowerReasonText::wakeReasonText);
    return values;
}

StatsSystemUsageSnapshot PowerStatsCollector::systemUsageSnapshot() {
    const Date now = Date::fromTimePoint(clock_->now());
    const auto boot = source_->bootTime();

    // A result below 1 leaves the list empty; otherwise it has three entries, and one the source
    // did not fill stays 0.
    std::array<double, 3> averages{0, 0, 0};
    std::vector<double> loadAverage;
    if (source_->loadAverage(averages.data(), static_cast<int>(averages.size())) >= 1)
        loadAverage.assign(averages.begin(), averages.end());

    StatsSystemUsageSnapshot snapshot;
    if (boot) snapshot.uptimeSeconds = now.secondsSinceReferenceDate - boot->secondsSinceReferenceDate;
    snapshot.bootTime = boot;
    snapshot.sleepTime = source_->sleepTime();
    snapshot.wakeTime = source_->wakeTime();
    snapshot.loadAverage = std::move(loadAverage);
    snapshot.updatedAt = now;
    return snapshot;
}

}  // namespace korvel
