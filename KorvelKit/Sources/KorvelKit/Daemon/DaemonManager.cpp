#include "KorvelKit/Daemon/DaemonManager.hpp"

#include <charconv>
#include <future>
#include <system_error>
#include <utility>

#include "BrenlowFoundation/Bundle/Bundle.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelKit/Daemon/DaemonClient.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "KorvelKit/Daemon/StatsClientFailure.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "Platform/Core/Tasks/Task.hpp"
#include "Platform/IPC/IPCError.hpp"
#include "Platform/Services/ServiceManager/ServiceManager.hpp"
#include "Platform/Services/ServiceManager/ServiceManagerError.hpp"

namespace korvel {

// The registration half of the manager lives in a file of its own, whose lines carry the icon too.
const char* daemonManagerRegistrationSourceFile();

namespace {

namespace AppLogger = brenlow::AppLogger;
constexpr const char* kCategory = "daemon";

std::mutex sharedMutex;
std::shared_ptr<DaemonManager> sharedManager;

std::string text(DaemonStatus status) { return std::string(rawValue(status)); }
std::string text(bool value) { return value ? "true" : "false"; }

// A duration as the log lines write it: "0.25 seconds", "1.0 seconds".
std::string durationText(double seconds) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    std::string number(buffer, result.ptr);
    if (number.find('.') == std::string::npos) number += ".0";
    return number + " seconds";
}

std::string runningProgramFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

}  // namespace

std::shared_ptr<DaemonManager> DaemonManager::create(std::optional<std::string> identifier,
                                                     Dependencies dependencies) {
    return std::shared_ptr<DaemonManager>(new DaemonManager(std::move(identifier), std::move(dependencies)));
}

std::shared_ptr<DaemonManager> DaemonManager::shared() {
    std::lock_guard lock(sharedMutex);
    return sharedManager;
}

void DaemonManager::setShared(std::shared_ptr<DaemonManager> manager) {
    std::lock_guard lock(sharedMutex);
    sharedManager = std::move(manager);
}

DaemonManager::DaemonManager(std::optional<std::string> identifier, Dependencies dependencies)
    : daemonIdentifier_(identifier ? std::move(*identifier) : MonitorAppIdentity::daemonMachServiceName()),
      registeredHostBuildKey_("org.brenlow.Korvel.daemon." + daemonIdentifier_ + ".api" +
                              std::to_string(Routes::apiVersion) + ".registeredHostBuild"),
      clock_(dependencies.clock ? std::move(dependencies.clock) : platform::Clock::system()),
      hostBuild_(std::move(dependencies.hostBuild)),
      appBundlePath_(dependencies.appBundlePath.value_or(runningProgramFolder())),
      checkPrivileged_(std::move(dependencies.checkPrivileged)),
      checkStats_(std::move(dependencies.checkStats)) {
    AppLogger::setIcon("\U0001F4E1");
    AppLogger::setIcon("\U0001F4E1", daemonManagerRegistrationSourceFile());

    const DaemonEndpoint endpoint = dependencies.endpoint ? *dependencies.endpoint : DaemonEndpoint::current();
    if (dependencies.service) {
        service_ = std::move(dependencies.service);
    } else {
        platform::UserSessionServiceRegistrar::Options userSession;
        userSession.executable = DaemonEndpoint::defaultDaemonExecutable();
        // A daemon that already serves this endpoint (started by our other program, or left running) is the
        // daemon: a second one would find the endpoint taken and end.
        try {
            userSession.servingSocket = endpoint.directory.socketPath(daemonIdentifier_);
        } catch (const std::exception&) {
            // No usable socket path: the daemon's own start reports that.
        }
        service_ = platform::ServiceManager::daemonService(daemonIdentifier_, std::move(userSession));
    }
    if (dependencies.defaults) {
        defaults_ = std::move(dependencies.defaults);
    } else {
        const auto& bundleIdentifier = brenlow::Bundle::main().bundleIdentifier();
        // The program's one object for its domain: a second one would write its own copy over the others' keys.
        defaults_ = platform::UserDefaults::shared(
            bundleIdentifier.value_or(std::string(MonitorAppIdentity::mainAppReleaseIdentifier)));
    }
    if (!hostBuild_) hostBuild_ = [] { return brenlow::Bundle::main().textValue("CFBundleVersion"); };
    if (!checkPrivileged_)
        checkPrivileged_ = [](const std::string& name) {
            return EndpointCompatibility::checkPrivileged(name, DaemonClient::shared().get());
        };
    if (!checkStats_)
        checkStats_ = [](const std::string& name) {
            return EndpointCompatibility::checkStats(name, StatsClient::shared().get());
        };

    DaemonClient::setShared(std::make_shared<DaemonClient>(daemonIdentifier_, endpoint));
    StatsClient::Options statsOptions;
    statsOptions.endpoint = endpoint;
    statsOptions.clock = clock_;
    StatsClient::setShared(std::make_shared<StatsClient>(daemonIdentifier_ + ".stats", statsOptions));

    AppLogger::infoWithCategory("Daemon manager initialized: identifier=" + daemonIdentifier_ +
                                    "; plist=" + daemonIdentifier_ + ".plist; hostBuild=" +
                                    hostBuild().value_or("<unknown>") + "; appBundle=" + appBundlePath_ +
                                    "; serviceStatus=" + serviceStatusText(),
                                kCategory);
}

DaemonManager::~DaemonManager() {
    std::lock_guard lock(mutex_);
    if (unavailableRetry_ && unavailableRetry_->waiting) clock_->cancelAlarm(*unavailableRetry_->waiting);
}

DaemonStatus DaemonManager::status() const { return status_.value(); }
platform::Publisher<DaemonStatus> DaemonManager::statusPublisher() const { return status_.publisher(); }
bool DaemonManager::isRecovering() const { return isRecovering_.value(); }
platform::Publisher<bool> DaemonManager::isRecoveringPublisher() const { return isRecovering_.publisher(); }

bool DaemonManager::hasObservedConnectedDaemon() const {
    std::lock_guard lock(mutex_);
    return hasObservedConnectedDaemon_;
}

bool DaemonManager::hasUnavailableRetryTask() const {
    std::lock_guard lock(mutex_);
    return unavailableRetry_.has_value();
}

std::optional<std::string> DaemonManager::hostBuild() const { return hostBuild_(); }

std::string DaemonManager::statusServiceDescription(platform::ServiceStatus status) {
    const std::string_view name = rawValue(status);
    if (!name.empty()) return std::string(name);
    return "unknown(" + std::to_string(static_cast<int>(status)) + ")";
}

std::string DaemonManager::serviceStatusText() { return statusServiceDescription(service_->status()); }

std::string DaemonManager::describeError(const std::exception& error) {
    std::string domain = qualifiedErrorTypeName(error);
    long long code = 1;
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        domain = system->code().category().name();
        code = system->code().value();
    } else if (const auto* ipc = dynamic_cast<const platform::ipc::IPCError*>(&error)) {
        code = static_cast<long long>(ipc->code());
    } else if (const auto* manager = dynamic_cast<const platform::ServiceManagerError*>(&error)) {
        code = static_cast<long long>(manager->code());
    }
    return unqualifiedErrorTypeName(error) + ": domain=" + domain + "; code=" + std::to_string(code) +
           "; description=" + error.what();
}

bool DaemonManager::sleep(double seconds) const {
    const std::stop_token exiting = exiting_.get_token();
    if (exiting.stop_requested()) return false;
    return platform::Task::sleepFor(exiting, platform::Clock::Duration(static_cast<std::int64_t>(seconds * 1e9)),
                                    clock_);
}

void DaemonManager::stopPausesForExit() {
    if (!exiting_.request_stop()) return;  // asked before
    AppLogger::infoWithCategory("Daemon manager ending its waits: the program is quitting.", kCategory);
    std::lock_guard lock(mutex_);
    if (unavailableRetry_) {
        // A refresh already queued finds its retry gone and does nothing.
        if (unavailableRetry_->waiting) clock_->cancelAlarm(*unavailableRetry_->waiting);
        unavailableRetry_.reset();
    }
}

void DaemonManager::updateStatus() {
    const DaemonStatus previous = status();
    const platform::ServiceStatus serviceStatus = service_->status();
    const std::string serviceText = statusServiceDescription(serviceStatus);
    AppLogger::debugWithCategory("Checking daemon status: current=" + text(previous) + "; serviceStatus=" +
                                     serviceText + "; isRecovering=" + text(isRecovering()) +
                                     "; hasObservedConnectedDaemon=" + text(hasObservedConnectedDaemon()),
                                 kCategory);
    std::optional<DaemonStatus> next;
    switch (serviceStatus) {
    case platform::ServiceStatus::enabled: next = connectionStatus(); break;
    case platform::ServiceStatus::requiresApproval:
        if (isRecovering()) {
            next = DaemonStatus::requiresApproval;
        } else if (const std::optional<DaemonStatus> endpoints = connectionStatus(); !endpoints) {
            break;  // cut short: whether this session may stay connected is not known
        } else if (*endpoints == DaemonStatus::connected) {
            AppLogger::warningWithCategory(
                "Daemon service requires approval but XPC endpoints are reachable; keeping current session connected",
                kCategory);
            next = DaemonStatus::connected;
        } else {
            next = DaemonStatus::requiresApproval;
        }
        break;
    case platform::ServiceStatus::notFound: next = runtimeMissingStatusFallback(DaemonStatus::notFound); break;
    case platform::ServiceStatus::notRegistered:
    default: next = runtimeMissingStatusFallback(DaemonStatus::notRegistered); break;
    }
    if (!next) {
        AppLogger::infoWithCategory("Daemon status check ended early as the program quits; status stays " +
                                        text(previous) + "; serviceStatus=" + serviceText,
                                    kCategory);
        return;
    }
    setStatus(*next);
    AppLogger::infoWithCategory("Updated Daemon status: " + text(previous) + " -> " + text(status()) +
                                    "; serviceStatus=" + serviceText,
                                kCategory);
}

std::optional<DaemonStatus> DaemonManager::connectionStatus() {
    for (std::size_t attempt = 0;; ++attempt) {
        // Both checks run at once and both finish before anything is decided.
        auto privilegedCheck = std::async(std::launch::async, [this] { return checkPrivileged_("privileged"); });
        const EndpointCompatibility stats = checkStats_("stats");
        const EndpointCompatibility privileged = privilegedCheck.get();
        const std::string results = "privileged=" + privileged.description() + ", stats=" + stats.description();
        if (privileged.isInsecure() || stats.isInsecure()) {
            AppLogger::warningWithCategory("Daemon compatibility failed securely: " + results, kCategory);
            return DaemonStatus::insecure;
        }
        if (privileged.isCompatible() && stats.isCompatible()) {
            if (attempt > 0)
                AppLogger::infoWithCategory("Daemon XPC endpoints recovered after " + std::to_string(attempt + 1) +
                                                " compatibility attempts",
                                            kCategory);
            return DaemonStatus::connected;
        }
        if (attempt == endpointRetryDelays.size()) {
            AppLogger::warningWithCategory("Daemon service is enabled but XPC endpoints are unavailable: " + results,
                                           kCategory);
            return DaemonStatus::unavailable;
        }
        const double delay = endpointRetryDelays[attempt];
        AppLogger::warningWithCategory("Daemon XPC endpoints unavailable after attempt " +
                                           std::to_string(attempt + 1) + "; retrying in " + durationText(delay) +
                                           ": " + results,
                                       kCategory);
        if (!sleep(delay)) return std::nullopt;
    }
}

std::optional<DaemonStatus> DaemonManager::runtimeMissingStatusFallback(DaemonStatus suggested) {
    if (!hasObservedConnectedDaemon()) {
        AppLogger::debugWithCategory("Daemon service status is " + text(suggested) +
                                         " and no connected daemon has been observed yet.",
                                     kCategory);
        return suggested;
    }
    const std::optional<DaemonStatus> endpoints = connectionStatus();
    if (endpoints == DaemonStatus::unavailable)
        AppLogger::warningWithCategory("Daemon service status was " + text(suggested) +
                                           " after a working connection; treating it as temporarily unavailable "
                                           "instead of install-required.",
                                       kCategory);
    return endpoints;
}

void DaemonManager::setStatus(DaemonStatus status) {
    {
        std::lock_guard publish(publishMutex_);
        {
            std::lock_guard lock(mutex_);
            if (status == DaemonStatus::connected) {
                hasObservedConnectedDaemon_ = true;
                securityRecoveryUsed_ = false;  // the insecure streak is over
            }
            if (status != DaemonStatus::unavailable && unavailableRetry_) {
                // A refresh already under way finds its retry gone and asks for no further wait.
                if (unavailableRetry_->waiting) clock_->cancelAlarm(*unavailableRetry_->waiting);
                unavailableRetry_.reset();
            }
        }
        status_.send(status);
    }
    if (status == DaemonStatus::unavailable) startUnavailableRetry();
}

void DaemonManager::startUnavailableRetry() {
    std::lock_guard lock(mutex_);
    if (unavailableRetry_ || isExiting()) return;
    unavailableRetry_.emplace();
    unavailableRetry_->generation = ++unavailableRetryGeneration_;
    scheduleUnavailableRefreshLocked();
}

void DaemonManager::scheduleUnavailableRefreshLocked() {
    const std::size_t step = std::min(unavailableRetry_->refreshes, unavailableRetryDelays.size() - 1);
    const platform::Clock::Duration wait(static_cast<std::int64_t>(unavailableRetryDelays[step] * 1e9));
    // The alarm holds neither the manager nor its queue: a manager that is gone has nothing left to refresh. The
    // refresh is queued however the clock delivers, so that it never runs inside the clock's own delivery.
    unavailableRetry_->waiting = clock_->scheduleAlarm(
        clock_->monotonicNow() + wait, platform::Clock::Duration::zero(),
        [weak = weak_from_this(), queue = statusWork_.weakReference(),
         generation = unavailableRetry_->generation](platform::AlarmDelivery) {
            queue.deliver(
                [weak, generation] {
                    if (auto manager = weak.lock()) manager->refreshWhileUnavailable(generation);
                },
                platform::AlarmDelivery::post);
        });
}

void DaemonManager::refreshWhileUnavailable(std::uint64_t generation) {
    const auto current = [&] { return unavailableRetry_ && unavailableRetry_->generation == generation; };
    {
        std::lock_guard lock(mutex_);
        if (!current()) return;
        unavailableRetry_->waiting.reset();
    }
    if (status() == DaemonStatus::unavailable) updateStatus();
    // Read before the lock (a status is stored before it is published, and its sinks may call back in); a status
    // set after this reading ends the retry under the lock, before or after the next wait is asked for.
    const bool unavailable = status() == DaemonStatus::unavailable;
    std::lock_guard lock(mutex_);
    if (!current()) return;  // the status changed meanwhile, and a later retry may be under way
    if (!unavailable) {
        unavailableRetry_.reset();
        return;
    }
    ++unavailableRetry_->refreshes;
    scheduleUnavailableRefreshLocked();
}

}  // namespace korvel
