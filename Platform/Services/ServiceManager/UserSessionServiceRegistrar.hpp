#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Core/Subprocess.hpp"
#include "Platform/Services/ServiceManager/ServiceRegistrar.hpp"

namespace platform {

/// A background service run as this program's own child, for a session without the system service: registering
/// starts the executable, unregistering stops it. It keeps the statuses' meaning:
/// - notFound: the executable does not exist (or cannot be run);
/// - notRegistered: not started by us (or stopped);
/// - enabled: started by us. A child that ended on its own is started again when the status is next read, as the
///   system unit restarts a failed daemon, at most once per `restartDelay`.
/// requiresApproval never occurs: a child of ours needs nobody's approval.
///
/// With a `servingSocket`, no child is started while something already accepts connections there (the daemon of
/// another of our programs, or one left from an earlier run): that daemon serves, and a second one would only find
/// its endpoint taken and end.
///
/// Every child is reaped as soon as it ends (a thread of the registrar waits for it), by unregisterService
/// (SIGTERM, then SIGKILL after `stopGrace`), or by the destructor: none is left a zombie.
class UserSessionServiceRegistrar final : public ServiceRegistrar {
public:
    struct Options {
        std::filesystem::path executable;                // absolute path
        std::vector<std::string> arguments{"--user"};    // argv[1...]
        std::optional<std::map<std::string, std::string>> environment;  // none: ours
        std::chrono::milliseconds stopGrace{2000};
        std::chrono::milliseconds restartDelay{2000};
        /// The service's socket: a server already listening there is the service, and no child is started.
        std::optional<std::filesystem::path> servingSocket;
    };

    explicit UserSessionServiceRegistrar(Options options);
    ~UserSessionServiceRegistrar() override;
    UserSessionServiceRegistrar(const UserSessionServiceRegistrar&) = delete;
    UserSessionServiceRegistrar& operator=(const UserSessionServiceRegistrar&) = delete;

    std::string serviceName() const override { return options_.executable.string(); }
    ServiceStatus status() override;
    /// Starts the child unless it runs already. Throws ServiceManagerError(notFound) for a missing executable and
    /// launchFailed when it cannot be started.
    void registerService() override;
    /// Stops and reaps the child; nothing to do when none runs. Throws ServiceManagerError(stopFailed) only when
    /// the child cannot be reaped.
    void unregisterService() override;

    /// The running child's process id.
    std::optional<pid_t> childProcessID();

private:
    bool executableExists() const;
    bool someoneServes() const;
    /// Starts the child unless another server answers on the service's socket.
    void startUnlessServedLocked();
    void spawnLocked();
    void stopLocked();
    void wakeReaper();
    void reap();

    Options options_;
    std::mutex mutex_;
    std::optional<Subprocess> child_;
    bool registered_ = false;
    bool ending_ = false;
    std::chrono::steady_clock::time_point lastSpawn_{};
    UniqueFd wake_;  // an eventfd: the child changed, or the registrar ends
    std::thread reaper_;
};

}  // namespace platform
