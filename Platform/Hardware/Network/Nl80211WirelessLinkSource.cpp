/*
 * Asks the kernel about one wireless interface over generic netlink and hands the raw answers to
 * the nl80211 parsers. link() fetches the description first, the stations only for a client, and
 * the known networks only when they could add something. These requests share one connection,
 * opened when first needed and dropped when an exchange fails, so that the next request starts on
 * a fresh socket.
 */
#include "Platform/Hardware/Network/Nl80211WirelessLinkSource.hpp"

#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/nl80211.h>
#include <net/if.h>
#include <netlink/genl/ctrl.h>
#include <netlink/genl/genl.h>
#include <netlink/msg.h>
#include <netlink/netlink.h>
#include <netlink/socket.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cstdlib>

#include "Platform/Hardware/Network/Nl80211Replies.hpp"

namespace platform {

namespace {

// A scan answer holds every network in range with its elements: some tens of kilobytes. More is not an answer.
constexpr std::size_t maximumAnswerBytes = 4u << 20;
// Bounds the loop even when datagrams add no bytes, as those from other senders do.
constexpr int maximumDatagrams = 4096;

struct MessageFree {
    void operator()(nl_msg* message) const { nlmsg_free(message); }
};

}  // namespace

// A connected socket with the family number the running kernel gave nl80211. open() returns a
// complete connection or none; on an early return the destructor frees the socket.
struct Nl80211WirelessLinkSource::Connection {
    nl_sock* socket = nullptr;
    std::uint16_t family = 0;

    ~Connection() {
        if (socket) nl_socket_free(socket);
    }

    static std::unique_ptr<Connection> open() {
        auto connection = std::make_unique<Connection>();
        connection->socket = nl_socket_alloc();
        if (!connection->socket || genl_connect(connection->socket) < 0) return nullptr;
        const int fd = nl_socket_get_fd(connection->socket);
        const int flags = ::fcntl(fd, F_GETFD);
        // Keeps programs started by this process from inheriting the socket. The present flags are
        // read first so that they are kept.
        if (flags < 0 || ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) < 0) return nullptr;
        // The kernel answers at once; a missing answer must not hold up the collection that asked.
        const timeval timeout{1, 0};
        // Set before the family is resolved, so that this exchange is bounded too.
        if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) return nullptr;
        // Lets libnl size its buffer by the waiting datagram, so that a large one is not cut off.
        nl_socket_enable_msg_peek(connection->socket);
        const int family = genl_ctrl_resolve(connection->socket, NL80211_GENL_NAME);
        // A message's type field has 16 bits, so a larger number would be changed by the cast.
        if (family <= 0 || family > 0xffff) return nullptr;
        connection->family = static_cast<std::uint16_t>(family);
        return connection;
    }
};

Nl80211WirelessLinkSource::Nl80211WirelessLinkSource() = default;
// Defaulted below Connection's definition, where the type is complete and can be destroyed.
Nl80211WirelessLinkSource::~Nl80211WirelessLinkSource() = default;

// Sends one command and gathers datagrams until its answer ends. A kernel refusal still counts as
// received and is left to the parsers; absent means the exchange itself failed.
std::optional<Nl80211WirelessLinkSource::Received> Nl80211WirelessLinkSource::request(std::uint8_t command,
                                                                                      std::uint8_t answerCommand,
                                                                                      std::uint32_t interfaceIndex,
                                                                                      bool dump) {
    if (!connection_) connection_ = Connection::open();
    if (!connection_) return std::nullopt;
    // After a failed exchange the rest of an answer may still arrive, so the socket is not used
    // again.
    const auto fail = [&]() -> std::optional<Received> {
        connection_.reset();
        return std::nullopt;
    };

    const std::unique_ptr<nl_msg, MessageFree> message(nlmsg_alloc());
    // Nothing has been sent yet, so the connection is kept.
    if (!message ||
        !genlmsg_put(message.get(), NL_AUTO_PORT, NL_AUTO_SEQ, connection_->family, 0, dump ? NLM_F_DUMP : 0,
                     command, 0) ||
        nla_put_u32(message.get(), NL80211_ATTR_IFINDEX, interfaceIndex) < 0)
        return std::nullopt;
    if (nl_send_auto(connection_->socket, message.get()) < 0) return fail();

    Received received;
    // Read only after sending, because nl_send_auto is what fills in the automatic sequence
    // number.
    received.sequence = nlmsg_hdr(message.get())->nlmsg_seq;
    for (int datagrams = 0; datagrams < maximumDatagrams; ++datagrams) {
        sockaddr_nl peer{};
        unsigned char* buffer = nullptr;
        const int count = nl_recv(connection_->socket, &peer, &buffer, nullptr);
        // Takes ownership before the checks, so the buffer is freed on every path, including
        // `continue`.
        const std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
        // A receive that timed out ends here too.
        if (count <= 0 || !buffer) return fail();
        // Only the kernel answers; another program may write to this socket too.
        if (peer.nl_pid != 0) continue;
        const nl80211::Bytes datagram(buffer, static_cast<std::size_t>(count));
        received.bytes.insert(received.bytes.end(), datagram.begin(), datagram.end());
        received.bytes.resize(NLMSG_ALIGN(received.bytes.size()));  // each datagram's messages start aligned
        if (received.bytes.size() > maximumAnswerBytes) return fail();
        // A dump ends with NLMSG_DONE, a single answer with the acknowledgement libnl requests by
        // default.
        if (nl80211::splitAnswer(datagram, connection_->family, answerCommand, received.sequence).ended)
            return received;
    }
    return fail();
}

std::optional<WirelessLink> Nl80211WirelessLinkSource::link(const std::string& interfaceName) {
    const unsigned index = ::if_nametoindex(interfaceName.c_str());
    if (index == 0) return std::nullopt;

    const auto described = request(NL80211_CMD_GET_INTERFACE, NL80211_CMD_NEW_INTERFACE, index, false);
    if (!described || !connection_) return std::nullopt;
    // Copied now, because a later request that fails drops the connection.
    const std::uint16_t family = connection_->family;
    const auto interface = nl80211::parseInterface(described->bytes, family, described->sequence);
    if (!interface) return std::nullopt;

    std::vector<nl80211::StationReply> stations;
    // A failed request leaves the list empty, and the link is built from the rest.
    if (interface->interfaceType == NL80211_IFTYPE_STATION || interface->interfaceType == NL80211_IFTYPE_P2P_CLIENT)
        if (const auto answer = request(NL80211_CMD_GET_STATION, NL80211_CMD_NEW_STATION, index, true))
            stations = nl80211::parseStations(answer->bytes, family, answer->sequence);

    std::vector<nl80211::BssReply> networks;
    if (nl80211::scanCouldComplete(interface, stations))
        if (const auto answer = request(NL80211_CMD_GET_SCAN, NL80211_CMD_NEW_SCAN_RESULTS, index, true))
            networks = nl80211::parseScan(answer->bytes, family, answer->sequence);
    return nl80211::wirelessLink(interface, stations, networks);
}

}  // namespace platform
