/*
 * Turns the cached histories of one processor into the chart list that the statistics viewer
 * draws. Each snapshot, whether read at the start or delivered later, passes through receive,
 * which stores it, rebuilds the whole list and only then tells the viewer to reload. The
 * subscription refers to the provider weakly, so it must be held by a shared_ptr to be updated.
 */
#include "Korvel/Modules/Graphics/GPUStatisticsProvider.hpp"

#include <algorithm>

#include "Korvel/Modules/Graphics/GPUEntitiesProvider.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "Korvel/New/Stores/HardwareItemPage.hpp"

namespace korvel {

GPUStatisticsProvider::GPUStatisticsProvider(HardwareGPUCatalogItem gpu, GPUStatsCache* cache)
    : gpu_(std::move(gpu)), cache_(cache ? cache : &GPUStatsCache::shared()) {
    // The snapshot is still empty here, so this leaves an empty chart list until startUpdating
    // receives the first real one.
    reloadStatistics();
}

QString GPUStatisticsProvider::title() const { return QString::fromStdString(gpu_.name); }

void GPUStatisticsProvider::reloadStatistics() {
    const auto histories = gpuStats_.samples(gpu_);
    std::vector<StatisticsChartModel> charts;
    for (GPUStatisticKind kind : gpustatistic::allCases) {
        auto history = histories.find(kind);
        // Skips only kinds without an entry; a history that exists but is empty would still get a
        // chart, unlike on the processor's page.
        if (history == histories.end()) continue;
        charts.push_back(gpupresentation::chartModel(kind, &history->second));
    }
    statistics = std::move(charts);
}

void GPUStatisticsProvider::receive(const GPUStatsSnapshot& snapshot) {
    gpuStats_ = snapshot;
    reloadStatistics();
    if (viewerViewController) viewerViewController->reloadData();
}

void GPUStatisticsProvider::startUpdating() {
    cache_->start();
    // Cancelling first keeps a repeated call from leaving two subscriptions.
    statsCancellable_.cancel();
    receive(cache_->snapshot.get());
    std::weak_ptr<GPUStatisticsProvider> weak = weak_from_this();
    statsCancellable_ = cache_->snapshot.publisher().sink([weak](const GPUStatsSnapshot& snapshot) {
        if (auto self = weak.lock()) self->receive(snapshot);
    });
}

void GPUStatisticsProvider::stopUpdating() { statsCancellable_.cancel(); }

QWidget* makeGPUStatisticsPage(const std::string& identifier) {
    return pages::hardwareItemPage(
        [identifier]() -> QWidget* {
            const auto& gpus = HardwareCatalogStore::shared().snapshot.get().gpus;
            auto gpu = std::ranges::find_if(gpus, [&](const auto& g) { return g.identifier == identifier; });
            if (gpu == gpus.end()) return nullptr;
            auto* viewer = new StatisticsViewerViewController;
            viewer->setProvider(std::make_shared<GPUStatisticsProvider>(*gpu));
            return viewer;
        },
        "GPU not found");
}

}  // namespace korvel
