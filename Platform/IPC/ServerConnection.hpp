#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Platform/Core/UniqueFd.hpp"
#include "Platform/IPC/PeerRequirement.hpp"
#include "Platform/IPC/Server.hpp"
#include "Platform/IPC/UnixSocket.hpp"
#include "Platform/IPC/WireMessage.hpp"

// The server's inner parts, shared by Server, its connections and the reply sequences they hand out.
namespace platform::ipc::detail {

class ServerConnection;

struct RegisteredRoute {
    RouteDescriptor descriptor;
    Server::RequestHandler requestHandler;    // single and none
    Server::SequenceHandler sequenceHandler;  // sequence
};

struct ServerState {
    ServerState(std::string name, std::filesystem::path socketPath, PeerRequirement requirement, ServerOptions options);

    const std::string name;
    const std::filesystem::path socketPath;
    const PeerRequirement requirement;
    const ServerOptions options;

    unix_socket::BoundSocket listener;
    UniqueFd stopEvent;

    /// Calls the error handler, if any; never throws.
    void report(const IPCError& error) const;
    void setErrorHandler(Server::ErrorHandler handler);
    std::optional<RegisteredRoute> findRoute(const std::vector<std::string>& path) const;
    void addRoute(RegisteredRoute route);

    /// Connection bookkeeping, so that stopping can close every connection and wait for its thread.
    bool connectionStarted(const std::shared_ptr<ServerConnection>& connection);
    void connectionEnded(ServerConnection* connection);
    void closeAllAndWait();

private:
    mutable std::mutex handlerMutex_;
    Server::ErrorHandler errorHandler_;
    mutable std::mutex routesMutex_;
    std::map<std::vector<std::string>, RegisteredRoute> routes_;
    std::mutex connectionsMutex_;
    std::condition_variable connectionsChanged_;
    std::map<ServerConnection*, std::weak_ptr<ServerConnection>> connections_;
    bool stopping_ = false;
};

/// One client connection: checks the peer, then reads requests and runs their handlers on its own thread, and
/// writes the replies that it and any thread feeding a sequence queue for it.
class ServerConnection : public std::enable_shared_from_this<ServerConnection> {
public:
    ServerConnection(std::shared_ptr<ServerState> state, UniqueFd socket, std::uint64_t acceptTicks);

    /// The connection's thread: returns when the connection ends.
    void run();
    /// Queues a frame for the client. False when the connection has ended or the client is not reading (then
    /// the connection is ended).
    bool enqueue(std::vector<std::uint8_t> frame);
    /// Ends the connection from any thread.
    void close();

    const ServerState& state() const { return *state_; }

private:
    void serve();
    void handle(const WireRequest& request);
    void respond(const WireResponse& response);
    bool readAvailable(FrameDecoder& decoder);
    bool flush();
    void wake();

    std::shared_ptr<ServerState> state_;
    UniqueFd socket_;
    UniqueFd wakeEvent_;
    std::uint64_t acceptTicks_;
    PeerIdentity peer_;

    std::mutex mutex_;
    std::deque<std::vector<std::uint8_t>> outbound_;
    std::size_t outboundOffset_ = 0;  // bytes of outbound_.front() already written
    std::size_t outboundBytes_ = 0;
    bool closed_ = false;
};

}  // namespace platform::ipc::detail
