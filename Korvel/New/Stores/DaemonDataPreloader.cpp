/*
 * Starts the background loads and feeds that pages share, and publishes what the feeds deliver.
 * Each start method raises its own flag before it calls into the functions held in `services_`, so
 * a second call returns early. The two feeds go through `attach`, which turns an exception into a
 * log entry and a callback that lowers the flag again. Health reports also flow back into the
 * catalogue: when they name a drive the stored catalogue has no verdict for, the hardware store is
 * refreshed. `shared()` wires all this to the program's stores.
 */
#include "Korvel/New/Stores/DaemonDataPreloader.hpp"

#include <algorithm>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "Platform/Core/Tasks/Task.hpp"

namespace korvel {

namespace {

// Tells the exception's type by rethrowing it, so `error` must not be null; `attach` passes what
// it has just caught.
bool isCancellation(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const platform::CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

void logFailure(const std::exception_ptr& error, const char* function) {
    const brenlow::AppLogger::Location location("DaemonDataPreloader", function, 0);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        brenlow::AppLogger::logError(e, location);
    } catch (...) {
        brenlow::AppLogger::error("Subscription failed with an unknown error", location);
    }
}

}  // namespace

DaemonDataPreloader::DaemonDataPreloader(Services services) : services_(std::move(services)) {}

DaemonDataPreloader& DaemonDataPreloader::shared() {
    static auto* preloader = [] {
        Services services;
        services.warmups = {
            [](std::function<void()> done) { HardwareCatalogStore::shared().loadIfNeeded(std::move(done)); },
            [](std::function<void()> done) { SystemInventoryStore::shared().loadIfNeeded(std::move(done)); },
            [](std::function<void()> done) { DisplayCatalogStore::shared().loadIfNeeded(std::move(done)); },
        };
        services.attach = LiveStatistics::sharedAttach();
        // The lambda returns the storage by value, so the caller examines a copy and not the
        // store's own snapshot.
        services.hardwareStorage = [] { return HardwareCatalogStore::shared().snapshot.get().storage; };
        services.refreshHardware = [] { HardwareCatalogStore::shared().refresh(); };
        return new DaemonDataPreloader(std::move(services));
    }();
    return *preloader;
}

const std::set<WidgetStatistic>& DaemonDataPreloader::startupStatistics() {
    static const std::set<WidgetStatistic> statistics{WidgetStatistic::batteryCharge, WidgetStatistic::batteryHealth,
                                                      WidgetStatistic::storageUsage};
    return statistics;
}

bool DaemonDataPreloader::carriesStartupContent(const StatsUpdateBatch& batch) {
    if (!batch.values.empty() || !batch.storageVolumes.empty()) return true;
    // A batch that names the storage-usage service counts even when its volume list is empty, so a
    // report of no volumes still reaches the dashboard.
    return std::find(batch.services.begin(), batch.services.end(), DaemonService::storageUsage) !=
           batch.services.end();
}

bool DaemonDataPreloader::listsDriveWithoutVerdict(const HardwareStorageCatalog& storage,
                                                   const std::vector<StatsStorageSmartReportSnapshot>& reports) {
    // Reports and disks are matched by identifier. A report for a drive the catalogue doesn't list
    // gives no match, and neither does one whose disk already has a known status.
    return std::any_of(reports.begin(), reports.end(), [&](const StatsStorageSmartReportSnapshot& report) {
        return std::any_of(storage.disks.begin(), storage.disks.end(), [&](const HardwareDiskCatalogItem& disk) {
            return disk.identifier == report.identifier && disk.smartStatus == HardwareSmartStatus::unknown;
        });
    });
}

void DaemonDataPreloader::startStaticWarmup() {
    if (warmupRunning_) return;
    warmupRunning_ = true;
    if (services_.warmups.empty()) {
        warmupRunning_ = false;
        return;
    }
    // The counter holds the full number before the first warm-up starts, because `loadIfNeeded`
    // calls back at once when its store is already filled. With three warm-ups, one immediate
    // callback leaves 2 and the run stays open; counting up inside the loop could end it too
    // early.
    auto remaining = std::make_shared<std::size_t>(services_.warmups.size());
    const platform::Lifetime::Watch life = lifetime_.watch();
    // All three loads run at once; the warm-up ends with the last of them.
    for (const auto& warmup : services_.warmups) {
        warmup([this, life, remaining] {
            if (--*remaining == 0 && life.alive()) warmupRunning_ = false;
        });
    }
}

void DaemonDataPreloader::startStartupStatsCache() {
    if (startupStatsTask_) return;
    // Raised before `attach`, since the failure callback runs inside that call; raising it
    // afterwards would undo the reset and block another start.
    startupStatsTask_ = true;
    attach(
        {.statistics = startupStatistics(), .frequency = StatisticUpdateFrequency::ultraSlow},
        [this](const StatsUpdateBatch& batch) {
            if (carriesStartupContent(batch)) startupStatsBatch.set(batch);
        },
        [this](std::exception_ptr) { startupStatsTask_ = false; }, "startStartupStatsCache()", startupStats_);
}

void DaemonDataPreloader::startStorageSmartCache() {
    if (storageSmartTask_) return;
    storageSmartTask_ = true;
    attach(
        {.services = {DaemonService::storageSmart}, .frequency = StatisticUpdateFrequency::ultraSlow},
        [this](const StatsUpdateBatch& batch) {
            // A batch without reports leaves the last reports and any recorded error as they are.
            if (batch.storageSmartReports.empty()) return;
            storageSmartReports.set(batch.storageSmartReports);
            storageSmartError.set(nullptr);
            // The check reads the catalogue as stored now, so later batches stop asking for a
            // refresh once every reported drive has a verdict there.
            if (services_.hardwareStorage && services_.refreshHardware &&
                listsDriveWithoutVerdict(services_.hardwareStorage(), batch.storageSmartReports))
                services_.refreshHardware();
        },
        [this](std::exception_ptr error) {
            storageSmartError.set(error);
            storageSmartTask_ = false;
        },
        "startStorageSmartCache()", storageSmart_);
}

void DaemonDataPreloader::attach(LiveStatisticsRequest request, LiveStatistics::Receive onBatch,
                                 const std::function<void(std::exception_ptr)>& onFailure, const char* function,
                                 platform::AnyCancellable& attachment) {
    try {
        attachment = services_.attach(std::move(request), std::move(onBatch));
    } catch (...) {
        auto error = std::current_exception();
        // A cancellation is neither logged nor passed to `onFailure`, so the caller's flag stays
        // raised.
        if (isCancellation(error)) return;
        logFailure(error, function);
        onFailure(error);
    }
}

}  // namespace korvel
