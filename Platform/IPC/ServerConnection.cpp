/*
 * Serves admitted clients, each on a thread of its own, and keeps count of them. A connection
 * checks its peer, then serve() polls the socket, feeds received bytes to a decoder, runs handlers
 * inline and writes the outgoing queue. Other threads only queue frames or set flags under mutex_
 * and wake the poll through wakeEvent_. ServerState admits, counts and joins under
 * connectionsMutex_, which may be held while a connection's mutex_ is taken but not the other way
 * round. A graceful shutdown passes through drain(), closeUnlessHandling() and close().
 */
#include "Platform/IPC/ServerConnection.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "Platform/IPC/FrameDecoder.hpp"

namespace platform::ipc::detail {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

// The error a failed handler stands for, as the caller is to see it.
IPCError callError(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const IPCError& error) {
        // Coding failures keep their code. Other IPCErrors become handlerFailed: a handler may
        // itself be a client of another service, and its connectionInterrupted must not look to
        // the caller like the loss of this connection.
        if (error.code() == IPCErrorCode::decodingFailed || error.code() == IPCErrorCode::encodingFailed) return error;
        return IPCError(IPCErrorCode::handlerFailed, error.what());
    } catch (const std::exception& error) {
        return IPCError(IPCErrorCode::handlerFailed, error.what());
    } catch (...) {
        return IPCError(IPCErrorCode::handlerFailed, "the handler threw an unknown error");
    }
}

std::string durationText(std::chrono::milliseconds duration) {
    // Whole seconds read shorter: 10000 ms gives "10 s", while 1500 ms stays "1500 ms".
    if (duration.count() % 1000 == 0) return std::to_string(duration.count() / 1000) + " s";
    return std::to_string(duration.count()) + " ms";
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
    // Held during the call, so calls from different threads run one after another, and once
    // setErrorHandler() returns on another thread the former handler is no longer running.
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
    // A copy, so that the handler runs without routesMutex_ and a slow one does not block lookups
    // by other connections.
    return found->second;
}

void ServerState::addRoute(RegisteredRoute route) {
    std::lock_guard lock(routesMutex_);
    const std::string path = route.descriptor.pathText();
    if (!routes_.emplace(route.descriptor.path, std::move(route)).second)
        throw IPCError(IPCErrorCode::misconfigured, "route " + path + " is registered twice on " + name);
}

// Checks stopping_, both bounds and the counts under one lock. With the default bounds, a user
// holding 64 connections is refused a 65th even when the server has room, and the 257th in all is
// refused whoever asks.
Admission ServerState::connectionStarted(const std::shared_ptr<ServerConnection>& connection) {
    std::optional<IPCError> refusal;
    {
        std::lock_guard lock(connectionsMutex_);
        if (stopping_) return Admission::stopping;
        const uid_t uid = connection->uid();
        // Creates a zero entry for a new user; if nothing is counted in, it is erased again below,
        // so that a refused newcomer leaves none behind.
        std::size_t& ofUser = connectionsPerUser_[uid];
        const std::string who = "uid " + (uid == static_cast<uid_t>(-1) ? std::string("unknown") : std::to_string(uid));
        if (ofUser < options.maxConnectionsPerUser && connections_.size() < options.maxConnections) {
            ++ofUser;
            connections_.emplace(connection.get(), connection);
            return Admission::admitted;
        }
        if (ofUser == 0) connectionsPerUser_.erase(uid);
        // A full server is named first, even if the user is at their own bound too. Either counter
        // reports only its first refusal: with three in a run, one report goes out and the count
        // of 3 waits for connectionEnded().
        if (connections_.size() >= options.maxConnections) {
            if (refusedInTotal_++ == 0)
                refusal = IPCError(IPCErrorCode::connectionInterrupted,
                                   "refusing clients of " + name + ": it serves " + std::to_string(connections_.size()) +
                                       " connections, the most it takes (first refused: " + who + ")");
        } else if (refusedPerUser_[uid]++ == 0) {
            refusal = IPCError(IPCErrorCode::connectionInterrupted,
                               "refusing clients of " + name + " with " + who + ": they hold " +
                                   std::to_string(connectionsPerUser_[uid]) +
                                   " connections, the most one user may hold");
        }
    }
    // Outside the lock, since an error handler may ask for connectionCount(), which takes it.
    if (refusal) report(*refusal);
    return Admission::refused;
}

void ServerState::serve(const std::shared_ptr<ServerConnection>& connection) {
    // Registered before the thread can end: its end moves it to the threads to join, under the same lock.
    std::lock_guard lock(connectionsMutex_);
    threads_.emplace(connection.get(), std::thread([state = shared_from_this(), connection] {
                         connection->run();
                         state->connectionEnded(connection.get());
                     }));
}

void ServerState::joinEndedThreads() {
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(connectionsMutex_);
        // Taken out under the lock but joined without it: a thread that is still ending may run an
        // error handler that needs connectionsMutex_.
        ended.swap(endedThreads_);
    }
    for (std::thread& thread : ended) thread.join();
}

void ServerState::connectionEnded(ServerConnection* connection) {
    std::optional<IPCError> resumed;
    {
        std::lock_guard lock(connectionsMutex_);
        // A thread cannot join itself, so its handle is parked for joinEndedThreads(). When the
        // thread could not be started there is no entry and nothing is moved.
        if (auto thread = threads_.extract(connection)) endedThreads_.push_back(std::move(thread.mapped()));
        if (connections_.erase(connection) != 0) {
            const uid_t uid = connection->uid();
            if (const auto found = connectionsPerUser_.find(uid); found != connectionsPerUser_.end() && --found->second == 0)
                connectionsPerUser_.erase(found);
            // Room again: the run of refusals is over; say how long it was.
            if (const auto refused = refusedPerUser_.find(uid); refused != refusedPerUser_.end()) {
                resumed = IPCError(IPCErrorCode::connectionInterrupted,
                                   "accepting clients of " + name + " with uid " + std::to_string(uid) +
                                       " again; refused " + std::to_string(refused->second) + " meanwhile");
                refusedPerUser_.erase(refused);
            } else if (refusedInTotal_ > 0) {
                resumed = IPCError(IPCErrorCode::connectionInterrupted,
                                   "accepting clients of " + name + " again; refused " +
                                       std::to_string(refusedInTotal_) + " meanwhile");
                refusedInTotal_ = 0;
            }
        }
        connectionsChanged_.notify_all();
    }
    if (resumed) report(*resumed);
}

std::size_t ServerState::connectionCount() {
    std::lock_guard lock(connectionsMutex_);
    return connections_.size();
}

// Runs in stages. With a drainTime of 2 s, queued replies get up to 2 s; then connections without
// a running handler are closed, the other handlers are waited for, and their answers get up to 2 s
// more. With zero, every connection is closed at once and only handlers still running are waited
// for.
void ServerState::closeAllAndWait(std::chrono::milliseconds drainTime) {
    const auto liveConnections = [this] {
        std::vector<std::shared_ptr<ServerConnection>> live;
        for (const auto& [pointer, weak] : connections_)
            if (auto connection = weak.lock()) live.push_back(std::move(connection));
        return live;
    };
    std::vector<std::shared_ptr<ServerConnection>> live;
    {
        std::lock_guard lock(connectionsMutex_);
        // Set under the lock that admission takes: a connection is either in the list made here or
        // is turned away as stopping.
        stopping_ = true;
        live = liveConnections();
    }
    if (drainTime.count() > 0) {
        for (const auto& connection : live) connection->drain();
        live.clear();
        std::unique_lock lock(connectionsMutex_);
        connectionsChanged_.wait_for(lock, drainTime, [this] { return connections_.empty(); });
        live = liveConnections();
    }
    // A handler still at work keeps its connection until it has answered and the answer had its drain time:
    // cutting it off would lose an answer whose work (a deletion) is done.
    while (drainTime.count() > 0) {
        std::vector<std::shared_ptr<ServerConnection>> busy;
        for (const auto& connection : live)
            if (!connection->closeUnlessHandling()) busy.push_back(connection);
        live.clear();
        if (busy.empty()) break;
        std::unique_lock lock(connectionsMutex_);
        // No time limit: handlerReturned() ends this wait once no busy connection has a handler
        // running.
        connectionsChanged_.wait(lock, [&] {
            return std::none_of(busy.begin(), busy.end(), [](const auto& c) { return c->isHandling(); });
        });
        // The drain time starts anew here, so it covers the answers and not the work before them.
        connectionsChanged_.wait_for(lock, drainTime, [&] {
            return std::none_of(busy.begin(), busy.end(), [this](const auto& c) { return connections_.count(c.get()) != 0; });
        });
        // These have answered but are not gone. Draining lets no new handler start, so the next
        // round closes them and finds none busy.
        for (const auto& connection : busy)
            if (connections_.count(connection.get()) != 0) live.push_back(connection);
    }
    for (const auto& connection : live) connection->close();
    live.clear();
    {
        std::unique_lock lock(connectionsMutex_);
        // close() only shuts the socket down; each thread counts itself out when it has returned
        // from its handler.
        connectionsChanged_.wait(lock, [this] { return connections_.empty(); });
    }
    // Counted out is not yet over: a thread may still be reporting that there is room again, and what it holds
    // goes when it returns.
    joinEndedThreads();
}

void ServerState::handlerReturned() {
    // The lock guards no change here. It keeps the notification from falling between the waiter's
    // look at isHandling() and its going to sleep, where it would be lost and closeAllAndWait()
    // could wait on.
    std::lock_guard lock(connectionsMutex_);
    connectionsChanged_.notify_all();
}

// ServerConnection

ServerConnection::ServerConnection(std::shared_ptr<ServerState> state, UniqueFd socket, std::uint64_t acceptTicks,
                                   uid_t uid)
    : state_(std::move(state)), socket_(std::move(socket)),
      wakeEvent_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), acceptTicks_(acceptTicks), uid_(uid),
      acceptedAt_(std::chrono::steady_clock::now()) {}

void ServerConnection::run() {
    if (!wakeEvent_) {
        state_->report(IPCError(IPCErrorCode::other, std::string("cannot serve a client: ") + std::strerror(errno)));
        release();
        return;
    }
    std::optional<IPCError> refusal;
    try {
        // A peer whose identity cannot be read is refused just like one that fails the
        // requirement, and both are settled before any request is decoded.
        peer_ = readPeerIdentity(socket_.get(), acceptTicks_);
        if (!state_->requirement.isSatisfiedBy(peer_))
            refusal = IPCError(IPCErrorCode::insecure, peer_.description() + " does not satisfy the requirement of " +
                                                           state_->name + ": " + state_->requirement.description());
    } catch (const IPCError& error) {
        refusal = error;
    }
    if (refusal) {
        refuse(*refusal);
    } else {
        respond(WireResponse::hello());
        serve();
    }
    release();
}

void ServerConnection::refuse(const IPCError& reason) {
    // A client sends its first request without waiting for the greeting. A peer that hangs up without sending
    // anything has only checked whether the endpoint is served (a second daemon does so before giving up): it
    // learnt nothing and is not reported as a refused client.
    const FirstBytes first = waitForFirstBytes();
    if (first == FirstBytes::hungUp || first == FirstBytes::stopped) return;
    state_->report(IPCError(IPCErrorCode::insecure, "refused a client of " + state_->name + ": " + reason.detail()));
    // Tell the client why before hanging up; the socket buffer of a new connection takes this small frame.
    const std::vector<std::uint8_t> refusal = encodeFrame(
        WireResponse::failure(0, IPCError(IPCErrorCode::insecure,
                                          "the client does not satisfy the requirement of " + state_->name))
            .toJson());
    // Sent directly because serve(), which would write the queue, does not run for a refused peer.
    [[maybe_unused]] const ssize_t sent =
        ::send(socket_.get(), refusal.data(), refusal.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

ServerConnection::FirstBytes ServerConnection::waitForFirstBytes() {
    const auto deadline = acceptedAt_ + state_->options.frameTimeout;
    for (;;) {
        // Rounded up, so 0.4 ms left gives a wait of 1 ms and not an early timeout.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return FirstBytes::timedOut;
        pollfd fds[2] = {{socket_.get(), POLLIN, 0}, {wakeEvent_.get(), POLLIN, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(std::min<std::int64_t>(left.count(), 60'000)));
        if (ready < 0 && errno != EINTR) return FirstBytes::hungUp;
        if (fds[1].revents & POLLIN) {
            std::lock_guard lock(mutex_);
            if (closed_ || draining_) return FirstBytes::stopped;
            std::uint64_t count;
            [[maybe_unused]] const ssize_t drained = ::read(wakeEvent_.get(), &count, sizeof count);
        }
        if (fds[0].revents == 0) continue;
        std::uint8_t byte;
        // The socket turns readable for data and for a hang-up alike; peeking tells them apart
        // without consuming the byte, and a result of 0 is the hang-up.
        const ssize_t count = ::recv(socket_.get(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (count > 0) return FirstBytes::arrived;
        if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return FirstBytes::hungUp;
    }
}

void ServerConnection::refuseAsBusy() {
    const std::vector<std::uint8_t> refusal = encodeFrame(
        WireResponse::failure(0, IPCError(IPCErrorCode::connectionInterrupted,
                                          state_->name + " serves as many connections as it takes; try again later"))
            .toJson());
    // Runs on the accept thread, so the send must not block and hold up other clients.
    [[maybe_unused]] const ssize_t sent =
        ::send(socket_.get(), refusal.data(), refusal.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    release();
}

// The connection's whole life after the greeting is queued. Each round looks at the flags and the
// queue under the lock, polls without it, then writes before it reads. Returning ends the
// connection, since run() releases it next.
void ServerConnection::serve() {
    using Clock = std::chrono::steady_clock;
    const auto timeout = state_->options.frameTimeout;
    FrameDecoder decoder(state_->options.maxFrameSize);
    // The first request is due like a frame that has begun; later, only a frame that has begun is.
    std::optional<Clock::time_point> frameBegan = acceptedAt_;
    for (;;) {
        bool wantWrite;
        bool draining;
        {
            std::lock_guard lock(mutex_);
            if (closed_) return;
            wantWrite = !outbound_.empty();
            draining = draining_;
        }
        if (draining && !wantWrite) return;
        int wait = -1;
        if (frameBegan && !draining) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*frameBegan + timeout - Clock::now());
            // An overdue frame gives 0, so bytes that already lie in the socket are still read
            // before the client is dropped. The cap keeps the value within an int; a timeout of 90
            // s is waited out in 60 s and 30 s.
            wait = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60'000));
        }
        // POLLOUT is asked for only with something to write: an idle socket is usually writable,
        // and poll() would return at once again and again.
        const short events = static_cast<short>((draining ? 0 : POLLIN) | (wantWrite ? POLLOUT : 0));
        pollfd fds[2] = {{socket_.get(), events, 0}, {wakeEvent_.get(), POLLIN, 0}};
        const int ready = ::poll(fds, 2, wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (ready == 0) {
            if (!frameBegan || Clock::now() < *frameBegan + timeout) continue;
            state_->report(IPCError(
                IPCErrorCode::connectionInterrupted,
                "dropped a client of " + state_->name + " (" + peer_.description() + "): " +
                    (requestsRead_ == 0 ? "it sent no request" : "a request did not arrive whole") + " within " +
                    durationText(timeout)));
            return;
        }
        if (fds[1].revents & POLLIN) {
            // Emptied before the next round reads the flags, so a frame queued after that round's
            // look raises the event anew.
            std::uint64_t count;
            [[maybe_unused]] const ssize_t drained = ::read(wakeEvent_.get(), &count, sizeof count);
        }
        if ((fds[0].revents & POLLOUT) && !flush()) return;
        if (draining) {
            if (fds[0].revents & (POLLHUP | POLLERR)) return;  // nobody left to read the rest
            continue;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            // Tells whether this read completed a request. If it did and left 10 bytes of the
            // next, the clock starts now, after the handlers have run. More bytes of that same
            // frame leave the clock alone, so a sender cannot stretch the timeout by trickling.
            const std::size_t before = requestsRead_;
            if (!readAvailable(decoder)) return;
            if (requestsRead_ == 0)
                frameBegan = acceptedAt_;  // still waiting for the first request
            else if (decoder.bufferedBytes() == 0)
                frameBegan.reset();
            else if (requestsRead_ != before || !frameBegan)
                frameBegan = Clock::now();  // the part of a new frame came in
        }
    }
}

// Takes one chunk and runs what it completes. False ends the connection: the peer hung up, the
// socket failed, a frame did not decode or the connection was closed meanwhile.
bool ServerConnection::readAvailable(FrameDecoder& decoder) {
    std::uint8_t buffer[kReadChunk];
    const ssize_t count = ::recv(socket_.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (count == 0) return false;
    if (count < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    try {
        decoder.append(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(count)));
        // One chunk may complete several requests. They run one after another on this thread, so a
        // client's second request waits for the handler of its first.
        while (std::optional<nlohmann::json> frame = decoder.next()) {
            ++requestsRead_;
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
    // Path, both type names and reply kind must agree. A client that expects a single reply from a
    // sequence route is stopped here rather than left with frames it does not expect.
    if (route->descriptor != request.route) {
        const IPCError error(IPCErrorCode::routeMismatch, "route " + route->descriptor.pathText() + " on " +
                                                              state_->name + " has " +
                                                              signatureText(route->descriptor) + ", the call has " +
                                                              signatureText(request.route));
        state_->report(error);
        respond(WireResponse::failure(request.id, error));
        return;
    }
    const bool sequence = route->descriptor.replyKind == ReplyKind::sequence;
    bool stopping = false;
    {
        // draining_ is read and handling_ set in one step, so a shutdown either sees the handler
        // at work or has already kept it from starting. Sequences are not marked, so a stop may
        // close them while replies are still due.
        std::lock_guard lock(mutex_);
        if (closed_) return;
        stopping = draining_;
        if (!stopping && !sequence) handling_ = true;
    }
    if (stopping) {
        // The server is stopping: no new work, but an answer instead of silence.
        respond(WireResponse::failure(request.id, IPCError(IPCErrorCode::connectionInterrupted,
                                                           state_->name + " is stopping; try again later")));
        return;
    }
    if (!sequence) {
        // The answer is handed to the queue before handling_ is cleared, so a shutdown that sees
        // the flag down closes nothing that still has an answer to produce.
        handleRequest(request, *route);
        {
            std::lock_guard lock(mutex_);
            handling_ = false;
        }
        // Called without mutex_: closeAllAndWait() holds connectionsMutex_ while isHandling()
        // takes mutex_, and the opposite order here could deadlock.
        state_->handlerReturned();
        return;
    }
    const CallContext context{peer_, route->descriptor};
    const nlohmann::json body = request.body.value_or(nlohmann::json());
    const std::string where = "route " + route->descriptor.pathText() + " on " + state_->name + ": ";

    // If the handler keeps no reference, the end frame goes out when this pointer is dropped on
    // return.
    auto replies = std::make_shared<ReplySequence>(shared_from_this(), request.id, route->descriptor.pathText());
    try {
        // Runs on the thread that also writes to the socket: replies sent before it returns wait
        // in the queue and count toward maxQueuedReplyBytes.
        route->sequenceHandler(body, replies, context);
    } catch (...) {
        const IPCError error = callError(std::current_exception());
        state_->report(IPCError(error.code(), where + error.detail()));
        replies->fail(error);
    }
}

void ServerConnection::handleRequest(const WireRequest& request, const RegisteredRoute& route) {
    const CallContext context{peer_, route.descriptor};
    const nlohmann::json body = request.body.value_or(nlohmann::json());
    const std::string where = "route " + route.descriptor.pathText() + " on " + state_->name + ": ";
    try {
        std::optional<nlohmann::json> reply = route.requestHandler(body, context);
        WireResponse response;
        response.id = request.id;
        if (route.descriptor.replyKind == ReplyKind::single) {
            // Caught just below; callError() keeps the encodingFailed code, so the caller learns
            // the real cause.
            if (!reply) throw IPCError(IPCErrorCode::encodingFailed, "the handler gave no reply");
            response.type = WireResponseType::reply;
            response.body = std::move(reply);
        } else {
            response.type = WireResponseType::end;
        }
        respond(std::move(response));
    } catch (...) {
        const IPCError error = callError(std::current_exception());
        state_->report(IPCError(error.code(), where + error.detail()));
        respond(WireResponse::failure(request.id, error));
    }
}

void ServerConnection::respond(WireResponse&& response) {
    const std::uint64_t id = response.id;
    std::vector<std::uint8_t> frame;
    try {
        frame = encodeFrame(std::move(response).toJson(), state_->options.maxFrameSize);
    } catch (const IPCError& error) {
        state_->report(IPCError(error.code(), "a reply on " + state_->name + ": " + error.detail()));
        // A reply too large to send turns into an error under the same id, so the caller is not
        // left waiting.
        frame = encodeFrame(WireResponse::failure(id, error).toJson());
    }
    enqueue(std::move(frame));
}

// Called from the connection's thread and from those that feed sequences. It only queues and
// wakes; serve() does the writing, which keeps the frames whole and in order.
bool ServerConnection::enqueue(std::vector<std::uint8_t> frame) {
    bool overflow = false;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        // A frame that reaches the limit exactly still fits. With 64 MiB allowed and 60 queued,
        // one of 5 MiB is not sent and costs the client its connection.
        if (outboundBytes_ + frame.size() > state_->options.maxQueuedReplyBytes) {
            overflow = true;
        } else {
            outboundBytes_ += frame.size();
            outbound_.push_back(std::move(frame));
            wakeLocked();
        }
    }
    if (overflow) {
        state_->report(IPCError(IPCErrorCode::connectionInterrupted,
                                "dropped a client of " + state_->name + " (" + peer_.description() +
                                    ") that does not read its replies"));
        close();
        return false;
    }
    return true;
}

bool ServerConnection::flush() {
    std::lock_guard lock(mutex_);
    while (!outbound_.empty()) {
        const std::vector<std::uint8_t>& frame = outbound_.front();
        // Resumes where the last call stopped: of a 100-byte frame with 60 bytes accepted, the
        // next send starts at 60 and offers 40.
        const ssize_t sent = ::send(socket_.get(), frame.data() + outboundOffset_, frame.size() - outboundOffset_,
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
            closed_ = true;
            return false;
        }
        outboundOffset_ += static_cast<std::size_t>(sent);
        if (outboundOffset_ == frame.size()) {
            // A frame counts in full until its last byte is gone. The size is subtracted before
            // pop_front() destroys the frame it is read from.
            outboundBytes_ -= frame.size();
            outbound_.pop_front();
            outboundOffset_ = 0;
        }
    }
    return true;
}

void ServerConnection::wakeLocked() {
    // Empty after release(), when a late close() or drain() can still arrive. The caller's mutex_
    // keeps release() from closing the event during the write.
    if (!wakeEvent_) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeEvent_.get(), &one, sizeof one);
}

void ServerConnection::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    outbound_.clear();
    outboundBytes_ = 0;
    // Shut down rather than close here: the connection's thread may still be polling the descriptor, which it
    // releases itself when it ends.
    if (socket_) ::shutdown(socket_.get(), SHUT_RDWR);
    wakeLocked();
}

void ServerConnection::drain() {
    std::lock_guard lock(mutex_);
    draining_ = true;
    wakeLocked();
}

bool ServerConnection::closeUnlessHandling() {
    {
        std::lock_guard lock(mutex_);
        // Between this check and close() no handler can start, because drain() came first.
        if (handling_) return false;
    }
    close();
    return true;
}

bool ServerConnection::isHandling() {
    std::lock_guard lock(mutex_);
    return handling_;
}

bool ServerConnection::isOpen() {
    std::lock_guard lock(mutex_);
    return !closed_;
}

void ServerConnection::release() {
    // Under the lock, so a concurrent close() never shuts down a descriptor number that has
    // already been freed for reuse. With closed_ set, late sends by a kept sequence return false.
    std::lock_guard lock(mutex_);
    closed_ = true;
    outbound_.clear();
    outboundBytes_ = 0;
    // A sequence that a client left behind keeps this object until its owner lets go; the descriptors go now.
    socket_.reset();
    wakeEvent_.reset();
}

}  // namespace platform::ipc::detail
