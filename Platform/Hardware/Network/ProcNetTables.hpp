#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One IPv4 default route of /proc/net/route (destination and mask 0, route up).
struct DefaultRoute {
    std::string interfaceName;
    std::optional<std::string> gateway;  // dotted quad; absent for a route without a gateway
    std::uint64_t metric = 0;

    bool operator==(const DefaultRoute&) const = default;
};

// The default routes, lowest metric first (the first is the one the kernel uses). Malformed lines are skipped.
std::vector<DefaultRoute> parseDefaultRoutes(std::string_view routeTable);

// One interface's line of /proc/net/wireless.
struct WirelessLine {
    std::string interfaceName;
    std::optional<std::int64_t> linkQuality;
    std::optional<std::int64_t> signalLevel;  // dBm
    std::optional<std::int64_t> noiseLevel;   // dBm; absent when the driver has none (-256)

    bool operator==(const WirelessLine&) const = default;
};

std::vector<WirelessLine> parseWirelessTable(std::string_view text);

// A little-endian hexadecimal IPv4 address of the kernel's tables ("010200C0" is 192.0.2.1).
std::optional<std::string> dottedAddressFromKernelHex(std::string_view hex);

}  // namespace platform
