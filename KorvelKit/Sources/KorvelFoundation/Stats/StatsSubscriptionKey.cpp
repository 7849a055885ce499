#include "KorvelFoundation/Stats/StatsSubscriptionKey.hpp"

namespace korvel {

void to_json(JSON& json, const StatsSubscriptionKey& key) {
    KeyedEncoder encoder(json);
    encoder.required("clientID", key.clientID);
    encoder.required("subscriptionID", key.subscriptionID);
}

void from_json(const JSON& json, StatsSubscriptionKey& key) {
    KeyedDecoder decoder(json);
    decoder.required("clientID", key.clientID);
    decoder.required("subscriptionID", key.subscriptionID);
}

}  // namespace korvel

std::size_t std::hash<korvel::StatsSubscriptionKey>::operator()(
    const korvel::StatsSubscriptionKey& key) const noexcept {
    // Client first, then subscription, combined so that swapping the two gives another hash.
    const std::size_t client = std::hash<korvel::StatsClientID>{}(key.clientID);
    const std::size_t subscription = std::hash<korvel::StatsSubscriptionID>{}(key.subscriptionID);
    return client ^ (subscription + 0x9e3779b97f4a7c15ULL + (client << 6) + (client >> 2));
}
