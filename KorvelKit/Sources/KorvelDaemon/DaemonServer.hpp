#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KorvelDaemon/DaemonPeerPolicy.hpp"
#include "KorvelFoundation/Timers/MemoryWatchdog.hpp"
#include "Platform/IPC/Server.hpp"

namespace korvel {

/// Owns everything the daemon runs: its two services (the privileged one and the statistics one) and the memory
/// watchdog. start() brings them up in a fixed order and then parks the main thread in the privileged service,
/// servicing the main queue, until stop() (SIGTERM or SIGINT in korvel-daemon) ends it in order.
class DaemonServer {
public:
    /// What the command line decides.
    struct Settings {
        bool userMode = false;
        std::map<std::string, std::filesystem::path> programPaths;  // user-mode test setting
        double memoryLimitMB = 500;
        double memoryInterval = 300;
        /// The folder of korvel and korvel-monitor; none: the folder of the running executable.
        std::optional<std::filesystem::path> programFolder;
    };

    /// Adds the routes of one area to a service.
    using RouteInstaller = std::function<void(platform::ipc::Server&, DaemonServer&)>;

    static constexpr double memoryLimitMB = 500;
    static constexpr double watchdogInterval = 300;
    static constexpr double memoryExitDelay = 0.5;
    static constexpr int memoryExitStatus = 137;
    /// How long the stopping daemon lets its clients read what is queued for them (the ends of their streams).
    static constexpr std::chrono::milliseconds shutdownDrainTime{2000};

    /// The settings the shared instance is made with; only before its first use (throws std::logic_error after).
    static void setSharedSettings(Settings settings);
    /// The one instance of the process, made on first use and never released.
    static DaemonServer& shared();

    explicit DaemonServer(Settings settings);
    virtual ~DaemonServer();
    DaemonServer(const DaemonServer&) = delete;
    DaemonServer& operator=(const DaemonServer&) = delete;

    /// Brings the daemon up and serves until stop(), then stops the services (stopServices()) and returns.
    /// Throws when a service cannot be set up; nothing is served then.
    virtual void start();
    /// Makes start() return after an orderly stop; from any thread.
    void stop();
    /// The steps of start() before the final blocking one: creates both servers, registers their routes and
    /// starts the statistics service. The privileged service is started by start(). Throws when a service cannot
    /// be set up; nothing is served then.
    void startServices();
    /// The orderly end of the services: both stop accepting (their sockets are removed), the shutdown steps run
    /// (the statistics engine finishes every stream), every client gets what is queued for it within
    /// shutdownDrainTime, then the connections close once their handlers have returned.
    void stopServices();

    virtual void configureErrorHandler(platform::ipc::Server& server);
    virtual void configureStatsErrorHandler(platform::ipc::Server& server);
    virtual void registerPrivilegedRoutes(platform::ipc::Server& server);
    virtual void registerStatsRoutes(platform::ipc::Server& server);

    /// The statistics service's clients: same team and (Korvel or KorvelMonitor).
    platform::ipc::PeerRequirement clientRequirement(bool debug) const;
    /// The privileged service's clients: same team and Korvel.
    platform::ipc::PeerRequirement privilegedClientRequirement(bool debug) const;
    /// One program of ours by bundle identifier; throws IPCError(misconfigured) for an unknown one.
    platform::ipc::PeerRequirement makeCodeRequirement(const std::string& bundleIdentifier) const;

    void handleMemoryLimitExceeded(const MemoryWatchdog::MemoryUsage& usage);

    /// Where the areas that own routes plug them in, before start: each installer runs, in the order added,
    /// after the service's ping is registered.
    void addPrivilegedRoutes(RouteInstaller installer);
    void addStatsRoutes(RouteInstaller installer);
    /// Runs in stopServices(), in the order added, after both services stopped accepting and before their
    /// connections close.
    void addShutdownStep(std::function<void()> step);

    const Settings& settings() const { return settings_; }
    const DaemonPeerPolicy& peerPolicy() const { return peerPolicy_; }
    platform::ipc::Server* privilegedServer() const { return privilegedServer_.get(); }
    platform::ipc::Server* statsServer() const { return statsServer_.get(); }
    MemoryWatchdog& memoryWatchdog() { return *memoryWatchdog_; }

private:
    Settings settings_;
    DaemonPeerPolicy peerPolicy_;
    std::vector<RouteInstaller> privilegedInstallers_;
    std::vector<RouteInstaller> statsInstallers_;
    std::vector<std::function<void()>> shutdownSteps_;
    std::unique_ptr<platform::ipc::Server> privilegedServer_;
    std::unique_ptr<platform::ipc::Server> statsServer_;
    std::unique_ptr<MemoryWatchdog> memoryWatchdog_;
};

}  // namespace korvel
