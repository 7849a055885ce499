/*
 * Reads one call's replies from a channel it owns, turning item frames into values, the end frame
 * into an empty result and an error frame into an exception.
 */
#include "Platform/IPC/ReplyStream.hpp"

#include "Platform/IPC/ClientChannel.hpp"

namespace platform::ipc {

RawReplyStream::RawReplyStream(std::unique_ptr<detail::ClientChannel> channel, std::uint64_t requestID,
                               std::string routePath)
    : channel_(std::move(channel)), requestID_(requestID), routePath_(std::move(routePath)) {}

// Defaulted here because the header only declares ClientChannel, and destroying the unique_ptr
// needs the full type.
RawReplyStream::~RawReplyStream() = default;
RawReplyStream::RawReplyStream(RawReplyStream&&) noexcept = default;
RawReplyStream& RawReplyStream::operator=(RawReplyStream&&) noexcept = default;

std::optional<nlohmann::json> RawReplyStream::next() {
    if (finished_) return std::nullopt;
    if (!channel_) throw IPCError(IPCErrorCode::connectionInvalid, "the stream of " + routePath_ + " was moved away");
    WireResponse response = channel_->receive();
    if (response.id != requestID_)
        throw IPCError(IPCErrorCode::decodingFailed, "a response for another call arrived on " + routePath_);
    switch (response.type) {
    // An item without a body becomes a JSON null, which stays distinct from the empty optional
    // that marks the end.
    case WireResponseType::item: return response.body ? std::move(*response.body) : nlohmann::json();
    case WireResponseType::end:
        finished_ = true;
        return std::nullopt;
    case WireResponseType::error: throw response.error();
    case WireResponseType::hello:
    case WireResponseType::reply: break;
    }
    throw IPCError(IPCErrorCode::decodingFailed, "an unexpected response arrived on the stream of " + routePath_);
}

void RawReplyStream::cancel() {
    if (channel_) channel_->cancel();
}

}  // namespace platform::ipc
