#include "Platform/Services/ServiceManager/UserSessionServiceRegistrar.hpp"

#include <signal.h>
#include <unistd.h>

#include <thread>
#include <utility>

#include "Platform/Core/ProcessError.hpp"
#include "Platform/Services/ServiceManager/ServiceManagerError.hpp"

namespace platform {

UserSessionServiceRegistrar::UserSessionServiceRegistrar(Options options) : options_(std::move(options)) {}

UserSessionServiceRegistrar::~UserSessionServiceRegistrar() {
    std::lock_guard lock(mutex_);
    stopLocked();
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
            spawnLocked();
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
    if (!child_) spawnLocked();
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
