#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Hardware/Network/InterfaceAddresses.hpp"
#include "Platform/Hardware/Network/NetworkConfiguration.hpp"
#include "Platform/Hardware/Network/WirelessLink.hpp"

namespace platform {

// A new source of this machine's wireless facts (nl80211).
std::shared_ptr<WirelessLinkSource> systemWirelessLinkSource();

// Builds the network facts from <root>/sys/class/net, <root>/proc/net/route and <root>/proc/net/wireless,
// with the IPv4 addresses from the given provider (getifaddrs by default) and each Wi-Fi interface's
// association from the wireless source, when there is one: a reader of a folder other than this machine's own
// has none unless it is given one, so `thisMachine()` is the reader with the kernel's (nl80211). Without a
// network manager to ask, every interface has one service of its own, identified by the interface's name; its
// router is the gateway of the interface's default route, and the primary interface is the one of the default
// route the kernel uses.
// The loopback interface is not configurable and is left out. What an interface is (loopback, its type) is read
// once while its folder stays the same (a link made again is a new folder); its address and link state at every
// reading. Not thread-safe.
class NetworkConfigurationReader {
public:
    explicit NetworkConfigurationReader(std::filesystem::path root = "/",
                                        InterfaceAddressProvider addresses = systemInterfaceAddresses,
                                        std::shared_ptr<WirelessLinkSource> wireless = nullptr);

    // This machine's facts: its own folders, its addresses and the kernel's wireless facts.
    static NetworkConfigurationReader thisMachine();

    // Absent when the interface list cannot be read.
    std::optional<NetworkConfiguration> read() const;

private:
    struct InterfaceKind {
        ino_t folder = 0;  // the folder's inode: a new one is another interface under the same name
        bool loopback = false;
        std::optional<std::string> type;
    };

    std::filesystem::path root_;
    InterfaceAddressProvider addresses_;
    std::shared_ptr<WirelessLinkSource> wireless_;
    mutable std::map<std::string, InterfaceKind> kinds_;
};

// Link state from operstate ("up", "down", "dormant"...) and carrier ("1", "0", or nothing): "unknown" (what
// loopback and many virtual links say) defers to the carrier.
std::optional<bool> linkActive(std::optional<std::string_view> operstate, std::optional<std::string_view> carrier);

}  // namespace platform
