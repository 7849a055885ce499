#pragma once

#include <memory>

#include "BrenlowCore/Navigation/Presentation/Sheet/SheetCoordinator.hpp"
#include "Korvel/General/MainWindowController.hpp"
#include "Korvel/New/ContentView.hpp"
#include "Korvel/New/Coordinator/OnboardingCoordinator.hpp"
#include "KorvelKit/Daemon/DaemonManager.hpp"
#include "Platform/Core/Lifetime.hpp"

namespace korvel {

/// Builds the main window around the page navigation and owns the sheet queue over it, with the daemon
/// onboarding coordinator that feeds it. GUI thread only.
class MainCoordinator {
public:
    MainCoordinator(Router& router, const PageFactory& factory, std::shared_ptr<platform::UserDefaults> defaults,
                    std::shared_ptr<DaemonManager> manager, ShellScheduler scheduler = ShellScheduler::program());
    ~MainCoordinator();

    /// Registers the onboarding sheet's route and starts the onboarding coordinator.
    void registerRoutes();

    MainWindowController& windowController() { return *window_; }
    AppNavigationView& navigationView() { return *host_; }
    brenlow::SheetCoordinator& sheetCoordinator() { return *sheets_; }
    OnboardingCoordinator& onboarding() { return *onboarding_; }

private:
    void updateToolbar();

    Router& router_;
    std::shared_ptr<DaemonManager> manager_;
    ShellScheduler scheduler_;
    AppNavigationView* host_;
    std::unique_ptr<MainWindowController> window_;
    std::unique_ptr<brenlow::SheetCoordinator> sheets_;
    std::unique_ptr<OnboardingCoordinator> onboarding_;
    platform::Lifetime lifetime_;  // the onboarding sheet's completion acts only while the coordinator lives
};

}  // namespace korvel
