#include "Platform/IPC/ServerConnection.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Platform/IPC/FrameDecoder.hpp"

namespace platform::ipc::detail {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

// The error a failed handler stands for, as the caller is to see it.
IPCError callError(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const IPCError& error) {
        if (error.code() == IPCErrorCode::decodingFailed || error.code() == IPCErrorCode::encodingFailed) return error;
        return IPCError(IPCErrorCode::handlerFailed, error.what());
    } catch (const std::exception& error) {
        return IPCError(IPCErrorCode::handlerFailed, error.what());
    } catch (...) {
        return IPCError(IPCErrorCode::handlerFailed, "the handler threw an unknown error");
    }
}

std::string signatureText(const RouteDescriptor& route) {
    return "message \"" + route.messageType + "\", reply \"" + route.replyType + "\" (" +
           std::string(rawValue(route.replyKind)) + ")";
}

}  // namespace

// ServerState

ServerState::ServerState(std::string name, std::filesystem::path socketPath, PeerRequirement requirement,
                         ServerOptions options)
    : name(std::move(name)), socketPath(std::move(socketPath)), requirement(std::move(requirement)),
      options(options) {}

void ServerState::report(const IPCError& error) const {
    std::lock_guard lock(handlerMutex_);
    if (!errorHandler_) return;
    try {
        errorHandler_(error);
    } catch (...) {
        // An error handler that fails has nobody left to tell.
    }
}

void ServerState::setErrorHandler(Server::ErrorHandler handler) {
    std::lock_guard lock(handlerMutex_);
    errorHandler_ = std::move(handler);
}

std::optional<RegisteredRoute> ServerState::findRoute(const std::vector<std::string>& path) const {
    std::lock_guard lock(routesMutex_);
    const auto found = routes_.find(path);
    if (found == routes_.end()) return std::nullopt;
    return found->second;
}

void ServerState::addRoute(RegisteredRoute route) {
    std::lock_guard lock(routesMutex_);
    const std::string path = route.descriptor.pathText();
    if (!routes_.emplace(route.descriptor.path, std::move(route)).second)
        throw IPCError(IPCErrorCode::misconfigured, "route " + path + " is registered twice on " + name);
}

bool ServerState::connectionStarted(const std::shared_ptr<ServerConnection>& connection) {
    std::lock_guard lock(connectionsMutex_);
    if (stopping_) return false;
    connections_.emplace(connection.get(), connection);
    return true;
}

void ServerState::connectionEnded(ServerConnection* connection) {
    std::lock_guard lock(connectionsMutex_);
    connections_.erase(connection);
    connectionsChanged_.notify_all();
}

void ServerState::closeAllAndWait() {
    std::vector<std::shared_ptr<ServerConnection>> live;
    {
        std::lock_guard lock(connectionsMutex_);
        stopping_ = true;
        for (const auto& [pointer, weak] : connections_)
            if (auto connection = weak.lock()) live.push_back(std::move(connection));
    }
    for (const auto& connection : live) connection->close();
    live.clear();
    std::unique_lock lock(connectionsMutex_);
    connectionsChanged_.wait(lock, [this] { return connections_.empty(); });
}

// ServerConnection

ServerConnection::ServerConnection(std::shared_ptr<ServerState> state, UniqueFd socket, std::uint64_t acceptTicks)
    : state_(std::move(state)), socket_(std::move(socket)),
      wakeEvent_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), acceptTicks_(acceptTicks) {}

void ServerConnection::run() {
    try {
        peer_ = readPeerIdentity(socket_.get(), acceptTicks_);
        if (!state_->requirement.isSatisfiedBy(peer_))
            throw IPCError(IPCErrorCode::insecure, peer_.description() + " does not satisfy the requirement of " +
                                                       state_->name + ": " + state_->requirement.description());
    } catch (const IPCError& error) {
        state_->report(IPCError(IPCErrorCode::insecure, "refused a client of " + state_->name + ": " + error.detail()));
        // Tell the client why before hanging up; the socket buffer of a new connection takes this small frame.
        const std::vector<std::uint8_t> refusal = encodeFrame(
            WireResponse::failure(0, IPCError(IPCErrorCode::insecure,
                                              "the client does not satisfy the requirement of " + state_->name))
                .toJson());
        [[maybe_unused]] const ssize_t sent =
            ::send(socket_.get(), refusal.data(), refusal.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        close();
        return;
    }
    if (!wakeEvent_) {
        state_->report(IPCError(IPCErrorCode::other, std::string("cannot serve a client: ") + std::strerror(errno)));
        close();
        return;
    }
    respond(WireResponse::hello());
    serve();
    close();
}

void ServerConnection::serve() {
    FrameDecoder decoder(state_->options.maxFrameSize);
    for (;;) {
        bool wantWrite;
        {
            std::lock_guard lock(mutex_);
            if (closed_) return;
            wantWrite = !outbound_.empty();
        }
        pollfd fds[2] = {{socket_.get(), static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0},
                         {wakeEvent_.get(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents & POLLIN) {
            std::uint64_t count;
            [[maybe_unused]] const ssize_t drained = ::read(wakeEvent_.get(), &count, sizeof count);
        }
        if ((fds[0].revents & POLLOUT) && !flush()) return;
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !readAvailable(decoder)) return;
    }
}

bool ServerConnection::readAvailable(FrameDecoder& decoder) {
    std::uint8_t buffer[kReadChunk];
    const ssize_t count = ::recv(socket_.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (count == 0) return false;
    if (count < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    try {
        decoder.append(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(count)));
        while (std::optional<nlohmann::json> frame = decoder.next()) {
            handle(WireRequest::fromJson(*frame));
            std::lock_guard lock(mutex_);
            if (closed_) return false;
        }
    } catch (const IPCError& error) {
        state_->report(IPCError(error.code(), "dropped a client of " + state_->name + " (" + peer_.description() +
                                                  "): " + error.detail()));
        return false;
    }
    return true;
}

void ServerConnection::handle(const WireRequest& request) {
    const std::optional<RegisteredRoute> route = state_->findRoute(request.route.path);
    if (!route) {
        const IPCError error(IPCErrorCode::routeNotRegistered,
                             "no route " + request.route.pathText() + " on " + state_->name);
        state_->report(error);
        respond(WireResponse::failure(request.id, error));
        return;
    }
    if (route->descriptor != request.route) {
        const IPCError error(IPCErrorCode::routeMismatch, "route " + route->descriptor.pathText() + " on " +
                                                              state_->name + " has " +
                                                              signatureText(route->descriptor) + ", the call has " +
                                                              signatureText(request.route));
        state_->report(error);
        respond(WireResponse::failure(request.id, error));
        return;
    }
    const CallContext context{peer_, route->descriptor};
    const nlohmann::json body = request.body.value_or(nlohmann::json());
    const std::string where = "route " + route->descriptor.pathText() + " on " + state_->name + ": ";

    if (route->descriptor.replyKind == ReplyKind::sequence) {
        auto sequence = std::make_shared<ReplySequence>(shared_from_this(), request.id, route->descriptor.pathText());
        try {
            route->sequenceHandler(body, sequence, context);
        } catch (...) {
            const IPCError error = callError(std::current_exception());
            state_->report(IPCError(error.code(), where + error.detail()));
            sequence->fail(error);
        }
        return;
    }

    try {
        std::optional<nlohmann::json> reply = route->requestHandler(body, context);
        WireResponse response;
        response.id = request.id;
        if (route->descriptor.replyKind == ReplyKind::single) {
            if (!reply) throw IPCError(IPCErrorCode::encodingFailed, "the handler gave no reply");
            response.type = WireResponseType::reply;
            response.body = std::move(reply);
        } else {
            response.type = WireResponseType::end;
        }
        respond(response);
    } catch (...) {
        const IPCError error = callError(std::current_exception());
        state_->report(IPCError(error.code(), where + error.detail()));
        respond(WireResponse::failure(request.id, error));
    }
}

void ServerConnection::respond(const WireResponse& response) {
    std::vector<std::uint8_t> frame;
    try {
        frame = encodeFrame(response.toJson(), state_->options.maxFrameSize);
    } catch (const IPCError& error) {
        state_->report(IPCError(error.code(), "a reply on " + state_->name + ": " + error.detail()));
        frame = encodeFrame(WireResponse::failure(response.id, error).toJson());
    }
    enqueue(std::move(frame));
}

bool ServerConnection::enqueue(std::vector<std::uint8_t> frame) {
    bool overflow = false;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        if (outboundBytes_ + frame.size() > state_->options.maxQueuedReplyBytes) {
            overflow = true;
        } else {
            outboundBytes_ += frame.size();
            outbound_.push_back(std::move(frame));
        }
    }
    if (overflow) {
        state_->report(IPCError(IPCErrorCode::connectionInterrupted,
                                "dropped a client of " + state_->name + " (" + peer_.description() +
                                    ") that does not read its replies"));
        close();
        return false;
    }
    wake();
    return true;
}

bool ServerConnection::flush() {
    std::lock_guard lock(mutex_);
    while (!outbound_.empty()) {
        const std::vector<std::uint8_t>& frame = outbound_.front();
        const ssize_t sent = ::send(socket_.get(), frame.data() + outboundOffset_, frame.size() - outboundOffset_,
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
            closed_ = true;
            return false;
        }
        outboundOffset_ += static_cast<std::size_t>(sent);
        if (outboundOffset_ == frame.size()) {
            outboundBytes_ -= frame.size();
            outbound_.pop_front();
            outboundOffset_ = 0;
        }
    }
    return true;
}

void ServerConnection::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeEvent_.get(), &one, sizeof one);
}

void ServerConnection::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        outbound_.clear();
        outboundBytes_ = 0;
    }
    // Shut down rather than close here: the connection's thread may still be polling the descriptor, which it
    // releases itself when the connection object goes away.
    ::shutdown(socket_.get(), SHUT_RDWR);
    wake();
}

}  // namespace platform::ipc::detail
