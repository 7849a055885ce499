/*
 * Turns the raw bytes of nl80211 answers into records of optional fields and joins those records
 * into one WirelessLink. splitAnswer cuts the bytes into messages and keeps the attribute areas of
 * the wanted command; the parse functions walk those areas and fill the replies. wirelessLink then
 * combines an interface's description, its stations and its networks, and scanCouldComplete tells
 * beforehand whether the networks are worth fetching. An Answer holds views into the caller's
 * buffer, which must outlive it, while the parsed replies own what they keep.
 */
#include "Platform/Hardware/Network/Nl80211Replies.hpp"

#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <linux/nl80211.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "Platform/Hardware/Processes/ProcessFileParsers.hpp"

namespace platform::nl80211 {

namespace {

constexpr std::size_t messageHeaderSize = sizeof(nlmsghdr);
constexpr std::size_t genericHeaderSize = NLMSG_ALIGN(sizeof(genlmsghdr));
constexpr std::size_t attributeHeaderSize = NLA_HDRLEN;
// The 802.11 limit. ssidBytes treats a longer value as no name instead of cutting it.
constexpr std::size_t maximumSSIDLength = 32;

// Copies with memcpy because a span's bytes need not be aligned for Integer. The caller must have
// checked that `bytes` holds at least sizeof(Integer) bytes.
template <class Integer>
Integer load(Bytes bytes) {
    Integer value{};
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

// An attribute's payload read as exactly one integer of its type; any other size is no value.
template <class Integer>
std::optional<Integer> integer(Bytes payload) {
    if (payload.size() != sizeof(Integer)) return std::nullopt;
    return load<Integer>(payload);
}

// Any length but 6 gives no address, so the copy below fits its array exactly.
std::optional<HardwareAddress> hardwareAddress(Bytes payload) {
    if (payload.size() != 6) return std::nullopt;
    HardwareAddress address{};
    std::copy(payload.begin(), payload.end(), address.begin());
    return address;
}

// Keeps the name as raw bytes, since an SSID need not be valid UTF-8 and may hold a zero among
// other bytes; ssidText turns it into text only when the link is built.
std::optional<std::string> ssidBytes(Bytes payload) {
    if (payload.empty() || payload.size() > maximumSSIDLength) return std::nullopt;
    // A hidden network announces its name as zeros (or not at all).
    if (std::all_of(payload.begin(), payload.end(), [](std::uint8_t byte) { return byte == 0; })) return std::nullopt;
    return std::string(payload.begin(), payload.end());
}

// Calls `visit(type, payload)` for each attribute of `area`, in order, until one does not fit.
template <class Visit>
void forEachAttribute(Bytes area, Visit&& visit) {
    while (area.size() >= attributeHeaderSize) {
        // The length counts the 4-byte header but not the padding up to the next multiple of 4: a
        // length of 7 means a payload of 3 bytes and a step of 8.
        const auto length = load<std::uint16_t>(area);
        // The top two bits of the type are flags (nested, network byte order). Without the mask an
        // attribute that carries one would match none of the constants compared against.
        const auto type = static_cast<std::uint16_t>(load<std::uint16_t>(area.subspan(2)) & NLA_TYPE_MASK);
        // A length below the header size would make the subtraction below wrap around, and a
        // length of 0 would keep the walk on the same spot forever.
        if (length < attributeHeaderSize || length > area.size()) return;
        visit(type, area.subspan(attributeHeaderSize, length - attributeHeaderSize));
        const std::size_t step = NLA_ALIGN(length);
        // The last attribute may come without its padding, so the step can reach past the area,
        // where subspan must not be called.
        if (step >= area.size()) return;
        area = area.subspan(step);
    }
}

// Calls `visit(id, payload)` for each information element of a beacon or probe answer.
template <class Visit>
void forEachElement(Bytes elements, Visit&& visit) {
    while (elements.size() >= 2) {
        // Unlike an attribute's length, this one leaves out the two header bytes, and nothing is
        // padded: an element of length 4 takes 6 bytes.
        const std::size_t length = elements[1];
        if (2 + length > elements.size()) return;
        visit(elements[0], elements.subspan(2, length));
        elements = elements.subspan(2 + length);
    }
}

// Gathers both bit rate figures during the walk and chooses between them afterwards, so their
// order in the message does not matter. A figure of 0 counts as none: a wide 0 beside a narrow 540
// gives 540, which is 54 Mbit/s.
RateInfo rateInfo(Bytes nested) {
    RateInfo rate;
    std::optional<std::uint32_t> wide;
    std::optional<std::uint16_t> narrow;
    forEachAttribute(nested, [&](std::uint16_t type, Bytes payload) {
        // The presence of a well-sized index marks the generation; its value is not used. Taking
        // the maximum makes the attributes' order irrelevant, but it needs Modulation to stay
        // declared from the oldest generation to the newest.
        const auto raise = [&](RateInfo::Modulation modulation) {
            if (integer<std::uint8_t>(payload)) rate.modulation = std::max(rate.modulation, modulation);
        };
        switch (type) {
            case NL80211_RATE_INFO_BITRATE32: wide = integer<std::uint32_t>(payload); break;
            case NL80211_RATE_INFO_BITRATE: narrow = integer<std::uint16_t>(payload); break;
            case NL80211_RATE_INFO_MCS: raise(RateInfo::Modulation::ht); break;
            case NL80211_RATE_INFO_VHT_MCS: raise(RateInfo::Modulation::vht); break;
            case NL80211_RATE_INFO_HE_MCS: raise(RateInfo::Modulation::he); break;
            case NL80211_RATE_INFO_EHT_MCS: raise(RateInfo::Modulation::eht); break;
            default: break;
        }
    });
    // The 16-bit figure saturates at 6553.5 Mbit/s; the 32-bit one does not.
    if (wide && *wide > 0) rate.bitrate = wide;
    else if (narrow && *narrow > 0) rate.bitrate = *narrow;
    return rate;
}

// The rates lie two levels down, inside the station information, so the walks are nested. Whatever
// does not come leaves its field absent.
StationReply stationReply(Bytes attributes) {
    StationReply station;
    forEachAttribute(attributes, [&](std::uint16_t type, Bytes payload) {
        if (type == NL80211_ATTR_MAC) station.address = hardwareAddress(payload);
        if (type != NL80211_ATTR_STA_INFO) return;
        forEachAttribute(payload, [&](std::uint16_t infoType, Bytes info) {
            if (infoType == NL80211_STA_INFO_TX_BITRATE) station.transmit = rateInfo(info);
            if (infoType == NL80211_STA_INFO_RX_BITRATE) station.receive = rateInfo(info);
        });
    });
    return station;
}

void readElements(Bytes elements, BssReply& network) {
    forEachElement(elements, [&](std::uint8_t id, Bytes payload) {
        constexpr std::uint8_t ssidElement = 0, supportedRates = 1, extendedSupportedRates = 50;
        // The first usable name wins. A hidden one leaves the field absent, so a later element can
        // still fill it.
        if (id == ssidElement && !network.ssid) network.ssid = ssidBytes(payload);
        // Both elements carry one rate per byte, with the top bit marking a basic rate. 0x96
        // becomes 0x16, which is 22 or 11 Mbit/s. The two lists are joined in the order they come.
        if (id == supportedRates || id == extendedSupportedRates)
            for (const std::uint8_t rate : payload) network.rates.push_back(rate & 0x7f);
    });
}

// Absent when the message has no BSS attribute; an entry with none of its fields filled is still
// returned.
std::optional<BssReply> bssReply(Bytes attributes) {
    std::optional<BssReply> network;
    forEachAttribute(attributes, [&](std::uint16_t type, Bytes payload) {
        if (type != NL80211_ATTR_BSS) return;
        BssReply entry;
        // Only noted during the walk, because the choice between the two needs to know whether
        // both came.
        std::optional<Bytes> elements, beaconElements;
        forEachAttribute(payload, [&](std::uint16_t bssType, Bytes value) {
            switch (bssType) {
                case NL80211_BSS_BSSID: entry.bssid = hardwareAddress(value); break;
                case NL80211_BSS_FREQUENCY: entry.frequency = integer<std::uint32_t>(value); break;
                case NL80211_BSS_STATUS: entry.status = integer<std::uint32_t>(value); break;
                case NL80211_BSS_INFORMATION_ELEMENTS: elements = value; break;
                case NL80211_BSS_BEACON_IES: beaconElements = value; break;
                default: break;
            }
        });
        // The probe answer's elements are the fuller ones; the beacon's stand in without them.
        if (elements) readElements(*elements, entry);
        else if (beaconElements) readElements(*beaconElements, entry);
        network = std::move(entry);
    });
    return network;
}

std::string formattedAddress(const HardwareAddress& address) {
    // Six pairs of digits, five colons and the terminator fill the 18 characters exactly.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", address[0], address[1], address[2],
                  address[3], address[4], address[5]);
    return text;
}

// An interface whose type is absent equals neither constant and so is not a client.
bool isClient(const std::optional<InterfaceReply>& interface) {
    return interface && (interface->interfaceType == NL80211_IFTYPE_STATION ||
                         interface->interfaceType == NL80211_IFTYPE_P2P_CLIENT);
}

// 802.11b knows 1, 2, 5.5 and 11 Mbit/s; any other rate in the 2.4 GHz band is an OFDM (802.11g) one.
bool isOFDMRate(std::uint32_t hundredKilobits) {
    // Rates are in units of 100 kbit/s here, so 55 is 5.5 Mbit/s.
    return hundredKilobits != 10 && hundredKilobits != 20 && hundredKilobits != 55 && hundredKilobits != 110;
}

using PhyMode = WirelessLink::PhyMode;

// The generation of the link: the highest that either direction's last frame used. A link of legacy rates is
// 802.11a in the 5 GHz band, and in the 2.4 GHz band 802.11g when an OFDM rate is in use or offered, 802.11b
// once the network's rates are known to be 802.11b's alone.
PhyMode phyMode(const StationReply& station, const BssReply* network, std::optional<std::int64_t> frequency) {
    // Without any rate even the band says nothing. scanCouldComplete tells this `none` from the
    // later ones by looking at the rates itself.
    if (!station.transmit && !station.receive) return PhyMode::none;
    auto highest = RateInfo::Modulation::legacy;
    for (const auto& rate : {station.transmit, station.receive})
        if (rate) highest = std::max(highest, rate->modulation);
    switch (highest) {
        case RateInfo::Modulation::eht: return PhyMode::eht;
        case RateInfo::Modulation::he: return PhyMode::he;
        case RateInfo::Modulation::vht: return PhyMode::vht;
        case RateInfo::Modulation::ht: return PhyMode::ht;
        case RateInfo::Modulation::legacy: break;
    }
    if (!frequency) return PhyMode::none;
    if (*frequency >= 4900 && *frequency < 5925) return PhyMode::a;
    if (*frequency < 2400 || *frequency > 2500) return PhyMode::none;
    // A rate in use can settle the question without the network's list: 540 is 802.11g at once,
    // while 110 fits both modes and needs the list below.
    for (const auto& rate : {station.transmit, station.receive})
        if (rate && rate->bitrate && isOFDMRate(*rate->bitrate)) return PhyMode::g;
    if (!network || network->rates.empty()) return PhyMode::none;
    // The list is in 500 kbit/s and isOFDMRate takes 100 kbit/s, hence the factor of 5: 12 becomes
    // 60, an OFDM rate, and 11 becomes 55, one of 802.11b's.
    const bool offersOFDM = std::any_of(network->rates.begin(), network->rates.end(),
                                        [](std::uint8_t halfMegabits) { return isOFDMRate(halfMegabits * 5u); });
    return offersOFDM ? PhyMode::g : PhyMode::b;
}

// A client's access point among its stations: the station of the joined network's BSSID; without that network,
// or when the access point answers under another address (one of several links), a client's only station.
const StationReply* accessPoint(const std::vector<StationReply>& stations, const BssReply* network) {
    const auto withAddress = [](const StationReply& entry) { return entry.address.has_value(); };
    if (network) {
        // An absent BSSID would equal an absent station address, so the network given must have
        // one; wirelessLink picks only such networks. The pointer returned leads into `stations`
        // and lasts as long as that vector is unchanged.
        const auto found = std::find_if(stations.begin(), stations.end(),
                                        [&](const StationReply& entry) { return entry.address == network->bssid; });
        if (found != stations.end()) return &*found;
    }
    // With several addressed stations and no match, any choice would be a guess. Stations without
    // an address are not counted, so a station found this way has one, which wirelessLink relies
    // on.
    if (std::count_if(stations.begin(), stations.end(), withAddress) != 1) return nullptr;
    return &*std::find_if(stations.begin(), stations.end(), withAddress);
}

}  // namespace

Answer splitAnswer(Bytes bytes, std::uint16_t family, std::uint8_t command, std::optional<std::uint32_t> sequence) {
    Answer answer;
    while (bytes.size() >= messageHeaderSize && !answer.ended) {
        nlmsghdr header;
        std::memcpy(&header, bytes.data(), sizeof header);
        if (header.nlmsg_len < messageHeaderSize || header.nlmsg_len > bytes.size()) break;
        const Bytes payload = bytes.subspan(messageHeaderSize, header.nlmsg_len - messageHeaderSize);
        const std::size_t step = NLMSG_ALIGN(header.nlmsg_len);
        // The rest is cut off before any `continue` below, so every path moves forward. The last
        // message may lack its padding, and then nothing is left.
        bytes = step >= bytes.size() ? Bytes() : bytes.subspan(step);
        // Checked before the end markers, so that a late end of an earlier request cannot end this
        // one.
        if (sequence && header.nlmsg_seq != *sequence) continue;

        if (header.nlmsg_type == NLMSG_ERROR || header.nlmsg_type == NLMSG_DONE) {
            // An acknowledgement is an error of 0; a dump's end may carry the error that cut it short.
            const int error = payload.size() >= sizeof(int) ? load<int>(payload) : 0;
            answer.ended = true;
            // The kernel sends negative errno values: -19 becomes 19. The smallest int has no
            // positive counterpart, so it becomes EBADMSG, as does an error message too short to
            // hold its code. A short NLMSG_DONE is a plain end.
            if (error < 0) answer.error = error == std::numeric_limits<int>::min() ? EBADMSG : -error;
            else if (header.nlmsg_type == NLMSG_ERROR && payload.size() < sizeof(int)) answer.error = EBADMSG;
            continue;
        }
        if (header.nlmsg_type != family || payload.size() < genericHeaderSize) continue;
        genlmsghdr generic;
        std::memcpy(&generic, payload.data(), sizeof generic);
        if (generic.cmd != command) continue;
        answer.attributes.push_back(payload.subspan(genericHeaderSize));
    }
    return answer;
}

std::optional<InterfaceReply> parseInterface(Bytes bytes, std::uint16_t family, std::optional<std::uint32_t> sequence) {
    const Answer answer = splitAnswer(bytes, family, NL80211_CMD_NEW_INTERFACE, sequence);
    // An error discards even a description that came before it. Of several descriptions only the
    // first is read.
    if (answer.error != 0 || answer.attributes.empty()) return std::nullopt;
    InterfaceReply interface;
    forEachAttribute(answer.attributes.front(), [&](std::uint16_t type, Bytes payload) {
        switch (type) {
            case NL80211_ATTR_IFTYPE: interface.interfaceType = integer<std::uint32_t>(payload); break;
            case NL80211_ATTR_SSID: interface.ssid = ssidBytes(payload); break;
            case NL80211_ATTR_WIPHY_FREQ: interface.frequency = integer<std::uint32_t>(payload); break;
            default: break;
        }
    });
    return interface;
}

std::vector<StationReply> parseStations(Bytes bytes, std::uint16_t family, std::optional<std::uint32_t> sequence) {
    std::vector<StationReply> stations;
    // The error is not looked at, so a refusal gives an empty list and a dump cut short gives the
    // stations received until then. The loop binds directly to a member of the temporary Answer,
    // which keeps it alive.
    for (const Bytes attributes : splitAnswer(bytes, family, NL80211_CMD_NEW_STATION, sequence).attributes)
        stations.push_back(stationReply(attributes));
    return stations;
}

std::vector<BssReply> parseScan(Bytes bytes, std::uint16_t family, std::optional<std::uint32_t> sequence) {
    std::vector<BssReply> networks;
    for (const Bytes attributes : splitAnswer(bytes, family, NL80211_CMD_NEW_SCAN_RESULTS, sequence).attributes)
        if (auto network = bssReply(attributes)) networks.push_back(std::move(*network));
    return networks;
}

std::optional<std::int64_t> channelOfFrequency(std::int64_t megahertz) {
    const auto onRaster = [&](std::int64_t base, std::int64_t spacing, std::int64_t first,
                              std::int64_t last) -> std::optional<std::int64_t> {
        // The ranges below never let a frequency under its base through. 5180 gives (5180 - 5000)
        // / 5 = 36, while 5182 is off the raster and gives nothing.
        if ((megahertz - base) % spacing != 0) return std::nullopt;
        const std::int64_t channel = (megahertz - base) / spacing;
        if (channel < first || channel > last) return std::nullopt;
        return channel;
    };
    // Channel 14 lies 12 MHz above channel 13, off the 5 MHz raster.
    if (megahertz == 2484) return 14;
    if (megahertz >= 2412 && megahertz <= 2472) return onRaster(2407, 5, 1, 13);
    if (megahertz >= 4910 && megahertz <= 4980) return onRaster(4000, 5, 182, 196);
    if (megahertz >= 5005 && megahertz < 5925) return onRaster(5000, 5, 1, 184);
    if (megahertz == 5935) return 2;  // the 6 GHz band's one channel below its raster
    // Numbering starts again in this band, so a channel number alone does not name the band: 5955
    // and 2412 both give 1.
    if (megahertz >= 5955 && megahertz <= 7115) return onRaster(5950, 5, 1, 233);
    // These channels are 2160 MHz apart: 60480 gives (60480 - 56160) / 2160 = 2.
    if (megahertz >= 58320 && megahertz <= 70200) return onRaster(56160, 2160, 1, 6);
    return std::nullopt;
}

std::string ssidText(Bytes ssid) {
    // The explicit length keeps a zero byte inside the name from ending the text.
    return repairedUTF8(std::string_view(reinterpret_cast<const char*>(ssid.data()), ssid.size()));
}

std::optional<WirelessLink> wirelessLink(const std::optional<InterfaceReply>& interface,
                                         const std::vector<StationReply>& stations,
                                         const std::vector<BssReply>& networks) {
    if (!interface) return std::nullopt;
    WirelessLink link;
    const auto text = [](const std::string& bytes) {
        return ssidText(Bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    };
    // The interface's own name and frequency come first; the joined network below fills only what
    // they leave open.
    if (interface->ssid) link.ssid = text(*interface->ssid);
    if (interface->frequency) link.frequency = *interface->frequency;

    if (isClient(interface)) {
        const auto joined = std::find_if(networks.begin(), networks.end(), [](const BssReply& network) {
            // The BSSID is required here because it is dereferenced below and matched against the
            // stations.
            return network.bssid && network.status == NL80211_BSS_STATUS_ASSOCIATED;
        });
        const BssReply* network = joined != networks.end() ? &*joined : nullptr;
        const StationReply* station = accessPoint(stations, network);
        if (network) {
            link.bssid = formattedAddress(*network->bssid);
            if (!link.ssid && network->ssid) link.ssid = text(*network->ssid);
            if (!link.frequency && network->frequency) link.frequency = *network->frequency;
        } else if (station) {
            link.bssid = formattedAddress(*station->address);
        }
        if (station) {
            // Dividing by 10.0 keeps the fraction: 8667 becomes 866.7 Mbit/s.
            if (station->transmit && station->transmit->bitrate) link.transmitRate = *station->transmit->bitrate / 10.0;
            // Must follow the network's frequency above, since the band decides the mode of a
            // legacy link.
            link.phyMode = phyMode(*station, network, link.frequency);
        }
    }
    // Done last, when the frequency is final, and for interfaces that are not clients as well.
    if (link.frequency) link.channel = channelOfFrequency(*link.frequency);
    return link;
}

bool scanCouldComplete(const std::optional<InterfaceReply>& interface, const std::vector<StationReply>& stations) {
    if (!isClient(interface)) return false;
    // Builds the link as it would be without any networks and looks at what is still open.
    // isClient has already required a description, so the result is present.
    const auto link = wirelessLink(interface, stations, {});
    if (!link->frequency && !link->bssid) return false;  // not connected: no network is joined
    if (!link->ssid || !link->bssid) return true;
    // Legacy rates in the 2.4 GHz band tell 802.11b from 802.11g only with the network's own rates.
    const StationReply* station = accessPoint(stations, nullptr);
    // A mode missing for want of any rate would stay missing, so a rate must be there. At 2437 MHz
    // a lone transmit rate of 110 asks for the networks, while 540 has already given 802.11g.
    return link->phyMode == WirelessLink::PhyMode::none && station && (station->transmit || station->receive);
}

}  // namespace platform::nl80211
