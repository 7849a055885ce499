#include "KorvelDaemonStats/Network/NetworkStatsCollector.hpp"

#include <algorithm>
#include <cctype>

namespace korvel {

namespace {

using Configuration = platform::NetworkConfiguration;

std::string upperCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

const Configuration::LinkState* linkState(const Configuration& configuration, const std::string& bsdName) {
    const auto found = configuration.linkByInterface.find(bsdName);
    return found == configuration.linkByInterface.end() ? nullptr : &found->second;
}

StatsNetworkServiceSnapshot serviceRecord(const NetworkStatsCollector::NetworkInterfaceSnapshot& interface,
                                          std::int64_t index, Date updatedAt) {
    StatsNetworkServiceSnapshot record;
    record.index = index;
    record.identifier = interface.bsdName;
    record.name = interface.service && interface.service->name ? interface.service->name : interface.displayName;
    record.interfaceKind = interface.kind;
    if (interface.wifiDetails) {
        record.ssid = interface.wifiDetails->ssid;
        record.mode = interface.wifiDetails->mode;
        record.linkQuality = interface.wifiDetails->linkQuality;
    }
    if (interface.service) {
        record.publicIP = interface.service->publicIP;
        if (!interface.service->addresses.empty()) record.localIP = interface.service->addresses.front();
        if (!interface.service->subnetMasks.empty()) record.subnetMask = interface.service->subnetMasks.front();
        record.router = interface.service->router;
    }
    record.updatedAt = updatedAt;
    return record;
}

StatsNetworkInterfaceSnapshot interfaceRecord(const NetworkStatsCollector::NetworkInterfaceSnapshot& interface,
                                              std::int64_t index, Date updatedAt) {
    StatsNetworkInterfaceSnapshot record;
    record.index = index;
    record.identifier = interface.bsdName;
    record.name = interface.displayName;
    record.interfaceKind = interface.kind;
    record.macAddress = interface.macAddress;
    if (const auto& wifi = interface.wifiDetails) {
        record.transmitRate = wifi->transmitRate;
        record.channel = wifi->channel;
        record.bssid = wifi->bssid;
        record.rssi = wifi->rssi;
        record.noise = wifi->noise;
        record.signalNoiseRatio = wifi->signalNoiseRatio;
        if (wifi->linkQuality) record.linkQuality = static_cast<float>(*wifi->linkQuality);
    }
    record.updatedAt = updatedAt;
    return record;
}

}  // namespace

NetworkStatsCollector::NetworkStatsCollector(std::unique_ptr<NetworkConfigurationSource> source,
                                             std::shared_ptr<platform::Clock> clock)
    : source_(std::move(source)), clock_(clock ? std::move(clock) : platform::Clock::system()) {}

NetworkStatsCollection NetworkStatsCollector::snapshot(const StatisticSet& statistics) {
    const bool wantsServices = statistics.contains(WidgetStatistic::networkService);
    const bool wantsInterfaces = statistics.contains(WidgetStatistic::networkInterface);
    if (!wantsServices && !wantsInterfaces) return {};
    const auto configuration = source_->read();
    if (!configuration) return {};

    const auto services = serviceSnapshotsByInterface(*configuration);
    std::vector<NetworkInterfaceSnapshot> interfaces;
    for (const auto& interface : configuration->interfaces)
        if (auto snapshot = interfaceSnapshot(*configuration, interface, services)) interfaces.push_back(std::move(*snapshot));

    std::stable_sort(interfaces.begin(), interfaces.end(), [](const NetworkInterfaceSnapshot& a, const NetworkInterfaceSnapshot& b) {
        if (a.isPrimary != b.isPrimary) return a.isPrimary;
        if (a.isActive != b.isActive) return a.isActive;
        return a.bsdName < b.bsdName;
    });
    std::erase_if(interfaces, [](const NetworkInterfaceSnapshot& interface) { return !interface.isActive && !interface.isPrimary; });

    const Date now = Date::fromTimePoint(clock_->now());
    NetworkStatsCollection collection;
    for (std::size_t i = 0; i < interfaces.size(); ++i) {
        const auto index = static_cast<std::int64_t>(i);
        if (wantsServices) collection.services.push_back(serviceRecord(interfaces[i], index, now));
        if (wantsInterfaces) collection.interfaces.push_back(interfaceRecord(interfaces[i], index, now));
    }
    return collection;
}

NetworkStatsCollector::ServicesByInterface NetworkStatsCollector::serviceSnapshotsByInterface(const Configuration& configuration) {
    ServicesByInterface byInterface;
    for (const auto& service : configuration.services) {
        if (!service.interfaceName || !service.serviceID) continue;
        NetworkServiceSnapshot snapshot;
        snapshot.id = *service.serviceID;
        snapshot.name = service.name;
        snapshot.isPrimary = configuration.primaryService && *configuration.primaryService == *service.serviceID;
        if (const auto state = configuration.ipv4ByService.find(*service.serviceID); state != configuration.ipv4ByService.end()) {
            snapshot.addresses = state->second.addresses;
            snapshot.subnetMasks = state->second.subnetMasks;
            snapshot.router = state->second.router;
        }
        byInterface[*service.interfaceName].push_back(std::move(snapshot));
    }
    return byInterface;
}

std::optional<NetworkStatsCollector::NetworkInterfaceSnapshot> NetworkStatsCollector::interfaceSnapshot(
    const Configuration& configuration, const Configuration::Interface& interface, const ServicesByInterface& services) {
    if (!interface.bsdName || !interface.type) return std::nullopt;
    const std::string& bsdName = *interface.bsdName;

    NetworkInterfaceSnapshot snapshot;
    snapshot.bsdName = bsdName;
    snapshot.isPrimary = configuration.primaryInterface && *configuration.primaryInterface == bsdName;
    if (const auto listed = services.find(bsdName); listed != services.end() && !listed->second.empty()) {
        const auto primary = std::find_if(listed->second.begin(), listed->second.end(),
                                          [](const NetworkServiceSnapshot& service) { return service.isPrimary; });
        snapshot.service = primary != listed->second.end() ? *primary : listed->second.front();
    }
    const auto* link = linkState(configuration, bsdName);
    snapshot.isActive = link && link->active ? *link->active : snapshot.isPrimary;
    snapshot.kind = interfaceKind(*interface.type);
    if (snapshot.kind == StatsNetworkInterfaceKind::wifi) snapshot.wifiDetails = wifiDetails(configuration, bsdName);
    snapshot.displayName = interface.displayName;
    if (interface.hardwareAddress) snapshot.macAddress = upperCased(*interface.hardwareAddress);
    return snapshot;
}

StatsNetworkInterfaceKind NetworkStatsCollector::interfaceKind(const std::string& type) {
    if (type == Configuration::typeWiFi) return StatsNetworkInterfaceKind::wifi;
    if (type == Configuration::typeEthernet) return StatsNetworkInterfaceKind::ethernet;
    if (type == Configuration::typeBluetooth) return StatsNetworkInterfaceKind::bluetooth;
    return StatsNetworkInterfaceKind::other;
}

std::optional<std::string> NetworkStatsCollector::phyModeName(std::int64_t mode) {
    static constexpr const char* names[] = {"802.11a", "802.11b", "802.11g", "Wi-Fi 4", "Wi-Fi 5", "Wi-Fi 6", "Wi-Fi 7"};
    if (mode < 1 || mode > 7) return std::nullopt;
    return names[mode - 1];
}

std::optional<NetworkStatsCollector::WiFiDetails> NetworkStatsCollector::wifiDetails(const Configuration& configuration,
                                                                                     const std::string& bsdName) {
    const auto found = configuration.wifiByInterface.find(bsdName);
    if (found == configuration.wifiByInterface.end()) return std::nullopt;
    const auto& radio = found->second;

    WiFiDetails details;
    if (const auto* link = linkState(configuration, bsdName)) details.linkQuality = link->linkQuality;
    if (radio.channel) details.channel = std::to_string(*radio.channel);
    details.ssid = radio.ssid;
    details.bssid = radio.bssid;
    details.mode = phyModeName(radio.phyMode);
    if (radio.rssi != 0) details.rssi = radio.rssi;
    if (radio.noise != 0) details.noise = radio.noise;
    if (radio.rssi != 0 && radio.noise != 0) details.signalNoiseRatio = radio.rssi - radio.noise;
    details.transmitRate = radio.transmitRate;
    return details;
}

}  // namespace korvel
