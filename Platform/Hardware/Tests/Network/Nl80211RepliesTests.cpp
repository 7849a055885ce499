/*
 * Checks how recorded nl80211 answers become the facts of a wireless link. The builders at the top
 * write netlink messages with libnl into a Recording, one function for each of the three answers:
 * the interface description, the stations and the scan. parse() runs the matching parser over
 * each, and Parsed::link() combines the results. Only the description is essential; stations add
 * the BSSID, rate and mode, and the joined network of the scan fills what is still open. Further
 * tests cover picking one request's messages out of a mixed buffer, damaged or cut bytes, and a
 * real socket.
 */
#include <gtest/gtest.h>

#include <linux/netlink.h>
#include <linux/nl80211.h>
#include <netlink/attr.h>
#include <netlink/genl/genl.h>
#include <netlink/msg.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Core/UTF8.hpp"
#include "Platform/Hardware/Network/Nl80211Replies.hpp"
#include "Platform/Hardware/Network/Nl80211WirelessLinkSource.hpp"

namespace {

namespace nl80211 = platform::nl80211;
using platform::WirelessLink;
using PhyMode = WirelessLink::PhyMode;
using Modulation = nl80211::RateInfo::Modulation;

// The generic netlink controller hands nl80211 a family number at boot; any will do for recorded answers.
constexpr std::uint16_t family = 0x1c;
// Answers are matched to their request by this number, so the builders and parse() must use the
// same one. Its value is arbitrary; sequence - 1 serves as an earlier request.
constexpr std::uint32_t sequence = 0x5e000001;
constexpr std::uint32_t interfaceIndex = 3;
// The expected BSSID text "9c:53:22:0a:bb:01" is these bytes in order.
const std::vector<std::uint8_t> accessPoint = {0x9c, 0x53, 0x22, 0x0a, 0xbb, 0x01};

struct MessageFree {
    void operator()(nl_msg* message) const { nlmsg_free(message); }
};
using Message = std::unique_ptr<nl_msg, MessageFree>;

// Recorded answers: netlink messages as the kernel sends them to one request, built with libnl's own builders.
class Recording {
public:
    // A message of the nl80211 family; `fill` puts its attributes.
    template <class Fill>
    Recording& reply(std::uint8_t command, bool partOfDump, Fill&& fill, std::uint32_t seq = sequence,
                     std::uint16_t type = family) {
        Message message(nlmsg_alloc());
        // The family number goes into the netlink message type and the command into the generic
        // header behind it. The multipart flag marks a message of a dump, which ends with a done
        // message instead of an acknowledgement. The header must be in place before fill adds
        // attributes, because they are appended after it.
        genlmsg_put(message.get(), 0, seq, type, 0, partOfDump ? NLM_F_MULTI : 0, command, 1);
        fill(message.get());
        // append copies the bytes out, so the message can be freed when this returns.
        return append(message.get());
    }
    // The acknowledgement (0) or refusal (a negative errno) that ends a request's answer.
    Recording& error(int error, std::uint32_t seq = sequence) {
        Message message(nlmsg_alloc_simple(NLMSG_ERROR, 0));
        nlmsgerr body{};
        body.error = error;
        // After the error number the kernel repeats the header of the request it answers. That
        // request is given here as two bare headers, 16 + 4 = 20 bytes.
        body.msg.nlmsg_len = NLMSG_HDRLEN + GENL_HDRLEN;
        body.msg.nlmsg_seq = seq;
        nlmsg_append(message.get(), &body, sizeof body, NLMSG_ALIGNTO);
        // nlmsg_alloc_simple takes only a type and flags, so the sequence number has to be set in
        // the message's own header. The copy inside the body belongs to the repeated request and
        // does not number this message.
        nlmsg_hdr(message.get())->nlmsg_seq = seq;
        return append(message.get());
    }
    // Ends a dump. The payload carries 0 for a complete one or a negative errno for one that broke
    // off, so even a dump that sent its messages can end in failure. The sequence number is fixed
    // to the shared one.
    Recording& done(int error = 0) {
        Message message(nlmsg_alloc_simple(NLMSG_DONE, NLM_F_MULTI));
        nlmsg_append(message.get(), &error, sizeof error, NLMSG_ALIGNTO);
        nlmsg_hdr(message.get())->nlmsg_seq = sequence;
        return append(message.get());
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    Recording& append(nl_msg* message) {
        const nlmsghdr* header = nlmsg_hdr(message);
        const auto* begin = reinterpret_cast<const std::uint8_t*>(header);
        // Netlink messages start on 4-byte boundaries, so the copied length is rounded up: 33
        // bytes would take 36. Without the padding, the next header would not be where a reader of
        // the buffer looks for it.
        bytes_.insert(bytes_.end(), begin, begin + NLMSG_ALIGN(header->nlmsg_len));
        return *this;
    }
    // The messages lie back to back in the order of the calls, as in one received buffer.
    std::vector<std::uint8_t> bytes_;
};

struct Rate {
    // Without a figure the rate still names its modulation, as a driver might report it.
    std::optional<std::uint32_t> bitrate;  // 100 kbit/s
    Modulation modulation = Modulation::legacy;
};

// Writes a rate as a nested attribute. The nest gets its length when it is ended, so everything
// that belongs to the rate must be put between start and end.
void putRate(nl_msg* message, int attribute, const Rate& rate) {
    nlattr* nest = nla_nest_start(message, attribute);
    if (rate.bitrate) {
        nla_put_u32(message, NL80211_RATE_INFO_BITRATE32, *rate.bitrate);
        // The older attribute has 16 bits and ends at 65535, which is 6553.5 Mbit/s. A higher
        // figure is put in the 32-bit attribute alone, since a cast would cut it to a wrong rate.
        if (*rate.bitrate <= 0xffff) nla_put_u16(message, NL80211_RATE_INFO_BITRATE, static_cast<std::uint16_t>(*rate.bitrate));
    }
    // The modulation is not sent as a value of its own; the kind of MCS attribute present tells
    // it. A legacy rate therefore adds nothing.
    switch (rate.modulation) {
        case Modulation::legacy: break;
        case Modulation::ht: nla_put_u8(message, NL80211_RATE_INFO_MCS, 15); break;
        case Modulation::vht:
            nla_put_u8(message, NL80211_RATE_INFO_VHT_MCS, 9);
            nla_put_u8(message, NL80211_RATE_INFO_VHT_NSS, 2);
            nla_put_flag(message, NL80211_RATE_INFO_80_MHZ_WIDTH);
            break;
        case Modulation::he: nla_put_u8(message, NL80211_RATE_INFO_HE_MCS, 11); break;
        case Modulation::eht: nla_put_u8(message, NL80211_RATE_INFO_EHT_MCS, 13); break;
    }
    nla_nest_end(message, nest);
}

// An optional member left empty leaves its attribute out of the message, which is how a
// disconnected interface looks: a type, but no SSID or frequency.
struct Interface {
    std::uint32_t type = NL80211_IFTYPE_STATION;
    std::optional<std::string> ssid;
    std::optional<std::uint32_t> frequency;
};

Recording interfaceAnswer(const Interface& interface) {
    Recording recording;
    recording.reply(NL80211_CMD_NEW_INTERFACE, false, [&](nl_msg* message) {
        nla_put_u32(message, NL80211_ATTR_IFINDEX, interfaceIndex);
        nla_put_string(message, NL80211_ATTR_IFNAME, "wlp2s0");
        nla_put_u32(message, NL80211_ATTR_IFTYPE, interface.type);
        // The interface's own address differs from the access point's, so a BSSID taken from the
        // wrong place would show up in the comparisons.
        const std::uint8_t own[] = {0xa4, 0xc3, 0xf0, 0x11, 0x22, 0x33};
        nla_put(message, NL80211_ATTR_MAC, sizeof own, own);
        if (interface.frequency) {
            nla_put_u32(message, NL80211_ATTR_WIPHY_FREQ, *interface.frequency);
            nla_put_u32(message, NL80211_ATTR_CHANNEL_WIDTH, NL80211_CHAN_WIDTH_80);
        }
        // The SSID is sent as counted bytes without a terminator, so zero bytes and invalid UTF-8
        // reach the parser as they are.
        if (interface.ssid) nla_put(message, NL80211_ATTR_SSID, static_cast<int>(interface.ssid->size()), interface.ssid->data());
        nla_put_u32(message, NL80211_ATTR_GENERATION, 7);
    });
    // error(0) is the acknowledgement that ends a request that is not a dump. It returns a
    // reference to the local recording, so std::move is needed to avoid copying the bytes on
    // return.
    return std::move(recording.error(0));
}

struct Station {
    std::vector<std::uint8_t> address = accessPoint;
    std::optional<Rate> transmit, receive;
    std::optional<std::int8_t> signal;
};

// Builds a station dump with one message per station. An empty list gives just the end of the
// dump, which is the answer of an interface that is connected to nothing.
Recording stationAnswer(const std::vector<Station>& stations) {
    Recording recording;
    for (const auto& station : stations) {
        recording.reply(NL80211_CMD_NEW_STATION, true, [&](nl_msg* message) {
            nla_put_u32(message, NL80211_ATTR_IFINDEX, interfaceIndex);
            // The length comes from the vector, which lets a test send an address that is too
            // short.
            nla_put(message, NL80211_ATTR_MAC, static_cast<int>(station.address.size()), station.address.data());
            nlattr* info = nla_nest_start(message, NL80211_ATTR_STA_INFO);
            nla_put_u32(message, NL80211_STA_INFO_INACTIVE_TIME, 120);
            // The signal is a signed number of dBm carried in an unsigned byte, so -52 is sent as
            // 204.
            if (station.signal) nla_put_u8(message, NL80211_STA_INFO_SIGNAL, static_cast<std::uint8_t>(*station.signal));
            if (station.transmit) putRate(message, NL80211_STA_INFO_TX_BITRATE, *station.transmit);
            if (station.receive) putRate(message, NL80211_STA_INFO_RX_BITRATE, *station.receive);
            nla_nest_end(message, info);
        });
    }
    return std::move(recording.done());
}

struct Network {
    std::vector<std::uint8_t> bssid = accessPoint;
    std::uint32_t frequency = 2437;
    // Left empty for a network that is merely in range; the associated status marks the joined
    // one.
    std::optional<std::uint32_t> status;
    std::vector<std::uint8_t> elements;
};

// Information elements: the SSID and the supported rates (500 kbit/s units, 0x80 marks a basic rate).
std::vector<std::uint8_t> elements(const std::string& ssid, const std::vector<std::uint8_t>& rates) {
    // Each element is an identifier, a length and its bytes; 0 is the SSID and 1 the supported
    // rates. "Home" with the rates 0x82 and 0x84 becomes 0, 4, the four letters, 1, 2, 0x82, 0x84.
    std::vector<std::uint8_t> bytes = {0, static_cast<std::uint8_t>(ssid.size())};
    bytes.insert(bytes.end(), ssid.begin(), ssid.end());
    bytes.push_back(1);
    bytes.push_back(static_cast<std::uint8_t>(rates.size()));
    bytes.insert(bytes.end(), rates.begin(), rates.end());
    return bytes;
}

// Builds a scan dump with one message per network. Everything about a network sits in the nested
// BSS attribute, apart from the interface index and the generation count.
Recording scanAnswer(const std::vector<Network>& networks) {
    Recording recording;
    for (const auto& network : networks) {
        recording.reply(NL80211_CMD_NEW_SCAN_RESULTS, true, [&](nl_msg* message) {
            nla_put_u32(message, NL80211_ATTR_GENERATION, 41);
            nla_put_u32(message, NL80211_ATTR_IFINDEX, interfaceIndex);
            nlattr* bss = nla_nest_start(message, NL80211_ATTR_BSS);
            nla_put(message, NL80211_BSS_BSSID, static_cast<int>(network.bssid.size()), network.bssid.data());
            nla_put_u32(message, NL80211_BSS_FREQUENCY, network.frequency);
            nla_put_u16(message, NL80211_BSS_BEACON_INTERVAL, 100);
            if (!network.elements.empty())
                nla_put(message, NL80211_BSS_INFORMATION_ELEMENTS, static_cast<int>(network.elements.size()),
                        network.elements.data());
            if (network.status) nla_put_u32(message, NL80211_BSS_STATUS, *network.status);
            nla_nest_end(message, bss);
        });
    }
    return std::move(recording.done());
}

struct Parsed {
    std::optional<nl80211::InterfaceReply> interface;
    std::vector<nl80211::StationReply> stations;
    std::vector<nl80211::BssReply> networks;

    std::optional<WirelessLink> link() const { return nl80211::wirelessLink(interface, stations, networks); }
};

// Runs the three parsers as one exchange. The defaults are complete dumps without entries, not
// absent answers, so a test that leaves them out says that there are no stations and no networks.
Parsed parse(const Recording& interface, const Recording& stations = stationAnswer({}),
             const Recording& networks = scanAnswer({})) {
    return {nl80211::parseInterface(interface.bytes(), family, sequence),
            nl80211::parseStations(stations.bytes(), family, sequence),
            nl80211::parseScan(networks.bytes(), family, sequence)};
}

// The directions differ on purpose: it sends at 864.7 Mbit/s with HE and receives at 780 with VHT.
// A link built from the wrong direction would show another rate.
const Station connectedStation{accessPoint, Rate{8647, Modulation::he}, Rate{7800, Modulation::vht}, -52};

TEST(Nl80211Replies, AConnectedStationHasItsNetworkChannelModeAndRate) {
    const auto parsed = parse(interfaceAnswer({NL80211_IFTYPE_STATION, "Café Corner", 5180}), stationAnswer({connectedStation}));
    ASSERT_TRUE(parsed.interface);
    EXPECT_EQ(parsed.interface->interfaceType, NL80211_IFTYPE_STATION);
    ASSERT_EQ(parsed.stations.size(), 1u);

    WirelessLink expected;
    expected.ssid = "Café Corner";
    expected.bssid = "9c:53:22:0a:bb:01";
    expected.frequency = 5180;
    expected.channel = 36;
    expected.phyMode = PhyMode::he;
    // The rate sent is 8647 in units of 100 kbit/s, so a tenth of it is the figure in Mbit/s.
    expected.transmitRate = 864.7;
    EXPECT_EQ(parsed.link(), expected);
    // Everything is known: the networks in range are not asked for.
    EXPECT_FALSE(nl80211::scanCouldComplete(parsed.interface, parsed.stations));
}

TEST(Nl80211Replies, ADisconnectedStationHasNoFacts) {
    const auto parsed = parse(interfaceAnswer({NL80211_IFTYPE_STATION, std::nullopt, std::nullopt}));
    ASSERT_TRUE(parsed.interface);
    EXPECT_TRUE(parsed.stations.empty());
    EXPECT_EQ(parsed.link(), WirelessLink{});  // every fact absent, no rate or channel of 0
    EXPECT_FALSE(nl80211::scanCouldComplete(parsed.interface, parsed.stations));
    // Networks in range that the interface has not joined say nothing about it.
    const auto withNetworks = parse(interfaceAnswer({NL80211_IFTYPE_STATION, std::nullopt, std::nullopt}), stationAnswer({}),
                                    scanAnswer({{accessPoint, 2437, std::nullopt, elements("Neighbours", {0x82, 0x84})}}));
    EXPECT_EQ(withNetworks.link(), WirelessLink{});
}

TEST(Nl80211Replies, AnInterfaceWithoutNl80211HasNoLink) {
    for (const int refusal : {-ENODEV, -EOPNOTSUPP, -EINVAL}) {
        Recording refused;
        refused.error(refusal);
        const auto answer = nl80211::splitAnswer(refused.bytes(), family, NL80211_CMD_NEW_INTERFACE, sequence);
        EXPECT_TRUE(answer.ended);
        // The kernel sends the refusal as a negative errno, and the answer reports it as a
        // positive one.
        EXPECT_EQ(answer.error, -refusal);
        const auto parsed = parse(refused);
        EXPECT_FALSE(parsed.interface);
        // Without a description there is no link at all, unlike the disconnected station above,
        // which has a link whose facts are all absent.
        EXPECT_FALSE(parsed.link());
        EXPECT_FALSE(nl80211::scanCouldComplete(parsed.interface, parsed.stations));
    }
    EXPECT_FALSE(nl80211::wirelessLink(std::nullopt, {}, {}));
}

// The kernel's own socket: the loopback interface is no wireless device, whether or not the kernel has nl80211,
// and a name that is no interface has no link either.
TEST(Nl80211WirelessLinkSource, InterfacesThatAreNoRadiosHaveNoLink) {
    platform::Nl80211WirelessLinkSource source;
    EXPECT_FALSE(source.link("lo"));
    EXPECT_FALSE(source.link("no-such-if0"));
    EXPECT_FALSE(source.link(""));
    EXPECT_FALSE(source.link("lo"));  // again, on the connection the first question opened
}

TEST(Nl80211Replies, TheSSIDIsTextWithInvalidBytesReplaced) {
    struct Case {
        std::string sent;
        std::optional<std::string> shown;
    };
    // Each invalid byte is replaced by its own U+FFFD, so the cut two-byte sequence gives two of
    // them. An SSID holds at most 32 bytes: 32 are kept, 33 give no name. The literal before "ab"
    // is split because a hexadecimal escape would otherwise take in the letters after it.
    const Case cases[] = {
        {"plain", "plain"},
        {"Caf\xe9", "Caf\xef\xbf\xbd"},          // Latin-1 é
        {"\xff\xfe" "ab", "\xef\xbf\xbd\xef\xbf\xbd" "ab"},
        {"\xe2\x82", "\xef\xbf\xbd\xef\xbf\xbd"},  // a cut sequence
        {"<b>&amp;</b>", "<b>&amp;</b>"},           // shown as plain text, kept as sent
        {std::string(32, 'x'), std::string(32, 'x')},
        {std::string(33, 'x'), std::nullopt},       // longer than an SSID can be
        {std::string(6, '\0'), std::nullopt},       // a hidden network's name
    };
    for (const auto& c : cases) {
        const auto link = parse(interfaceAnswer({NL80211_IFTYPE_STATION, c.sent, 2412})).link();
        // An unusable SSID leaves out the name only; the link itself remains.
        ASSERT_TRUE(link);
        EXPECT_EQ(link->ssid, c.shown) << c.sent;
        if (link->ssid) { EXPECT_TRUE(platform::isValidUTF8(*link->ssid)); }
    }
}

TEST(Nl80211Replies, ModeFromTheRatesInUse) {
    // The low seven bits count 500 kbit/s steps: 0x8b is a basic rate of 11 steps, or 5.5 Mbit/s,
    // and 0x0c is 12 steps, or 6 Mbit/s, without the mark. The first rate of 6 or more that b does
    // not have is what makes the second list a g network.
    const std::vector<std::uint8_t> bRates = {0x82, 0x84, 0x8b, 0x96};                    // 1, 2, 5.5, 11
    const std::vector<std::uint8_t> gRates = {0x82, 0x84, 0x8b, 0x96, 0x0c, 0x12, 0x18};  // and 6, 9, 12
    struct Case {
        const char* what;
        std::uint32_t frequency;
        std::optional<Rate> transmit, receive;
        std::optional<std::vector<std::uint8_t>> networkRates;  // the joined network's, when it was asked for
        PhyMode mode;
    };
    // The newest modulation in either direction sets the mode, so a VHT rate received outweighs a
    // legacy one sent. Legacy rates need the band as well: at 5 GHz they mean a, and at 2.4 GHz 54
    // Mbit/s can only be g. At 11 Mbit/s b and g look alike, so the joined network's rates decide,
    // and without them the mode is none. Those rates are no substitute for a missing station rate,
    // as the "no rates" case shows.
    const Case cases[] = {
        {"HT", 2437, Rate{1444, Modulation::ht}, std::nullopt, std::nullopt, PhyMode::ht},
        {"VHT received, legacy sent", 5500, Rate{60, Modulation::legacy}, Rate{8667, Modulation::vht}, std::nullopt, PhyMode::vht},
        {"HE", 5955, Rate{28820, Modulation::he}, std::nullopt, std::nullopt, PhyMode::he},
        {"EHT", 5180, Rate{57646, Modulation::eht}, Rate{28820, Modulation::he}, std::nullopt, PhyMode::eht},
        {"legacy at 5 GHz", 5240, Rate{540, Modulation::legacy}, std::nullopt, std::nullopt, PhyMode::a},
        {"OFDM rate at 2.4 GHz", 2412, Rate{540, Modulation::legacy}, std::nullopt, std::nullopt, PhyMode::g},
        {"11 Mbit/s, network unknown", 2412, Rate{110, Modulation::legacy}, std::nullopt, std::nullopt, PhyMode::none},
        {"11 Mbit/s, b network", 2412, Rate{110, Modulation::legacy}, Rate{55, Modulation::legacy}, bRates, PhyMode::b},
        {"11 Mbit/s, g network", 2412, Rate{110, Modulation::legacy}, std::nullopt, gRates, PhyMode::g},
        {"legacy at 60 GHz", 58320, Rate{3850, Modulation::legacy}, std::nullopt, std::nullopt, PhyMode::none},
        {"no rates", 2412, std::nullopt, std::nullopt, gRates, PhyMode::none},
        {"a rate without a bit rate", 5180, Rate{std::nullopt, Modulation::vht}, std::nullopt, std::nullopt, PhyMode::vht},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Station station{accessPoint, c.transmit, c.receive, std::nullopt};
        std::vector<Network> networks;
        // The network is added as the joined one, since rates of networks merely in range must not
        // count.
        if (c.networkRates) networks.push_back({accessPoint, c.frequency, NL80211_BSS_STATUS_ASSOCIATED, elements("Home", *c.networkRates)});
        const auto parsed = parse(interfaceAnswer({NL80211_IFTYPE_STATION, "Home", c.frequency}), stationAnswer({station}),
                                  scanAnswer(networks));
        const auto link = parsed.link();
        ASSERT_TRUE(link);
        EXPECT_EQ(link->phyMode, c.mode);
        // The link reports the sending rate alone. The fallback of -1 makes an absent rate fail
        // the comparison instead of dereferencing nothing.
        if (c.transmit && c.transmit->bitrate) EXPECT_DOUBLE_EQ(link->transmitRate.value_or(-1), *c.transmit->bitrate / 10.0);
        else EXPECT_FALSE(link->transmitRate);
    }
}

// Without an SSID in the description (or a station entry) the joined network supplies them; the networks are
// worth asking for only then, and only while connected.
TEST(Nl80211Replies, TheJoinedNetworkFillsWhatTheDescriptionLeavesOpen) {
    const Station legacy{accessPoint, Rate{110, Modulation::legacy}, std::nullopt, std::nullopt};
    const auto withoutSSID = interfaceAnswer({NL80211_IFTYPE_STATION, std::nullopt, 2462});
    const auto before = parse(withoutSSID, stationAnswer({legacy}));
    // The station entry shows that the interface is connected, and the name is still open, so
    // asking for the networks is worthwhile.
    EXPECT_TRUE(nl80211::scanCouldComplete(before.interface, before.stations));
    EXPECT_FALSE(before.link()->ssid);

    const std::vector<std::uint8_t> other = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    // The joined network stands between two others, so taking the first or the last would give a
    // wrong name. Being authenticated is not being joined: only the associated status counts.
    const auto after = parse(withoutSSID, stationAnswer({legacy}),
                             scanAnswer({{other, 2412, std::nullopt, elements("Neighbours", {0x82, 0x0c})},
                                         {accessPoint, 2462, NL80211_BSS_STATUS_ASSOCIATED, elements("Upstairs", {0x82, 0x84, 0x8b, 0x96})},
                                         {other, 5180, NL80211_BSS_STATUS_AUTHENTICATED, elements("Other", {0x0c})}}));
    ASSERT_EQ(after.networks.size(), 3u);
    const auto link = after.link();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->ssid, "Upstairs");
    EXPECT_EQ(link->bssid, "9c:53:22:0a:bb:01");
    // Channel 11 follows from the frequency: (2462 - 2407) / 5 = 11.
    EXPECT_EQ(link->channel, 11);
    // The joined network offers nothing beyond 1, 2, 5.5 and 11 Mbit/s, which settles the mode
    // that the 11 Mbit/s rate alone left open.
    EXPECT_EQ(link->phyMode, PhyMode::b);
    EXPECT_EQ(link->transmitRate, 11.0);

    // A legacy 2.4 GHz rate leaves b and g apart until the network's rates are known.
    const auto undecided = parse(interfaceAnswer({NL80211_IFTYPE_STATION, "Upstairs", 2462}), stationAnswer({legacy}));
    EXPECT_TRUE(nl80211::scanCouldComplete(undecided.interface, undecided.stations));
    // A driver that reports no rates: the networks could not tell the mode either.
    const auto rateless = parse(interfaceAnswer({NL80211_IFTYPE_STATION, "Upstairs", 2462}),
                                stationAnswer({{accessPoint, std::nullopt, std::nullopt, -60}}));
    EXPECT_FALSE(nl80211::scanCouldComplete(rateless.interface, rateless.stations));
    // The BSSID comes from the station entry, so it is known even without rates or networks.
    EXPECT_EQ(rateless.link()->bssid, "9c:53:22:0a:bb:01");
}

// Only a client has an access point: an access point of its own, a monitor or a mesh interface has its SSID and
// channel at most, never another station's address or rate as its BSSID and transmit rate.
TEST(Nl80211Replies, OnlyAClientHasABSSIDRateAndMode) {
    for (const std::uint32_t type : {NL80211_IFTYPE_AP, NL80211_IFTYPE_MONITOR, NL80211_IFTYPE_MESH_POINT, NL80211_IFTYPE_ADHOC}) {
        // The station and the joined network are there as bait: both carry facts that a client
        // would take over.
        const auto parsed = parse(interfaceAnswer({type, "Hotspot", 2412}), stationAnswer({connectedStation}),
                                  scanAnswer({{accessPoint, 2412, NL80211_BSS_STATUS_ASSOCIATED, elements("Other", {0x0c})}}));
        WirelessLink expected;
        expected.ssid = "Hotspot";
        expected.frequency = 2412;
        expected.channel = 1;
        EXPECT_EQ(parsed.link(), expected) << type;
        EXPECT_FALSE(nl80211::scanCouldComplete(parsed.interface, parsed.stations));
    }
    // A client with several stations and no joined network to tell them apart names none.
    const Station second{{0x02, 0, 0, 0, 0, 2}, Rate{60, Modulation::legacy}, std::nullopt, std::nullopt};
    // With two stations and an empty scan nothing tells which one is the access point, so neither
    // address nor rate is taken, not even from the first entry.
    const auto parsed = parse(interfaceAnswer({NL80211_IFTYPE_STATION, "Home", 2412}), stationAnswer({connectedStation, second}));
    EXPECT_FALSE(parsed.link()->bssid);
    EXPECT_FALSE(parsed.link()->transmitRate);
}

TEST(Nl80211Replies, ChannelsOfFrequencies) {
    // The values agree with these steps: (2437 - 2407) / 5 = 6, (5180 - 5000) / 5 = 36, (4920 -
    // 4000) / 5 = 184, (6115 - 5950) / 5 = 33 and (58320 - 56160) / 2160 = 1. Two do not follow
    // their band's step: 2484 is channel 14 and 5935 is channel 2. A frequency between channels,
    // such as 2413, or outside the bands has none.
    const std::pair<std::int64_t, std::optional<std::int64_t>> cases[] = {
        {2412, 1}, {2437, 6}, {2472, 13}, {2484, 14}, {2407, std::nullopt}, {2413, std::nullopt},
        {5180, 36}, {5500, 100}, {5825, 165}, {4920, 184}, {5935, 2}, {5955, 1}, {6115, 33}, {7115, 233},
        {58320, 1}, {69120, 6}, {0, std::nullopt}, {-5, std::nullopt}, {900, std::nullopt}, {100000, std::nullopt},
    };
    for (const auto& [frequency, channel] : cases) EXPECT_EQ(nl80211::channelOfFrequency(frequency), channel) << frequency;
    const auto link = parse(interfaceAnswer({NL80211_IFTYPE_STATION, "Home", 2413})).link();
    // The frequency is kept as reported even when no channel matches it.
    EXPECT_EQ(link->frequency, 2413);
    EXPECT_FALSE(link->channel);
}

// The answer to one request: another request's messages, another family's and another command's are passed
// over, and the answer ends at its acknowledgement, the end of the dump or a refusal.
TEST(Nl80211Replies, AnAnswerIsTheRequestsOwnMessages) {
    Recording mixed;
    const auto station = [](nl_msg* message) { nla_put_u32(message, NL80211_ATTR_IFINDEX, interfaceIndex); };
    // Of the five station messages one counts: the others have an earlier sequence number, another
    // family, another command or come after the end of the dump. The earlier request's refusal
    // must not become this answer's error either.
    mixed.reply(NL80211_CMD_NEW_STATION, true, station, sequence - 1)  // a late answer to an earlier request
        .error(-EBUSY, sequence - 1)
        .reply(NL80211_CMD_NEW_STATION, true, station, sequence, family + 1)
        .reply(NL80211_CMD_NEW_INTERFACE, true, station)
        .reply(NL80211_CMD_NEW_STATION, true, station)
        .done()
        .reply(NL80211_CMD_NEW_STATION, true, station);
    const auto answer = nl80211::splitAnswer(mixed.bytes(), family, NL80211_CMD_NEW_STATION, sequence);
    EXPECT_TRUE(answer.ended);
    EXPECT_EQ(answer.error, 0);
    EXPECT_EQ(answer.attributes.size(), 1u);
    // Without a sequence number messages are no longer told apart by request, and the earlier
    // refusal becomes the error.
    EXPECT_EQ(nl80211::splitAnswer(mixed.bytes(), family, NL80211_CMD_NEW_STATION).error, EBUSY);

    Recording cut;
    cut.reply(NL80211_CMD_NEW_STATION, true, station).done(-EINTR);
    EXPECT_EQ(nl80211::splitAnswer(cut.bytes(), family, NL80211_CMD_NEW_STATION, sequence).error, EINTR);
    Recording unfinished;
    unfinished.reply(NL80211_CMD_NEW_STATION, true, station);
    // Without a closing message the answer is not ended, so the messages so far cannot be taken
    // for all of them.
    EXPECT_FALSE(nl80211::splitAnswer(unfinished.bytes(), family, NL80211_CMD_NEW_STATION, sequence).ended);
}

// Malformed answers: attributes of the wrong size give no value; a length that runs past the bytes ends the
// walk there. Cutting a recorded answer anywhere never makes up a fact, and never reads past the bytes.
TEST(Nl80211Replies, MalformedAndCutAnswersGiveAbsentFacts) {
    Recording wrongSizes;
    wrongSizes.reply(NL80211_CMD_NEW_INTERFACE, false, [](nl_msg* message) {
        // The type and frequency are sent with 16 bits where 32 are expected, and the SSID has no
        // bytes. The reply is still present, because the message itself is sound, but every field
        // keeps its default.
        nla_put_u16(message, NL80211_ATTR_IFTYPE, NL80211_IFTYPE_STATION);
        nla_put_u16(message, NL80211_ATTR_WIPHY_FREQ, 2412);
        nla_put(message, NL80211_ATTR_SSID, 0, "");
    });
    const auto interface = nl80211::parseInterface(wrongSizes.bytes(), family, sequence);
    ASSERT_TRUE(interface);
    EXPECT_EQ(*interface, nl80211::InterfaceReply{});

    const auto stations = parse(interfaceAnswer({}), stationAnswer({{{1, 2, 3, 4, 5}, Rate{540}, std::nullopt, std::nullopt}})).stations;
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_FALSE(stations[0].address);
    // The five-byte address is dropped on its own; the station and its rate are kept.
    EXPECT_EQ(stations[0].transmit->bitrate, 540u);

    const auto connected = interfaceAnswer({NL80211_IFTYPE_STATION, "Café Corner", 5180});
    const auto station = stationAnswer({connectedStation});
    const auto network = scanAnswer({{accessPoint, 5180, NL80211_BSS_STATUS_ASSOCIATED, elements("Café Corner", {0x0c})}});
    const auto whole = parse(connected, station, network).link();
    ASSERT_TRUE(whole);
    const auto cutAt = [](const Recording& recording, std::size_t size) {
        return nl80211::Bytes(recording.bytes().data(), std::min(size, recording.bytes().size()));
    };
    // A fact may be absent from a cut answer, but one that is present must equal the whole
    // answer's. A half-read number or name would fail here.
    const auto noLonger = [&](const std::optional<WirelessLink>& link) {
        if (!link) return;
        if (link->ssid) { EXPECT_EQ(link->ssid, whole->ssid); }
        if (link->bssid) { EXPECT_EQ(link->bssid, whole->bssid); }
        if (link->channel) { EXPECT_EQ(link->channel, whole->channel); }
        if (link->transmitRate) { EXPECT_EQ(link->transmitRate, whole->transmitRate); }
        if (link->phyMode != PhyMode::none) { EXPECT_EQ(link->phyMode, whole->phyMode); }
    };
    // Every length is tried, from no bytes up to the whole answer, so each header and attribute is
    // cut at each of its bytes.
    for (std::size_t size = 0; size <= connected.bytes().size(); ++size)
        noLonger(nl80211::wirelessLink(nl80211::parseInterface(cutAt(connected, size), family), {}, {}));
    // The description stays whole while the other answers are cut, because without it there would
    // be no link and nothing to compare.
    const auto described = nl80211::parseInterface(connected.bytes(), family);
    for (std::size_t size = 0; size <= station.bytes().size(); ++size)
        noLonger(nl80211::wirelessLink(described, nl80211::parseStations(cutAt(station, size), family), {}));
    for (std::size_t size = 0; size <= network.bytes().size(); ++size)
        noLonger(nl80211::wirelessLink(described, {}, nl80211::parseScan(cutAt(network, size), family)));

    // Lengths that claim more than there is, at each level.
    auto bytes = connected.bytes();
    // On a little-endian machine this is the low byte of the length. The message then claims 255
    // bytes, while the whole recording, acknowledgement included, has 136, so no message can be
    // read from it.
    bytes[0] = 0xff;  // the message's own length
    EXPECT_FALSE(nl80211::parseInterface(bytes, family));
    auto attributes = connected.bytes();
    // The first attribute starts after the two headers, at byte 16 + 4 = 20. Setting both length
    // bytes makes it claim 65535 in either byte order. The message around it is intact, so there
    // is a reply, but the walk over its attributes ends at once and leaves it empty.
    attributes[NLMSG_HDRLEN + GENL_HDRLEN] = 0xff;  // the first attribute's
    attributes[NLMSG_HDRLEN + GENL_HDRLEN + 1] = 0xff;
    EXPECT_EQ(nl80211::parseInterface(attributes, family), nl80211::InterfaceReply{});
}

}  // namespace
