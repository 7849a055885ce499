#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "Korvel/Legacy/LegacyUI/Controllers/StatisticsViewerViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/LayoutItems.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Protocols/CollectionEntitiesProvider.hpp"
#include "Korvel/Legacy/LegacyUI/Views/InfoTableView.hpp"
#include "Korvel/Modules/Graphics/GPUStatsCache.hpp"
#include "Korvel/New/Router.hpp"
#include "KorvelFoundation/Inventory/HardwareGPUCatalogItem.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

class QWidget;

namespace korvel {

namespace gpupresentation {
/// "Internal GPU", "Low-Power External GPU", ...: removable means external.
std::string placementText(const HardwareGPUCatalogItem& gpu);
/// Our own template artwork (a black shape) at `side` points in the label colour of the current appearance,
/// drawn for scale 2: how the hardware pages and the dashboard show processors, computers and displays.
QImage labelArtwork(const std::string& asset, double side);
/// The processor's artwork at `side` points in the label colour (drawn for scale 2).
QImage icon(const HardwareGPUCatalogItem& gpu, double side);
/// The chart of one history kind, as the page and the statistics viewer show it.
StatisticsChartModel chartModel(GPUStatisticKind kind, const CappedCollection<std::int64_t>* history);
/// The proposed name of a firmware export: the processor's name with "/", "\", control characters and a
/// leading "." made harmless, then ".bios".
std::string firmwareFileName(const std::string& gpuName);
}  // namespace gpupresentation

/// The page of one graphics processor: the large header, the table of its facts, its firmware with the export,
/// and the charts of its recent statistics from the GPU cache with the way to the statistics viewer. The
/// processor record is the one the page was made with. GUI thread only.
class GPUEntitiesProvider final : public CollectionEntitiesProvider {
public:
    struct Dependencies {
        GPUStatsCache* cache = nullptr;                       // none: the shared cache
        std::function<void(SubRoute)> push;                   // none: the shared router
        /// Asks where to save, proposing `path`; none when the user cancels.
        std::function<std::optional<std::filesystem::path>(QWidget* parent, const QString& path)> chooseFile;
        /// Writes the image; throws on failure. Runs off the GUI thread.
        std::function<void(const std::filesystem::path&, const std::vector<std::uint8_t>&)> write;
        /// Tells the user that the export failed, with the reason.
        std::function<void(QWidget* parent, const QString& reason)> showError;
        /// Runs `work` off the GUI thread, then `done` on it.
        std::function<void(std::function<void()> work, std::function<void()> done)> background;
    };

    explicit GPUEntitiesProvider(HardwareGPUCatalogItem gpu);
    GPUEntitiesProvider(HardwareGPUCatalogItem gpu, Dependencies dependencies);

    void startUpdating() override;
    void stopUpdating() override;
    std::optional<std::vector<SectionPtr>> sections() override;

    const HardwareGPUCatalogItem& gpu() const { return gpu_; }
    const GPUStatsSnapshot& gpuStats() const { return gpuStats_; }
    bool isUpdating() const { return statsCancellable_.isActive(); }

    SectionPtr headerSection() const;
    SectionPtr informationSection() const;
    SectionPtr firmwareSection();
    SectionPtr statisticsSection();
    items::LargeEntityHeaderViewItem::Model headerModel() const;
    InfoTableView::Model informationTable() const;
    InfoTableView::Model firmwareTable() const;

    /// Asks where to save the firmware image and writes it there; a failure is shown to the user.
    void exportFirmware(QWidget* parent);

private:
    void redraw();

    HardwareGPUCatalogItem gpu_;
    Dependencies dependencies_;
    GPUStatsSnapshot gpuStats_;
    platform::AnyCancellable statsCancellable_;
};

/// The page of the processor with this identifier ("GPU not found" until the catalogue has it).
QWidget* makeGPUEntitiesPage(const std::string& identifier);

}  // namespace korvel
