#include "KorvelFoundation/Stats/StatsSubscriptionRequest.hpp"

namespace korvel {

StatsSubscriptionRequest::StatsSubscriptionRequest(StatsClientID clientID, StatsSubscriptionID subscriptionID,
                                                   WidgetStatisticsSet statistics,
                                                   std::set<DaemonService> services,
                                                   StatisticUpdateFrequency frequency)
    : clientID(clientID),
      subscriptionID(subscriptionID),
      statistics(std::move(statistics)),
      services(std::move(services)),
      frequency(frequency) {}

StatsSubscriptionRequest::StatsSubscriptionRequest(StatsClientID clientID, StatsSubscriptionID subscriptionID,
                                                   const std::set<WidgetStatistic>& statistics,
                                                   std::set<DaemonService> services,
                                                   StatisticUpdateFrequency frequency)
    : StatsSubscriptionRequest(clientID, subscriptionID, WidgetStatisticsSet(statistics), std::move(services),
                               frequency) {}

StatsSubscriptionRequest StatsSubscriptionRequest::initForServices(StatsClientID clientID,
                                                                   StatsSubscriptionID subscriptionID,
                                                                   std::set<DaemonService> services,
                                                                   StatisticUpdateFrequency frequency) {
    return StatsSubscriptionRequest(clientID, subscriptionID, WidgetStatisticsSet(), std::move(services),
                                    frequency);
}

std::set<DaemonService> StatsSubscriptionRequest::requiredServices() const {
    std::set<DaemonService> result = services;
    for (const auto& entry : statistics.entries) result.insert(requiredService(entry.first));
    return result;
}

void to_json(JSON& json, const StatsSubscriptionRequest& request) {
    KeyedEncoder encoder(json);
    encoder.required("clientID", request.clientID);
    encoder.required("subscriptionID", request.subscriptionID);
    encoder.required("statistics", request.statistics);
    encoder.required("services", request.services);
    encoder.required("frequency", request.frequency);
}

void from_json(const JSON& json, StatsSubscriptionRequest& request) {
    KeyedDecoder decoder(json);
    decoder.required("clientID", request.clientID);
    decoder.required("subscriptionID", request.subscriptionID);
    decoder.required("statistics", request.statistics);
    decoder.defaulted("services", request.services, std::set<DaemonService>{});
    decoder.required("frequency", request.frequency);
}

}  // namespace korvel
