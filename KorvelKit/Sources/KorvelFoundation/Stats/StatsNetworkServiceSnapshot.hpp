/*
 * Holds one network service as a comparable value with JSON conversion; its name, addresses and
 * wireless details may be absent.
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

// One configured network service: its addresses and wireless network.
struct StatsNetworkServiceSnapshot {
    std::int64_t index = 0;
    std::string identifier;
    std::optional<std::string> name;
    StatsNetworkInterfaceKind interfaceKind = StatsNetworkInterfaceKind::other;
    std::optional<std::string> ssid;
    std::optional<std::string> mode;
    std::optional<std::int64_t> linkQuality;  // an integer here, unlike the interface's
    // The addresses, mask and router are held as plain text. Nothing here parses or normalises
    // them, so two spellings of one address compare unequal.
    std::optional<std::string> publicIP;
    std::optional<std::string> localIP;
    std::optional<std::string> subnetMask;
    std::optional<std::string> router;
    Date updatedAt;

    // Since updatedAt takes part, a newer snapshot with the same addresses is unequal.
    friend bool operator==(const StatsNetworkServiceSnapshot&, const StatsNetworkServiceSnapshot&) = default;
};

void to_json(JSON& json, const StatsNetworkServiceSnapshot& value);
void from_json(const JSON& json, StatsNetworkServiceSnapshot& value);

}  // namespace korvel
