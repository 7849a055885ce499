/*
 * Holds one network interface as a comparable value with JSON conversion. Identity and kind are
 * present in every snapshot, while the name, hardware address and radio figures may be absent.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/StatsNetworkInterfaceKind.hpp"

namespace korvel {

// One network interface: hardware address and radio figures.
struct StatsNetworkInterfaceSnapshot {
    std::int64_t index = 0;
    std::string identifier;
    std::optional<std::string> name;
    StatsNetworkInterfaceKind interfaceKind = StatsNetworkInterfaceKind::other;
    std::optional<std::string> macAddress;
    std::optional<double> transmitRate;
    std::optional<std::string> channel;
    std::optional<std::string> bssid;
    // Signal, noise and their ratio are stored separately; nothing here derives one from the
    // others or checks that they agree.
    std::optional<std::int64_t> rssi;
    std::optional<std::int64_t> noise;
    std::optional<std::int64_t> signalNoiseRatio;
    std::optional<float> linkQuality;  // a float here, unlike the service's
    Date updatedAt;

    // Compares updatedAt too, and linkQuality exactly as a float.
    friend bool operator==(const StatsNetworkInterfaceSnapshot&,
                           const StatsNetworkInterfaceSnapshot&) = default;
};

void to_json(JSON& json, const StatsNetworkInterfaceSnapshot& value);
void from_json(const JSON& json, StatsNetworkInterfaceSnapshot& value);

}  // namespace korvel
