#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// One IPv4 address of an interface, in dotted form.
struct InterfaceAddress {
    std::string interfaceName;  // the interface itself for an alias such as eth0:1
    std::string address;
    std::string netmask;

    bool operator==(const InterfaceAddress&) const = default;
};

using InterfaceAddressProvider = std::function<std::vector<InterfaceAddress>()>;

// The IPv4 addresses of this machine's interfaces (getifaddrs), in the order the kernel lists them. Empty
// when the list cannot be had.
std::vector<InterfaceAddress> systemInterfaceAddresses();

}  // namespace platform
