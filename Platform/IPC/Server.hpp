#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "Platform/IPC/FrameDecoder.hpp"
#include "Platform/IPC/IPCError.hpp"
#include "Platform/IPC/PeerIdentity.hpp"
#include "Platform/IPC/PeerRequirement.hpp"
#include "Platform/IPC/ReplySequence.hpp"
#include "Platform/IPC/Route.hpp"
#include "Platform/IPC/RouteDescriptor.hpp"
#include "Platform/IPC/SocketDirectory.hpp"

namespace platform::ipc {

namespace detail {
struct ServerState;
}

/// What a handler learns about the call besides its message.
struct CallContext {
    PeerIdentity peer;
    RouteDescriptor route;
};

struct ServerOptions {
    std::size_t maxFrameSize = kDefaultMaxFrameSize;
    /// Replies queued for one client beyond this are not sent: that client is not reading, and is disconnected.
    std::size_t maxQueuedReplyBytes = 64 * 1024 * 1024;
    /// Connections served at once, in all and per peer user. Each holds a thread; a connection beyond either
    /// bound is answered with a connectionInterrupted error and closed, and the first of a run of such refusals
    /// is reported. A program of ours keeps one connection per call and per stream, a few dozen at most.
    std::size_t maxConnections = 256;
    std::size_t maxConnectionsPerUser = 64;
    /// Every frame must arrive whole within this time from its first byte, and a connection's first request
    /// within this time from the accept: a peer that stops sending in the middle is disconnected. Between
    /// requests a connection may stay idle as long as it likes (a stream waits for its replies).
    std::chrono::milliseconds frameTimeout = std::chrono::seconds(10);
};

/// A named endpoint serving routes over its Unix socket.
///
/// Every connection is checked against the requirement before any of its requests is read; a peer that fails
/// gets an "insecure" error and is disconnected. A peer that hangs up before sending anything has only probed
/// whether the endpoint is served and is not reported. Each connection is served on a thread of its own (which
/// the server joins), so a slow handler delays only its own caller. Handlers run on those threads; the error handler too, and also on the threads
/// that feed reply sequences, so both must be callable from any thread.
///
/// A frame that is too large or does not decode ends its connection; an unknown route, a type mismatch, a
/// message that does not decode or a handler that throws is answered with an error and the connection goes on.
/// Each of these reaches the error handler.
class Server {
public:
    using ErrorHandler = std::function<void(const IPCError&)>;
    /// Handles a route with one reply (return it) or none (return nothing). `body` is null for a route without
    /// message.
    using RequestHandler = std::function<std::optional<nlohmann::json>(const nlohmann::json& body, const CallContext&)>;
    using SequenceHandler =
        std::function<void(const nlohmann::json& body, std::shared_ptr<ReplySequence>, const CallContext&)>;

    /// Creates the endpoint: prepares the folder and binds and listens on "<folder>/<name>.sock". Connections
    /// wait until start(). Throws IPCError(misconfigured) when the endpoint cannot be set up (bad name, folder
    /// not usable, socket served by another process).
    Server(std::string name, const SocketDirectory& directory, PeerRequirement requirement, ServerOptions options = {});
    /// stop() without time for the clients to read what is queued for them.
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    const std::string& name() const;
    const std::filesystem::path& socketPath() const;
    const PeerRequirement& requirement() const;
    /// The connections being served now (each on a thread of its own).
    std::size_t connectionCount() const;

    void setErrorHandler(ErrorHandler handler);

    /// Registers a route. Throws IPCError(misconfigured) when its path is registered already.
    void addRoute(const RouteDescriptor& route, RequestHandler handler);
    void addSequenceRoute(const RouteDescriptor& route, SequenceHandler handler);

    /// Registers a typed route. The handler takes the message (nothing for NoMessage) and, for a sequence, a
    /// TypedReplySequence; it may take a trailing `const CallContext&`. It returns the reply, or nothing for
    /// NoReply and for sequences. A message that does not decode is answered with decodingFailed.
    template <class Message, class Reply, class Handler>
    void route(const Route<Message, Reply>& route, Handler handler);

    /// Starts accepting connections on a thread of the server's own and returns. Calling it again does nothing.
    void start();
    /// start(), then services the main queue (RunLoop::main()) on the calling thread. Returns only when that run
    /// loop is stopped.
    void startBlocking();

    /// Stops taking new connections: the socket file is removed and the listening socket closed, so a client
    /// now finds nobody listening. Connections being served go on. Calling it again does nothing.
    void stopAccepting();
    /// Ends the server: stops accepting, lets every connection write what is queued for it for at most
    /// `drainTime` (without reading more requests), then disconnects the rest and waits for the handlers in
    /// progress. With a drain time, a connection whose handler is still at work (a long deletion) is not cut
    /// off: it is closed once the handler has answered and the answer was written (again within `drainTime`),
    /// so the client learns what was done. A request that comes in meanwhile is answered that the service is
    /// stopping. Once it returns every thread of the server's has ended: no handler and no error handler of
    /// this server runs any more. Reply sequences still held afterwards fail their sends quietly. Not to be
    /// called from a handler.
    void stop(std::chrono::milliseconds drainTime = {});

private:
    template <class Message>
    static Message decodeMessage(const nlohmann::json& body, const RouteDescriptor& route);
    template <class Reply>
    static nlohmann::json encodeReply(const Reply& reply, const RouteDescriptor& route);
    template <class Handler, class... Args>
    static decltype(auto) invoke(Handler& handler, const CallContext& context, Args&&... args);

    std::shared_ptr<detail::ServerState> state_;
    std::thread acceptThread_;
};

template <class Message>
Message Server::decodeMessage(const nlohmann::json& body, const RouteDescriptor& route) {
    try {
        return body.get<Message>();
    } catch (const std::exception& error) {
        throw IPCError(IPCErrorCode::decodingFailed,
                       "the message of route " + route.pathText() + " is not a " + route.messageType + ": " +
                           error.what());
    }
}

template <class Reply>
nlohmann::json Server::encodeReply(const Reply& reply, const RouteDescriptor& route) {
    try {
        return nlohmann::json(reply);
    } catch (const std::exception& error) {
        throw IPCError(IPCErrorCode::encodingFailed,
                       "the reply of route " + route.pathText() + " cannot be encoded: " + error.what());
    }
}

template <class Handler, class... Args>
decltype(auto) Server::invoke(Handler& handler, const CallContext& context, Args&&... args) {
    if constexpr (std::is_invocable_v<Handler&, Args..., const CallContext&>)
        return handler(std::forward<Args>(args)..., context);
    else
        return handler(std::forward<Args>(args)...);
}

template <class Message, class Reply, class Handler>
void Server::route(const Route<Message, Reply>& route, Handler handler) {
    constexpr bool withoutMessage = std::is_same_v<Message, NoMessage>;
    if constexpr (IsSequence<Reply>::value) {
        using Element = typename Reply::element_type;
        addSequenceRoute(route.descriptor(), [handler = std::move(handler)](const nlohmann::json& body,
                                                                            std::shared_ptr<ReplySequence> sequence,
                                                                            const CallContext& context) mutable {
            TypedReplySequence<Element> typed(std::move(sequence));
            if constexpr (withoutMessage)
                invoke(handler, context, typed);
            else
                invoke(handler, context, decodeMessage<Message>(body, context.route), typed);
        });
    } else {
        addRoute(route.descriptor(), [handler = std::move(handler)](const nlohmann::json& body,
                                                                    const CallContext& context) mutable
                 -> std::optional<nlohmann::json> {
            if constexpr (std::is_same_v<Reply, NoReply>) {
                if constexpr (withoutMessage)
                    invoke(handler, context);
                else
                    invoke(handler, context, decodeMessage<Message>(body, context.route));
                return std::nullopt;
            } else if constexpr (withoutMessage) {
                return encodeReply<Reply>(invoke(handler, context), context.route);
            } else {
                return encodeReply<Reply>(invoke(handler, context, decodeMessage<Message>(body, context.route)),
                                          context.route);
            }
        });
    }
}

}  // namespace platform::ipc
