#include "Korvel/New/Stores/DaemonDataPreloader.hpp"

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "Platform/Core/Tasks/Task.hpp"

namespace korvel {

namespace {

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

DaemonDataPreloader::DaemonDataPreloader(Services services, ShellScheduler scheduler)
    : services_(std::move(services)), scheduler_(std::move(scheduler)) {}

DaemonDataPreloader& DaemonDataPreloader::shared() {
    static auto* preloader = [] {
        Services services;
        services.warmups = {
            [](std::function<void()> done) { HardwareCatalogStore::shared().loadIfNeeded(std::move(done)); },
            [](std::function<void()> done) { SystemInventoryStore::shared().loadIfNeeded(std::move(done)); },
            [](std::function<void()> done) { DisplayCatalogStore::shared().loadIfNeeded(std::move(done)); },
        };
        services.statistics = [](const std::set<WidgetStatistic>& statistics, StatisticUpdateFrequency frequency) {
            return StatsClient::shared()->updatesForStatistics(statistics, frequency);
        };
        services.services = [](const std::set<DaemonService>& list, StatisticUpdateFrequency frequency) {
            return StatsClient::shared()->updatesForServices(list, frequency);
        };
        return new DaemonDataPreloader(std::move(services), ShellScheduler::program());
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
    return std::find(batch.services.begin(), batch.services.end(), DaemonService::storageUsage) !=
           batch.services.end();
}

void DaemonDataPreloader::startStaticWarmup() {
    if (warmupRunning_) return;
    warmupRunning_ = true;
    if (services_.warmups.empty()) {
        warmupRunning_ = false;
        return;
    }
    auto remaining = std::make_shared<std::size_t>(services_.warmups.size());
    std::weak_ptr<int> life = life_;
    // All three loads run at once; the warm-up ends with the last of them.
    for (const auto& warmup : services_.warmups) {
        warmup([this, life, remaining] {
            if (--*remaining == 0 && life.lock()) warmupRunning_ = false;
        });
    }
}

void DaemonDataPreloader::startStartupStatsCache() {
    if (startupStatsTask_) return;
    startupStatsTask_ = true;
    auto subscribe = [statistics = services_.statistics] {
        return statistics(startupStatistics(), StatisticUpdateFrequency::ultraSlow);
    };
    runSubscription(
        subscribe,
        [this](StatsUpdateBatch batch) {
            if (carriesStartupContent(batch)) startupStatsBatch.set(std::move(batch));
        },
        [this](std::exception_ptr) { startupStatsTask_ = false; }, "startStartupStatsCache()");
}

void DaemonDataPreloader::startStorageSmartCache() {
    if (storageSmartTask_) return;
    storageSmartTask_ = true;
    auto subscribe = [services = services_.services] {
        return services({DaemonService::storageSmart}, StatisticUpdateFrequency::ultraSlow);
    };
    std::weak_ptr<int> life = life_;
    runSubscription(
        subscribe,
        [this, life](StatsUpdateBatch batch) {
            if (batch.storageSmartReports.empty()) return;
            storageSmartReports.set(std::move(batch.storageSmartReports));
            if (life.lock()) storageSmartError.set(nullptr);
        },
        [this, life](std::exception_ptr error) {
            storageSmartError.set(error);
            if (life.lock()) storageSmartTask_ = false;
        },
        "startStorageSmartCache()");
}

void DaemonDataPreloader::runSubscription(std::function<Stream()> subscribe,
                                          std::function<void(StatsUpdateBatch)> onBatch,
                                          std::function<void(std::exception_ptr)> onFailure, const char* function) {
    std::weak_ptr<int> life = life_;
    auto failure = std::make_shared<std::exception_ptr>();
    auto post = scheduler_.post;
    scheduler_.background(
        [subscribe = std::move(subscribe), onBatch, life, failure, post, function] {
            try {
                auto stream = subscribe();
                while (auto batch = stream.next()) {
                    post([onBatch, life, batch = std::move(*batch)]() mutable {
                        if (life.lock()) onBatch(std::move(batch));
                    });
                }
            } catch (...) {
                auto error = std::current_exception();
                if (isCancellation(error)) return;
                logFailure(error, function);
                *failure = error;
            }
        },
        [onFailure = std::move(onFailure), life, failure] {
            // A stream that ended keeps its task: only a failure frees the cache to subscribe again.
            if (*failure && life.lock()) onFailure(*failure);
        });
}

}  // namespace korvel
