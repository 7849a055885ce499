#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>

#include "KorvelFoundation/Inventory/DisplayCatalogSnapshot.hpp"
#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"
#include "KorvelFoundation/Inventory/SystemInventorySnapshot.hpp"
#include "KorvelFoundation/Stats/StatsClientID.hpp"
#include "KorvelFoundation/Stats/StatsSubscriptionRequest.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"
#include "KorvelKit/Daemon/DaemonEndpoint.hpp"
#include "KorvelKit/Daemon/StatsClientRecoverySignal.hpp"
#include "KorvelKit/Daemon/StatsStreamAttemptResult.hpp"
#include "Platform/Core/Clock.hpp"
#include "Platform/Core/Tasks/AsyncStream.hpp"
#include "Platform/IPC/Client.hpp"
#include "Platform/IPC/Route.hpp"

namespace korvel {

class DaemonManager;

/// The client end of the daemon's statistics service, one per process (`shared()`), in Korvel and in
/// KorvelMonitor: leased subscription streams that survive broken connections, daemon restarts, wakes and
/// recoveries; catalogue requests with retries; and the statistics ping of the endpoint check.
///
/// The transport (a message-layer client) can be replaced after a failure or a wake; the lock guards only the
/// reference, so every send runs on a copy and calls never wait for one another. Make it with std::make_shared:
/// streams keep their client alive.
///
/// In Korvel (where a DaemonManager exists) every attempt first waits for the daemon to be ready, and insecure
/// connections, or transport failures during a reinstall, are handed to the manager.
class StatsClient : public std::enable_shared_from_this<StatsClient> {
public:
    struct Options {
        std::optional<DaemonEndpoint> endpoint;  // none: DaemonEndpoint::current()
        std::shared_ptr<platform::Clock> clock;  // none: the system clock; times sleeps, renewals and backoffs
        std::optional<bool> mainApplicationProcess;  // none: isMainApplicationProcess()
    };

    using Stream = platform::AsyncStream<StatsUpdateBatch>;

    static constexpr std::chrono::seconds renewalInterval{20};
    static constexpr int maximumSnapshotFailures = 7;  // the eighth failure in a row is thrown
    static constexpr std::chrono::milliseconds managerPollInterval{100};
    static constexpr int managerPollCount = 50;

    /// `identifier` none: this build's statistics service ("org.brenlow.Korvel.Daemon.stats").
    explicit StatsClient(std::optional<std::string> identifier = std::nullopt, Options options = {});

    /// The process-wide client; the first read makes one for the default service.
    static std::shared_ptr<StatsClient> shared();
    static void setShared(std::shared_ptr<StatsClient> client);
    /// Makes a client for `identifier`, installs it as the shared one and returns it (KorvelMonitor's start).
    static std::shared_ptr<StatsClient> install(std::optional<std::string> identifier);

    const StatsClientID& clientID() const { return clientID_; }
    const std::string& identifier() const { return identifier_; }
    const std::shared_ptr<StatsClientRecoverySignal>& recoverySignal() const { return recoverySignal_; }

    // Transport.
    std::shared_ptr<const platform::ipc::Client> currentClient() const;
    void resetTransport(std::string_view reason);
    /// Resets the transport for a transport failure (true); does nothing for any other error (false).
    bool resetTransportIfConnectionFailed(const std::exception_ptr& error);
    /// Replaces the transport and makes every running subscription reconnect.
    void handleSystemWake();
    /// Sends "Ping from stats client"; the reply text.
    std::string ping(std::stop_token stop = {}) const;
    std::optional<std::int64_t> apiVersion(std::stop_token stop = {}) const;

    // Subscription streams: the subscription starts at once; the stream never fails and ends only when the
    // consumer stops reading it (cancel, stop token, or dropping it), which sends one unsubscribe.
    Stream updatesForStatistics(const std::set<WidgetStatistic>& statistics, StatisticUpdateFrequency frequency);
    Stream updatesForServices(const std::set<DaemonService>& services, StatisticUpdateFrequency frequency);
    Stream updates(StatsSubscriptionRequest request);

    // Catalogue requests: up to eight failed sends in a row, with backoff; throw the last error, or
    // platform::CancellationError when `stop` asks to stop.
    HardwareCatalogSnapshot hardwareCatalog(std::stop_token stop = {});
    SystemInventorySnapshot systemInventory(std::stop_token stop = {});
    DisplayCatalogSnapshot displayCatalog(std::stop_token stop = {});
    template <class Reply>
    Reply sendSnapshotRequest(const platform::ipc::Route<platform::ipc::NoMessage, Reply>& route,
                              std::stop_token stop = {});

    // The hand-off to the daemon manager.
    /// True when the running program is Korvel (release or debug bundle identifier).
    static bool isMainApplicationProcess();
    /// Waits for the daemon manager (up to 50 × 0.1 s in Korvel while it does not exist yet) and then for its
    /// readiness. Never throws.
    void waitForDaemonManager(std::stop_token stop = {});
    std::shared_ptr<DaemonManager> daemonManager(std::stop_token stop = {});
    /// True when the daemon manager took the failure over and the caller should try again at once.
    bool handleManagedDaemonFailure(const std::exception_ptr& error, std::stop_token stop = {});

    /// How a failed receive or renewal ends its attempt; `fallback` is interrupted or renewalFailed, `stop` the
    /// attempt's own stop. A cancellation that we did not ask for is counted like the fallback.
    StatsStreamAttemptResult classifyAttemptFailure(const std::exception_ptr& error,
                                                    StatsStreamAttemptResult::Kind fallback, std::stop_token stop);

    /// The waits after a counted failure: subscription streams (n = failures so far, at least 1) and snapshots.
    static platform::Clock::Duration subscriptionBackoff(int failureCount);
    static platform::Clock::Duration snapshotBackoff(int failureCount);

private:
    void runSubscriptionLoop(const StatsSubscriptionRequest& request, const Stream::Continuation& continuation,
                             std::stop_token stop);
    StatsStreamAttemptResult runAttempt(const StatsSubscriptionRequest& request,
                                        const Stream::Continuation& continuation, std::stop_token stop);
    void runSnapshotRequest(const std::function<void(const platform::ipc::Client&)>& send, std::stop_token stop);
    void sendUnsubscribe(const StatsSubscriptionKey& key) const;
    std::shared_ptr<platform::ipc::Client> makeTransport() const;

    StatsClientID clientID_;
    std::string identifier_;
    DaemonEndpoint endpoint_;
    std::shared_ptr<platform::Clock> clock_;
    bool mainApplicationProcess_;
    mutable std::mutex clientLock_;
    std::shared_ptr<const platform::ipc::Client> client_;
    std::shared_ptr<StatsClientRecoverySignal> recoverySignal_;
};

template <class Reply>
Reply StatsClient::sendSnapshotRequest(const platform::ipc::Route<platform::ipc::NoMessage, Reply>& route,
                                       std::stop_token stop) {
    std::optional<Reply> reply;
    runSnapshotRequest([&](const platform::ipc::Client& client) { reply = client.call(route, stop); }, stop);
    return std::move(*reply);
}

}  // namespace korvel
