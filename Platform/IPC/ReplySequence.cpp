/*
 * Sends a server's replies to one request as item frames and closes the run with at most one end
 * or error frame. Sending, finish() and fail() share mutex_ and finished_, so no item is queued
 * behind the closing frame. Everything goes out through the connection's queue, and the shared
 * pointer keeps the connection object alive for as long as a handler holds the sequence.
 */
#include "Platform/IPC/ReplySequence.hpp"

#include "Platform/IPC/FrameDecoder.hpp"
#include "Platform/IPC/ServerConnection.hpp"

namespace platform::ipc {

ReplySequence::ReplySequence(std::shared_ptr<detail::ServerConnection> connection, std::uint64_t requestID,
                             std::string routePath)
    : connection_(std::move(connection)), requestID_(requestID), routePath_(std::move(routePath)) {}

ReplySequence::~ReplySequence() {
    // Does nothing after an earlier finish() or fail(); otherwise letting go of the last reference
    // is what ends the client's stream.
    finish();
}

bool ReplySequence::enqueue(WireResponse&& response) {
    std::vector<std::uint8_t> frame;
    try {
        frame = encodeFrame(std::move(response).toJson(), connection_->state().options.maxFrameSize,
                            lastFrameSize_);
        lastFrameSize_ = frame.size();
    } catch (const IPCError& error) {
        // Only this reply is lost: the sequence stays open and a smaller one can still follow.
        report(IPCError(error.code(), "a reply of route " + routePath_ + ": " + error.detail()));
        return false;
    }
    if (!connection_->enqueue(std::move(frame))) {
        // Whoever feeds the sequence learns it from the result each time; the log needs it once.
        if (!reportedGone_) {
            reportedGone_ = true;
            report(IPCError(IPCErrorCode::connectionInvalid, "the client of route " + routePath_ + " on " +
                                                                 connection_->state().name + " (" +
                                                                 connection_->peer().description() + ") has gone away"));
        }
        return false;
    }
    return true;
}

bool ReplySequence::send(const nlohmann::json& reply) {
    // Spares the copy when the sequence is over; the overload called next tests again under the
    // lock, and that test is the one that counts.
    if (finished_) return false;
    return send(nlohmann::json(reply));
}

bool ReplySequence::send(nlohmann::json&& reply) {
    std::lock_guard lock(mutex_);
    if (finished_) return false;
    WireResponse item;
    item.id = requestID_;
    item.type = WireResponseType::item;
    item.body = std::move(reply);
    return enqueue(std::move(item));
}

bool ReplySequence::isOpen() const {
    return !finished_ && connection_->isOpen();
}

void ReplySequence::finish() {
    std::lock_guard lock(mutex_);
    if (finished_.exchange(true)) return;
    WireResponse end;
    end.id = requestID_;
    end.type = WireResponseType::end;
    // A client that went away needs no end; that is no error of its own.
    try {
        connection_->enqueue(encodeFrame(end.toJson()));
    } catch (const IPCError&) {
    }
}

void ReplySequence::fail(const IPCError& error) {
    std::lock_guard lock(mutex_);
    // Whichever of finish() and fail() comes first wins, so a handler that finishes and then
    // throws sends no error frame.
    if (finished_.exchange(true)) return;
    try {
        connection_->enqueue(encodeFrame(WireResponse::failure(requestID_, error).toJson()));
    } catch (const IPCError&) {
    }
}

void ReplySequence::report(const IPCError& error) const {
    connection_->state().report(error);
}

}  // namespace platform::ipc
