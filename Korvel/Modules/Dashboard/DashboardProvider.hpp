#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QImage>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/DashboardLayout.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/DeviceTileItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/FanBatteryItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/PlaceholderTileItems.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Protocols/CollectionEntitiesProvider.hpp"
#include "Korvel/Legacy/LegacyUI/Views/InfoTableView.hpp"
#include "Korvel/Modules/Dashboard/DashboardDaemonStatsStore.hpp"
#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"
#include "KorvelFoundation/Inventory/SystemInventorySnapshot.hpp"
#include "KorvelUI/Data/ThemeIconPictures.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"

class QWidget;

namespace korvel {

/// One line of the storage card while it is built: a catalogue drive with its volumes, or a lone volume.
struct DashboardStorageOverviewDraft {
    std::int64_t sortIndex = 0;
    std::string sortTitle;
    std::string title;
    std::optional<QImage> icon;
    std::vector<StatsStorageVolumeSnapshot> snapshots;

    static DashboardStorageOverviewDraft forDrive(const HardwareDiskCatalogItem& drive, ThemeIconPictures& pictures);
};

/// The four memory kinds of the memory card, in the card's order.
enum class MemoryKind { wired, active, compressed, available };

/// The dashboard: a header with the machine's name, picture and identification table, and a masonry of live
/// cards (battery, storage, processor, memory, one per graphics processor) rebuilt from the page's statistics
/// store and the shell's catalogue and inventory snapshots on every batch while the page is shown. Out of view the
/// store still folds every batch in (its histories stay whole), and the page is built once when it shows again.
/// GUI thread only.
class DashboardProvider final : public CollectionEntitiesProvider {
public:
    /// What the page reads; tests give their own.
    struct Sources {
        std::shared_ptr<DashboardDaemonStatsStore> store;  // none: a store over the shared statistics client
        /// The current catalogue and inventory; none: the shell's shared stores.
        std::function<HardwareCatalogSnapshot()> catalog;
        std::function<SystemInventorySnapshot()> inventory;
        /// Starts the shell's start-up batch and hands it (now and when it changes); none: the shell's preloader.
        std::function<platform::AnyCancellable(std::function<void(const StatsUpdateBatch&)>)> observeStartupBatch;
        /// Loads the catalogue and the inventory when never filled, then calls its argument; none: the shared stores.
        std::function<void(std::function<void()>)> loadIfNeeded;
        /// The icon of a process row's application; none: its desktop entry's icon from the icon theme.
        std::function<std::optional<QImage>(const StatsProcessUsageSnapshot&)> processIcon;
        /// The icon theme's pictures of the header's computer and of the drives; none: the program's, read off
        /// the GUI thread. Until a picture is read its place stays empty, and the page is rebuilt when it comes.
        std::shared_ptr<ThemeIconPictures> themePictures;
    };

    /// The icon theme's names the page shows, read as soon as the page is made.
    static const std::vector<std::string>& themeIconNames();

    DashboardProvider();
    explicit DashboardProvider(Sources sources);

    void startUpdating() override;
    void stopUpdating() override;
    std::optional<std::vector<SectionPtr>> sections() override;

    SectionPtr headerSection() const;
    /// The least width of a device card (processor, memory, graphics): its 18-point margins, the 120-point ring
    /// and its 18-point gap, and the 146 points a row's title and value take in the desktop's font ("Memory
    /// Pressure  29 %", "Available  21.38 GB"). Narrower, the rows beside the ring cut their texts.
    static constexpr double deviceCardMinimumWidth = 18 + 120 + 18 + 146 + 18;
    /// The masonry of the cards, with columns at least `deviceCardMinimumWidth` wide.
    static DashboardLayout overviewLayout();
    SectionPtr overviewSection() const;
    InfoTableView::Model infoTableModel() const;

    std::optional<CellModelPtr> batteryOverviewCell() const;
    CellModelPtr storageOverviewCell() const;
    CellModelPtr cpuOverviewCell() const;
    CellModelPtr ramOverviewCell() const;
    std::vector<CellModelPtr> gpuOverviewCells() const;

    std::optional<items::BatteryOverviewViewItem::Model> batteryModel() const;
    std::optional<items::CPUOverviewViewItem::Model> cpuModel() const;
    std::optional<items::RAMOverviewViewItem::Model> ramModel() const;
    items::GPUOverviewViewItem::Model gpuModel(const StatsGPUUsageSnapshot& row) const;
    std::vector<StorageOverviewEntryView::Model> storageOverviewEntries() const;
    std::vector<DashboardStorageOverviewDraft> storageOverviewDrafts() const;
    std::optional<QImage> volumeIcon(const StatsStorageVolumeSnapshot& volume) const;
    std::optional<QImage> gpuIcon(const StatsGPUUsageSnapshot& row) const;
    items::RAMOverviewViewItem::Model::ValueEntry ramValueEntry(MemoryKind kind) const;

    const std::shared_ptr<DashboardDaemonStatsStore>& statsStore() const { return sources_.store; }
    bool isObservingStartupBatch() const { return startupStatsCancellable_.has_value(); }

private:
    /// Builds the page again from its sources; before the window's first frame, once that frame is drawn; out of
    /// view, not at all (`startUpdating` builds it).
    void refresh();
    void rebuild();
    QImage headerPicture() const;
    std::optional<QImage> driveImage(const HardwareDiskCatalogItem& disk) const;
    Sources sources_;
    mutable std::optional<std::pair<platform::Appearance, QImage>> headerPicture_;
    std::optional<platform::AnyCancellable> startupStatsCancellable_;
    platform::AnyCancellable themePicturesArrival_;
    bool awaitingFirstFrame_ = false;
    bool firstFrameDrawn_ = false;
    bool refreshWaiting_ = false;   // something arrived before the first frame
    bool holdingRefreshes_ = false; // in startUpdating, which builds the page itself
    bool shown_ = false;            // between startUpdating and stopUpdating
    bool changedOutOfView_ = false; // a refresh was left for the page's return
};

/// The dashboard in its list controller (what the page factory builds for the dashboard route).
QWidget* makeDashboardPage();

}  // namespace korvel
