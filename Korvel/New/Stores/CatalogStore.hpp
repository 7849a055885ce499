#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/New/Coordinator/ShellScheduler.hpp"
#include "KorvelFoundation/Inventory/DisplayCatalogSnapshot.hpp"
#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"
#include "KorvelFoundation/Inventory/InventoryDates.hpp"
#include "KorvelFoundation/Inventory/SystemInventorySnapshot.hpp"
#include "Platform/Core/Lifetime.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"
#include "Platform/Core/Publishers/Published.hpp"

namespace korvel {

/// One process-wide copy of a daemon catalogue (hardware, displays, system inventory) that pages observe.
///
/// Loads are single-flight: a refresh while a load runs joins it instead of sending a second request, and every
/// joined caller hears the end of that one load. The request runs off the GUI thread through the scheduler;
/// `snapshot`, `lastError` and the running load change only on the GUI thread, which is also the only thread
/// that may call `refresh` and `loadIfNeeded` (post to it from elsewhere). A failed load keeps the previous
/// snapshot and records the error; a successful one clears it.
template <class Snapshot>
class CatalogStore : public platform::ObservableObject {
public:
    /// Asks the daemon once for a fresh catalogue; throws on failure (retries are the client's).
    using Loader = std::function<Snapshot(std::stop_token)>;

    CatalogStore(Loader loader, ShellScheduler scheduler, std::string logFile)
        : loader_(std::move(loader)), scheduler_(std::move(scheduler)), logFile_(std::move(logFile)) {}
    CatalogStore(const CatalogStore&) = delete;
    CatalogStore& operator=(const CatalogStore&) = delete;

    /// The program's store, fed by the shared statistics client; made on first use, never destroyed.
    static CatalogStore& shared();

    platform::Published<Snapshot> snapshot{Snapshot::empty(), &objectWillChange()};
    /// The error of the last load when it failed; null after a successful one.
    platform::Published<std::exception_ptr> lastError{nullptr, &objectWillChange()};

    bool isLoading() const { return loading_; }
    /// True while nothing was ever received (the snapshot still carries the distant past).
    bool neverFilled() const { return snapshot.get().generatedAt == kDistantPast; }

    /// Loads a fresh catalogue, or joins the load already running; `done` runs on the GUI thread when the load
    /// ends, whatever its outcome.
    void refresh(std::function<void()> done = {}) {
        if (done) waiters_.push_back(std::move(done));
        if (loading_) return;
        loading_ = true;
        auto result = std::make_shared<Outcome>();
        const platform::Lifetime::Watch life = lifetime_.watch();
        // The work holds only what it needs: the store may end before the request does.
        scheduler_.background(
            [loader = loader_, result] {
                try {
                    result->snapshot = std::make_unique<Snapshot>(loader(std::stop_token{}));
                } catch (...) {
                    result->error = std::current_exception();
                }
            },
            [this, life, result] {
                if (!life.alive()) return;
                finish(*result);
            });
    }

    /// Refreshes only while nothing was ever received; otherwise `done` runs at once.
    void loadIfNeeded(std::function<void()> done = {}) {
        if (neverFilled()) {
            refresh(std::move(done));
        } else if (done) {
            done();
        }
    }

private:
    struct Outcome {
        std::unique_ptr<Snapshot> snapshot;
        std::exception_ptr error;
    };

    void finish(Outcome& outcome) {
        const platform::Lifetime::Watch life = lifetime_.watch();
        if (outcome.snapshot) {
            snapshot.set(std::move(*outcome.snapshot));
            if (life.alive()) lastError.set(nullptr);
        } else {
            logFailure(outcome.error);
            lastError.set(outcome.error);
        }
        if (!life.alive()) return;
        loading_ = false;
        auto waiters = std::exchange(waiters_, {});
        for (auto& waiter : waiters) waiter();
    }

    void logFailure(const std::exception_ptr& error) const {
        const brenlow::AppLogger::Location location(logFile_, "refresh()", 0);
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            brenlow::AppLogger::logError(e, location);
        } catch (...) {
            brenlow::AppLogger::error("Catalogue request failed with an unknown error", location);
        }
    }

    Loader loader_;
    ShellScheduler scheduler_;
    std::string logFile_;
    bool loading_ = false;
    std::vector<std::function<void()>> waiters_;
    platform::Lifetime lifetime_;  // last: late callbacks see the owner gone before anything else goes
};

using HardwareCatalogStore = CatalogStore<HardwareCatalogSnapshot>;
using DisplayCatalogStore = CatalogStore<DisplayCatalogSnapshot>;
using SystemInventoryStore = CatalogStore<SystemInventorySnapshot>;

template <>
HardwareCatalogStore& HardwareCatalogStore::shared();
template <>
DisplayCatalogStore& DisplayCatalogStore::shared();
template <>
SystemInventoryStore& SystemInventoryStore::shared();

}  // namespace korvel
