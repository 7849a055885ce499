#pragma once

#include <set>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/DaemonService.hpp"
#include "KorvelFoundation/Stats/StatisticUpdateFrequency.hpp"
#include "KorvelFoundation/Stats/StatsSubscriptionKey.hpp"
#include "KorvelFoundation/Stats/WidgetStatisticsSet.hpp"

namespace korvel {

// Opens (and, sent again, renews) one subscription: who asks, what is wanted and how often.
struct StatsSubscriptionRequest {
    StatsClientID clientID;
    StatsSubscriptionID subscriptionID;
    WidgetStatisticsSet statistics;
    std::set<DaemonService> services;  // asked for by name, beyond those the statistics imply
    StatisticUpdateFrequency frequency = StatisticUpdateFrequency::veryFast;

    StatsSubscriptionRequest() = default;
    StatsSubscriptionRequest(StatsClientID clientID, StatsSubscriptionID subscriptionID,
                             WidgetStatisticsSet statistics, std::set<DaemonService> services,
                             StatisticUpdateFrequency frequency);
    // Every given statistic with all of its items.
    StatsSubscriptionRequest(StatsClientID clientID, StatsSubscriptionID subscriptionID,
                             const std::set<WidgetStatistic>& statistics, std::set<DaemonService> services,
                             StatisticUpdateFrequency frequency);
    static StatsSubscriptionRequest initForServices(StatsClientID clientID,
                                                    StatsSubscriptionID subscriptionID,
                                                    std::set<DaemonService> services,
                                                    StatisticUpdateFrequency frequency);

    StatsSubscriptionKey key() const { return {clientID, subscriptionID}; }
    // The services of the statistics (whatever their indices) joined with the services named directly.
    std::set<DaemonService> requiredServices() const;

    friend bool operator==(const StatsSubscriptionRequest&, const StatsSubscriptionRequest&) = default;
};

// All five keys are always written; a missing or null "services" reads as the empty set.
void to_json(JSON& json, const StatsSubscriptionRequest& request);
void from_json(const JSON& json, StatsSubscriptionRequest& request);

}  // namespace korvel
