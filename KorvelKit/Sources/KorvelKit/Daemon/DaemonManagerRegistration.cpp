// The registration half of DaemonManager: start-up check, reinstall, uninstall, readiness and recovery.

#include <mutex>
#include <stop_token>
#include <utility>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "BrenlowFoundation/Logging/CallSite.hpp"
#include "KorvelKit/Daemon/DaemonInstallError.hpp"
#include "Platform/Services/ServiceManager/ServiceManagerError.hpp"
#include "KorvelKit/Daemon/DaemonManager.hpp"
#include "Platform/Core/Defaults/UnreportedWrites.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/Core/Tasks/Task.hpp"

namespace korvel {

const char* daemonManagerRegistrationSourceFile() { return brenlow::CallSite::current().file; }

namespace {

namespace AppLogger = brenlow::AppLogger;
constexpr const char* kCategory = "daemon";

std::string text(DaemonStatus status) { return std::string(rawValue(status)); }

bool isUsable(DaemonStatus status) {
    return status == DaemonStatus::connected || status == DaemonStatus::requiresApproval;
}

bool needsUnregistration(DaemonStatus status) {
    return status == DaemonStatus::notRegistered || status == DaemonStatus::notFound ||
           status == DaemonStatus::insecure;
}

}  // namespace

std::shared_ptr<DaemonManager> DaemonManager::start(std::optional<std::string> identifier,
                                                    Dependencies dependencies) {
    std::shared_ptr<DaemonManager> manager = create(std::move(identifier), std::move(dependencies));
    setShared(manager);
    manager->statusWork_.async([manager] { manager->runStartupCheck(); });
    return manager;
}

void DaemonManager::runStartupCheck() {
    AppLogger::infoWithCategory("Daemon startup status check started.", kCategory);
    updateStatus();
    if (isExiting()) {
        // No registration (and no authorization prompt) begins while the program quits: the next start checks again.
        AppLogger::infoWithCategory("Daemon startup status check ended: the program is quitting.", kCategory);
        return;
    }
    const bool stale = isRegistrationStale();
    if (stale) {
        AppLogger::infoWithCategory("Daemon registration is stale for host build " +
                                        hostBuild().value_or("<unknown>") + ", recovering...",
                                    kCategory);
    } else if (!needsUnregistration(status())) {
        return;
    }
    AppLogger::infoWithCategory("Daemon first status was " + text(status()) + ", recovering...", kCategory);
    try {
        reinstall(stale)->wait();
    } catch (const std::exception& error) {
        AppLogger::logErrorWithCategory(error, kCategory);
    }
}

bool DaemonManager::isRegistrationStale() const {
    if (status() != DaemonStatus::connected) return false;
    const std::optional<std::string> build = hostBuild();
    if (!build || build->empty()) return false;
    const std::optional<platform::UserDefaults::Json> stored = defaults_->object(registeredHostBuildKey_);
    return !stored || !stored->is_string() || stored->get<std::string>() != *build;
}

std::shared_ptr<DaemonInstallTask> DaemonManager::reinstall(bool forceUnregister) {
    std::shared_ptr<DaemonInstallTask> task;
    bool created = false;
    {
        std::lock_guard lock(mutex_);
        if (!installTask_) {
            installTask_ = std::make_shared<DaemonInstallTask>();
            created = true;
        }
        task = installTask_;
    }
    if (!created) {
        AppLogger::infoWithCategory(
            "Daemon reinstall requested while another install is in progress; reusing existing task.", kCategory);
        return task;
    }
    isRecovering_.send(true);
    installWork_.async(
        [self = shared_from_this(), forceUnregister, task] { self->runInstall(forceUnregister, task); });
    return task;
}

void DaemonManager::runInstall(bool forceUnregister, const std::shared_ptr<DaemonInstallTask>& task) {
    AppLogger::infoWithCategory("Daemon reinstalling: status=" + text(status()) + "; serviceStatus=" +
                                    serviceStatusText() + "; forceUnregister=" + (forceUnregister ? "true" : "false") +
                                    "; appBundle=" + appBundlePath_,
                                kCategory);
    std::optional<std::string> registrationError;
    if (forceUnregister || needsUnregistration(status())) {
        // The pause lets the service manager let go of the daemon it stopped. Unless a registration is replaced
        // on purpose, none (no registration, or no service: what a program without the system unit finds at
        // every start) means no daemon of the service manager's ran, so there is nothing to wait for.
        const bool wasRegistered =
            forceUnregister || (status() != DaemonStatus::notRegistered && status() != DaemonStatus::notFound);
        bool unregistered = true;
        try {
            unregisterService();
        } catch (const std::exception& error) {
            unregistered = false;
            AppLogger::errorWithCategory("Daemon unregister during reinstall failed: " + describeError(error),
                                         kCategory);
        }
        // Ended early when the program quits; the registration follows all the same, so that the daemon this
        // unregistered is there again at the next start.
        if (unregistered && wasRegistered) sleep(reinstallPause);
    }
    std::optional<platform::ServiceManagerErrorCode> registrationCode;
    try {
        registerService();
    } catch (const std::exception& error) {
        AppLogger::errorWithCategory("Daemon registration during reinstall failed: " + describeError(error),
                                     kCategory);
        registrationError = describeError(error);
        if (const auto* managerError = dynamic_cast<const platform::ServiceManagerError*>(&error))
            registrationCode = managerError->code();
    }
    updateStatus();
    const DaemonStatus finalStatus = status();
    if (isUsable(finalStatus)) recordCurrentHostBuild();
    AppLogger::infoWithCategory("Daemon reinstall finished: status=" + text(finalStatus) + "; serviceStatus=" +
                                    serviceStatusText() + "; registrationError=" + registrationError.value_or("none"),
                                kCategory);
    {
        std::lock_guard lock(mutex_);
        installTask_.reset();
    }
    isRecovering_.send(false);
    task->complete(isUsable(finalStatus) ? nullptr
                                         : std::make_exception_ptr(
                                                 DaemonInstallError(finalStatus, registrationError, registrationCode)));
}

void DaemonManager::registerService() {
    AppLogger::infoWithCategory("Registering daemon: identifier=" + daemonIdentifier_ + "; plist=" +
                                    daemonIdentifier_ + ".plist; serviceStatusBefore=" + serviceStatusText() +
                                    "; appBundle=" + appBundlePath_,
                                kCategory);
    try {
        service_->registerService();
    } catch (const std::exception& error) {
        AppLogger::errorWithCategory("Daemon register threw: " + describeError(error), kCategory);
        throw;
    }
    AppLogger::infoWithCategory("Daemon registered successfully: serviceStatusAfter=" + serviceStatusText(),
                                kCategory);
}

void DaemonManager::unregisterService() {
    AppLogger::infoWithCategory("Unregistering daemon: identifier=" + daemonIdentifier_ +
                                    "; serviceStatusBefore=" + serviceStatusText(),
                                kCategory);
    try {
        service_->unregisterService();
    } catch (const std::exception& error) {
        AppLogger::errorWithCategory("Daemon unregister threw: " + describeError(error), kCategory);
        throw;
    }
    AppLogger::infoWithCategory("Daemon unregistered successfully: serviceStatusAfter=" + serviceStatusText(),
                                kCategory);
}

void DaemonManager::recordCurrentHostBuild() {
    const std::optional<std::string> build = hostBuild();
    if (!build || build->empty()) return;
    try {
        const platform::UnreportedDefaultsWrites unreported;  // the program's own record, not a user's change
        defaults_->set(registeredHostBuildKey_, *build);
    } catch (const platform::UserDefaultsError&) {
        // A full or read-only settings folder: the defaults logged it; the next start records the build again.
        return;
    }
    AppLogger::infoWithCategory("Recorded daemon host build " + *build + " for " + daemonIdentifier_ + ".",
                                kCategory);
}

void DaemonManager::uninstall() {
    unregisterService();
    updateStatus();
}

namespace {

// Ends the pause in progress: a fresh source for each pause, stopped by the next status sent (or the caller's stop).
struct ReadinessWake {
    std::mutex mutex;
    std::stop_source pause;
    void fire() {
        std::lock_guard lock(mutex);
        pause.request_stop();
    }
    std::stop_token nextPause() {
        std::lock_guard lock(mutex);
        pause = std::stop_source();
        return pause.get_token();
    }
};

}  // namespace

DaemonStatus DaemonManager::waitForClientReadiness(std::stop_token stop) {
    // A status sent (the start-up check done, a reinstall ended) ends the pause at once: a request made while the
    // start-up check runs goes out as soon as the daemon is known to be there, not at the next poll.
    auto wake = std::make_shared<ReadinessWake>();
    const platform::AnyCancellable sent = status_.publisher().sink([wake](const DaemonStatus&) { wake->fire(); });
    const std::stop_callback stopped(stop, [wake] { wake->fire(); });
    const std::stop_callback exiting(exiting_.get_token(), [wake] { wake->fire(); });
    for (int check = 0; check < readinessPollCount; ++check) {
        const std::stop_token pause = wake->nextPause();
        if (stop.stop_requested() || isExiting()) return status();
        if (status() == DaemonStatus::insecure && !isRecovering()) {
            // A daemon that stays insecure after its recovery is shown as it is, not waited for.
            if (!recoverAfterClientSecurityFailure() && status() == DaemonStatus::insecure) return status();
        }
        if (!isRecovering() && isUsable(status())) return status();
        platform::Task::sleepFor(pause, readinessPollInterval, clock_);
    }
    AppLogger::warningWithCategory("Timed out waiting for daemon readiness before stats request: status=" +
                                       text(status()),
                                   kCategory);
    return status();
}

bool DaemonManager::recoverAfterClientSecurityFailure() {
    if (isRecovering()) return true;
    updateStatus();
    if (status() != DaemonStatus::insecure) return true;
    if (isExiting()) return false;  // no install begins while the program quits
    {
        std::lock_guard lock(mutex_);
        if (securityRecoveryUsed_) {
            AppLogger::warningWithCategory(
                "Daemon is still insecure after its recovery; not reinstalling it again until it connects.",
                kCategory);
            return false;
        }
        securityRecoveryUsed_ = true;
    }
    try {
        reinstall(false)->wait();
    } catch (const std::exception& error) {
        AppLogger::logErrorWithCategory(error, kCategory);
        return false;
    }
    return status() != DaemonStatus::insecure;
}

}  // namespace korvel
