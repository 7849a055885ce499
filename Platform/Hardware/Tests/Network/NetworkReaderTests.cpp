/*
 * Checks how the kernel's network tables and interface folders become one network configuration.
 * The first tests feed text to the route, wireless and address parsers and to the link state rule.
 * The later ones run a NetworkConfigurationReader over a prepared folder, with a function that
 * supplies interface addresses and a source that supplies Wi-Fi associations in place of the
 * machine's own. A reader remembers what kind of interface each folder is, so the test of that
 * memory keeps one reader through several readings. The last test reads the real machine and
 * checks only what holds on any of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "Platform/Hardware/Network/NetworkConfigurationReader.hpp"
#include "Platform/Hardware/Network/ProcNetTables.hpp"

namespace {

namespace fs = std::filesystem;
using platform::DefaultRoute;
using platform::NetworkConfiguration;
using platform::NetworkConfigurationReader;
using platform::WirelessLine;

const fs::path fixtures = fs::path(KORVEL_TEST_SOURCE_DIR) / "fixtures";

TEST(ProcNetTables, DefaultRoutesLowestMetricFirst) {
    const std::string table =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
        "eth0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
        "eth0\t000200C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"   // not a default route
        "tun0\t00000000\t00000000\t0001\t0\t0\t50\t00000000\t0\t0\t0\n"    // default without a gateway
        "eth1\t00000000\t01010101\t0002\t0\t0\t1\t00000000\t0\t0\t0\n"     // not up
        "eth2\t00000000\tnothex!!\t0003\t0\t0\t1\t00000000\t0\t0\t0\n"
        "short line\n";
    // Three routes remain, ordered by metric 50, 100, 600. In the flags, 1 means up and 2 means
    // that there is a gateway, so tun0 with 0001 has no router and eth1 with 0002 is left out. An
    // unreadable gateway drops its whole line. Both eth1 and eth2 have metric 1 and would come
    // first if they were kept.
    EXPECT_EQ(platform::parseDefaultRoutes(table), (std::vector<DefaultRoute>{
                                                       {"tun0", std::nullopt, 50},
                                                       {"eth0", "192.0.2.1", 100},
                                                       {"wlan0", "192.168.1.1", 600},
                                                   }));
    EXPECT_TRUE(platform::parseDefaultRoutes("").empty());
}

TEST(ProcNetTables, WirelessLines) {
    const std::string table = "Inter-| sta-|   Quality        |   Discarded packets               | Missed | WE\n"
                              " face | tus | link level noise |  nwid  crypt   frag  retry   misc | beacon | 22\n"
                              "wlan0: 0000   54.  -56.  -256        0      0      0      0     12        0\n"
                              " wlan1: 0000   70   -40   -95        0      0      0      0      0        0\n"
                              "wlan2: 0000   x    -40   -95\n";
    // The two heading lines are skipped, and a dot after a number is ignored. A noise of -256
    // stands for no figure, and a field that is not a number is absent without losing the rest of
    // its line.
    EXPECT_EQ(platform::parseWirelessTable(table), (std::vector<WirelessLine>{
                                                       {"wlan0", 54, -56, std::nullopt},
                                                       {"wlan1", 70, -40, -95},
                                                       {"wlan2", std::nullopt, -40, -95},
                                                   }));
}

TEST(ProcNetTables, KernelHexAddresses) {
    // The kernel prints the address as a little-endian number, so the bytes are read from the end:
    // C0, 00, 02, 01 is 192.0.2.1.
    EXPECT_EQ(platform::dottedAddressFromKernelHex("010200C0"), "192.0.2.1");
    EXPECT_EQ(platform::dottedAddressFromKernelHex("00000000"), "0.0.0.0");
    // Anything but eight hexadecimal digits gives no address.
    EXPECT_EQ(platform::dottedAddressFromKernelHex("0102"), std::nullopt);
    EXPECT_EQ(platform::dottedAddressFromKernelHex("0102000G"), std::nullopt);
}

TEST(NetworkConfigurationReader, LinkStateFromOperstateAndCarrier) {
    struct Case {
        std::optional<std::string_view> operstate, carrier;
        std::optional<bool> active;
    };
    // A definite operational state wins over the carrier: "up" with carrier 0 is active, and
    // "down" with carrier 1 is not. The carrier decides only when the state is "unknown" or
    // absent, and with neither the answer is absent, not false.
    const Case cases[] = {
        {"up", std::nullopt, true},       {"up", "0", true},           {"down", "1", false},
        {"dormant", "1", false},          {"lowerlayerdown", std::nullopt, false},
        {"unknown", "1", true},           {"unknown", "0", false},     {"unknown", std::nullopt, std::nullopt},
        {std::nullopt, "1", true},        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::linkActive(c.operstate, c.carrier), c.active)
            << c.operstate.value_or("-") << " " << c.carrier.value_or("-");
}

TEST(NetworkConfigurationReader, TwoInterfacesWithWiFi) {
    // The function replaces the machine's own address list, so the expected addresses are fixed.
    // It includes loopback, which must not turn up in the configuration.
    const NetworkConfigurationReader reader(fixtures / "two-interfaces", [] {
        return std::vector<platform::InterfaceAddress>{
            {"enp3s0", "10.0.10.23", "255.255.255.0"},
            {"wlp2s0", "192.168.1.40", "255.255.255.0"},
            {"enp3s0", "10.0.10.24", "255.255.255.0"},  // an alias (enp3s0:1)
            {"lo", "127.0.0.1", "255.0.0.0"},
        };
    });
    const auto configuration = reader.read();
    ASSERT_TRUE(configuration);

    using Interface = NetworkConfiguration::Interface;
    // Interfaces are sorted by name, which the index into services below and the later test of the
    // hardware address rely on. The tunnel has no hardware address and takes its own name as its
    // display name.
    EXPECT_EQ(configuration->interfaces, (std::vector<Interface>{
                                             {"docker0", "Ethernet", "Ethernet", "02:42:ac:11:00:01"},
                                             {"enp3s0", "Ethernet", "Ethernet", "3c:52:82:1a:2b:3c"},
                                             {"tun0", "Other", "tun0", std::nullopt},
                                             {"wlp2s0", "IEEE80211", "Wi-Fi", "a4:c3:f0:11:22:33"},
                                         }));
    ASSERT_EQ(configuration->services.size(), 4u);
    // There is one service for each interface, in the same order, and its identifier is the
    // interface name. That name is therefore also the key into ipv4ByService.
    EXPECT_EQ(configuration->services[1], (NetworkConfiguration::Service{"enp3s0", std::nullopt, "enp3s0"}));
    EXPECT_EQ(configuration->primaryInterface, "enp3s0");
    EXPECT_EQ(configuration->primaryService, "enp3s0");

    const auto& wired = configuration->ipv4ByService.at("enp3s0");
    // Both addresses of the interface are gathered in the order the function gave them, although
    // another interface's address stands between them.
    EXPECT_EQ(wired.addresses, (std::vector<std::string>{"10.0.10.23", "10.0.10.24"}));
    EXPECT_EQ(wired.router, "10.0.10.1");
    EXPECT_EQ(configuration->ipv4ByService.at("wlp2s0").router, "192.168.1.1");
    // An interface without addresses still has an entry; at() would throw if it had none.
    EXPECT_TRUE(configuration->ipv4ByService.at("docker0").addresses.empty());

    EXPECT_EQ(configuration->linkByInterface.at("enp3s0"), (NetworkConfiguration::LinkState{true, std::nullopt}));
    EXPECT_EQ(configuration->linkByInterface.at("docker0"), (NetworkConfiguration::LinkState{false, std::nullopt}));
    // An unknown link state stays absent, so it can be told from docker0's link, which is known to
    // be down. The second member is the wireless link quality, present here for the Wi-Fi
    // interface alone.
    EXPECT_EQ(configuration->linkByInterface.at("tun0"), (NetworkConfiguration::LinkState{std::nullopt, std::nullopt}));
    EXPECT_EQ(configuration->linkByInterface.at("wlp2s0"), (NetworkConfiguration::LinkState{true, 54}));

    ASSERT_EQ(configuration->wifiByInterface.size(), 1u);
    const auto& radio = configuration->wifiByInterface.at("wlp2s0");
    EXPECT_EQ(radio.rssi, -56);
    // The absent noise figure that parseWirelessTable reports as no value becomes 0 at this level.
    EXPECT_EQ(radio.noise, 0);  // the driver has no noise figure
    EXPECT_FALSE(radio.transmitRate);
}

// A Wi-Fi interface's association comes from the wireless source, asked about Wi-Fi interfaces alone; what it
// does not know stays absent. A reader of a folder other than this machine's asks no one.
TEST(NetworkConfigurationReader, WiFiAssociationFromTheWirelessSource) {
    platform::WirelessLink link;
    link.ssid = "Upstairs";
    link.bssid = "9c:53:22:0a:bb:01";
    link.frequency = 5180;
    link.channel = 36;
    link.phyMode = platform::WirelessLink::PhyMode::vht;
    link.transmitRate = 866.7;
    // The source also knows an association for the wired interface. A reader that asked about it
    // would raise the count of questions above one.
    const auto wireless = std::make_shared<platform::FakeWirelessLinkSource>(
        std::map<std::string, platform::WirelessLink>{{"wlp2s0", link}, {"enp3s0", link}});
    const NetworkConfigurationReader reader(fixtures / "two-interfaces", {}, wireless);
    const auto configuration = reader.read();
    ASSERT_TRUE(configuration);
    EXPECT_EQ(wireless->questions(), 1);
    ASSERT_EQ(configuration->wifiByInterface.size(), 1u);
    const auto& radio = configuration->wifiByInterface.at("wlp2s0");
    EXPECT_EQ(radio.ssid, "Upstairs");
    EXPECT_EQ(radio.bssid, "9c:53:22:0a:bb:01");
    EXPECT_EQ(radio.channel, 36);
    // The mode is exposed as a number: vht is 5, and none, checked further down, is 0.
    EXPECT_EQ(radio.phyMode, 5);
    EXPECT_EQ(radio.transmitRate, 866.7);
    EXPECT_EQ(radio.rssi, -56);  // still from the kernel's wireless table

    const auto disconnected = std::make_shared<platform::FakeWirelessLinkSource>(
        std::map<std::string, platform::WirelessLink>{{"wlp2s0", platform::WirelessLink{}}});
    // A source that reports a disconnected link, one that knows no interface and a null pointer
    // must all give the same result. The interface keeps its Wi-Fi entry, with the association
    // facts absent. The explicit base pointers give the list one element type.
    for (const auto& source : {std::shared_ptr<platform::WirelessLinkSource>(disconnected),
                               std::shared_ptr<platform::WirelessLinkSource>(
                                   std::make_shared<platform::FakeWirelessLinkSource>()),
                               std::shared_ptr<platform::WirelessLinkSource>()}) {
        const auto without = NetworkConfigurationReader(fixtures / "two-interfaces", {}, source).read();
        ASSERT_TRUE(without);
        const auto& figures = without->wifiByInterface.at("wlp2s0");
        EXPECT_FALSE(figures.ssid);
        EXPECT_FALSE(figures.bssid);
        EXPECT_FALSE(figures.channel);
        EXPECT_EQ(figures.phyMode, 0);
        EXPECT_FALSE(figures.transmitRate);
    }
}

// What an interface is comes from its first reading while its folder stays; its address and link state from
// every reading. A folder made anew under the same name (the link was deleted and added again) is read again.
TEST(NetworkConfigurationReader, AnInterfaceKindIsReadOncePerFolder) {
    // mkdtemp replaces the six X's in place, so the pattern must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/korvel-network-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    // The test changes files, so it works on a copy. Links are copied as links; otherwise the copy
    // would follow them and hold their targets' contents instead.
    fs::copy(fixtures / "two-interfaces", root, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const fs::path links = root / "sys/class/net";
    const auto write = [](const fs::path& file, const std::string& text) { std::ofstream(file) << text; };
    // The same reader serves the whole test, because what it remembers about a folder lasts no
    // longer than the reader itself. A new one would read the changed type at once and hide the
    // difference.
    const NetworkConfigurationReader reader(root, {});
    // The outcomes are kept apart: no value means the interface is not listed, "no configuration"
    // that the reading failed, and "none" that it is listed without a type.
    const auto kindOf = [&](const std::string& name) -> std::optional<std::string> {
        const auto configuration = reader.read();
        if (!configuration) return std::string("no configuration");
        for (const auto& interface : configuration->interfaces)
            if (interface.bsdName == name) return interface.type.value_or("none");
        return std::nullopt;
    };
    EXPECT_EQ(kindOf("enp3s0"), "Ethernet");

    write(links / "enp3s0/type", "772\n");  // not something a link does while it exists
    // The address changes together with the type; the remembered kind must not keep the new
    // address from showing.
    write(links / "enp3s0/address", "3c:52:82:1a:2b:3d\n");
    EXPECT_EQ(kindOf("enp3s0"), "Ethernet");
    EXPECT_EQ(reader.read()->interfaces[1].hardwareAddress, "3c:52:82:1a:2b:3d");

    // The copy is made while the old entry still exists, so the file system cannot give it the old
    // one's inode number. Removing first and creating afterwards could reuse that number and make
    // the new folder look like the old one.
    fs::copy(links / "enp3s0", links / "enp3s0.new", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::remove_all(links / "enp3s0");
    fs::rename(links / "enp3s0.new", links / "enp3s0");
    EXPECT_EQ(kindOf("enp3s0"), std::nullopt);  // now a loopback link: left out
    fs::remove_all(root);
}

TEST(NetworkConfigurationReader, NoInterfaceListGivesNothing) {
    // A missing interface list gives no configuration, which differs from a configuration with no
    // interfaces.
    EXPECT_FALSE(NetworkConfigurationReader(fixtures / "nowhere", {}).read());
}

TEST(NetworkConfigurationReader, ThisMachineHasNoLoopbackInTheList) {
    const auto configuration = NetworkConfigurationReader().read();
    ASSERT_TRUE(configuration);
    for (const auto& interface : configuration->interfaces) EXPECT_NE(interface.bsdName, "lo");
    EXPECT_EQ(configuration->interfaces.size(), configuration->services.size());
    // A machine without a default route may have no primary interface; if there is one, it must be
    // among those listed.
    if (configuration->primaryInterface) {
        const bool listed = std::any_of(configuration->interfaces.begin(), configuration->interfaces.end(),
                                        [&](const auto& interface) { return interface.bsdName == configuration->primaryInterface; });
        EXPECT_TRUE(listed);
    }
}

}  // namespace
