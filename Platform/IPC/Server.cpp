/*
 * Sets up a listening Unix socket and runs the thread that accepts its clients, while the shared
 * ServerState holds the routes, connections and threads. start() launches the accept loop, which
 * hands each admitted connection to a serving thread and answers refused ones itself.
 * stopAccepting() wakes that loop through the stop event and joins it before it closes the socket;
 * stop() then closes the connections. The loop holds the state, not the Server.
 */
#include "Platform/IPC/Server.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "Platform/Core/RunLoop.hpp"
#include "Platform/IPC/ServerConnection.hpp"

namespace platform::ipc {

namespace {

// Pauses after accept() failed for lack of descriptors or memory, so that the loop does not spin while the
// shortage lasts; returns true when the server is stopping.
bool pauseOrStop(int stopEvent) {
    // A stop cuts the 100 ms short; a timeout gives 0 and an interrupted wait -1, and both let the
    // loop try again.
    pollfd fd{stopEvent, POLLIN, 0};
    return ::poll(&fd, 1, 100) > 0;
}

void acceptLoop(const std::shared_ptr<detail::ServerState>& state) {
    for (;;) {
        state->joinEndedThreads();
        pollfd fds[2] = {{state->listener.fd.get(), POLLIN, 0}, {state->stopEvent.get(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            state->report(IPCError(IPCErrorCode::other, "waiting for clients of " + state->name + " failed: " +
                                                            std::strerror(errno)));
            return;
        }
        // Tested before the listener: when a client and a stop arrive together, the stop wins. The
        // event is not read, so it stays readable for pauseOrStop() too.
        if (fds[1].revents != 0) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        const int fd = ::accept4(state->listener.fd.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            // These concern one attempt or a client that left before it was accepted, so the loop
            // goes straight back to waiting.
            if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ECONNABORTED) continue;
            state->report(IPCError(IPCErrorCode::other, "accepting a client of " + state->name + " failed: " +
                                                            std::strerror(error)));
            if (pauseOrStop(state->stopEvent.get())) return;
            continue;
        }
        const std::uint64_t acceptTicks = bootClockTicks();
        // The user is read at once: the bounds are per user, and a refused connection costs no thread.
        ucred credentials{};
        socklen_t length = sizeof credentials;
        // Peers whose user cannot be read all count as the one uid -1 and share its bound.
        const uid_t uid = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
                              ? credentials.uid
                              : static_cast<uid_t>(-1);
        auto connection = std::make_shared<detail::ServerConnection>(state, UniqueFd(fd), acceptTicks, uid);
        switch (state->connectionStarted(connection)) {
            case detail::Admission::stopping: return;
            case detail::Admission::refused:
                connection->refuseAsBusy();
                continue;
            case detail::Admission::admitted: break;
        }
        try {
            state->serve(connection);
        } catch (const std::system_error& error) {
            // The connection was already counted in, but no thread exists to count it out.
            state->connectionEnded(connection.get());
            state->report(IPCError(IPCErrorCode::other,
                                   "cannot serve a client of " + state->name + ": " + error.what()));
        }
    }
}

}  // namespace

Server::Server(std::string name, const SocketDirectory& directory, PeerRequirement requirement, ServerOptions options) {
    // Comes first because the name is moved into the state below.
    std::filesystem::path socketPath = directory.socketPath(name);
    directory.prepare();
    state_ = std::make_shared<detail::ServerState>(std::move(name), std::move(socketPath), std::move(requirement),
                                                   options);
    state_->stopEvent.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!state_->stopEvent)
        throw IPCError(IPCErrorCode::misconfigured, std::string("cannot create an event: ") + std::strerror(errno));
    state_->listener = unix_socket::listen(state_->socketPath, directory.socketMode());
}

Server::~Server() {
    stop();
    // Reply sequences may outlive the server; what they meet from now on concerns nobody.
    state_->setErrorHandler(nullptr);
}

void Server::stopAccepting() {
    // Without a running loop there is nobody to wake, and joining before the descriptor is closed
    // keeps the loop from polling a closed one.
    if (acceptThread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(state_->stopEvent.get(), &one, sizeof one);
        acceptThread_.join();
    }
    if (!state_->listener.fd) return;
    unix_socket::unlinkIfOwned(state_->socketPath, state_->listener);
    state_->listener.fd.reset();
}

void Server::stop(std::chrono::milliseconds drainTime) {
    stopAccepting();
    state_->closeAllAndWait(drainTime);
}

const std::string& Server::name() const {
    return state_->name;
}

const std::filesystem::path& Server::socketPath() const {
    return state_->socketPath;
}

const PeerRequirement& Server::requirement() const {
    return state_->requirement;
}

std::size_t Server::connectionCount() const {
    return state_->connectionCount();
}

void Server::setErrorHandler(ErrorHandler handler) {
    state_->setErrorHandler(std::move(handler));
}

void Server::addRoute(const RouteDescriptor& route, RequestHandler handler) {
    // ServerConnection picks the handler by reply kind, so a route registered under the wrong kind
    // would lead it to an empty one.
    if (route.replyKind == ReplyKind::sequence)
        throw IPCError(IPCErrorCode::misconfigured, "route " + route.pathText() + " answers with a sequence");
    state_->addRoute(detail::RegisteredRoute{route, std::move(handler), nullptr});
}

void Server::addSequenceRoute(const RouteDescriptor& route, SequenceHandler handler) {
    if (route.replyKind != ReplyKind::sequence)
        throw IPCError(IPCErrorCode::misconfigured, "route " + route.pathText() + " does not answer with a sequence");
    state_->addRoute(detail::RegisteredRoute{route, nullptr, std::move(handler)});
}

void Server::start() {
    // stopAccepting() leaves the thread unjoinable, so the listener test is what keeps a stopped
    // server from starting again.
    if (acceptThread_.joinable() || !state_->listener.fd) return;
    acceptThread_ = std::thread([state = state_] { acceptLoop(state); });
}

void Server::startBlocking() {
    start();
    RunLoop::main().run();
}

}  // namespace platform::ipc
