#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Platform/Hardware/Network/WirelessLink.hpp"

// The kernel's wireless configuration answers (nl80211 over generic netlink), read from the bytes as they were
// received: one datagram after another, each a run of netlink messages. Everything here is outside data: a
// length that does not fit, an attribute of the wrong size or a message of another family is passed over, and
// what it would have said stays absent. Nothing here throws.
namespace platform::nl80211 {

using Bytes = std::span<const std::uint8_t>;
using HardwareAddress = std::array<std::uint8_t, 6>;

// The messages of one request's answer.
struct Answer {
    std::vector<Bytes> attributes;  // the attribute area of each message of the family and command asked for
    bool ended = false;             // an acknowledgement, the end of a dump or a refusal came
    int error = 0;                  // the refusal's errno (positive); 0 when there was none
};

// Splits `bytes` into the answer to one request. With a sequence number, messages of other requests are passed
// over. The walk stops at the first message whose length does not fit.
Answer splitAnswer(Bytes bytes, std::uint16_t family, std::uint8_t command,
                   std::optional<std::uint32_t> sequence = std::nullopt);

// An interface's own description (the answer to NL80211_CMD_GET_INTERFACE).
struct InterfaceReply {
    std::optional<std::uint32_t> interfaceType;  // NL80211_IFTYPE_*
    std::optional<std::string> ssid;             // the bytes as sent, 1 to 32 of them
    std::optional<std::uint32_t> frequency;      // MHz; absent while the interface has no channel

    bool operator==(const InterfaceReply&) const = default;
};

// One bit rate of a station's link.
struct RateInfo {
    enum class Modulation { legacy, ht, vht, he, eht };

    std::optional<std::uint32_t> bitrate;  // in 100 kbit/s
    Modulation modulation = Modulation::legacy;

    bool operator==(const RateInfo&) const = default;
};

// One station the interface talks to (an answer to NL80211_CMD_GET_STATION); for a client, its access point.
struct StationReply {
    std::optional<HardwareAddress> address;
    std::optional<RateInfo> transmit;  // the last frame sent to it
    std::optional<RateInfo> receive;   // the last frame received from it

    bool operator==(const StationReply&) const = default;
};

// One network the interface knows of (an answer to NL80211_CMD_GET_SCAN).
struct BssReply {
    std::optional<HardwareAddress> bssid;
    std::optional<std::uint32_t> frequency;  // MHz
    std::optional<std::uint32_t> status;     // NL80211_BSS_STATUS_*; absent when not joined
    std::optional<std::string> ssid;         // from its information elements; absent for a hidden network
    std::vector<std::uint8_t> rates;         // its supported rates in 500 kbit/s, without the basic-rate bit

    bool operator==(const BssReply&) const = default;
};

// Absent when the kernel refused (no such wireless interface) or sent no description.
std::optional<InterfaceReply> parseInterface(Bytes bytes, std::uint16_t family,
                                             std::optional<std::uint32_t> sequence = std::nullopt);
std::vector<StationReply> parseStations(Bytes bytes, std::uint16_t family,
                                        std::optional<std::uint32_t> sequence = std::nullopt);
std::vector<BssReply> parseScan(Bytes bytes, std::uint16_t family,
                                std::optional<std::uint32_t> sequence = std::nullopt);

// The interface's association from its description, its stations and the networks it knows of. Absent without
// a description. Only a client (station or P2P client) has an access point, so only a client has a BSSID, a
// transmit rate and a mode; a network the interface has not joined says nothing about it.
std::optional<WirelessLink> wirelessLink(const std::optional<InterfaceReply>& interface,
                                         const std::vector<StationReply>& stations,
                                         const std::vector<BssReply>& networks);

// Whether the networks the interface knows of could add to what its description and stations say: a connected
// client whose SSID or BSSID is still open, or whose legacy rates leave 802.11b and 802.11g apart.
bool scanCouldComplete(const std::optional<InterfaceReply>& interface, const std::vector<StationReply>& stations);

// The IEEE 802.11 channel number of a frequency in MHz (2.4, 5, 6 and 60 GHz bands); absent for any other.
std::optional<std::int64_t> channelOfFrequency(std::int64_t megahertz);

// The SSID's bytes as text: valid UTF-8, each byte that begins no well-formed sequence replaced by U+FFFD.
std::string ssidText(Bytes ssid);

}  // namespace platform::nl80211
