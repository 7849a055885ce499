#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Hardware/Network/WirelessLink.hpp"

namespace platform {

// The kernel's own wireless facts (nl80211 over generic netlink, through libnl): for each question the
// interface's description, and for a client its access point's station entry; the networks the interface knows
// of only when those leave the SSID, BSSID or mode open. The socket is opened at the first question and opened
// again after any failure; an answer takes at most a second. Absent when the kernel has no nl80211 (no wireless
// configuration loaded) or no wireless device of that name. Not thread-safe.
class Nl80211WirelessLinkSource final : public WirelessLinkSource {
public:
    Nl80211WirelessLinkSource();
    ~Nl80211WirelessLinkSource() override;
    Nl80211WirelessLinkSource(const Nl80211WirelessLinkSource&) = delete;
    Nl80211WirelessLinkSource& operator=(const Nl80211WirelessLinkSource&) = delete;

    std::optional<WirelessLink> link(const std::string& interfaceName) override;

private:
    struct Connection;

    // The answer's bytes as the kernel sent them and the request's sequence number; absent when the request
    // could not be sent or its answer did not end (the connection is then dropped).
    struct Received {
        std::vector<std::uint8_t> bytes;
        std::uint32_t sequence = 0;
    };
    std::optional<Received> request(std::uint8_t command, std::uint8_t answerCommand, std::uint32_t interfaceIndex,
                                    bool dump);

    std::unique_ptr<Connection> connection_;
};

}  // namespace platform
