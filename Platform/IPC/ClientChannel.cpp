/*
 * Carries one client connection over a non-blocking Unix socket. Waits for sending and receiving
 * poll the socket together with an eventfd, so a stop request from another thread can end them.
 * The constructor connects and checks the server, send() writes the request, and the first
 * receive() reads the greeting before the response proper. Incoming bytes collect in decoder_,
 * which outlives the single calls, so a read may bring part of a frame or several frames.
 */
#include "Platform/IPC/ClientChannel.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "Platform/IPC/UnixSocket.hpp"

namespace platform::ipc::detail {

namespace {
constexpr std::size_t kReadChunk = 64 * 1024;
// Written by receiveFrame and recognised by isHangUp, so it has to remain the very end of that
// error's detail text.
constexpr std::string_view kHungUp = " hung up";

bool isHangUp(const IPCError& error) {
    return error.detail().ends_with(kHungUp);
}
}  // namespace

ClientChannel::ClientChannel(const std::filesystem::path& socketPath, const PeerRequirement& serverRequirement,
                             std::size_t maxFrameSize, std::stop_token stop)
    : socketPath_(socketPath), maxFrameSize_(maxFrameSize), decoder_(maxFrameSize), stop_(std::move(stop)) {
    // Must exist before the stop callback is registered, because cancel() writes to it.
    cancelEvent_.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!cancelEvent_)
        throw IPCError(IPCErrorCode::other, std::string("cannot create an event: ") + std::strerror(errno));
    // If stop was already requested, the callback runs right here in the constructor, and the
    // check that follows sees the event before any connection is made.
    stopCallback_.emplace(stop_, [this] { cancel(); });
    if (cancelRequested()) throw IPCError(IPCErrorCode::cancelled, "before connecting to " + socketPath_.string());

    socket_ = unix_socket::connect(socketPath_);
    const std::uint64_t connectedTicks = bootClockTicks();
    // The flags already set are kept. Without O_NONBLOCK, a send or recv could block outside
    // waitFor, where a cancellation would go unnoticed.
    const int flags = ::fcntl(socket_.get(), F_GETFL);
    if (flags < 0 || ::fcntl(socket_.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        throw IPCError(IPCErrorCode::connectionInvalid, std::string("cannot configure the socket: ") + std::strerror(errno));

    // Comes before any send, so a server that fails the requirement never gets the request.
    const PeerIdentity server = readPeerIdentity(socket_.get(), connectedTicks);
    if (!serverRequirement.isSatisfiedBy(server))
        throw IPCError(IPCErrorCode::insecure, "the service at " + socketPath_.string() + " (" + server.description() +
                                                   ") does not satisfy " + serverRequirement.description());

    // The request goes out without waiting for the greeting: the server tells a client from a peer that only
    // checks whether it is served by whether anything arrives. The greeting is read before the first response.
}

void ClientChannel::readGreeting() {
    // Set before reading, so a greeting that fails is not waited for a second time.
    greeted_ = true;
    const WireResponse greeting = receiveFrame();
    // An error in place of the greeting is the server's refusal and is passed on with its own
    // reason.
    if (greeting.type == WireResponseType::error) throw greeting.error();
    if (greeting.type != WireResponseType::hello)
        throw IPCError(IPCErrorCode::decodingFailed, "the service at " + socketPath_.string() + " sent no greeting");
    if (greeting.protocol != kWireProtocolVersion)
        throw IPCError(IPCErrorCode::routeMismatch, "the service at " + socketPath_.string() + " speaks protocol " +
                                                        std::to_string(greeting.protocol));
}

ClientChannel::~ClientChannel() {
    // Destroying the callback waits for a cancel() running on another thread, so the event must
    // still be open at this point.
    stopCallback_.reset();
}

bool ClientChannel::cancelRequested() const {
    pollfd fd{cancelEvent_.get(), POLLIN, 0};
    // A timeout of zero only looks, and the event stays set for later waits.
    return ::poll(&fd, 1, 0) > 0;
}

// Runs on whichever thread requests the stop. The result can be ignored: a write that fails
// because the counter is full finds the event readable already.
void ClientChannel::cancel() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(cancelEvent_.get(), &one, sizeof one);
}

ClientChannel::Wait ClientChannel::waitFor(short events) {
    for (;;) {
        pollfd fds[2] = {{socket_.get(), events, 0}, {cancelEvent_.get(), POLLIN, 0}};
        // No timeout: only the socket, the event or a failure of poll ends the wait.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            throw IPCError(IPCErrorCode::connectionInterrupted, std::string("waiting failed: ") + std::strerror(errno));
        }
        // The event is never drained: once cancelled, every later wait sees it too.
        if (fds[1].revents != 0) return Wait::cancelled;
        // Errors and hang-ups count as ready too; the send or recv that follows reports what
        // happened.
        if (fds[0].revents != 0) return Wait::ready;
    }
}

void ClientChannel::send(const WireRequest& request) {
    const std::vector<std::uint8_t> frame = encodeFrame(request.toJson(), maxFrameSize_);
    std::size_t offset = 0;
    while (offset < frame.size()) {
        if (waitFor(POLLOUT) == Wait::cancelled)
            throw IPCError(IPCErrorCode::cancelled, "while calling " + request.route.pathText());
        // May take only part of the frame: if 65536 of 100000 bytes go out, the next round starts
        // at offset 65536 with 34464 left. MSG_NOSIGNAL turns a closed peer into an error code
        // instead of a SIGPIPE that could end the process.
        const ssize_t sent = ::send(socket_.get(), frame.data() + offset, frame.size() - offset, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            // Built before the greeting is read, because that would overwrite errno.
            const IPCError failure(IPCErrorCode::connectionInterrupted,
                                   "sending to " + socketPath_.string() + " failed: " + std::strerror(errno));
            // A server that refused us hangs up, possibly before the whole request is in: its greeting says why.
            if (!greeted_) {
                try {
                    readGreeting();
                } catch (const IPCError& refusal) {
                    // A bare hang-up adds nothing, so it is dropped and the send failure is thrown
                    // below. Anything else, such as the server's refusal or a cancellation,
                    // replaces that failure.
                    if (refusal.code() != IPCErrorCode::connectionInterrupted || !isHangUp(refusal)) throw;
                }
            }
            throw failure;
        }
        offset += static_cast<std::size_t>(sent);
    }
}

WireResponse ClientChannel::receive() {
    if (!greeted_) readGreeting();
    return receiveFrame();
}

WireResponse ClientChannel::receiveFrame() {
    for (;;) {
        try {
            // The decoder is asked before the socket. One read may have brought the greeting and
            // the reply together, and waiting first could then block on data that is already here.
            if (std::optional<nlohmann::json> frame = decoder_.next()) return WireResponse::fromJson(std::move(*frame));
        } catch (const IPCError& error) {
            throw IPCError(IPCErrorCode::decodingFailed,
                           "the service at " + socketPath_.string() + " sent a malformed response: " + error.detail());
        }
        if (waitFor(POLLIN) == Wait::cancelled)
            throw IPCError(IPCErrorCode::cancelled, "while waiting for " + socketPath_.string());
        // Limits one read, not a frame: longer frames build up in decoder_ over several rounds.
        std::uint8_t buffer[kReadChunk];
        const ssize_t count = ::recv(socket_.get(), buffer, sizeof buffer, 0);
        if (count < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            throw IPCError(IPCErrorCode::connectionInterrupted,
                           "reading from " + socketPath_.string() + " failed: " + std::strerror(errno));
        }
        // Zero bytes mean the server closed its end. Complete frames received earlier have been
        // handed out by then, since the decoder is asked first.
        if (count == 0)
            throw IPCError(IPCErrorCode::connectionInterrupted, "the service at " + socketPath_.string() + std::string(kHungUp));
        try {
            decoder_.append(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(count)));
        } catch (const IPCError& error) {
            throw IPCError(IPCErrorCode::decodingFailed,
                           "the service at " + socketPath_.string() + " sent a malformed response: " + error.detail());
        }
    }
}

}  // namespace platform::ipc::detail
