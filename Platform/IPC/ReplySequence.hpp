#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "Platform/IPC/IPCError.hpp"
#include "Platform/IPC/WireMessage.hpp"

namespace platform::ipc {

namespace detail {
class ServerConnection;
}

/// The server's end of a route answered by a sequence of replies. The handler receives it and may keep it: send()
/// and finish() can be called later from any thread. The sequence ends once, by finish() or when the last
/// reference goes away.
class ReplySequence {
public:
    ReplySequence(std::shared_ptr<detail::ServerConnection> connection, std::uint64_t requestID,
                  std::string routePath);
    ~ReplySequence();
    ReplySequence(const ReplySequence&) = delete;
    ReplySequence& operator=(const ReplySequence&) = delete;

    /// Sends the next reply. False, with the error reported to the server's error handler, when the client has
    /// gone away (reported once per sequence) or the reply is too large; false without a report after finish().
    bool send(const nlohmann::json& reply);
    /// The same, taking the reply over instead of copying it.
    bool send(nlohmann::json&& reply);
    /// False once the sequence is finished or its client has gone away: nothing sent from then on arrives.
    bool isOpen() const;
    /// Ends the sequence; the client's stream ends normally. Later calls do nothing.
    void finish();
    bool isFinished() const { return finished_.load(); }

private:
    friend class detail::ServerConnection;
    template <class Element>
    friend class TypedReplySequence;
    /// Ends the sequence with an error that the client receives.
    void fail(const IPCError& error);
    void report(const IPCError& error) const;

    bool enqueue(WireResponse&& response);

    std::shared_ptr<detail::ServerConnection> connection_;
    std::uint64_t requestID_;
    std::string routePath_;
    std::mutex mutex_;  // keeps an item from overtaking the end of the sequence
    std::atomic<bool> finished_{false};
    bool reportedGone_ = false;  // under mutex_
    std::size_t lastFrameSize_ = 0;  // under mutex_; the next frame's buffer starts this large
};

/// A ReplySequence whose replies are `Element` values in their keyed coding.
template <class Element>
class TypedReplySequence {
public:
    explicit TypedReplySequence(std::shared_ptr<ReplySequence> sequence) : sequence_(std::move(sequence)) {}

    bool send(const Element& reply) const;
    void finish() const { sequence_->finish(); }
    bool isFinished() const { return sequence_->isFinished(); }
    bool isOpen() const { return sequence_->isOpen(); }
    const std::shared_ptr<ReplySequence>& untyped() const { return sequence_; }

private:
    std::shared_ptr<ReplySequence> sequence_;
};

template <class Element>
bool TypedReplySequence<Element>::send(const Element& reply) const {
    nlohmann::json encoded;
    try {
        encoded = reply;
    } catch (const std::exception& error) {
        if (!sequence_->isFinished())
            sequence_->report(IPCError(IPCErrorCode::encodingFailed, std::string("a reply: ") + error.what()));
        return false;
    }
    return sequence_->send(std::move(encoded));
}

}  // namespace platform::ipc
