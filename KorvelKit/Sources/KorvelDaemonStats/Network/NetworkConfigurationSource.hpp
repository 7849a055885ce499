#pragma once

#include <filesystem>
#include <optional>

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

// This machine's network facts (sysfs, /proc/net and getifaddrs).
class SystemNetworkConfigurationSource final : public NetworkConfigurationSource {
public:
    explicit SystemNetworkConfigurationSource(platform::NetworkConfigurationReader reader = platform::NetworkConfigurationReader())
        : reader_(std::move(reader)) {}

    std::optional<platform::NetworkConfiguration> read() override { return reader_.read(); }

private:
    platform::NetworkConfigurationReader reader_;
};

}  // namespace korvel
