#pragma once

#include <functional>
#include <memory>

#include "Korvel/New/Coordinator/MainCoordinator.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "Korvel/New/Stores/DaemonDataPreloader.hpp"
#include "Platform/Core/Lifetime.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

namespace korvel {

/// The daemon data several pages share: the first connection starts its loads, a wake refreshes the catalogues.
/// GUI thread only.
struct DaemonDataHooks {
    DaemonDataPreloader& preloader;
    HardwareCatalogStore& hardware;
    DisplayCatalogStore& displays;
    SystemInventoryStore& inventory;

    /// The program's preloader and stores.
    static DaemonDataHooks program();
    /// The catalogue warm-up and the start-up statistics cache at once. The drive-health cache and `thenAttach`
    /// (the pages' caches) widen the one statistics stream, whose reopening drops the start-up batch still in
    /// flight (the daemon's first readings for the wider request come 50-70 ms later, and the dashboard's cards
    /// wait for them): they start once the start-up batch is heard, or after `latest` seconds at most.
    void startLoads(const ShellScheduler& scheduler, std::function<void()> thenAttach = {}, double latest = 2) const;
    /// A fresh copy of each catalogue, one after another (hardware, inventory, displays): what was read before
    /// the sleep may be out of date.
    void refreshCatalogues() const;
};

/// Korvel's top-level coordinator: starts the daemon manager, watches for wake, registers the main coordinator's
/// routes, shows the window unless the start was at login, and runs the daemon start-up tasks once, the first
/// time the daemon is connected. GUI thread only.
class AppCoordinator {
public:
    /// The steps of the start and the services they reach; the program's defaults come from `program()`.
    struct Steps {
        std::function<void()> startDaemonManager;
        std::function<void(std::function<void()> onWake)> registerWakeObserver;
        std::function<void()> registerRoutes;
        std::function<void()> showWindow;
        /// Calls its argument once, on the GUI thread, the first time the daemon is connected.
        std::function<void(std::function<void()> onConnected)> waitForConnection;
        std::function<void()> runDaemonStartupTasks;
        std::function<void()> handleWake;
        std::function<void()> refreshStatus;
    };

    explicit AppCoordinator(Steps steps);
    /// The program's coordinator over its main coordinator.
    static AppCoordinator& shared();
    static Steps programSteps(MainCoordinator& main);
    static MainCoordinator& mainCoordinator();

    void start(bool wasLaunchedAtLogin);
    void reopen(bool hasVisibleWindows);
    void didBecomeActive();
    bool started() const { return started_; }
    bool startupTasksRan() const { return startupTasksRan_; }

private:
    Steps steps_;
    bool started_ = false;
    bool wakeObserverRegistered_ = false;
    bool startupTasksRan_ = false;
    platform::Lifetime lifetime_;  // last: ends first, before the steps the callbacks use
};

}  // namespace korvel
