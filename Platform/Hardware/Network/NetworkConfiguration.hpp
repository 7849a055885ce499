#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The machine's network facts at one moment, in the shape the network collector asks for them: the
// configurable interfaces, the services configured on them, the IPv4 state of each service, the link state of
// each interface, the primary interface and service, and the radio figures of the Wi-Fi interfaces.
struct NetworkConfiguration {
    // Interface types (SCNetworkInterface-style names).
    static constexpr const char* typeWiFi = "IEEE80211";
    static constexpr const char* typeEthernet = "Ethernet";
    static constexpr const char* typeBluetooth = "Bluetooth";

    struct Interface {
        std::optional<std::string> bsdName;
        std::optional<std::string> type;
        std::optional<std::string> displayName;
        std::optional<std::string> hardwareAddress;  // as the system writes it (lower case on Linux)

        bool operator==(const Interface&) const = default;
    };

    struct Service {
        std::optional<std::string> serviceID;
        std::optional<std::string> name;
        std::optional<std::string> interfaceName;  // the BSD name of its interface; absent without one

        bool operator==(const Service&) const = default;
    };

    struct IPv4State {
        std::vector<std::string> addresses;
        std::vector<std::string> subnetMasks;
        std::optional<std::string> router;

        bool operator==(const IPv4State&) const = default;
    };

    struct LinkState {
        std::optional<bool> active;              // absent when the system does not say
        std::optional<std::int64_t> linkQuality;

        bool operator==(const LinkState&) const = default;
    };

    // What the Wi-Fi client reports; 0 stands for "no figure" in rssi and noise, as the client reports it.
    struct WiFiInterface {
        std::int64_t rssi = 0;
        std::int64_t noise = 0;
        std::optional<std::int64_t> channel;
        std::optional<std::string> ssid;
        std::optional<std::string> bssid;
        std::int64_t phyMode = 0;
        std::optional<double> transmitRate;  // Mbit/s; absent when no source gives it

        bool operator==(const WiFiInterface&) const = default;
    };

    std::vector<Service> services;
    std::vector<Interface> interfaces;
    std::optional<std::string> primaryInterface;
    std::optional<std::string> primaryService;
    std::map<std::string, IPv4State> ipv4ByService;
    std::map<std::string, LinkState> linkByInterface;
    std::map<std::string, WiFiInterface> wifiByInterface;

    bool operator==(const NetworkConfiguration&) const = default;
};

}  // namespace platform
