#include "Platform/Services/ServiceManager/UserSessionServiceRegistrar.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>

#include "Platform/Core/ProcessError.hpp"
#include "Platform/Services/ServiceManager/ServiceManagerError.hpp"

namespace platform {

UserSessionServiceRegistrar::UserSessionServiceRegistrar(Options options) : options_(std::move(options)) {
    wake_.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (wake_) reaper_ = std::thread([this] { reap(); });
}

UserSessionServiceRegistrar::~UserSessionServiceRegistrar() {
    {
        std::lock_guard lock(mutex_);
        stopLocked();
        ending_ = true;
    }
    wakeReaper();
    if (reaper_.joinable()) reaper_.join();
}

void UserSessionServiceRegistrar::wakeReaper() {
    if (!wake_) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake_.get(), &one, sizeof one);
}

// Waits for the current child to end and reaps it at once, so an ended daemon never lingers as a zombie.
void UserSessionServiceRegistrar::reap() {
    for (;;) {
        UniqueFd watched;
        {
            std::lock_guard lock(mutex_);
            if (ending_) return;
            // Our own copy of the pidfd: the child may be replaced (and its descriptor closed) while we wait.
            if (child_ && !child_->isReaped() && child_->pidFd() >= 0)
                watched.reset(::fcntl(child_->pidFd(), F_DUPFD_CLOEXEC, 0));
        }
        pollfd waits[2] = {{wake_.get(), POLLIN, 0}, {watched.get(), POLLIN, 0}};
        if (::poll(waits, watched ? 2 : 1, -1) < 0 && errno != EINTR) return;
        if (waits[0].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(wake_.get(), &count, sizeof count);
        }
        if (watched && (waits[1].revents & POLLIN)) {
            std::lock_guard lock(mutex_);
            if (child_ && !child_->isReaped() && child_->hasExited()) {
                try {
                    child_->wait();
                } catch (const ProcessError&) {
                    // Reaped by someone else; nothing is left to wait for.
                }
            }
        }
    }
}

bool UserSessionServiceRegistrar::someoneServes() const {
    if (!options_.servingSocket) return false;
    const auto& path = options_.servingSocket->native();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!probe) return false;
    // Only a listening server accepts: a socket file left by a daemon that ended refuses the connection.
    return ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

void UserSessionServiceRegistrar::startUnlessServedLocked() {
    if (someoneServes()) {
        lastSpawn_ = std::chrono::steady_clock::now();  // look again no sooner than a restart would
        return;
    }
    spawnLocked();
}

bool UserSessionServiceRegistrar::executableExists() const {
    return options_.executable.is_absolute() && ::access(options_.executable.c_str(), X_OK) == 0;
}

void UserSessionServiceRegistrar::spawnLocked() {
    Subprocess::Options spawn;
    spawn.executable = options_.executable.string();
    spawn.arguments = options_.arguments;
    spawn.environment = options_.environment;
    spawn.standardInput = StdioChoice::null();
    spawn.standardOutput = StdioChoice::null();
    spawn.standardError = StdioChoice::inherit();
    try {
        child_.emplace(Subprocess::spawn(spawn));
    } catch (const ProcessError& error) {
        throw ServiceManagerError(ServiceManagerErrorCode::launchFailed,
                                  "Starting " + options_.executable.string() + " failed: " + error.what());
    }
    lastSpawn_ = std::chrono::steady_clock::now();
    wakeReaper();
}

void UserSessionServiceRegistrar::stopLocked() {
    if (!child_) return;
    if (!child_->hasExited()) {
        child_->signalGroup(SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + options_.stopGrace;
        while (!child_->hasExited() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The destructor kills a child that is still there and reaps it.
    child_.reset();
}

ServiceStatus UserSessionServiceRegistrar::status() {
    std::lock_guard lock(mutex_);
    if (!executableExists() && !(child_ && !child_->hasExited())) return ServiceStatus::notFound;
    if (!registered_) return ServiceStatus::notRegistered;
    if (child_ && child_->hasExited()) {
        child_->wait();
        child_.reset();
    }
    if (!child_ && std::chrono::steady_clock::now() - lastSpawn_ >= options_.restartDelay) {
        try {
            startUnlessServedLocked();
        } catch (const ServiceManagerError&) {
            // Still registered; the next read tries again.
        }
    }
    return ServiceStatus::enabled;
}

void UserSessionServiceRegistrar::registerService() {
    std::lock_guard lock(mutex_);
    if (!executableExists())
        throw ServiceManagerError(ServiceManagerErrorCode::notFound,
                                  "No executable at " + options_.executable.string());
    if (child_ && child_->hasExited()) child_.reset();
    if (!child_) startUnlessServedLocked();
    registered_ = true;
}

void UserSessionServiceRegistrar::unregisterService() {
    std::lock_guard lock(mutex_);
    registered_ = false;
    try {
        stopLocked();
    } catch (const ProcessError& error) {
        throw ServiceManagerError(ServiceManagerErrorCode::stopFailed,
                                  "Stopping " + options_.executable.string() + " failed: " + error.what());
    }
}

std::optional<pid_t> UserSessionServiceRegistrar::childProcessID() {
    std::lock_guard lock(mutex_);
    if (!child_ || child_->hasExited()) return std::nullopt;
    return child_->pid();
}

}  // namespace platform
