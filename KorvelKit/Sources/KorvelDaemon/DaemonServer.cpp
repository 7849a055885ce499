#include "KorvelDaemon/DaemonServer.hpp"

#include <unistd.h>

#include <chrono>
#include <mutex>
#include <stdexcept>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "BrenlowFoundation/Logging/CallSite.hpp"
#include "BrenlowFoundation/Logging/LogText.hpp"
#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/RunLoop.hpp"
#include "Platform/IPC/SocketDirectory.hpp"

namespace korvel {

namespace {

namespace AppLogger = brenlow::AppLogger;
using platform::ipc::PeerRequirement;
using platform::ipc::Server;
using platform::ipc::SocketDirectory;

// A log location in this file under the function name the log lines carry.
AppLogger::Location at(std::string_view function, brenlow::CallSite site = brenlow::CallSite::current()) {
    return AppLogger::Location(site.file, function, site.line);
}

// The layer's error as the log shows errors: its code's case name as description ("insecure"), then its text.
// Named like the layer's own type, since the log line begins with the type's name. The text carries what a
// client controls (a refused peer's executable path, a route's path and type names), so it is escaped: no
// client can break a line or forge one of its own, nor turn the line around with bidirectional controls.
class IPCError final : public platform::ipc::IPCError, public AppLogger::DescribedError {
public:
    explicit IPCError(const platform::ipc::IPCError& error)
        : platform::ipc::IPCError(error.code(), AppLogger::escaped(error.detail())) {}
    std::string errorDescription() const override { return std::string(rawValue(code())); }
};

std::mutex sharedMutex;
std::optional<DaemonServer::Settings> sharedSettings;
bool sharedCreated = false;

}  // namespace

void DaemonServer::setSharedSettings(Settings settings) {
    std::lock_guard lock(sharedMutex);
    if (sharedCreated) throw std::logic_error("the shared daemon server exists already");
    sharedSettings = std::move(settings);
}

DaemonServer& DaemonServer::shared() {
    static DaemonServer* instance = [] {
        std::lock_guard lock(sharedMutex);
        sharedCreated = true;
        // Never released: the engine's and the watchdog's threads may still use it until the process ends.
        return new DaemonServer(sharedSettings.value_or(Settings{}));
    }();
    return *instance;
}

DaemonServer::DaemonServer(Settings settings)
    : settings_(std::move(settings)),
      peerPolicy_(settings_.userMode ? DaemonPeerPolicy::Mode::user : DaemonPeerPolicy::Mode::system,
                  settings_.programFolder.value_or(DaemonPeerPolicy::runningProgramFolder()), settings_.programPaths) {
    AppLogger::setIcon("\U0001F916");
    memoryWatchdog_ = std::make_unique<MemoryWatchdog>(
        settings_.memoryLimitMB, settings_.memoryInterval,
        [this](MemoryWatchdog::MemoryUsage usage) { handleMemoryLimitExceeded(usage); });
    memoryWatchdog_->start();
}

DaemonServer::~DaemonServer() = default;

void DaemonServer::handleMemoryLimitExceeded(const MemoryWatchdog::MemoryUsage& usage) {
    AppLogger::warning("Memory quota exceeded: " + usage.description() + ". Terminating.", at("init()"));
    platform::DispatchQueue::main().asyncAfter(
        std::chrono::duration_cast<platform::DispatchQueue::Duration>(std::chrono::duration<double>(memoryExitDelay)),
        [] { ::_exit(memoryExitStatus); });
}

PeerRequirement DaemonServer::makeCodeRequirement(const std::string& bundleIdentifier) const {
    return peerPolicy_.program(bundleIdentifier);
}

PeerRequirement DaemonServer::clientRequirement(bool debug) const {
    const PeerRequirement korvel = makeCodeRequirement(MonitorAppIdentity::mainAppBundleIdentifier(debug));
    const PeerRequirement monitor = makeCodeRequirement(MonitorAppIdentity::monitorBundleIdentifier(debug));
    return peerPolicy_.sameTeam() && (korvel || monitor);
}

PeerRequirement DaemonServer::privilegedClientRequirement(bool debug) const {
    return peerPolicy_.sameTeam() && makeCodeRequirement(MonitorAppIdentity::mainAppBundleIdentifier(debug));
}

void DaemonServer::configureErrorHandler(Server& server) {
    server.setErrorHandler([](const platform::ipc::IPCError& error) {
        AppLogger::logError(IPCError(error), at("configureErrorHandler(for:)"));
    });
}

void DaemonServer::configureStatsErrorHandler(Server& server) {
    server.setErrorHandler([](const platform::ipc::IPCError& error) {
        AppLogger::logError(IPCError(error), at("configureStatsErrorHandler(for:)"));
    });
}

void DaemonServer::registerPrivilegedRoutes(Server& server) {
    server.route(ipcRoute(Routes::ping()), [](const std::string& message) {
        AppLogger::info("Daemon received ping: " + AppLogger::escaped(message), at("handlePrivilegedPing(_:)"));
        return Routes::pingReply();
    });
    for (const RouteInstaller& install : privilegedInstallers_) install(server, *this);
}

void DaemonServer::registerStatsRoutes(Server& server) {
    server.route(ipcRoute(Routes::ping()), [](const std::string& message) {
        AppLogger::info("Stats service received ping: " + AppLogger::escaped(message), at("handleStatsPing(_:)"));
        return Routes::pingReply();
    });
    for (const RouteInstaller& install : statsInstallers_) install(server, *this);
}

void DaemonServer::addPrivilegedRoutes(RouteInstaller installer) {
    privilegedInstallers_.push_back(std::move(installer));
}

void DaemonServer::addStatsRoutes(RouteInstaller installer) {
    statsInstallers_.push_back(std::move(installer));
}

void DaemonServer::startServices() {
    AppLogger::infoWithCategory("Starting Daemon service", "lifecycle", std::nullopt, at("start()"));
    const bool debug = MonitorAppIdentity::isDebugBuild();
    const std::string privilegedName = MonitorAppIdentity::daemonMachServiceIdentifier(debug);
    const std::string statsName = MonitorAppIdentity::statsMachServiceIdentifier(debug);
    const SocketDirectory directory = settings_.userMode ? SocketDirectory::user() : SocketDirectory::system();

    // Every step that can fail comes before either service accepts a message.
    auto privileged = std::make_unique<Server>(privilegedName, directory, privilegedClientRequirement(debug));
    const PeerRequirement statsRequirement = clientRequirement(debug);
    auto stats = std::make_unique<Server>(statsName, directory, statsRequirement);
    configureErrorHandler(*privileged);
    configureStatsErrorHandler(*stats);
    privilegedServer_ = std::move(privileged);
    statsServer_ = std::move(stats);
    registerPrivilegedRoutes(*privilegedServer_);
    registerStatsRoutes(*statsServer_);
    statsServer_->start();
}

void DaemonServer::addShutdownStep(std::function<void()> step) {
    shutdownSteps_.push_back(std::move(step));
}

void DaemonServer::start() {
    startServices();
    // Both sockets listen from here on; a client that connects now waits in the backlog for the loop below.
    AppLogger::infoWithCategory("Daemon ready: sockets in " + privilegedServer_->socketPath().parent_path().string() +
                                    "; SIGTERM or SIGINT (Ctrl-C) stops it.",
                                "lifecycle", std::nullopt, at("start()"));
    privilegedServer_->startBlocking();
    stopServices();
}

void DaemonServer::stop() {
    platform::RunLoop::main().stop();
}

void DaemonServer::stopServices() {
    AppLogger::infoWithCategory("Stopping Daemon service", "lifecycle", std::nullopt, at("stop()"));
    // No new client from here on; a client that comes now finds no socket and retries later.
    for (Server* server : {privilegedServer_.get(), statsServer_.get()})
        if (server) server->stopAccepting();
    for (const auto& step : shutdownSteps_) AppLogger::attempt(step, at("stop()"));
    for (Server* server : {privilegedServer_.get(), statsServer_.get()})
        if (server) server->stop(shutdownDrainTime);
    AppLogger::infoWithCategory("Daemon service stopped", "lifecycle", std::nullopt, at("stop()"));
}

}  // namespace korvel
