#include "KorvelDaemonStats/Network/NetworkConfigurationSource.hpp"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace korvel {

RoutingMessageChangeSignal::RoutingMessageChangeSignal()
    : socket_(::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE)) {
    if (!socket_.valid()) return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
    if (::bind(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) socket_.reset();
}

bool RoutingMessageChangeSignal::changedSinceLastAsked() {
    bool changed = !asked_ || !socket_.valid();
    asked_ = true;
    if (!socket_.valid()) return true;
    std::array<char, 8192> buffer{};
    for (;;) {
        const ssize_t count = ::recv(socket_.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (count > 0) {
            changed = true;
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        // ENOBUFS: messages were lost. Anything but "nothing more" counts as a change.
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) changed = true;
        return changed;
    }
}

std::optional<platform::NetworkConfiguration> SystemNetworkConfigurationSource::read() {
    const bool changed = !changes_ || changes_->changedSinceLastAsked();
    const bool radios = last_ && std::any_of(last_->interfaces.begin(), last_->interfaces.end(), [](const auto& interface) {
                            return interface.type == platform::NetworkConfiguration::typeWiFi;
                        });
    if (changed || radios || !last_) last_ = reader_.read();
    return last_;
}

}  // namespace korvel
