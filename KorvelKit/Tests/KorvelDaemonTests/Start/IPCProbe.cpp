// korvel-ipc-probe: talks to korvel-daemon's services the way Korvel does, for the daemon's start tests.
//
//   korvel-ipc-probe DAEMON ping SERVICE...       one line per service: "SERVICE v19" or "SERVICE error CODE: TEXT"
//   korvel-ipc-probe DAEMON garbage SERVICE KIND  KIND "bytes" (a frame whose body is no CBOR) or "length" (a
//                                                 100 MB length prefix): sends it on one connection while another
//                                                 is served, and checks that only the first is dropped
//
//   korvel-ipc-probe DAEMON leave SERVICE COUNT    COUNT times: subscribes to the memory figures, reads the first
//                                                 batch and goes away without unsubscribing; prints "left COUNT"
//   korvel-ipc-probe DAEMON stall SERVICE COUNT    opens COUNT connections that each send a length prefix and
//                                                 never the body; prints how many were served ("greeted N") and
//                                                 refused ("busy N"), then, once the daemon dropped the served
//                                                 ones, "dropped N"
//
// DAEMON is the executable the services must run. Sockets are found through XDG_RUNTIME_DIR (user mode).

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "Platform/IPC/Client.hpp"
#include "Platform/IPC/FrameDecoder.hpp"
#include "Platform/IPC/UnixSocket.hpp"
#include "Platform/IPC/WireMessage.hpp"

namespace {

using namespace platform::ipc;
using platform::UniqueFd;

std::string ping(const Client& client) {
    return client.call(korvel::ipcRoute(korvel::Routes::ping()), std::string("Ping from app"));
}

bool waitReadable(int fd, int milliseconds) {
    pollfd poller{fd, POLLIN, 0};
    return ::poll(&poller, 1, milliseconds) > 0;
}

// A raw connection past the daemon's peer check: its greeting has been read.
UniqueFd greeted(const std::filesystem::path& path) {
    UniqueFd fd = unix_socket::connect(path);
    FrameDecoder decoder;
    while (waitReadable(fd.get(), 10000)) {
        std::uint8_t buffer[512];
        const ssize_t count = ::recv(fd.get(), buffer, sizeof buffer, 0);
        if (count <= 0) break;
        decoder.append(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(count)));
        if (auto frame = decoder.next()) {
            if (WireResponse::fromJson(*frame).type == WireResponseType::hello) return fd;
            break;
        }
    }
    throw IPCError(IPCErrorCode::other, "no greeting on a raw connection");
}

bool hangsUp(int fd) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!waitReadable(fd, 100)) continue;
        std::uint8_t buffer[64];
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        if (count == 0 || (count < 0 && errno == ECONNRESET)) return true;
    }
    return false;
}

int garbage(const Client& client, const std::string& kind) {
    const std::vector<std::uint8_t> bytes = kind == "length" ? std::vector<std::uint8_t>{0x06, 0x40, 0x00, 0x00}
                                                             : std::vector<std::uint8_t>{0, 0, 0, 3, 0xff, 0xfe, 0xfd};
    UniqueFd bad = greeted(client.directory().socketPath(client.serviceName()));
    // Half of the bad frame first: the daemon holds an unfinished frame of this client while serving another.
    ::send(bad.get(), bytes.data(), 2, MSG_NOSIGNAL);
    std::printf("meanwhile %s\n", ping(client).c_str());
    ::send(bad.get(), bytes.data() + 2, bytes.size() - 2, MSG_NOSIGNAL);
    if (!hangsUp(bad.get())) {
        std::printf("not dropped\n");
        return 1;
    }
    std::printf("dropped\nafterwards %s\n", ping(client).c_str());
    return 0;
}

int subscribeAndLeave(const Client& client, int count) {
    for (int i = 0; i < count; ++i) {
        const korvel::StatsSubscriptionRequest request(
            korvel::StatsClientID::random(), korvel::StatsSubscriptionID::random(),
            std::set<korvel::WidgetStatistic>{korvel::WidgetStatistic::ramWired}, {},
            korvel::StatisticUpdateFrequency::veryFast);
        auto stream = client.stream(korvel::ipcRoute(korvel::Routes::statsSubscribe()), request);
        if (!stream.next()) {
            std::printf("no first batch\n");
            return 1;
        }
    }
    std::printf("left %d\n", count);
    return 0;
}

int stall(const Client& client, int count) {
    const std::filesystem::path path = client.directory().socketPath(client.serviceName());
    std::vector<UniqueFd> served;
    int busy = 0;
    for (int i = 0; i < count; ++i) {
        UniqueFd fd = unix_socket::connect(path);
        const std::uint8_t prefix[4] = {0, 0, 0, 16};
        ::send(fd.get(), prefix, sizeof prefix, MSG_NOSIGNAL);
        FrameDecoder decoder;
        std::optional<WireResponse> greeting;
        while (!greeting && waitReadable(fd.get(), 10000)) {
            std::uint8_t buffer[512];
            const ssize_t received = ::recv(fd.get(), buffer, sizeof buffer, 0);
            if (received <= 0) break;
            decoder.append(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(received)));
            if (auto frame = decoder.next()) greeting = WireResponse::fromJson(*frame);
        }
        if (greeting && greeting->type == WireResponseType::hello)
            served.push_back(std::move(fd));
        else
            ++busy;
    }
    std::printf("greeted %zu\nbusy %d\n", served.size(), busy);
    std::fflush(stdout);
    int dropped = 0;
    for (const UniqueFd& fd : served) dropped += hangsUp(fd.get()) ? 1 : 0;
    std::printf("dropped %d\n", dropped);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: korvel-ipc-probe DAEMON ping SERVICE... | DAEMON garbage SERVICE KIND\n");
        return 64;
    }
    const PeerRequirement daemon = PeerRequirement::user(::geteuid()) && PeerRequirement::executable(argv[1]);
    const std::string command = argv[2];
    try {
        if (command == "garbage" && argc == 5)
            return garbage(Client(argv[3], SocketDirectory::user(), daemon), argv[4]);
        if (command == "stall" && argc == 5)
            return stall(Client(argv[3], SocketDirectory::user(), daemon), std::atoi(argv[4]));
        if (command == "leave" && argc == 5)
            return subscribeAndLeave(Client(argv[3], SocketDirectory::user(), daemon), std::atoi(argv[4]));
        if (command != "ping") return 64;
        int status = 0;
        for (int i = 3; i < argc; ++i) {
            try {
                std::printf("%s %s\n", argv[i], ping(Client(argv[i], SocketDirectory::user(), daemon)).c_str());
            } catch (const IPCError& error) {
                std::printf("%s error %s: %s\n", argv[i], std::string(rawValue(error.code())).c_str(), error.what());
                status = 1;
            }
        }
        return status;
    } catch (const IPCError& error) {
        std::printf("error %s: %s\n", std::string(rawValue(error.code())).c_str(), error.what());
        return 1;
    }
}
