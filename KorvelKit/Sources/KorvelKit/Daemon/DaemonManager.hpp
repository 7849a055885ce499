#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "KorvelKit/Daemon/DaemonEndpoint.hpp"
#include "KorvelKit/Daemon/DaemonInstallTask.hpp"
#include "KorvelKit/Daemon/DaemonManaging.hpp"
#include "KorvelKit/Daemon/DaemonStatus.hpp"
#include "KorvelKit/Daemon/EndpointCompatibility.hpp"
#include "Platform/Core/Clock.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/Publishers/CurrentValueSubject.hpp"
#include "Platform/Services/ServiceManager/ServiceRegistrar.hpp"

namespace korvel {

/// Korvel's owner of the daemon's registration and status (KorvelMonitor has none).
///
/// It keeps one published DaemonStatus current from the service manager's answer and a check of both endpoints,
/// retries while the daemon cannot be reached, registers, reinstalls and unregisters the daemon, and serves the
/// statistics client's readiness waits and recovery requests.
///
/// Threads: the operations block their caller (call them off the GUI thread) and may run from any thread; the
/// fields are guarded by one mutex that is never held across a ping, a registration call, a wait or a publish.
/// Status changes are published on the thread that makes them. The start-up check and the automatic refreshes
/// while the daemon is unavailable run on one serial queue of the manager's, reinstalls on another (the check may
/// wait for one): the program's end (`platform::finishBackgroundWork`) waits for what they are doing, so none of
/// it runs on while the program's objects and statics go. The program asks `stopPausesForExit()` first, so that
/// this wait is not the length of the pauses between their attempts.
class DaemonManager : public DaemonManaging, public std::enable_shared_from_this<DaemonManager> {
public:
    using EndpointCheck = std::function<EndpointCompatibility(const std::string& name)>;

    /// What the manager works with; every field has a default for the running program.
    struct Dependencies {
        std::shared_ptr<platform::ServiceRegistrar> service;  // none: ServiceManager::daemonService
        std::shared_ptr<platform::Clock> clock;               // none: the system clock
        std::shared_ptr<platform::UserDefaults> defaults;     // none: the program's defaults domain
        std::optional<DaemonEndpoint> endpoint;               // for the shared clients; none: current()
        std::function<std::optional<std::string>()> hostBuild;  // none: the main bundle's CFBundleVersion
        std::optional<std::string> appBundlePath;             // none: the running program's folder
        EndpointCheck checkPrivileged;  // none: EndpointCompatibility::checkPrivileged with DaemonClient::shared
        EndpointCheck checkStats;       // none: EndpointCompatibility::checkStats with StatsClient::shared
    };

    static constexpr std::array<double, 5> endpointRetryDelays{0.25, 0.5, 1, 2, 3};
    static constexpr std::array<double, 5> unavailableRetryDelays{5, 10, 20, 30, 60};
    static constexpr double reinstallPause = 0.5;
    static constexpr std::chrono::milliseconds readinessPollInterval{100};
    static constexpr int readinessPollCount = 200;

    /// Makes a manager: installs DaemonClient::shared and StatsClient::shared for the daemon identifier (default
    /// MonitorAppIdentity::daemonMachServiceName()) and logs its set-up. Does not check anything yet.
    static std::shared_ptr<DaemonManager> create(std::optional<std::string> identifier = std::nullopt,
                                                 Dependencies dependencies = {});
    /// create(), stores the manager as shared(), and runs the start-up check on the manager's queue.
    static std::shared_ptr<DaemonManager> start(std::optional<std::string> identifier = std::nullopt,
                                                Dependencies dependencies = {});
    static std::shared_ptr<DaemonManager> shared();
    /// Replaces (or clears) the shared manager without starting anything.
    static void setShared(std::shared_ptr<DaemonManager> manager);

    ~DaemonManager() override;

    // Status (DaemonManaging).
    DaemonStatus status() const override;
    platform::Publisher<DaemonStatus> statusPublisher() const override;
    bool isRecovering() const;
    platform::Publisher<bool> isRecoveringPublisher() const;
    const std::string& daemonIdentifier() const { return daemonIdentifier_; }
    const std::string& registeredHostBuildKey() const { return registeredHostBuildKey_; }
    bool hasObservedConnectedDaemon() const;
    bool hasUnavailableRetryTask() const;

    /// The program is ending: every pause of the manager's (between endpoint attempts, in a reinstall, in a
    /// readiness wait) ends now and none is begun again, the refreshes while unavailable end, and neither the
    /// start-up check nor the recovery of an insecure daemon starts an install. A check whose pause ends so
    /// publishes nothing: it knows nothing new. A reinstall under way still takes its steps (its registration
    /// follows its unregistration), only without the pause between them.
    void stopPausesForExit();

    /// Re-reads the service manager's status, decides the new status and publishes it (nothing, when
    /// stopPausesForExit() cut its check short).
    void updateStatus() override;
    /// Pings both endpoints (up to 6 attempts, 6.75 s of waits): connected, insecure or unavailable; none when
    /// stopPausesForExit() ended a wait between attempts before any of these was known.
    std::optional<DaemonStatus> connectionStatus();
    /// `suggested` while no connected daemon was seen in this run; else what the endpoints say (none as above).
    std::optional<DaemonStatus> runtimeMissingStatusFallback(DaemonStatus suggested);
    void setStatus(DaemonStatus status);
    void startUnavailableRetry();
    std::optional<std::string> hostBuild() const;
    static std::string statusServiceDescription(platform::ServiceStatus status);
    /// "<type>: domain=<domain>; code=<code>; description=<description>" for log lines.
    static std::string describeError(const std::exception& error);

    // Registration.
    /// The start-up check: refresh, then reinstall a stale, missing, not-found or insecure registration.
    void runStartupCheck();
    std::shared_ptr<DaemonInstallTask> reinstall() override { return reinstall(false); }
    std::shared_ptr<DaemonInstallTask> reinstall(bool forceUnregister);
    void uninstall() override;
    void registerService();
    void unregisterService();
    void recordCurrentHostBuild();
    bool isRegistrationStale() const;

    // The statistics client's hand-off.
    /// Waits (0.1 s polls, at most 200, each ended early by a status sent) until no reinstall runs and the status
    /// is requiresApproval or connected; gives the status it stopped at. A daemon that stays insecure after its
    /// recovery is given back at once.
    DaemonStatus waitForClientReadiness(std::stop_token stop = {});
    /// Refreshes the status and reinstalls an insecure daemon, once per insecure streak (until the daemon is seen
    /// connected again). True when the daemon is usable afterwards or a recovery is already running; false when
    /// the reinstall failed or the daemon stays insecure.
    bool recoverAfterClientSecurityFailure();

private:
    DaemonManager(std::optional<std::string> identifier, Dependencies dependencies);
    void runInstall(bool forceUnregister, const std::shared_ptr<DaemonInstallTask>& task);
    /// Waits for the next refresh of an unavailable daemon, under mutex_.
    void scheduleUnavailableRefreshLocked();
    /// The refresh that a retry's wait ended in, on statusWork_; the next wait is asked for while still unavailable.
    void refreshWhileUnavailable(std::uint64_t generation);
    /// Waits `seconds` on the manager's clock; false, early, once stopPausesForExit() was asked.
    bool sleep(double seconds) const;
    bool isExiting() const { return exiting_.stop_requested(); }
    std::string serviceStatusText();

    std::string daemonIdentifier_;
    std::string registeredHostBuildKey_;
    std::shared_ptr<platform::ServiceRegistrar> service_;
    std::shared_ptr<platform::Clock> clock_;
    std::shared_ptr<platform::UserDefaults> defaults_;
    std::function<std::optional<std::string>()> hostBuild_;
    std::string appBundlePath_;
    EndpointCheck checkPrivileged_;
    EndpointCheck checkStats_;

    platform::CurrentValueSubject<DaemonStatus> status_{DaemonStatus::loading};
    platform::CurrentValueSubject<bool> isRecovering_{false};

    mutable std::mutex mutex_;
    std::mutex publishMutex_;  // one status assignment at a time, so the published order is the stored order
    std::shared_ptr<DaemonInstallTask> installTask_;
    bool hasObservedConnectedDaemon_ = false;
    bool securityRecoveryUsed_ = false;  // a recovery ran in this insecure streak
    // While the daemon is unavailable: its status is refreshed after each of unavailableRetryDelays in turn.
    struct UnavailableRetry {
        std::uint64_t generation = 0;                    // tells this retry's refreshes from a later retry's
        std::size_t refreshes = 0;                       // done so far; picks the next delay
        std::optional<platform::Clock::AlarmID> waiting;  // the wait for the next refresh
    };
    std::optional<UnavailableRetry> unavailableRetry_;
    std::uint64_t unavailableRetryGeneration_ = 0;
    std::stop_source exiting_;  // stopPausesForExit()

    // Declared last, so destroyed first: what they still run finishes while the fields above are there.
    platform::DispatchQueue statusWork_{"daemon status", platform::QualityOfService::utility};
    platform::DispatchQueue installWork_{"daemon install", platform::QualityOfService::utility};
};

}  // namespace korvel
