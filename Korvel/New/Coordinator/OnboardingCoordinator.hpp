#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "BrenlowCore/Navigation/Presentation/Sheet/SheetCoordinator.hpp"
#include "Korvel/New/Coordinator/ShellScheduler.hpp"
#include "KorvelKit/Daemon/DaemonStatus.hpp"
#include "Platform/Core/Lifetime.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/Core/Publishers/Publisher.hpp"

namespace korvel {

/// The route of the daemon onboarding sheet.
enum class OnboardingRoute { daemon };

/// Queues the daemon onboarding sheet when the daemon needs the user (not registered, insecure, waiting for
/// approval, not found) and stays so for 2 s after a fresh status check; withdraws a sheet still waiting in the
/// queue once the daemon is connected. GUI thread only.
class OnboardingCoordinator {
public:
    static constexpr double verificationDelay = 2.0;

    /// What the coordinator needs of the daemon manager.
    struct Daemon {
        platform::Publisher<DaemonStatus> status;
        platform::Publisher<bool> isRecovering;
        std::function<DaemonStatus()> currentStatus;
        std::function<bool()> currentlyRecovering;
        std::function<void()> updateStatus;  // blocking
    };

    OnboardingCoordinator(brenlow::SheetCoordinator& sheets, Daemon daemon,
                          ShellScheduler scheduler = ShellScheduler::program());
    ~OnboardingCoordinator();

    void start();
    void handle(DaemonStatus status, bool isRecovering);
    bool isVerifying() const { return verifying_; }

private:
    void verify(std::uint64_t generation);

    brenlow::SheetCoordinator& sheets_;
    Daemon daemon_;
    ShellScheduler scheduler_;
    platform::AnyCancellable subscription_;
    std::uint64_t generation_ = 0;
    bool verifying_ = false;
    platform::Lifetime lifetime_;  // posted and delayed work acts only while the coordinator lives
};

}  // namespace korvel

template <>
struct std::hash<korvel::OnboardingRoute> {
    std::size_t operator()(korvel::OnboardingRoute) const noexcept { return 0x6f6e62; }
};

namespace korvel {
inline std::string describeRoute(OnboardingRoute) { return "daemon"; }
}  // namespace korvel
