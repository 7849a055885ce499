/*
 * Defines the kinds of network link, shared by the interface and service snapshots, and their text
 * raw values.
 */
#pragma once

#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// The kind of network link.
enum class StatsNetworkInterfaceKind {
    wifi,
    ethernet,
    bluetooth,
    // Both snapshots start with this kind until one is assigned.
    other,
};

// Rows pair enumerator and text explicitly; a new kind needs its own row and a larger size.
inline constexpr RawValueTable<StatsNetworkInterfaceKind, std::string_view, 4>
    kStatsNetworkInterfaceKindRawValues{{{
        {StatsNetworkInterfaceKind::wifi, "wifi"},
        {StatsNetworkInterfaceKind::ethernet, "ethernet"},
        {StatsNetworkInterfaceKind::bluetooth, "bluetooth"},
        {StatsNetworkInterfaceKind::other, "other"},
    }}};
KORVEL_RAW_VALUE_CODING(StatsNetworkInterfaceKind, kStatsNetworkInterfaceKindRawValues)

}  // namespace korvel
