#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "Korvel/New/Stores/LiveStatistics.hpp"
#include "KorvelFoundation/Inventory/HardwareStorageCatalog.hpp"
#include "KorvelFoundation/Stats/DaemonService.hpp"
#include "KorvelFoundation/Stats/StatisticUpdateFrequency.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"
#include "Platform/Core/Lifetime.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"
#include "Platform/Core/Publishers/Published.hpp"

namespace korvel {

/// Loads, once the daemon is connected, what several pages read: the three catalogue stores (when never filled),
/// the latest useful battery and storage batch for the dashboard, and the drives' health reports.
///
/// Each of the three runs at most once at a time; a start while it runs does nothing. The two feeds attach to the
/// live statistics and publish what they hear on the GUI thread; they stay attached for the life of the
/// preloader, and only a failure to attach (other than a cancellation) frees them to be started again. GUI thread
/// only.
class DaemonDataPreloader : public platform::ObservableObject {
public:
    struct Services {
        /// The stores' loadIfNeeded, each calling its argument on the GUI thread when done.
        std::vector<std::function<void(std::function<void()> done)>> warmups;
        /// Attaches to the live statistics; may throw when it cannot.
        LiveStatistics::Attach attach;
        /// The hardware catalogue's storage as the store holds it, and a fresh load of it. The daemon learns a
        /// drive's SMART verdict when it reads the drive's health, so a catalogue loaded before then lists the
        /// drive without one: reports for such a drive load the catalogue again.
        std::function<HardwareStorageCatalog()> hardwareStorage;
        std::function<void()> refreshHardware;
    };

    explicit DaemonDataPreloader(Services services);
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
    /// True when a report is for an item that the catalogue lists with an unknown SMART status.
    static bool listsDriveWithoutVerdict(const HardwareStorageCatalog& storage,
                                         const std::vector<StatsStorageSmartReportSnapshot>& reports);

private:
    /// Attaches `onBatch` for `request` into `attachment`; `onFailure` runs when attaching failed with anything
    /// but a cancellation.
    void attach(LiveStatisticsRequest request, LiveStatistics::Receive onBatch,
                const std::function<void(std::exception_ptr)>& onFailure, const char* function,
                platform::AnyCancellable& attachment);

    Services services_;
    bool warmupRunning_ = false;
    bool startupStatsTask_ = false;
    bool storageSmartTask_ = false;
    platform::AnyCancellable startupStats_;
    platform::AnyCancellable storageSmart_;
    platform::Lifetime lifetime_;  // last: late callbacks see the owner gone before anything else goes
};

}  // namespace korvel
