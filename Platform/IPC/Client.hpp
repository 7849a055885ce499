#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "Platform/IPC/FrameDecoder.hpp"
#include "Platform/IPC/IPCError.hpp"
#include "Platform/IPC/PeerRequirement.hpp"
#include "Platform/IPC/ReplyStream.hpp"
#include "Platform/IPC/Route.hpp"
#include "Platform/IPC/RouteDescriptor.hpp"
#include "Platform/IPC/SocketDirectory.hpp"

namespace platform::ipc {

struct ClientOptions {
    std::size_t maxFrameSize = kDefaultMaxFrameSize;
};

/// Calls the routes of one named endpoint.
///
/// Creating a client does not connect. Each call opens a connection of its own, checks the server against the
/// requirement, sends its request and reads the server's greeting before the reply, so calls never wait for one
/// another, a restarted server is simply
/// reached by the next call, and an ended call leaves nothing behind. Calls block the calling thread; a stop
/// token cancels them. Every failure is an IPCError: connectionInvalid (nobody serves the endpoint),
/// insecure (the server fails our requirement, or refused us), routeNotRegistered, routeMismatch,
/// decodingFailed, handlerFailed (the handler's error text as detail), connectionInterrupted (also: the server
/// serves as many connections as it takes, try again later), cancelled.
/// A client has no mutable state: any number of threads may call through one.
class Client {
public:
    Client(std::string serviceName, SocketDirectory directory, PeerRequirement serverRequirement,
           ClientOptions options = {});

    const std::string& serviceName() const { return serviceName_; }
    const SocketDirectory& directory() const { return directory_; }
    const PeerRequirement& serverRequirement() const { return serverRequirement_; }

    /// A call answered by one reply (its body) or by completion (none). `body` is none for a route without message.
    std::optional<nlohmann::json> callRaw(const RouteDescriptor& route, const std::optional<nlohmann::json>& body,
                                          std::stop_token stop = {}) const;
    /// A call answered by a sequence of replies.
    RawReplyStream streamRaw(const RouteDescriptor& route, const std::optional<nlohmann::json>& body,
                             std::stop_token stop = {}) const;

    /// Typed calls: the reply (nothing for NoReply).
    template <class Message, class Reply>
    auto call(const Route<Message, Reply>& route, const Message& message, std::stop_token stop = {}) const;
    template <class Reply>
    auto call(const Route<NoMessage, Reply>& route, std::stop_token stop = {}) const;

    template <class Message, class Element>
    ReplyStream<Element> stream(const Route<Message, SequenceOf<Element>>& route, const Message& message,
                                std::stop_token stop = {}) const;
    template <class Element>
    ReplyStream<Element> stream(const Route<NoMessage, SequenceOf<Element>>& route, std::stop_token stop = {}) const;

private:
    template <class Message>
    static nlohmann::json encodeMessage(const Message& message, const RouteDescriptor& route);
    template <class Reply>
    static auto decodeReply(const std::optional<nlohmann::json>& body, const RouteDescriptor& route);

    std::string serviceName_;
    SocketDirectory directory_;
    PeerRequirement serverRequirement_;
    ClientOptions options_;
};

template <class Message>
nlohmann::json Client::encodeMessage(const Message& message, const RouteDescriptor& route) {
    try {
        return nlohmann::json(message);
    } catch (const std::exception& error) {
        throw IPCError(IPCErrorCode::encodingFailed,
                       "the message of route " + route.pathText() + " cannot be encoded: " + error.what());
    }
}

template <class Reply>
auto Client::decodeReply(const std::optional<nlohmann::json>& body, const RouteDescriptor& route) {
    if constexpr (std::is_same_v<Reply, NoReply>) {
        return;
    } else {
        try {
            // Read in place: a reply is decoded once, never copied first.
            static const nlohmann::json none;
            return (body ? *body : none).template get<Reply>();
        } catch (const std::exception& error) {
            throw IPCError(IPCErrorCode::decodingFailed,
                           "the reply of route " + route.pathText() + " is not a " + route.replyType + ": " +
                               error.what());
        }
    }
}

template <class Message, class Reply>
auto Client::call(const Route<Message, Reply>& route, const Message& message, std::stop_token stop) const {
    static_assert(!IsSequence<Reply>::value, "use stream() for a route answered by a sequence");
    static_assert(!std::is_same_v<Message, NoMessage>, "call a route without message with call(route)");
    const std::optional<nlohmann::json> reply =
        callRaw(route.descriptor(), encodeMessage(message, route.descriptor()), std::move(stop));
    return decodeReply<Reply>(reply, route.descriptor());
}

template <class Reply>
auto Client::call(const Route<NoMessage, Reply>& route, std::stop_token stop) const {
    static_assert(!IsSequence<Reply>::value, "use stream() for a route answered by a sequence");
    const std::optional<nlohmann::json> reply = callRaw(route.descriptor(), std::nullopt, std::move(stop));
    return decodeReply<Reply>(reply, route.descriptor());
}

template <class Message, class Element>
ReplyStream<Element> Client::stream(const Route<Message, SequenceOf<Element>>& route, const Message& message,
                                    std::stop_token stop) const {
    return ReplyStream<Element>(
        streamRaw(route.descriptor(), encodeMessage(message, route.descriptor()), std::move(stop)));
}

template <class Element>
ReplyStream<Element> Client::stream(const Route<NoMessage, SequenceOf<Element>>& route, std::stop_token stop) const {
    return ReplyStream<Element>(streamRaw(route.descriptor(), std::nullopt, std::move(stop)));
}

}  // namespace platform::ipc
