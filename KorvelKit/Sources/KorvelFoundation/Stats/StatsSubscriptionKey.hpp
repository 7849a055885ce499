#pragma once

#include <cstddef>
#include <functional>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/StatsClientID.hpp"
#include "KorvelFoundation/Stats/StatsSubscriptionID.hpp"

namespace korvel {

// The daemon keys its subscription table by this pair; the client sends it alone to unsubscribe.
struct StatsSubscriptionKey {
    StatsClientID clientID;
    StatsSubscriptionID subscriptionID;

    friend bool operator==(const StatsSubscriptionKey&, const StatsSubscriptionKey&) = default;
};

void to_json(JSON& json, const StatsSubscriptionKey& key);
void from_json(const JSON& json, StatsSubscriptionKey& key);

}  // namespace korvel

template <>
struct std::hash<korvel::StatsSubscriptionKey> {
    std::size_t operator()(const korvel::StatsSubscriptionKey& key) const noexcept;
};
