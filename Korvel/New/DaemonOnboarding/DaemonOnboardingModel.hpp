#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "KorvelKit/Daemon/DaemonManaging.hpp"
#include "KorvelKit/Daemon/DaemonStatus.hpp"
#include "Korvel/New/Coordinator/ShellScheduler.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

namespace korvel {

/// What the daemon onboarding screen shows.
struct DaemonOnboardingPhase {
    enum class Kind { needsInstall, awaitingApproval, completed };
    Kind kind = Kind::needsInstall;
    /// The error of a failed registration (needsInstall only).
    std::optional<std::string> message;
    bool operator==(const DaemonOnboardingPhase&) const = default;
    std::string description() const;
};

/// The state and rules of the daemon onboarding screen: it follows the manager's status (debounced by 0.5 s),
/// registers the daemon on Enable Now, polls the manager each second while approval is pending and calls
/// `onComplete` 3 s after the daemon is connected. GUI thread only; blocking manager calls run in the
/// scheduler's background.
class DaemonOnboardingModel : public std::enable_shared_from_this<DaemonOnboardingModel> {
public:
    static constexpr double debounceSeconds = 0.5;
    static constexpr double pollSeconds = 1.0;
    static constexpr double dismissSeconds = 3.0;
    static constexpr double installPauseSeconds = 0.5;

    DaemonOnboardingModel(std::shared_ptr<DaemonManaging> manager, std::function<void()> onComplete,
                          ShellScheduler scheduler = ShellScheduler::program());
    ~DaemonOnboardingModel();

    DaemonStatus status() const { return status_; }
    const DaemonOnboardingPhase& phase() const { return phase_; }
    bool isInstalling() const { return isInstalling_; }
    bool hasShownIntro() const { return hasShownIntro_; }
    bool isPolling() const { return polling_; }

    void appear();
    void disappear();
    void enableNow();
    /// The approval step's button: asks for the registration again, which lets an administrator approve it.
    void approve();
    /// Called (on the GUI thread) whenever the model changed what the screen shows.
    std::function<void()> onChange;

    /// What the screen says when Enable Now failed: what went wrong and what the user can do, in the user's
    /// words (the internal error text goes to the log only).
    static std::string enableFailureMessage(std::exception_ptr failure);

    /// A status value as the debounced subscription delivers it (exposed for tests).
    void receiveStatus(DaemonStatus status);

private:
    void updatePhase(DaemonStatus status);
    void setPhase(DaemonOnboardingPhase phase, const std::string& reason);
    void phaseDidChange();
    void startPolling();
    void stopPolling();
    void pollOnce(std::uint64_t generation);
    void changed();

    std::shared_ptr<DaemonManaging> manager_;
    std::function<void()> onComplete_;
    ShellScheduler scheduler_;
    DaemonStatus status_;
    DaemonOnboardingPhase phase_;
    bool isInstalling_ = false;
    bool hasShownIntro_ = false;
    bool polling_ = false;
    std::uint64_t pollGeneration_ = 0;
    std::uint64_t dismissGeneration_ = 0;
    std::uint64_t debounceGeneration_ = 0;
    platform::AnyCancellable subscription_;
};

}  // namespace korvel
