#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "Platform/Core/UniqueFd.hpp"
#include "Platform/Hardware/Network/NetworkConfiguration.hpp"
#include "Platform/Hardware/Network/NetworkConfigurationReader.hpp"

namespace korvel {

// Where the network collector reads the machine's network facts, once per collection. Absent when the
// interface or service lists cannot be had.
class NetworkConfigurationSource {
public:
    virtual ~NetworkConfigurationSource() = default;
    virtual std::optional<platform::NetworkConfiguration> read() = 0;
};

// Whether the kernel's links, addresses or routes may have changed since the last question.
class NetworkChangeSignal {
public:
    virtual ~NetworkChangeSignal() = default;
    virtual bool changedSinceLastAsked() = 0;
};

// The kernel's routing messages about links, IPv4 addresses and IPv4 routes, on a socket of their own. The first
// question, a lost message (the socket's queue overflowed) and a socket that cannot be had all count as a change.
class RoutingMessageChangeSignal final : public NetworkChangeSignal {
public:
    RoutingMessageChangeSignal();
    bool changedSinceLastAsked() override;

private:
    platform::UniqueFd socket_;
    bool asked_ = false;
};

// This machine's network facts (sysfs, /proc/net and getifaddrs). With a change signal they are read again only
// when it tells of a change, but for the radio figures of Wi-Fi interfaces, which change without one: while
// there is such an interface everything is read at every collection. Without a signal, at every collection.
class SystemNetworkConfigurationSource final : public NetworkConfigurationSource {
public:
    explicit SystemNetworkConfigurationSource(platform::NetworkConfigurationReader reader = platform::NetworkConfigurationReader::thisMachine(),
                                              std::unique_ptr<NetworkChangeSignal> changes = nullptr)
        : reader_(std::move(reader)), changes_(std::move(changes)) {}

    std::optional<platform::NetworkConfiguration> read() override;

private:
    platform::NetworkConfigurationReader reader_;
    std::unique_ptr<NetworkChangeSignal> changes_;
    std::optional<platform::NetworkConfiguration> last_;
};

}  // namespace korvel
