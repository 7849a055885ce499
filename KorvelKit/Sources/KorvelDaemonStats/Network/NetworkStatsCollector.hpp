#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "KorvelDaemonStats/Hub/StatsCollectors.hpp"
#include "KorvelDaemonStats/Network/NetworkConfigurationSource.hpp"
#include "Platform/Core/Clock.hpp"

namespace korvel {

// The active and primary network interfaces with the service configured on each, its IPv4 state and, for
// Wi-Fi, the radio figures. Keeps nothing between collections.
class NetworkStatsCollector final : public NetworkStatsCollecting {
public:
    struct NetworkServiceSnapshot {
        std::string id;
        std::optional<std::string> name;
        bool isPrimary = false;
        std::vector<std::string> addresses;
        std::vector<std::string> subnetMasks;
        std::optional<std::string> router;
        std::optional<std::string> publicIP;  // never filled

        friend bool operator==(const NetworkServiceSnapshot&, const NetworkServiceSnapshot&) = default;
    };

    struct WiFiDetails {
        std::optional<std::string> ssid, bssid, mode, channel;
        std::optional<std::int64_t> rssi, noise, signalNoiseRatio, linkQuality;
        std::optional<double> transmitRate;

        friend bool operator==(const WiFiDetails&, const WiFiDetails&) = default;
    };

    struct NetworkInterfaceSnapshot {
        std::string bsdName;
        std::optional<std::string> displayName;
        std::optional<std::string> macAddress;
        StatsNetworkInterfaceKind kind = StatsNetworkInterfaceKind::other;
        std::optional<NetworkServiceSnapshot> service;
        std::optional<WiFiDetails> wifiDetails;
        bool isActive = false;
        bool isPrimary = false;

        friend bool operator==(const NetworkInterfaceSnapshot&, const NetworkInterfaceSnapshot&) = default;
    };

    using ServicesByInterface = std::map<std::string, std::vector<NetworkServiceSnapshot>>;

    explicit NetworkStatsCollector(std::unique_ptr<NetworkConfigurationSource> source,
                                   std::shared_ptr<platform::Clock> clock = nullptr);

    NetworkStatsCollection snapshot(const StatisticSet& statistics) override;

    static ServicesByInterface serviceSnapshotsByInterface(const platform::NetworkConfiguration& configuration);
    static std::optional<NetworkInterfaceSnapshot> interfaceSnapshot(const platform::NetworkConfiguration& configuration,
                                                                     const platform::NetworkConfiguration::Interface& interface,
                                                                     const ServicesByInterface& services);
    static StatsNetworkInterfaceKind interfaceKind(const std::string& type);
    static std::optional<WiFiDetails> wifiDetails(const platform::NetworkConfiguration& configuration,
                                                  const std::string& bsdName);
    static std::optional<std::string> phyModeName(std::int64_t mode);

private:
    std::unique_ptr<NetworkConfigurationSource> source_;
    std::shared_ptr<platform::Clock> clock_;
};

}  // namespace korvel
