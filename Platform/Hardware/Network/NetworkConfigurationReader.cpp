/*
 * Builds one snapshot of the machine's network from sysfs, the proc/net tables, a wireless source
 * and an address provider. read() lists sys/class/net, settles what kind of link each name is,
 * then fills in its service, router, link state and radio figures, and adds the addresses last.
 * The kind is remembered in kinds_ between calls, while addresses, routes and link states are read
 * anew. read() updates that cache without taking a lock, so calls on one reader should not
 * overlap.
 */
#include "Platform/Hardware/Network/NetworkConfigurationReader.hpp"

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

#include "Platform/Hardware/Host/SysfsAttribute.hpp"
#include "Platform/Hardware/Network/Nl80211WirelessLinkSource.hpp"
#include "Platform/Hardware/Network/ProcNetTables.hpp"
#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t arpEther = 1;
constexpr std::uint64_t arpLoopback = 772;

std::optional<std::string> trimmedFile(const fs::path& root, const std::string& path) {
    auto text = readProcFile(root, path);
    if (!text) return std::nullopt;
    while (!text->empty() && (text->back() == '\n' || text->back() == ' ')) text->pop_back();
    return text;
}

// A link counts even when its target is outside the tree being read.
bool pathExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The interface's type: radios have a wireless folder (or a phy80211 link), Bluetooth network links say so
// in their uevent, the rest of the Ethernet-framed links count as Ethernet; anything else has its own kind.
std::optional<std::string> interfaceType(const fs::path& root, const std::string& folder) {
    const auto arpType = trimmedFile(root, folder + "/type");
    const auto arp = arpType ? parseUnsigned(*arpType) : std::nullopt;
    // Without a readable ARP type the interface has no type at all, and displayName then falls
    // back to the interface's own name.
    if (!arp) return std::nullopt;
    const auto devtype = ueventValue(readProcFile(root, folder + "/uevent").value_or(""), "DEVTYPE");
    // Radios and Bluetooth links can also report ARP type 1, so both are tested before the
    // Ethernet check, which would otherwise claim them.
    if (pathExists(root / folder / "wireless") || pathExists(root / folder / "phy80211") || devtype == "wlan")
        return NetworkConfiguration::typeWiFi;
    if (devtype == "bluetooth") return NetworkConfiguration::typeBluetooth;
    if (*arp == arpEther) return NetworkConfiguration::typeEthernet;
    return "Other";
}

std::optional<std::string> displayName(const std::optional<std::string>& type, const std::string& name) {
    // These comparisons are by text, not by pointer, because the left side holds a std::string.
    // "Other" and an absent type match none of them.
    if (type == NetworkConfiguration::typeWiFi) return "Wi-Fi";
    if (type == NetworkConfiguration::typeEthernet) return "Ethernet";
    if (type == NetworkConfiguration::typeBluetooth) return "Bluetooth PAN";
    return name;
}

std::optional<std::string> hardwareAddress(const fs::path& root, const std::string& folder) {
    auto address = trimmedFile(root, folder + "/address");
    if (!address || address->empty()) return std::nullopt;
    // An address of nothing but zeros, such as "00:00:00:00:00:00", stands for no address and is
    // reported as absent.
    if (std::all_of(address->begin(), address->end(), [](char c) { return c == '0' || c == ':'; })) return std::nullopt;
    return address;
}

}  // namespace

// The operstate decides alone unless it is missing or "unknown"; only then is the carrier asked.
// So "dormant" with carrier "1" gives false, "unknown" with carrier "1" gives true, and "unknown"
// without a carrier gives no answer.
std::optional<bool> linkActive(std::optional<std::string_view> operstate, std::optional<std::string_view> carrier) {
    if (operstate == "up") return true;
    if (operstate && operstate != "unknown") return false;
    if (carrier == "1") return true;
    if (carrier == "0") return false;
    return std::nullopt;
}

std::shared_ptr<WirelessLinkSource> systemWirelessLinkSource() { return std::make_shared<Nl80211WirelessLinkSource>(); }

NetworkConfigurationReader::NetworkConfigurationReader(fs::path root, InterfaceAddressProvider addresses,
                                                       std::shared_ptr<WirelessLinkSource> wireless)
    : root_(std::move(root)), addresses_(std::move(addresses)), wireless_(std::move(wireless)) {}

NetworkConfigurationReader NetworkConfigurationReader::thisMachine() {
    return NetworkConfigurationReader("/", systemInterfaceAddresses, systemWirelessLinkSource());
}

std::optional<NetworkConfiguration> NetworkConfigurationReader::read() const {
    const std::string listPath = (root_ / "sys/class/net").string();
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(listPath.c_str()), &::closedir);
    // An absent result means the folder could not be opened; a folder without entries still gives
    // a configuration, just one with no interfaces.
    if (!directory) return std::nullopt;
    std::vector<std::pair<std::string, ino_t>> names;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        names.emplace_back(std::string(name), entry->d_ino);
    }
    // The binary search below needs the names sorted, and the same order carries over to the
    // interfaces and services in the result.
    std::sort(names.begin(), names.end());
    // Interfaces that went away are forgotten.
    std::erase_if(kinds_, [&](const auto& kept) {
        const auto found = std::lower_bound(names.begin(), names.end(), kept.first,
                                            [](const auto& listed, const std::string& name) { return listed.first < name; });
        // The search lands on the first name not less than the one sought, so it must still be
        // compared: with eth0 and eth2 listed, looking for eth1 lands on eth2.
        return found == names.end() || found->first != kept.first;
    });

    NetworkConfiguration configuration;
    const auto routes = parseDefaultRoutes(readProcFile(root_, "proc/net/route").value_or(""));
    const auto wireless = parseWirelessTable(readProcFile(root_, "proc/net/wireless").value_or(""));
    if (!routes.empty()) {
        configuration.primaryInterface = routes.front().interfaceName;
        // An interface has a single service that uses the interface name as its ID, so the same
        // name fills both fields. The choice rests on the order in which parseDefaultRoutes
        // returns the routes.
        configuration.primaryService = routes.front().interfaceName;
    }

    for (const auto& [name, inode] : names) {
        const std::string folder = "sys/class/net/" + name;
        auto known = kinds_.find(name);
        // The inode number tells whether a name still means the same entry. If an interface is
        // removed and another takes its name with a different inode, its kind is worked out again.
        if (known == kinds_.end() || known->second.folder != inode) {
            const auto arpType = trimmedFile(root_, folder + "/type");
            InterfaceKind kind{inode, arpType && parseUnsigned(*arpType) == arpLoopback, std::nullopt};
            if (!kind.loopback) kind.type = interfaceType(root_, folder);
            // The kind is stored even when its type is absent, and stays until the name gets
            // another inode or leaves the listing.
            known = kinds_.insert_or_assign(name, std::move(kind)).first;
        }
        if (known->second.loopback) continue;

        const auto& type = known->second.type;
        configuration.interfaces.push_back({name, type, displayName(type, name), hardwareAddress(root_, folder)});
        configuration.services.push_back({name, std::nullopt, name});

        NetworkConfiguration::IPv4State ipv4;
        // The first default route of this interface that has a gateway gives the router; routes
        // without one are passed over, so a later route can still supply it.
        for (const auto& route : routes)
            if (route.interfaceName == name && route.gateway) {
                ipv4.router = route.gateway;
                break;
            }
        configuration.ipv4ByService[name] = std::move(ipv4);

        const auto operstate = trimmedFile(root_, folder + "/operstate");
        const auto carrier = trimmedFile(root_, folder + "/carrier");
        NetworkConfiguration::LinkState link{linkActive(operstate, carrier), std::nullopt};
        const auto line = std::find_if(wireless.begin(), wireless.end(),
                                       [&](const WirelessLine& entry) { return entry.interfaceName == name; });
        if (line != wireless.end()) link.linkQuality = line->linkQuality;
        configuration.linkByInterface[name] = link;

        if (type == NetworkConfiguration::typeWiFi) {
            NetworkConfiguration::WiFiInterface radio;
            if (line != wireless.end()) {
                radio.rssi = line->signalLevel.value_or(0);
                radio.noise = line->noiseLevel.value_or(0);
            }
            // The wireless source may be null. Without an association the signal and noise taken
            // from the proc table stay, and the remaining radio fields keep their defaults.
            if (const auto association = wireless_ ? wireless_->link(name) : std::nullopt) {
                radio.ssid = association->ssid;
                radio.bssid = association->bssid;
                radio.channel = association->channel;
                radio.phyMode = static_cast<std::int64_t>(association->phyMode);
                radio.transmitRate = association->transmitRate;
            }
            configuration.wifiByInterface[name] = radio;
        }
    }

    // This has to follow the loop, which creates the entries looked up here. An empty provider is
    // allowed and leaves the address lists empty.
    if (addresses_) {
        for (const auto& address : addresses_()) {
            const auto state = configuration.ipv4ByService.find(address.interfaceName);
            if (state == configuration.ipv4ByService.end()) continue;
            state->second.addresses.push_back(address.address);
            // The mask is added even when it is empty, so that the address and the mask at the
            // same index belong together.
            state->second.subnetMasks.push_back(address.netmask);
        }
    }
    return configuration;
}

}  // namespace platform
