#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Platform/IPC/IPCError.hpp"

namespace platform::ipc {

namespace detail {
class ClientChannel;
}

/// The client's end of a sequence of replies, on a connection of its own.
///
/// next() blocks for the next reply; it gives none once the server has finished the sequence, and throws the
/// IPCError that ended it otherwise (connectionInterrupted when the server went away, cancelled after cancel()).
/// Destroying the stream hangs up, which the server notices on its next send.
class RawReplyStream {
public:
    RawReplyStream(std::unique_ptr<detail::ClientChannel> channel, std::uint64_t requestID, std::string routePath);
    ~RawReplyStream();
    RawReplyStream(RawReplyStream&&) noexcept;
    RawReplyStream& operator=(RawReplyStream&&) noexcept;

    std::optional<nlohmann::json> next();
    /// Makes a blocked or later next() throw cancelled. Callable from any thread while the stream exists.
    void cancel();
    /// True once next() gave none.
    bool isFinished() const { return finished_; }

private:
    std::unique_ptr<detail::ClientChannel> channel_;
    std::uint64_t requestID_ = 0;
    std::string routePath_;
    bool finished_ = false;
};

/// A RawReplyStream whose replies decode as `Element`; a reply that does not throws decodingFailed.
template <class Element>
class ReplyStream {
public:
    explicit ReplyStream(RawReplyStream stream) : stream_(std::move(stream)) {}

    std::optional<Element> next() {
        std::optional<nlohmann::json> reply = stream_.next();
        if (!reply) return std::nullopt;
        try {
            return reply->get<Element>();
        } catch (const std::exception& error) {
            stream_.cancel();
            throw IPCError(IPCErrorCode::decodingFailed, std::string("a reply of the sequence: ") + error.what());
        }
    }
    void cancel() { stream_.cancel(); }
    bool isFinished() const { return stream_.isFinished(); }

private:
    RawReplyStream stream_;
};

}  // namespace platform::ipc
