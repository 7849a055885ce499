#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>

#include "Platform/Core/UniqueFd.hpp"
#include "Platform/IPC/FrameDecoder.hpp"
#include "Platform/IPC/PeerRequirement.hpp"
#include "Platform/IPC/WireMessage.hpp"

namespace platform::ipc::detail {

/// One call's connection, client side: connects, checks the server against the requirement, sends the request,
/// then reads the server's greeting and the responses. Blocking, but cancellable from any thread (cancel() or
/// the stop token).
class ClientChannel {
public:
    /// Throws IPCError: connectionInvalid when nobody listens, insecure when the server fails `serverRequirement`,
    /// cancelled when stopped. A server that refuses us says so in its greeting, which send() or receive()
    /// throws (insecure, or connectionInterrupted when it serves too many connections).
    ClientChannel(const std::filesystem::path& socketPath, const PeerRequirement& serverRequirement,
                  std::size_t maxFrameSize, std::stop_token stop);
    ~ClientChannel();
    ClientChannel(const ClientChannel&) = delete;
    ClientChannel& operator=(const ClientChannel&) = delete;

    void send(const WireRequest& request);
    /// The next response. Throws IPCError: connectionInterrupted when the server hangs up, decodingFailed for a
    /// malformed response, cancelled when stopped.
    WireResponse receive();
    /// Makes a blocked or later send/receive throw cancelled. Callable from any thread.
    void cancel();

private:
    enum class Wait { ready, cancelled };
    Wait waitFor(short events);
    void readGreeting();
    WireResponse receiveFrame();
    bool cancelRequested() const;

    std::filesystem::path socketPath_;
    std::size_t maxFrameSize_;
    UniqueFd socket_;
    UniqueFd cancelEvent_;
    FrameDecoder decoder_;
    std::stop_token stop_;
    bool greeted_ = false;
    std::optional<std::stop_callback<std::function<void()>>> stopCallback_;  // last: goes first
};

}  // namespace platform::ipc::detail
