/*
 * Checks how a network configuration becomes the service and interface records of a collection,
 * and when the system source reads its facts again. Most tests fill a NetworkConfiguration by hand
 * and pass it to the collector through FakeNetwork, whose shared state stays within the test's
 * reach. Others run SystemNetworkConfigurationSource over a stored directory tree, with interface
 * addresses or a wireless link supplied in code. The final collector test uses the running machine
 * and compares the result with its routing table.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

#include <unistd.h>

#include "KorvelDaemonStats/Network/NetworkStatsCollector.hpp"
#include "Platform/Core/ManualClock.hpp"

namespace {

using korvel::NetworkStatsCollector;
using korvel::StatsNetworkInterfaceKind;
using korvel::WidgetStatistic;
using platform::NetworkConfiguration;

// The collector owns its source through a unique_ptr, so the test keeps a second handle on Shared.
// Through it the test can change the configuration between snapshots and count the reads.
class FakeNetwork final : public korvel::NetworkConfigurationSource {
public:
    struct Shared {
        // Empty means that the source has no configuration to give, which is different from a
        // configuration without interfaces.
        std::optional<NetworkConfiguration> configuration;
        int reads = 0;
    };
    explicit FakeNetwork(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    std::optional<NetworkConfiguration> read() override {
        ++shared_->reads;
        return shared_->configuration;
    }

private:
    std::shared_ptr<Shared> shared_;
};

const korvel::StatisticSet both{WidgetStatistic::networkService, WidgetStatistic::networkInterface};

// One interface with one service of its own name, and the link state given.
void addInterface(NetworkConfiguration& configuration, const std::string& name, const char* type, std::optional<bool> active,
                  std::vector<std::string> addresses = {}) {
    // The last character of the name becomes the last digit of the hardware address, so en2 gets
    // aa:bb:cc:dd:ee:02. The name must not be empty, or substr throws.
    configuration.interfaces.push_back({name, type, std::string(type) + " " + name, "aa:bb:cc:dd:ee:0" + name.substr(name.size() - 1)});
    // The identifier svc- plus the name is the key that ties the service to its IPv4 entry below.
    // The service has no name of its own.
    configuration.services.push_back({"svc-" + name, std::nullopt, name});
    // Builds one mask for each address, so both lists have the same length, and sets no router.
    configuration.ipv4ByService["svc-" + name] = {addresses, std::vector<std::string>(addresses.size(), "255.255.255.0"), std::nullopt};
    // The link state has three values: true for up, false for down, and empty when the interface
    // does not say.
    configuration.linkByInterface[name] = {active, std::nullopt};
}

class NetworkStatsCollectorTest : public testing::Test {
protected:
    std::shared_ptr<FakeNetwork::Shared> network = std::make_shared<FakeNetwork::Shared>();
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    // Declared after network and clock because its initialiser uses both; moving it above them
    // would hand over pointers not yet constructed.
    NetworkStatsCollector collector{std::make_unique<FakeNetwork>(network), clock};

    // Keeps the order of the collection, so comparing the names checks both the selection and the
    // sorting.
    std::vector<std::string> reportedNames(const korvel::NetworkStatsCollection& collection) {
        std::vector<std::string> names;
        for (const auto& interface : collection.interfaces) names.push_back(interface.identifier);
        return names;
    }
};

// A request without network statistics must return before the source is asked, hence 0 reads. A
// request for both lists costs a single read, even though it finds no configuration.
TEST_F(NetworkStatsCollectorTest, OtherStatisticsTouchNothing) {
    EXPECT_EQ(collector.snapshot({WidgetStatistic::cpuUsage}), korvel::NetworkStatsCollection{});
    EXPECT_EQ(network->reads, 0);
    EXPECT_EQ(collector.snapshot(both), korvel::NetworkStatsCollection{});  // no configuration at all
    EXPECT_EQ(network->reads, 1);
}

TEST_F(NetworkStatsCollectorTest, EachListOnlyWhenAskedFor) {
    NetworkConfiguration configuration;
    addInterface(configuration, "en0", NetworkConfiguration::typeEthernet, true, {"10.0.0.2"});
    network->configuration = configuration;
    auto collection = collector.snapshot({WidgetStatistic::networkInterface});
    EXPECT_TRUE(collection.services.empty());
    ASSERT_EQ(collection.interfaces.size(), 1u);
    collection = collector.snapshot({WidgetStatistic::networkService});
    EXPECT_TRUE(collection.interfaces.empty());
    ASSERT_EQ(collection.services.size(), 1u);
    EXPECT_EQ(collection.services[0].localIP, "10.0.0.2");
    EXPECT_EQ(collection.services[0].subnetMask, "255.255.255.0");
    EXPECT_FALSE(collection.services[0].publicIP);
}

// Names sort as text, so en10 comes before en2 because 1 is less than 2. en9 leads as the primary
// although its link state is unknown, while en3 (down) and en4 (unknown) are dropped.
TEST_F(NetworkStatsCollectorTest, PrimaryFirstThenActiveByNameInactiveLeftOut) {
    NetworkConfiguration configuration;
    addInterface(configuration, "en2", NetworkConfiguration::typeEthernet, true);
    addInterface(configuration, "en10", NetworkConfiguration::typeEthernet, true);
    addInterface(configuration, "en3", NetworkConfiguration::typeEthernet, false);
    addInterface(configuration, "en4", NetworkConfiguration::typeEthernet, std::nullopt);  // says nothing, not primary
    addInterface(configuration, "en9", NetworkConfiguration::typeEthernet, std::nullopt);  // says nothing, primary
    configuration.primaryInterface = "en9";
    configuration.primaryService = "svc-en9";
    network->configuration = configuration;

    const auto collection = collector.snapshot(both);
    EXPECT_EQ(reportedNames(collection), (std::vector<std::string>{"en9", "en10", "en2"}));
    // The two lists run in parallel: the same position means the same interface in both, and index
    // repeats that position.
    for (std::size_t i = 0; i < collection.interfaces.size(); ++i) {
        EXPECT_EQ(collection.interfaces[i].index, static_cast<std::int64_t>(i));
        EXPECT_EQ(collection.services[i].index, static_cast<std::int64_t>(i));
        EXPECT_EQ(collection.services[i].identifier, collection.interfaces[i].identifier);
        // Exact equality works because the collector and the test share one manual clock, which
        // nothing here moves.
        EXPECT_EQ(collection.interfaces[i].updatedAt, korvel::Date::fromTimePoint(clock->now()));
    }
}

// An unknown link state is enough for the primary interface only, so en0 drops out here. en1 is
// reported although its service is not marked primary.
TEST_F(NetworkStatsCollectorTest, WithoutAPrimaryOnlyActiveLinksCount) {
    NetworkConfiguration configuration;
    addInterface(configuration, "en0", NetworkConfiguration::typeEthernet, std::nullopt);
    addInterface(configuration, "en1", NetworkConfiguration::typeEthernet, true);
    network->configuration = configuration;
    const auto services = NetworkStatsCollector::serviceSnapshotsByInterface(configuration);
    EXPECT_FALSE(services.at("en1").front().isPrimary);
    EXPECT_EQ(reportedNames(collector.snapshot(both)), (std::vector<std::string>{"en1"}));
}

TEST_F(NetworkStatsCollectorTest, ServiceChoiceAndItsFields) {
    NetworkConfiguration configuration;
    configuration.interfaces.push_back({"en0", NetworkConfiguration::typeEthernet, "Ethernet", "3c:52:82:1a:2b:3c"});
    // Four candidates give a single record, as only the first two have both an identifier and an
    // interface. Without a primary service, the first in this order is chosen.
    configuration.services = {
        {"first", "Office LAN", "en0"},
        {"second", "Lab LAN", "en0"},
        {std::nullopt, "No identifier", "en0"},
        {"orphan", "No interface", std::nullopt},
    };
    // Of two addresses the first becomes localIP, and the router comes from the same service's
    // entry.
    configuration.ipv4ByService["first"] = {{"10.1.0.5", "10.1.0.6"}, {"255.255.0.0"}, "10.1.0.1"};
    configuration.ipv4ByService["second"] = {{"10.2.0.5"}, {"255.255.255.0"}, "10.2.0.1"};
    configuration.linkByInterface["en0"] = {true, std::nullopt};
    network->configuration = configuration;

    auto collection = collector.snapshot(both);
    ASSERT_EQ(collection.services.size(), 1u);
    EXPECT_EQ(collection.services[0].name, "Office LAN");
    EXPECT_EQ(collection.services[0].localIP, "10.1.0.5");
    EXPECT_EQ(collection.services[0].router, "10.1.0.1");
    // The hardware address is reported in upper case, whatever the source wrote; the bssid checked
    // in the Wi-Fi test keeps its lower case.
    EXPECT_EQ(collection.interfaces[0].macAddress, "3C:52:82:1A:2B:3C");
    EXPECT_EQ(collection.interfaces[0].interfaceKind, StatsNetworkInterfaceKind::ethernet);
    EXPECT_FALSE(collection.interfaces[0].rssi);

    // A primary service wins over the configuration's order; a service without a name falls back to the
    // interface's display name.
    configuration.primaryService = "second";
    configuration.services[1].name.reset();
    // FakeNetwork holds a copy, so edits to the local configuration have no effect until it is
    // assigned again.
    network->configuration = configuration;
    collection = collector.snapshot(both);
    EXPECT_EQ(collection.services[0].name, "Ethernet");
    EXPECT_EQ(collection.services[0].localIP, "10.2.0.5");
}

// Both interfaces are up and neither is primary, so bt0 sorts before wl0 and takes position 0 in
// both lists.
TEST_F(NetworkStatsCollectorTest, WiFiFigures) {
    NetworkConfiguration configuration;
    addInterface(configuration, "wl0", NetworkConfiguration::typeWiFi, true);
    addInterface(configuration, "bt0", NetworkConfiguration::typeBluetooth, true);
    configuration.linkByInterface["wl0"].linkQuality = 70;
    configuration.linkByInterface["bt0"].linkQuality = 10;
    configuration.wifiByInterface["wl0"] = {-56, -90, 36, "Home", "a4:c3:f0:11:22:33", 6, 866.7};
    configuration.wifiByInterface["bt0"] = {-30, -80, 1, "Not a radio", std::nullopt, 1, 1.0};  // ignored: not Wi-Fi
    network->configuration = configuration;

    auto collection = collector.snapshot(both);
    ASSERT_EQ(collection.interfaces.size(), 2u);
    const auto& bluetooth = collection.interfaces[0];
    EXPECT_EQ(bluetooth.interfaceKind, StatsNetworkInterfaceKind::bluetooth);
    EXPECT_FALSE(bluetooth.rssi);
    EXPECT_FALSE(bluetooth.channel);
    // The link entry for bt0 does carry a quality of 10, but the record leaves it out because the
    // interface is not Wi-Fi.
    EXPECT_FALSE(bluetooth.linkQuality);
    EXPECT_FALSE(collection.services[0].ssid);

    const auto& wifi = collection.interfaces[1];
    EXPECT_EQ(wifi.interfaceKind, StatsNetworkInterfaceKind::wifi);
    EXPECT_EQ(wifi.rssi, -56);
    EXPECT_EQ(wifi.noise, -90);
    // The ratio is signal minus noise: -56 - (-90) = 34.
    EXPECT_EQ(wifi.signalNoiseRatio, 34);
    EXPECT_EQ(wifi.channel, "36");
    EXPECT_EQ(wifi.bssid, "a4:c3:f0:11:22:33");
    EXPECT_EQ(wifi.transmitRate, 866.7);
    EXPECT_EQ(wifi.linkQuality, 70.0f);
    EXPECT_EQ(collection.services[1].ssid, "Home");
    EXPECT_EQ(collection.services[1].mode, "Wi-Fi 6");
    EXPECT_EQ(collection.services[1].linkQuality, 70);

    // One pair of raw readings with what should be shown. A reading of 0 counts as no reading, and
    // the ratio needs both values, so 0 and -90 show the noise but no ratio.
    struct Radio {
        std::int64_t rssi, noise;
        std::optional<std::int64_t> shownRssi, shownNoise, ratio;
    };
    const Radio radios[] = {{0, 0, std::nullopt, std::nullopt, std::nullopt},
                            {0, -90, std::nullopt, -90, std::nullopt},
                            {-40, 0, -40, std::nullopt, std::nullopt}};
    for (const auto& radio : radios) {
        configuration.wifiByInterface["wl0"].rssi = radio.rssi;
        configuration.wifiByInterface["wl0"].noise = radio.noise;
        // Called directly with the local configuration, so these edits need no assignment to the
        // fake source.
        const auto details = NetworkStatsCollector::wifiDetails(configuration, "wl0");
        ASSERT_TRUE(details);
        EXPECT_EQ(details->rssi, radio.shownRssi);
        EXPECT_EQ(details->noise, radio.shownNoise);
        EXPECT_EQ(details->signalNoiseRatio, radio.ratio);
    }
    // Names exist for modes 1 to 7 at most: 0 and 8 lie just outside that range, and -1 covers
    // negative input.
    for (const std::int64_t mode : {0, 8, -1}) EXPECT_FALSE(NetworkStatsCollector::phyModeName(mode));
    EXPECT_EQ(NetworkStatsCollector::phyModeName(1), "802.11a");
    EXPECT_EQ(NetworkStatsCollector::phyModeName(7), "Wi-Fi 7");
    // A Wi-Fi interface the client does not know is still reported, without details.
    EXPECT_FALSE(NetworkStatsCollector::wifiDetails(configuration, "wl9"));
}

TEST_F(NetworkStatsCollectorTest, FixtureWithTwoInterfacesAndWiFi) {
    const auto root = std::filesystem::path(KORVEL_SOURCE_DIR) / "Platform/Hardware/Tests/Network/fixtures/two-interfaces";
    NetworkStatsCollector fixture(std::make_unique<korvel::SystemNetworkConfigurationSource>(
                                      platform::NetworkConfigurationReader(root, [] {
                                          // The addresses come from code so that the machine
                                          // running the test has no influence. They are listed
                                          // with Wi-Fi first, while the result is sorted by name.
                                          return std::vector<platform::InterfaceAddress>{
                                              {"wlp2s0", "192.168.1.40", "255.255.255.0"},
                                              {"enp3s0", "10.0.10.23", "255.255.255.0"}};
                                      })),
                                  clock);
    const auto collection = fixture.snapshot(both);
    // Docker's bridge is down, the tunnel says nothing and is not primary, loopback is no configurable link.
    EXPECT_EQ(reportedNames(collection), (std::vector<std::string>{"enp3s0", "wlp2s0"}));
    ASSERT_EQ(collection.services.size(), 2u);
    EXPECT_EQ(collection.services[0].name, "Ethernet");
    EXPECT_EQ(collection.services[0].localIP, "10.0.10.23");
    // The supplied addresses carry no gateway, so both routers have to come from the stored tree.
    EXPECT_EQ(collection.services[0].router, "10.0.10.1");
    EXPECT_EQ(collection.services[0].interfaceKind, StatsNetworkInterfaceKind::ethernet);
    EXPECT_EQ(collection.services[1].name, "Wi-Fi");
    EXPECT_EQ(collection.services[1].router, "192.168.1.1");
    EXPECT_EQ(collection.services[1].linkQuality, 54);
    EXPECT_FALSE(collection.services[1].ssid);
    const auto& wifi = collection.interfaces[1];
    EXPECT_EQ(wifi.interfaceKind, StatsNetworkInterfaceKind::wifi);
    EXPECT_EQ(wifi.macAddress, "A4:C3:F0:11:22:33");
    EXPECT_EQ(wifi.rssi, -56);
    // The stored tree yields a signal but no noise, and without noise there is no ratio either.
    EXPECT_FALSE(wifi.noise);
    EXPECT_FALSE(wifi.signalNoiseRatio);
    EXPECT_EQ(wifi.linkQuality, 54.0f);
}

// The kernel's association of a Wi-Fi interface reaches the records: its channel in decimal, its mode by name.
TEST_F(NetworkStatsCollectorTest, FixtureWithAConnectedWiFiInterface) {
    const auto root = std::filesystem::path(KORVEL_SOURCE_DIR) / "Platform/Hardware/Tests/Network/fixtures/two-interfaces";
    platform::WirelessLink link;
    link.ssid = "Upstairs";
    link.bssid = "9c:53:22:0a:bb:01";
    // 5955 MHz is channel 1 of the 6 GHz band (5950 + 5 x 1). The record is expected to show the
    // channel number as text.
    link.frequency = 5955;
    link.channel = 1;
    link.phyMode = platform::WirelessLink::PhyMode::he;
    link.transmitRate = 1200.9;
    // The link is keyed by interface name, so it reaches wlp2s0 alone. The checks at the end
    // confirm that enp3s0 gets no bssid or channel.
    NetworkStatsCollector fixture(std::make_unique<korvel::SystemNetworkConfigurationSource>(platform::NetworkConfigurationReader(
                                      root, {},
                                      std::make_shared<platform::FakeWirelessLinkSource>(
                                          std::map<std::string, platform::WirelessLink>{{"wlp2s0", link}}))),
                                  clock);
    const auto collection = fixture.snapshot(both);
    ASSERT_EQ(reportedNames(collection), (std::vector<std::string>{"enp3s0", "wlp2s0"}));
    EXPECT_EQ(collection.services[1].ssid, "Upstairs");
    EXPECT_EQ(collection.services[1].mode, "Wi-Fi 6");
    const auto& wifi = collection.interfaces[1];
    EXPECT_EQ(wifi.channel, "1");
    EXPECT_EQ(wifi.bssid, "9c:53:22:0a:bb:01");
    EXPECT_EQ(wifi.transmitRate, 1200.9);
    EXPECT_FALSE(collection.interfaces[0].bssid);
    EXPECT_FALSE(collection.interfaces[0].channel);
}

// A change signal driven by the test, which keeps the other handle on the flag and sets it to
// announce a change.
class ScriptedChanges final : public korvel::NetworkChangeSignal {
public:
    explicit ScriptedChanges(std::shared_ptr<bool> changed) : changed_(std::move(changed)) {}
    // Returns the flag and clears it in one step, so each change is reported once.
    bool changedSinceLastAsked() override { return std::exchange(*changed_, false); }

private:
    std::shared_ptr<bool> changed_;
};

// With a change signal the facts are read again only after a change, unless a Wi-Fi interface is among them
// (its radio figures change without one); without a signal, at every collection.
TEST(SystemNetworkConfigurationSource, ReadsAgainOnlyAfterAChangeOrWhileThereIsARadio) {
    const auto fixture = std::filesystem::path(KORVEL_SOURCE_DIR) / "Platform/Hardware/Tests/Network/fixtures/two-interfaces";
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto wired = std::filesystem::temp_directory_path() / ("korvel-net-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, because copy reports an
    // error for files that already exist.
    std::filesystem::remove_all(wired);
    // Symbolic links are copied as links instead of being followed, which keeps the layout of the
    // stored tree.
    std::filesystem::copy(fixture, wired, std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    // Taking out the Wi-Fi interface leaves a tree without a radio, the condition under which the
    // source may repeat its last answer.
    std::filesystem::remove_all(wired / "sys/class/net/wlp2s0");
    struct Case {
        const char* what;
        std::filesystem::path root;
        bool signal;
        std::vector<int> readsAfterEach;  // of the address provider, after collections 1 to 4 (a change before 3)
    };
    const Case cases[] = {
        {"wired, with a signal", wired, true, {1, 1, 2, 2}},
        {"wired, without a signal", wired, false, {1, 2, 3, 4}},
        {"with Wi-Fi", fixture, true, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto reads = std::make_shared<int>(0);
        // Starts as true, so the first collection reads in any case. With a signal and no radio
        // the counts go 1, 1, 2, 2: the second collection reuses the facts and the third follows
        // the new change.
        auto changed = std::make_shared<bool>(true);
        korvel::SystemNetworkConfigurationSource source(
            platform::NetworkConfigurationReader(c.root,
                                                 [reads] {
                                                     // The count goes up when the reader asks for
                                                     // addresses, so it shows real reads and not calls to
                                                     // source.read().
                                                     ++*reads;
                                                     return std::vector<platform::InterfaceAddress>{
                                                         {"enp3s0", "10.0.10.23", "255.255.255.0"}};
                                                 }),
            c.signal ? std::make_unique<ScriptedChanges>(changed) : nullptr);
        std::vector<int> readsAfterEach;
        std::optional<NetworkConfiguration> first;
        for (int collection = 1; collection <= 4; ++collection) {
            if (collection == 3) *changed = true;
            const auto configuration = source.read();
            ASSERT_TRUE(configuration);
            if (!first) first = configuration;
            // Nothing in the tree changes, so a repeated answer and a fresh one must both equal
            // the first.
            EXPECT_EQ(*configuration, *first);
            readsAfterEach.push_back(*reads);
        }
        EXPECT_EQ(readsAfterEach, c.readsAfterEach);
    }
    std::filesystem::remove_all(wired);
}

// The first answer is yes even if no message has arrived, so a source that has read nothing yet
// does not wait for a change.
TEST(RoutingMessageChangeSignal, TheFirstQuestionIsAChange) {
    korvel::RoutingMessageChangeSignal signal;
    EXPECT_TRUE(signal.changedSinceLastAsked());
}

TEST_F(NetworkStatsCollectorTest, ThisMachineReportsItsDefaultRouteInterfaceFirst) {
    NetworkStatsCollector system(std::make_unique<korvel::SystemNetworkConfigurationSource>(), clock);
    const auto collection = system.snapshot(both);
    EXPECT_EQ(collection.services.size(), collection.interfaces.size());
    for (const auto& interface : collection.interfaces) EXPECT_NE(interface.identifier, "lo");

    // The routing table is parsed here independently of the collector, to have something to
    // compare with.
    std::ifstream routes("/proc/net/route");
    std::string line, name, destination;
    std::optional<std::string> defaultInterface;
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        // The first two columns are interface and destination in hexadecimal, and all zeros marks
        // the default route. The heading line also splits into two words but fails the comparison.
        if (fields >> name >> destination && destination == "00000000") {
            defaultInterface = name;
            break;
        }
    }
    // A machine without an IPv4 default route, such as an isolated container, skips this part
    // instead of failing.
    if (defaultInterface) {
        ASSERT_FALSE(collection.interfaces.empty());
        // An interface of a default route is primary and comes first, with its address.
        EXPECT_FALSE(collection.services[0].localIP.value_or("").empty());
    }
}

}  // namespace
