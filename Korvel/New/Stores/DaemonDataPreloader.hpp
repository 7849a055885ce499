#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "KorvelFoundation/Stats/DaemonService.hpp"
#include "KorvelFoundation/Stats/StatisticUpdateFrequency.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"
#include "Korvel/New/Coordinator/ShellScheduler.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"
#include "Platform/Core/Publishers/Published.hpp"
#include "Platform/Core/Tasks/AsyncStream.hpp"

namespace korvel {

/// Loads, once the daemon is connected, what several pages read: the three catalogue stores (when never filled),
/// the latest useful battery and storage batch for the dashboard, and the drives' health reports.
///
/// Each of the three runs at most once at a time; a start while it runs does nothing. The two subscriptions read
/// their streams off the GUI thread and publish on it; they run for the life of the process, and only a failure to
/// subscribe (other than a cancellation) frees them to be started again. GUI thread only.
class DaemonDataPreloader : public platform::ObservableObject {
public:
    using Stream = platform::AsyncStream<StatsUpdateBatch>;
    struct Services {
        /// The stores' loadIfNeeded, each calling its argument on the GUI thread when done.
        std::vector<std::function<void(std::function<void()> done)>> warmups;
        /// New subscriptions; may throw when the subscription cannot be made.
        std::function<Stream(const std::set<WidgetStatistic>&, StatisticUpdateFrequency)> statistics;
        std::function<Stream(const std::set<DaemonService>&, StatisticUpdateFrequency)> services;
    };

    DaemonDataPreloader(Services services, ShellScheduler scheduler);
    /// The program's preloader over the shared stores and statistics client; made on first use, never destroyed.
    static DaemonDataPreloader& shared();
    static const std::set<WidgetStatistic>& startupStatistics();

    platform::Published<std::optional<StatsUpdateBatch>> startupStatsBatch{std::nullopt, &objectWillChange()};
    platform::Published<std::vector<StatsStorageSmartReportSnapshot>> storageSmartReports{{}, &objectWillChange()};
    platform::Published<std::exception_ptr> storageSmartError{nullptr, &objectWillChange()};

    void startStaticWarmup();
    void startStartupStatsCache();
    void startStorageSmartCache();

    bool staticWarmupRunning() const { return warmupRunning_; }
    bool startupStatsTaskPresent() const { return startupStatsTask_; }
    bool storageSmartTaskPresent() const { return storageSmartTask_; }

    /// True for a batch the dashboard can use: readings, storage volumes, or the storage-usage service.
    static bool carriesStartupContent(const StatsUpdateBatch& batch);

private:
    /// Reads `subscribe()`'s stream off the GUI thread, handing each batch to `onBatch` on the GUI thread;
    /// `onFailure` runs on the GUI thread when subscribing failed with anything but a cancellation.
    void runSubscription(std::function<Stream()> subscribe, std::function<void(StatsUpdateBatch)> onBatch,
                         std::function<void(std::exception_ptr)> onFailure, const char* function);

    Services services_;
    ShellScheduler scheduler_;
    bool warmupRunning_ = false;
    bool startupStatsTask_ = false;
    bool storageSmartTask_ = false;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace korvel
