#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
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

enum class Admission { admitted, refused, stopping };

struct ServerState : std::enable_shared_from_this<ServerState> {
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

    /// Connection bookkeeping, so that stopping can close every connection and wait for its thread, and so
    /// that the bounds of ServerOptions hold. A refusal beyond a bound is reported once per run of refusals;
    /// the end of the run is reported with the number refused.
    Admission connectionStarted(const std::shared_ptr<ServerConnection>& connection);
    /// Serves an admitted connection on a thread of its own, which the server joins: the accepting thread joins
    /// those whose connection has ended as it takes the next client, and a stop joins the rest. Throws
    /// std::system_error when no thread can be made (the connection is then the caller's to end).
    void serve(const std::shared_ptr<ServerConnection>& connection);
    /// Called by a connection's thread as it ends, and by the accepting thread for a connection it could not serve.
    void connectionEnded(ServerConnection* connection);
    /// Joins the threads of the connections that have ended.
    void joinEndedThreads();
    std::size_t connectionCount();
    /// Lets every connection write what is queued for it for at most `drainTime`, then closes the rest and
    /// joins their threads; with a drain time, a connection whose handler is at work is closed only once
    /// its answer is written (or `drainTime` after the handler returned). No connection is admitted afterwards,
    /// and once it returns no thread of the server's runs. Not from a thread of the server's own.
    void closeAllAndWait(std::chrono::milliseconds drainTime = {});
    /// A connection's handler returned; wakes a stop that waits for it.
    void handlerReturned();

private:
    mutable std::mutex handlerMutex_;
    Server::ErrorHandler errorHandler_;
    mutable std::mutex routesMutex_;
    std::map<std::vector<std::string>, RegisteredRoute> routes_;
    std::mutex connectionsMutex_;
    std::condition_variable connectionsChanged_;
    std::map<ServerConnection*, std::weak_ptr<ServerConnection>> connections_;
    std::map<ServerConnection*, std::thread> threads_;  // of the connections being served
    std::vector<std::thread> endedThreads_;              // of ended connections, for joining
    std::map<uid_t, std::size_t> connectionsPerUser_;
    std::map<uid_t, std::size_t> refusedPerUser_;  // refusals of the current run, per user
    std::size_t refusedInTotal_ = 0;                // refusals of the current run for the total bound
    bool stopping_ = false;
};

/// One client connection: checks the peer, then reads requests and runs their handlers on its own thread, and
/// writes the replies that it and any thread feeding a sequence queue for it.
class ServerConnection : public std::enable_shared_from_this<ServerConnection> {
public:
    ServerConnection(std::shared_ptr<ServerState> state, UniqueFd socket, std::uint64_t acceptTicks, uid_t uid);

    /// The connection's thread: returns when the connection ends, with its descriptors released (reply
    /// sequences may keep the object a while longer).
    void run();
    /// Answers a connection beyond the server's bounds with an error, on the accepting thread; the socket closes
    /// when the object goes.
    void refuseAsBusy();
    /// Queues a frame for the client. False when the connection has ended or the client is not reading (then
    /// the connection is ended).
    bool enqueue(std::vector<std::uint8_t> frame);
    /// Ends the connection from any thread.
    void close();
    /// Stops reading requests and ends the connection once what is queued has been written; from any thread.
    void drain();
    /// Ends the connection unless a request's handler is at work on it (then nothing changes); from any thread.
    bool closeUnlessHandling();
    /// Whether a request's handler is at work on the connection now.
    bool isHandling();
    /// False once the connection has ended (the client went away, or it was closed).
    bool isOpen();

    const ServerState& state() const { return *state_; }
    const PeerIdentity& peer() const { return peer_; }
    uid_t uid() const { return uid_; }

private:
    enum class FirstBytes { arrived, hungUp, timedOut, stopped };

    void serve();
    void refuse(const IPCError& reason);
    FirstBytes waitForFirstBytes();
    void handle(const WireRequest& request);
    void handleRequest(const WireRequest& request, const RegisteredRoute& route);
    void respond(WireResponse&& response);
    bool readAvailable(FrameDecoder& decoder);
    bool flush();
    void wakeLocked();
    void release();

    std::shared_ptr<ServerState> state_;
    UniqueFd socket_;     // released by the connection's thread when it ends; under mutex_ for other threads
    UniqueFd wakeEvent_;  // likewise
    std::uint64_t acceptTicks_;
    uid_t uid_;
    std::chrono::steady_clock::time_point acceptedAt_;
    PeerIdentity peer_;
    std::size_t requestsRead_ = 0;  // the connection's thread only

    std::mutex mutex_;
    std::deque<std::vector<std::uint8_t>> outbound_;
    std::size_t outboundOffset_ = 0;  // bytes of outbound_.front() already written
    std::size_t outboundBytes_ = 0;
    bool closed_ = false;
    bool draining_ = false;
    bool handling_ = false;  // a single-reply or no-reply handler is running on the connection's thread
};

}  // namespace platform::ipc::detail
