#pragma once

#include <memory>
#include <string>

#include "Korvel/Legacy/LegacyUI/Controllers/StatisticsViewerViewController.hpp"
#include "Korvel/Modules/Graphics/GPUStatsCache.hpp"
#include "KorvelFoundation/Inventory/HardwareGPUCatalogItem.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

class QWidget;

namespace korvel {

/// The statistics viewer's charts of one graphics processor: one per kind of which the GPU cache holds values,
/// in the kinds' order, kept current while the viewer is shown. GUI thread only.
class GPUStatisticsProvider final : public StatisticsDataProvider,
                                    public std::enable_shared_from_this<GPUStatisticsProvider> {
public:
    /// `cache` none: the shared cache.
    explicit GPUStatisticsProvider(HardwareGPUCatalogItem gpu, GPUStatsCache* cache = nullptr);

    QString title() const override;
    void startUpdating() override;
    void stopUpdating() override;
    void reloadStatistics();

    const HardwareGPUCatalogItem& gpu() const { return gpu_; }
    bool isUpdating() const { return statsCancellable_.isActive(); }

private:
    void receive(const GPUStatsSnapshot& snapshot);

    HardwareGPUCatalogItem gpu_;
    GPUStatsCache* cache_;
    GPUStatsSnapshot gpuStats_;
    platform::AnyCancellable statsCancellable_;
};

/// The statistics viewer of the processor with this identifier ("GPU not found" until the catalogue has it).
QWidget* makeGPUStatisticsPage(const std::string& identifier);

}  // namespace korvel
