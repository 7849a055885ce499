/*
 * Asks getifaddrs for the machine's addresses and turns the IPv4 entries into strings of their
 * own. A unique_ptr releases the system's list through freeifaddrs on return, so names and
 * addresses are copied out during the walk.
 */
#include "Platform/Hardware/Network/InterfaceAddresses.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <array>
#include <memory>

namespace platform {

namespace {

struct IfAddrsDeleter {
    void operator()(ifaddrs* list) const { ::freeifaddrs(list); }
};

std::string dotted(const sockaddr* address) {
    if (address == nullptr || address->sa_family != AF_INET) return {};
    std::array<char, INET_ADDRSTRLEN> text{};
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
    if (::inet_ntop(AF_INET, &ipv4->sin_addr, text.data(), text.size()) == nullptr) return {};
    return text.data();
}

}  // namespace

std::vector<InterfaceAddress> systemInterfaceAddresses() {
    ifaddrs* raw = nullptr;
    if (::getifaddrs(&raw) != 0) return {};
    const std::unique_ptr<ifaddrs, IfAddrsDeleter> list(raw);

    std::vector<InterfaceAddress> addresses;
    for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
        // getifaddrs may leave ifa_addr null for an interface without an address, so that test has
        // to come before the family is read.
        if (entry->ifa_name == nullptr || entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        std::string name = entry->ifa_name;
        // An alias such as "eth0:1" becomes "eth0", so its address is counted with the interface
        // itself.
        if (const auto colon = name.find(':'); colon != std::string::npos) name.resize(colon);
        std::string address = dotted(entry->ifa_addr);
        if (address.empty()) continue;
        // A missing netmask does not drop the entry; dotted gives empty text for it.
        addresses.push_back({std::move(name), std::move(address), dotted(entry->ifa_netmask)});
    }
    return addresses;
}

}  // namespace platform
