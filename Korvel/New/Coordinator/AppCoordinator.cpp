#include "Korvel/New/Coordinator/AppCoordinator.hpp"

#include <utility>

#include "BrenlowCore/Utility/SystemEventMonitor.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/New/Coordinator/ShellScheduler.hpp"
#include "Korvel/New/FirstFrame.hpp"
#include "Korvel/New/Stores/LiveStatistics.hpp"
#include "Korvel/Modules/Cooling/CoolingStatsCache.hpp"
#include "Korvel/Modules/Graphics/GPUStatsCache.hpp"
#include "KorvelKit/Daemon/DaemonClient.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"

namespace korvel {

namespace AppLogger = brenlow::AppLogger;

DaemonDataHooks DaemonDataHooks::program() {
    return {DaemonDataPreloader::shared(), HardwareCatalogStore::shared(), DisplayCatalogStore::shared(),
            SystemInventoryStore::shared()};
}

void DaemonDataHooks::startLoads(const ShellScheduler& scheduler, std::function<void()> thenAttach,
                                 double latest) const {
    preloader.startStaticWarmup();
    preloader.startStartupStatsCache();
    auto widen = std::make_shared<std::function<void()>>([&preloader = preloader, thenAttach = std::move(thenAttach)] {
        preloader.startStorageSmartCache();
        if (thenAttach) thenAttach();
    });
    auto heard = std::make_shared<platform::AnyCancellable>();
    auto runOnce = [widen, heard] {
        if (auto work = std::exchange(*widen, nullptr)) {
            heard->cancel();
            work();
        }
    };
    // The current value comes at once: a batch already heard starts them now.
    *heard = preloader.startupStatsBatch.publisher().sink([runOnce](const std::optional<StatsUpdateBatch>& batch) {
        if (batch) runOnce();
    });
    if (!*widen) heard->cancel();
    scheduler.after(latest, runOnce);
}

void DaemonDataHooks::refreshCatalogues() const {
    // One request at a time, each once the one before it is answered: the hardware catalogue, the system
    // inventory, then the displays. The program's stores are never destroyed.
    hardware.refresh([&inventory = inventory, &displays = displays] {
        inventory.refresh([&displays] { displays.refresh(); });
    });
}

AppCoordinator::AppCoordinator(Steps steps) : steps_(std::move(steps)) {}

MainCoordinator& AppCoordinator::mainCoordinator() {
    static MainCoordinator* main = [] {
        registerPages(PageFactory::shared());
        // Made before the main coordinator reads it, and kept for the process.
        return new MainCoordinator(Router::shared(), PageFactory::shared(), appDefaults(), DaemonManager::shared());
    }();
    return *main;
}

AppCoordinator& AppCoordinator::shared() {
    static AppCoordinator* coordinator = new AppCoordinator(programSteps(mainCoordinator()));
    return *coordinator;
}

AppCoordinator::Steps AppCoordinator::programSteps(MainCoordinator& main) {
    Steps s;
    auto scheduler = ShellScheduler::program();
    s.startDaemonManager = [] {};  // the manager exists before the main coordinator (see korvel's main)
    s.registerWakeObserver = [&main](std::function<void()> onWake) {
        // The system bus is asked whether logind runs with a blocking call (the bus itself answers; logind's own
        // answer is not waited for): after the window's first frame and the page's figures that frame waits for.
        afterFirstFrameAndWhatItQueued(&main.windowController(), [onWake] {
            static platform::AnyCancellable wake;
            wake = brenlow::SystemEventMonitor::shared().didWake().publisher().sink(
                [onWake, post = ShellScheduler::program().post](const platform::Void&) { post(onWake); });
        });
    };
    s.registerRoutes = [&main] { main.registerRoutes(); };
    s.showWindow = [&main] { main.windowController().showWindow(); };
    s.waitForConnection = [scheduler](std::function<void()> onConnected) {
        auto manager = DaemonManager::shared();
        if (!manager) return;
        auto subscription = std::make_shared<platform::AnyCancellable>();
        auto fired = std::make_shared<bool>(false);
        *subscription = manager->statusPublisher().sink([=](const DaemonStatus& status) {
            if (status != DaemonStatus::connected) return;
            scheduler.post([=] {
                if (*fired) return;
                *fired = true;
                subscription->cancel();
                onConnected();
            });
        });
    };
    s.runDaemonStartupTasks = [scheduler, &main] {
        // None of it is on the first frame (the page shown asks the daemon for what it shows itself). The clean-up
        // of old installs runs the service manager in the daemon: behind the page's figures too, whose reading it
        // would compete with.
        afterFirstFrameAndWhatItQueued(&main.windowController(), [scheduler] {
            AppLogger::debug("Daemon connected — uninstalling legacy files (if needed)");
            scheduler.background(
                [] {
                    try {
                        if (auto client = DaemonClient::shared()) client->uninstallLegacyFiles();
                    } catch (const std::exception&) {
                        // A failed clean-up of old installs changes nothing for the user.
                    }
                },
                [] {});
        });
        afterFirstFrame(&main.windowController(), [scheduler] {
            // The cooling and graphics pages then open on readings and histories already collected.
            DaemonDataHooks::program().startLoads(scheduler, [] {
                CoolingStatsCache::shared()->start();
                GPUStatsCache::shared().start();
                // The daemon's reading for the wider stream brings the dashboard its second figures (the
                // processes' use needs two readings): asked now, not after the page's build that follows.
                LiveStatistics::shared().askNow();
            });
        });
    };
    s.handleWake = [scheduler] {
        AppLogger::infoWithCategory("Wake detected; reconnecting app stats clients.", "lifecycle");
        StatsClient::shared()->handleSystemWake();
        auto manager = DaemonManager::shared();
        if (!manager) return;
        scheduler.background([manager] { manager->updateStatus(); },
                             [manager] {
                                 if (manager->status() != DaemonStatus::connected) {
                                     AppLogger::warningWithCategory(
                                         "Skipping daemon-backed wake refresh while daemon status is " +
                                             std::string(rawValue(manager->status())),
                                         "lifecycle");
                                     return;
                                 }
                                 DaemonDataHooks::program().refreshCatalogues();
                             });
    };
    s.refreshStatus = [scheduler] {
        if (auto manager = DaemonManager::shared()) scheduler.background([manager] { manager->updateStatus(); }, [] {});
    };
    return s;
}

void AppCoordinator::start(bool wasLaunchedAtLogin) {
    if (started_) return;
    if (steps_.startDaemonManager) steps_.startDaemonManager();
    if (steps_.registerRoutes) steps_.registerRoutes();
    if (!wasLaunchedAtLogin && steps_.showWindow) steps_.showWindow();
    // After the window: the program's observer asks the system bus, which the window need not wait for.
    if (!wakeObserverRegistered_ && steps_.registerWakeObserver) {
        wakeObserverRegistered_ = true;
        const platform::Lifetime::Watch alive = lifetime_.watch();
        steps_.registerWakeObserver([this, alive] {
            if (alive && steps_.handleWake) steps_.handleWake();
        });
    }
    if (steps_.waitForConnection) {
        const platform::Lifetime::Watch alive = lifetime_.watch();
        steps_.waitForConnection([this, alive] {
            if (!alive || startupTasksRan_) return;
            startupTasksRan_ = true;
            if (steps_.runDaemonStartupTasks) steps_.runDaemonStartupTasks();
        });
    }
    started_ = true;
}

void AppCoordinator::reopen(bool hasVisibleWindows) {
    AppLogger::info(std::string("Reopen with visible windows: ") + (hasVisibleWindows ? "true" : "false"));
    if (!hasVisibleWindows && steps_.showWindow) steps_.showWindow();
}

void AppCoordinator::didBecomeActive() {
    if (steps_.refreshStatus) steps_.refreshStatus();
}

}  // namespace korvel
