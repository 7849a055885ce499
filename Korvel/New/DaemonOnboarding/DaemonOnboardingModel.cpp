/*
 * Drives the onboarding screen from the daemon's status and the user's clicks. Status values are
 * debounced and mapped to a phase, and entering a phase starts or stops approval polling or sets
 * the timer that completes the screen. Blocking calls to the manager run in the background and
 * report back on the GUI thread. Delayed work carries a weak pointer and mostly a generation
 * number as well, so raising the number cancels it. The model must therefore be owned by a
 * shared_ptr, or the weak pointer is empty and the callbacks do nothing.
 */
#include "Korvel/New/DaemonOnboarding/DaemonOnboardingModel.hpp"

#include <exception>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "KorvelKit/Daemon/DaemonInstallError.hpp"
#include "KorvelKit/Daemon/DaemonInstallTask.hpp"
#include "Platform/Services/ServiceManager/ServiceManagerError.hpp"

namespace korvel {

namespace AppLogger = brenlow::AppLogger;

namespace {

constexpr const char* category = "daemon";

std::string name(DaemonStatus status) { return std::string(rawValue(status)); }
std::string flag(bool value) { return value ? "true" : "false"; }

// Looked up by the English text, which is also the key (as the screen's other texts).
std::string say(std::string_view english) { return LocalizedString::lookup(english, english, {}); }

}  // namespace

// Sorts the failure by rethrowing it. A registration code is looked at first, then the daemon
// status in the error; a null pointer or an exception of another type ends at the general message
// on the last line.
std::string DaemonOnboardingModel::enableFailureMessage(std::exception_ptr failure) {
    using Code = platform::ServiceManagerErrorCode;
    // Starts with a space because it is appended to another sentence. It is looked up as a text of
    // its own, so the space is part of the key.
    const std::string retryOrReport =
        " Choose Enable Now to try again. If it fails again, save Korvel's logs with Report A Problem in its menu and "
        "send them to us.";
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const DaemonInstallError& error) {
        if (const auto code = error.registrationCode()) {
            switch (*code) {
                case Code::authorizationDenied:
                    return say("The background service was not enabled: the administrator's approval was refused or "
                               "cancelled. Choose Enable Now and authenticate to try again.");
                case Code::notFound:
                    return say("Korvel's background service is not installed on this computer. Reinstall the Korvel "
                               "package, then choose Enable Now.");
                case Code::managerUnavailable:
                    return say("The system's service manager could not be reached, so the background service was "
                               "not enabled. Restart the computer, then choose Enable Now.");
                case Code::launchFailed:
                case Code::stopFailed:
                case Code::operationFailed:
                    return say("Korvel's background service could not be started.") + say(retryOrReport);
            }
        }
        // Reached when the error has no registration code, or one the switch does not list.
        if (error.status() == DaemonStatus::insecure)
            return say("The background service that answers is not the one installed with Korvel. Reinstall the "
                       "Korvel package, then choose Enable Now.");
        return say("The background service was enabled but does not answer.") + say(retryOrReport);
    } catch (...) {
    }
    return say("Korvel's background service could not be enabled.") + say(retryOrReport);
}

std::string DaemonOnboardingPhase::description() const {
    switch (kind) {
        case Kind::awaitingApproval: return "awaitingApproval";
        case Kind::completed: return "completed";
        case Kind::needsInstall: break;
    }
    // The message is included, so a log line for a failed installation also shows what the user
    // was told.
    return message ? "needsInstall(" + *message + ")" : "needsInstall";
}

// manager must not be null: its status is read at once, through the member because the parameter
// has already been moved from.
DaemonOnboardingModel::DaemonOnboardingModel(std::shared_ptr<DaemonManaging> manager, std::function<void()> onComplete,
                                             ShellScheduler scheduler)
    : manager_(std::move(manager)), onComplete_(std::move(onComplete)), scheduler_(std::move(scheduler)),
      status_(manager_->status()) {}

DaemonOnboardingModel::~DaemonOnboardingModel() = default;

void DaemonOnboardingModel::changed() {
    if (onChange) onChange();
}

void DaemonOnboardingModel::appear() {
    AppLogger::infoWithCategory("Daemon onboarding appeared: status=" + name(status_) + "; phase=" +
                                    phase_.description() + "; hasShownIntro=" + flag(hasShownIntro_),
                                category);
    // self is a raw pointer beside the weak one and may be used only after alive.lock() has
    // succeeded.
    std::weak_ptr<DaemonOnboardingModel> alive = weak_from_this();
    auto* self = this;
    // Values come on the manager's threads: hop to the GUI thread, then keep only the last of a 0.5 s burst.
    subscription_ = manager_->statusPublisher().sink([alive, self, post = scheduler_.post](const DaemonStatus& s) {
        post([alive, self, s] {
            if (!alive.lock()) return;
            // Each value makes the earlier timers stale. With values at 0, 0.2 and 0.4 s and a 0.5
            // s delay, the timers at 0.5 and 0.7 s find an old generation and the one at 0.9 s
            // delivers.
            const auto generation = ++self->debounceGeneration_;
            self->scheduler_.after(debounceSeconds, [alive, self, s, generation] {
                if (alive.lock() && generation == self->debounceGeneration_) self->receiveStatus(s);
            });
        });
    });
    updatePhase(status_);
    // Covers a screen that comes back while already awaiting approval: disappear stopped the
    // polling, and setPhase returns early for an unchanged phase, so updatePhase does not restart
    // it.
    if (phase_.kind == DaemonOnboardingPhase::Kind::awaitingApproval && !polling_) startPolling();
}

void DaemonOnboardingModel::disappear() {
    AppLogger::infoWithCategory(
        "Daemon onboarding disappeared: status=" + name(status_) + "; phase=" + phase_.description(), category);
    subscription_.cancel();
    // A delayed value already waiting now carries an old generation and is dropped.
    ++debounceGeneration_;
    stopPolling();
}

void DaemonOnboardingModel::receiveStatus(DaemonStatus status) {
    if (status == status_) return;
    status_ = status;
    AppLogger::infoWithCategory("Daemon onboarding observed status change: status=" + name(status) + "; phase=" +
                                    phase_.description() + "; hasShownIntro=" + flag(hasShownIntro_),
                                category);
    updatePhase(status);
    // Called even if updatePhase has already done so through setPhase, because a status can change
    // without a change of phase. onChange may thus run twice for one status.
    changed();
}

// Maps a status to a phase, depending on whether Enable Now has been clicked (hasShownIntro_).
// Before that click, a service waiting for approval still gets the introduction; after it, the
// same status leads to awaitingApproval.
void DaemonOnboardingModel::updatePhase(DaemonStatus status) {
    using K = DaemonOnboardingPhase::Kind;
    switch (status) {
        // These two say nothing about what the user has to do, so the current phase stays.
        case DaemonStatus::loading:
        case DaemonStatus::unavailable: return;
        case DaemonStatus::connected:
            setPhase({K::completed, std::nullopt}, hasShownIntro_ ? "status connected" : "status connected before intro");
            return;
        case DaemonStatus::notRegistered:
        case DaemonStatus::notFound:
            setPhase({K::needsInstall, std::nullopt}, (hasShownIntro_ ? "status requires install: "
                                                                      : "status requires install before intro: ") +
                                                          name(status));
            return;
        case DaemonStatus::insecure:
            // After the click the phase is kept, so a failure message that enableNow has put there
            // is not replaced by a bare needsInstall.
            if (!hasShownIntro_)
                setPhase({K::needsInstall, std::nullopt}, "status requires install before intro: " + name(status));
            return;
        case DaemonStatus::requiresApproval:
            if (hasShownIntro_)
                setPhase({K::awaitingApproval, std::nullopt}, "status requires approval");
            else
                setPhase({K::needsInstall, std::nullopt}, "status requires install before intro: " + name(status));
            return;
    }
}

void DaemonOnboardingModel::setPhase(DaemonOnboardingPhase phase, const std::string& reason) {
    // An equal phase is not a transition. Without this return, a repeated status would restart the
    // polling or the completion timer.
    if (phase == phase_) return;
    AppLogger::infoWithCategory("Daemon onboarding phase transition: " + phase_.description() + " -> " +
                                    phase.description() + "; reason=" + reason + "; status=" + name(status_),
                                category);
    // Stored before phaseDidChange, which reads phase_ to choose what to start.
    phase_ = std::move(phase);
    phaseDidChange();
    changed();
}

void DaemonOnboardingModel::phaseDidChange() {
    AppLogger::infoWithCategory("Daemon onboarding phase active: " + phase_.description() + "; status=" +
                                    name(status_) + "; isInstalling=" + flag(isInstalling_),
                                category);
    if (phase_.kind == DaemonOnboardingPhase::Kind::awaitingApproval) {
        startPolling();
        return;
    }
    polling_ = false;  // cancelled without the "stopped" line
    // The timer or background check of the old polling still holds the previous number and gives
    // up when it sees the new one.
    ++pollGeneration_;
    if (phase_.kind == DaemonOnboardingPhase::Kind::completed) {
        // If completed is entered a second time before the first timer fires, just the later timer
        // calls onComplete_.
        const auto generation = ++dismissGeneration_;
        std::weak_ptr<DaemonOnboardingModel> alive = weak_from_this();
        scheduler_.after(dismissSeconds, [this, alive, generation] {
            if (alive.lock() && generation == dismissGeneration_ && onComplete_) onComplete_();
        });
    }
}

void DaemonOnboardingModel::startPolling() {
    AppLogger::infoWithCategory("Daemon onboarding approval polling started.", category);
    polling_ = true;
    // A new number retires any earlier chain of polls, so two chains do not run side by side. The
    // first check comes after pollSeconds, not at once.
    const auto generation = ++pollGeneration_;
    std::weak_ptr<DaemonOnboardingModel> alive = weak_from_this();
    scheduler_.after(pollSeconds, [this, alive, generation] {
        if (alive.lock()) pollOnce(generation);
    });
}

void DaemonOnboardingModel::pollOnce(std::uint64_t generation) {
    if (generation != pollGeneration_ || !polling_ || status_ != DaemonStatus::requiresApproval) return;
    std::weak_ptr<DaemonOnboardingModel> alive = weak_from_this();
    // The worker holds its own shared pointer to the manager, so the check can finish even if the
    // model is gone.
    auto manager = manager_;
    scheduler_.background([manager] { manager->updateStatus(); },
                          [this, alive, generation, manager] {
                              // Tested again because the screen may have closed, or the phase
                              // changed, while the check was blocking.
                              if (!alive.lock() || generation != pollGeneration_) return;
                              // Ends the chain without touching the phase. The new status reaches
                              // the model through the subscription and receiveStatus.
                              if (manager->status() != DaemonStatus::requiresApproval) {
                                  polling_ = false;
                                  ++pollGeneration_;
                                  return;
                              }
                              // The next wait starts once this check is answered, so the checks in
                              // a chain do not overlap: a 3 s check adds 3 s to the interval.
                              scheduler_.after(pollSeconds, [this, alive, generation] {
                                  if (alive.lock()) pollOnce(generation);
                              });
                          });
}

void DaemonOnboardingModel::stopPolling() {
    // Keeps the "stopped" line out of the log when no polling was running.
    if (!polling_) return;
    AppLogger::infoWithCategory("Daemon onboarding approval polling stopped.", category);
    polling_ = false;
    ++pollGeneration_;
}

// Registers the service in the background, or goes straight to the approval phase if it is
// registered and waiting. Further clicks are ignored while isInstalling_ is set.
void DaemonOnboardingModel::enableNow() {
    if (isInstalling_) return;
    AppLogger::infoWithCategory("Daemon onboarding Enable Now clicked: status=" + name(status_) + "; phase=" +
                                    phase_.description() + "; isInstalling=" + flag(isInstalling_),
                                category);
    // Set before any change of phase, since updatePhase reads it to tell the introduction from the
    // later steps.
    hasShownIntro_ = true;
    if (status_ == DaemonStatus::requiresApproval) {
        // Nothing to register; the button stays usable should the screen come back to the introduction.
        setPhase({DaemonOnboardingPhase::Kind::awaitingApproval, std::nullopt}, "service already requires approval");
        // setPhase stays silent if the phase is already awaitingApproval, so the view is told here
        // in any case.
        changed();
        return;
    }
    isInstalling_ = true;
    changed();
    std::weak_ptr<DaemonOnboardingModel> alive = weak_from_this();
    auto manager = manager_;
    // Carries the exception from the worker to the GUI thread. The second function runs after the
    // first has finished, so the two do not reach it at the same time.
    auto failure = std::make_shared<std::exception_ptr>();
    scheduler_.background(
        [manager, failure] {
            try {
                // Blocks until the reinstall is over; a failure comes out as an exception.
                manager->reinstall()->wait();
            } catch (...) {
                *failure = std::current_exception();
            }
        },
        [this, alive, manager, failure] {
            if (!alive.lock()) return;
            // Success sets no phase here: that follows from the status the manager publishes.
            if (!*failure) {
                AppLogger::infoWithCategory(
                    "Daemon onboarding reinstall request completed: managerStatus=" + name(manager->status()), category);
            } else {
                try {
                    // Rethrown to get back the exception's type, since an exception_ptr cannot be
                    // inspected directly.
                    std::rethrow_exception(*failure);
                } catch (const std::exception& error) {
                    AppLogger::logErrorWithCategory(error, category);
                } catch (...) {
                    AppLogger::errorWithCategory("Daemon onboarding reinstall failed with an unknown error", category);
                }
                setPhase({DaemonOnboardingPhase::Kind::needsInstall, enableFailureMessage(*failure)},
                         "reinstall failed");
            }
            // The pause follows success and failure alike, and isInstalling_ stays set until it
            // ends, so a click during it does nothing.
            scheduler_.after(installPauseSeconds, [this, alive, manager] {
                if (!alive.lock()) return;
                isInstalling_ = false;
                AppLogger::infoWithCategory("Daemon onboarding Enable Now finished: status=" + name(status_) +
                                                "; phase=" + phase_.description() +
                                                "; managerStatus=" + name(manager->status()),
                                            category);
                changed();
            });
        });
}

void DaemonOnboardingModel::approve() {
    AppLogger::infoWithCategory("Daemon onboarding Open Settings clicked.", category);
    // Returns before status_ is touched, as enableNow would ignore the call anyway.
    if (isInstalling_) return;
    // Linux has no settings pane for background items: the registration itself asks an administrator (polkit).
    const auto saved = status_;
    status_ = DaemonStatus::notRegistered;  // so enableNow registers instead of taking the approval shortcut
    enableNow();
    // Put back as soon as enableNow returns, which is before its completion can run on this
    // thread. With requiresApproval restored, receiveStatus compares new values with the real
    // status and pollOnce does not stop at its first test.
    status_ = saved;
}

}  // namespace korvel
