#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Korvel/Legacy/LegacyUI/Source/Protocols/CollectionEntitiesProvider.hpp"
#include "Korvel/Modules/Storage/Benchmark/DiskBenchmark.hpp"
#include "Korvel/New/Router.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"
#include "KorvelKit/Daemon/DaemonStatus.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/Core/Publishers/Publisher.hpp"

class QWidget;

namespace korvel {

/// How the storage pages open a detail page: the shared router's push (tests record it instead).
using PushSubRoute = std::function<void(SubRoute)>;
PushSubRoute routerPush();

/// The storage overview: a card per physical drive, internal drives first, then external ones, each opening the
/// drive's detail page. Built from the hardware catalogue store whenever it publishes and whenever the page is
/// shown; a drive the benchmark engine is measuring carries the "Benchmarking…" badge, which follows the
/// engine's start, stop and finish while the page is shown. Without drives, once the catalogue has loaded or while
/// the daemon is known not to answer, it shows its empty state.
class StorageProvider final : public CollectionEntitiesProvider {
public:
    struct Dependencies {
        HardwareCatalogStore* store = nullptr;        // none: the shared store
        std::shared_ptr<DiskBenchmark> benchmark;     // none: the shared engine
        PushSubRoute push;                            // none: the shared router
        std::optional<platform::Publisher<DaemonStatus>> daemon;  // none: the program's (pages::daemonStatus)
    };
    StorageProvider();
    explicit StorageProvider(Dependencies dependencies);

    std::optional<std::vector<SectionPtr>> sections() override;
    void startUpdating() override;
    void stopUpdating() override;
    /// What is missing and why; nothing while the catalogue may still come.
    QWidget* emptyView() override;

    static std::vector<HardwareDiskCatalogItem> internalDrives(const HardwareCatalogSnapshot& snapshot);
    static std::vector<HardwareDiskCatalogItem> externalDrives(const HardwareCatalogSnapshot& snapshot);

    ~StorageProvider() override;
    /// What the page registers with the engine while it is shown (none otherwise).
    const std::shared_ptr<DiskBenchmarkListener>& benchmarkListener() const { return benchmarkListener_; }

private:
    SectionPtr driveGroup(const std::string& identifier, const std::string& title,
                          const std::vector<HardwareDiskCatalogItem>& drives);
    void reload();
    Dependencies dependencies_;
    platform::AnyCancellable subscription_, daemonSubscription_;
    std::shared_ptr<DiskBenchmarkListener> benchmarkListener_;
    bool loaded_ = false;
    DaemonStatus daemonStatus_ = DaemonStatus::loading;
};

/// The page of one item of the storage tree: header, the three feature cards of a drive, the facts table and
/// everything below the item (pre-order, one indentation level per generation).
class DiskEntitiesProvider final : public CollectionEntitiesProvider {
public:
    DiskEntitiesProvider(HardwareDiskCatalogItem disk, HardwareCatalogSnapshot catalog, PushSubRoute push = {});

    std::optional<std::vector<SectionPtr>> sections() override;
    void startUpdating() override;
    void stopUpdating() override;

    SectionPtr headerSection() const;
    SectionPtr featuresSection();
    SectionPtr infoSection() const;
    std::optional<SectionPtr> childrenSection() const;
    std::vector<CellModelPtr> childCells(const HardwareDiskCatalogItem& item, int level) const;
    CellModelPtr childCell(const HardwareDiskCatalogItem& item, int level) const;

    const HardwareDiskCatalogItem& disk() const { return disk_; }

private:
    void childCellsInto(const HardwareDiskCatalogItem& item, int level, std::vector<std::string>& path,
                        std::vector<CellModelPtr>& cells) const;
    HardwareDiskCatalogItem disk_;
    HardwareCatalogSnapshot catalog_;
    PushSubRoute push_;
    platform::AnyCancellable appearance_;
};

/// The pages the shell builds: the overview for the storage route, and the detail pages of a drive by
/// identifier, looked up in the shared catalogue (a "not found" text while it has no such drive).
QWidget* makeStoragePage();
QWidget* makeDiskEntitiesPage(const std::string& identifier);

}  // namespace korvel
