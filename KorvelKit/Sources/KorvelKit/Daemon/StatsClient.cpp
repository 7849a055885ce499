/*
 * Keeps the process's connection to the statistics service and decides what follows when it fails.
 * Calls copy the current transport under clientLock_ and run on that copy, while a transport
 * failure or a wake swaps in a new one built from the same identifier and endpoint. Errors are
 * sorted by classifyStatsClientFailure: transport errors lead to a reset, and security errors, or
 * transport errors during a recovery, go to the daemon manager if there is one. The backoff
 * functions give the waits for failures the caller has to count itself.
 */
#include "KorvelKit/Daemon/StatsClient.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "BrenlowFoundation/Bundle/Bundle.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelKit/Daemon/APIVersion.hpp"
#include "KorvelKit/Daemon/DaemonManager.hpp"
#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelKit/Daemon/StatsClientFailure.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "Platform/Core/Tasks/Task.hpp"

namespace korvel {

namespace {

namespace AppLogger = brenlow::AppLogger;

std::mutex sharedMutex;
std::shared_ptr<StatsClient> sharedClient;

// Converts to whole nanoseconds and drops any remainder: 0.25 becomes 250,000,000.
platform::Clock::Duration seconds(double value) {
    return platform::Clock::Duration(static_cast<std::int64_t>(value * 1e9));
}

}  // namespace

// makeTransport() reads identifier_ and endpoint_, so both must stay declared before client_ in
// the class; members are initialized in declaration order.
StatsClient::StatsClient(std::optional<std::string> identifier, Options options)
    : clientID_(StatsClientID::random()),
      identifier_(identifier ? std::move(*identifier) : MonitorAppIdentity::daemonMachServiceName() + ".stats"),
      endpoint_(options.endpoint ? std::move(*options.endpoint) : DaemonEndpoint::current()),
      clock_(options.clock ? std::move(options.clock) : platform::Clock::system()),
      mainApplicationProcess_(options.mainApplicationProcess.value_or(isMainApplicationProcess())),
      client_(makeTransport()),
      recoverySignal_(StatsClientRecoverySignal::create()) {
    AppLogger::infoWithCategory("Stats client initialized with identifier: " + identifier_, "xpc");
}

std::shared_ptr<StatsClient> StatsClient::shared() {
    // Held while the client is made, so two threads asking first still get the same one. The
    // constructor must therefore not call shared() itself.
    std::lock_guard lock(sharedMutex);
    if (!sharedClient) sharedClient = std::make_shared<StatsClient>();
    return sharedClient;
}

// Callers that already hold the earlier client keep using it. Setting null makes the next shared()
// create a default client.
void StatsClient::setShared(std::shared_ptr<StatsClient> client) {
    std::lock_guard lock(sharedMutex);
    sharedClient = std::move(client);
}

std::shared_ptr<StatsClient> StatsClient::install(std::optional<std::string> identifier) {
    auto client = std::make_shared<StatsClient>(std::move(identifier));
    setShared(client);
    return client;
}

std::shared_ptr<platform::ipc::Client> StatsClient::makeTransport() const {
    return std::make_shared<platform::ipc::Client>(identifier_, endpoint_.directory, endpoint_.serverRequirement);
}

std::shared_ptr<const platform::ipc::Client> StatsClient::currentClient() const {
    std::lock_guard lock(clientLock_);
    return client_;
}

void StatsClient::resetTransport(std::string_view reason) {
    // Built before the lock is taken, so callers of currentClient() wait only for the pointer
    // swap.
    std::shared_ptr<const platform::ipc::Client> fresh = makeTransport();
    {
        std::lock_guard lock(clientLock_);
        client_.swap(fresh);
    }
    // The old transport (now in `fresh`) is released outside the lock; calls that copied it finish on it.
    fresh.reset();
    AppLogger::infoWithCategory("Stats client recreated XPC transport after " + std::string(reason) + ".", "xpc");
}

bool StatsClient::resetTransportIfConnectionFailed(const std::exception_ptr& error) {
    if (classifyStatsClientFailure(error) != StatsClientFailure::transport) return false;
    resetTransport(describeStatsClientFailure(error));
    return true;
}

void StatsClient::handleSystemWake() {
    AppLogger::infoWithCategory("Stats client received wake signal; reconnecting active subscriptions.", "xpc");
    // The transport has to be replaced before the signal goes out; an attempt that reconnects on
    // the signal could otherwise pick up the connection from before the sleep.
    resetTransport("system wake");
    recoverySignal_->signal();
}

std::string StatsClient::ping(std::stop_token stop) const {
    // The temporary shared pointer lives until the call returns, so a reset in the meantime cannot
    // destroy the transport in use.
    return currentClient()->call(ipcRoute(Routes::ping()), std::string("Ping from stats client"), std::move(stop));
}

std::optional<std::int64_t> StatsClient::apiVersion(std::stop_token stop) const {
    return apiVersionFromPingReply(ping(std::move(stop)));
}

// Doubles from 0.25 s with the failure count, which stops counting at 5: 1 gives 0.25 s, 2 gives
// 0.5 s, 3 gives 1 s, and 5 or more give 4 s. Counts below 1 are treated as 1.
platform::Clock::Duration StatsClient::subscriptionBackoff(int failureCount) {
    const int k = failureCount < 2 ? 0 : std::min(failureCount, 5) - 1;
    return seconds(std::min(0.25 * std::pow(2.0, k), 5.0));
}

platform::Clock::Duration StatsClient::snapshotBackoff(int failureCount) {
    const int k = std::max(std::min(failureCount, 5), 1) - 1;
    return seconds(std::min(0.25 * std::pow(2.0, k), 5.0));
}

bool StatsClient::isMainApplicationProcess() {
    const std::optional<std::string>& identifier = brenlow::Bundle::main().bundleIdentifier();
    return identifier && (*identifier == MonitorAppIdentity::mainAppReleaseIdentifier ||
                          *identifier == MonitorAppIdentity::mainAppDebugIdentifier);
}

std::shared_ptr<DaemonManager> StatsClient::daemonManager(std::stop_token stop) {
    if (auto manager = DaemonManager::shared()) return manager;
    // Other programs go on without a manager at once; only the main application polls, for about
    // five seconds at most.
    if (!mainApplicationProcess_) return nullptr;
    for (int check = 0; check < managerPollCount; ++check) {
        // A false result means the sleep was cut short by the stop request, which ends the search
        // like a timeout does.
        if (!platform::Task::sleepFor(stop, managerPollInterval, clock_)) return nullptr;
        if (auto manager = DaemonManager::shared()) return manager;
    }
    return nullptr;
}

void StatsClient::waitForDaemonManager(std::stop_token stop) {
    // Without a manager this returns at once and the caller simply tries the daemon.
    if (auto manager = daemonManager(stop)) manager->waitForClientReadiness(stop);
}

bool StatsClient::handleManagedDaemonFailure(const std::exception_ptr& error, std::stop_token stop) {
    const std::shared_ptr<DaemonManager> manager = daemonManager(stop);
    if (!manager) return false;
    const StatsClientFailure failure = classifyStatsClientFailure(error);
    if (failure == StatsClientFailure::security) {
        AppLogger::infoWithCategory("Stats client saw insecure daemon connection; asking daemon manager to recover.",
                                    "xpc");
        // A recovery that did not help is not a hand-off: the caller counts the failure and backs off, instead
        // of starting over at once against a daemon that stays insecure.
        if (!manager->recoverAfterClientSecurityFailure()) return false;
        manager->waitForClientReadiness(stop);
        return true;
    }
    // A broken connection is the manager's business only while it is recovering the daemon. At
    // other times false leaves the retry and its backoff to the caller.
    if (failure == StatsClientFailure::transport && manager->isRecovering()) {
        manager->waitForClientReadiness(stop);
        return true;
    }
    return false;
}

}  // namespace korvel
