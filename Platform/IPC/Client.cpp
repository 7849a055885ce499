/*
 * Runs each call over a connection of its own: check the route's reply kind, open a ClientChannel,
 * send the request, then either read one answer or hand the open channel to a stream. In callRaw
 * the channel is a local, so it is destroyed on every way out, exceptions included. In streamRaw
 * it passes to the returned RawReplyStream.
 */
#include "Platform/IPC/Client.hpp"

#include <memory>

#include "Platform/IPC/ClientChannel.hpp"

namespace platform::ipc {

namespace {
// Each call has a connection of its own, so one id serves.
constexpr std::uint64_t kRequestID = 1;
}  // namespace

Client::Client(std::string serviceName, SocketDirectory directory, PeerRequirement serverRequirement,
               ClientOptions options)
    : serviceName_(std::move(serviceName)), directory_(std::move(directory)),
      serverRequirement_(std::move(serverRequirement)), options_(options) {}

std::optional<nlohmann::json> Client::callRaw(const RouteDescriptor& route, const std::optional<nlohmann::json>& body,
                                              std::stop_token stop) const {
    // Checked before connecting, so a route of the wrong kind fails without reaching the server.
    if (route.replyKind == ReplyKind::sequence)
        throw IPCError(IPCErrorCode::misconfigured, "route " + route.pathText() + " answers with a sequence");
    detail::ClientChannel channel(directory_.socketPath(serviceName_), serverRequirement_, options_.maxFrameSize,
                                  std::move(stop));
    channel.send(WireRequest{kRequestID, route, body});
    WireResponse response = channel.receive();
    if (response.id != kRequestID)
        throw IPCError(IPCErrorCode::decodingFailed, "a response for another call arrived for " + route.pathText());
    // Comes before the reply kinds are compared, because an error can answer a route of either
    // kind.
    if (response.type == WireResponseType::error) throw response.error();
    // A reply fits only a single route and an end only a route without reply; any other pairing
    // falls through to the last throw.
    if (route.replyKind == ReplyKind::single && response.type == WireResponseType::reply) return std::move(response.body);
    if (route.replyKind == ReplyKind::none && response.type == WireResponseType::end) return std::nullopt;
    throw IPCError(IPCErrorCode::decodingFailed, "an unexpected response arrived for " + route.pathText());
}

RawReplyStream Client::streamRaw(const RouteDescriptor& route, const std::optional<nlohmann::json>& body,
                                 std::stop_token stop) const {
    if (route.replyKind != ReplyKind::sequence)
        throw IPCError(IPCErrorCode::misconfigured, "route " + route.pathText() + " does not answer with a sequence");
    // Held by pointer because the channel's stop callback captures its address, which must stay
    // the same when ownership moves to the stream.
    auto channel = std::make_unique<detail::ClientChannel>(directory_.socketPath(serviceName_), serverRequirement_,
                                                           options_.maxFrameSize, std::move(stop));
    // Failures to connect, to accept the server or to send are therefore thrown from this call,
    // not from the stream.
    channel->send(WireRequest{kRequestID, route, body});
    return RawReplyStream(std::move(channel), kRequestID, route.pathText());
}

}  // namespace platform::ipc
