#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "Platform/Hardware/Network/InterfaceAddresses.hpp"
#include "Platform/Hardware/Network/NetworkConfiguration.hpp"

namespace platform {

// Builds the network facts from <root>/sys/class/net, <root>/proc/net/route and <root>/proc/net/wireless,
// with the IPv4 addresses from the given provider (getifaddrs by default). Without a network manager to ask,
// every interface has one service of its own, identified by the interface's name; its router is the gateway
// of the interface's default route, and the primary interface is the one of the default route the kernel uses.
// The loopback interface is not configurable and is left out.
class NetworkConfigurationReader {
public:
    explicit NetworkConfigurationReader(std::filesystem::path root = "/",
                                        InterfaceAddressProvider addresses = systemInterfaceAddresses);

    // Absent when the interface list cannot be read.
    std::optional<NetworkConfiguration> read() const;

private:
    std::filesystem::path root_;
    InterfaceAddressProvider addresses_;
};

// Link state from operstate ("up", "down", "dormant"...) and carrier ("1", "0", or nothing): "unknown" (what
// loopback and many virtual links say) defers to the carrier.
std::optional<bool> linkActive(std::optional<std::string_view> operstate, std::optional<std::string_view> carrier);

}  // namespace platform
