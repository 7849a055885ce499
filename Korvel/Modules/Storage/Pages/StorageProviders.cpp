/*
 * Builds the storage overview and the page of a single disk item as sections of cells. The
 * overview reads the catalogue store afresh each time its sections are asked for, and rebuilds
 * them when the catalogue, the benchmark or the daemon's status changes. The item page works from
 * the copies of the item and the catalogue it was given, and lists the tree below the item depth
 * first. Selecting a card or row hands a route with the item's identifier to the push function, so
 * the pages do not create one another directly.
 */
#include "Korvel/Modules/Storage/Pages/StorageProviders.hpp"

#include <algorithm>
#include <utility>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionHeaderFooterViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSection.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/EntityPages.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/CardItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/LayoutItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ResultRowItems.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/DataSetupableViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/Views/InfoTableView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/StateViews.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Storage/Pages/StorageArtwork.hpp"
#include "Korvel/Modules/Storage/Pages/StoragePresentation.hpp"
#include "Korvel/New/Stores/HardwareCatalogPresentation.hpp"
#include "Korvel/New/Stores/HardwareItemPage.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {

namespace L = LocalizedString;
using items::CardViewItem;
using items::DiskChildViewItem;
using items::GenericViewItem;
using items::LargeEntityHeaderViewItem;
using items::LargeThumbnailViewItem;

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

std::shared_ptr<CollectionHeaderFooterViewModel> standardHeader(std::string_view section,
                                                                const std::string& title) {
    return CollectionHeaderFooterViewModel::make(CollectionHeaderFooterViewModel::Style::standardHeader,
                                                 section, title, true);
}

QString orUnknown(const std::optional<std::string>& value) { return text(value.value_or(L::generalUnknown())); }
QString yesNo(bool value) { return text(value ? L::generalYes() : L::generalNo()); }

// Every status other than verified and failing shares the "missing" text.
QString smartStatusText(HardwareSmartStatus status) {
    switch (status) {
        case HardwareSmartStatus::verified: return text(L::diskSmartValid());
        case HardwareSmartStatus::failing: return text(L::diskSmartFailed());
        default: return text(L::diskSmartMissing());
    }
}

}  // namespace

namespace {

/// The overview's ear on the benchmark engine (which holds its listeners): a run's start, stop and finish build
/// the cards again so the badge follows; speeds, progress and clean-up failures change no card.
class OverviewBenchmarkListener final : public DiskBenchmarkListener {
public:
    // The engine holds this listener, so a strong pointer to the page would keep the page alive
    // for as long as the listener stays registered.
    explicit OverviewBenchmarkListener(std::weak_ptr<CollectionEntitiesProvider> page) : page_(std::move(page)) {}
    void benchmarkDidStart() override { refresh(); }
    void benchmarkDidMeasureWrite(std::uint64_t) override {}
    void benchmarkDidMeasureRead(std::uint64_t) override {}
    void benchmarkDidUpdateProgress(double) override {}
    void benchmarkDidStop(const std::optional<DiskBenchmarkFailure>&) override { refresh(); }
    void benchmarkCleanupDidFail(const DiskBenchmarkFailure&) override {}
    void benchmarkDidFinish(const std::optional<HardwareDiskCatalogItem>&, const BenchResult&) override { refresh(); }

private:
    void refresh() {
        auto page = page_.lock();
        // Does nothing once the page is gone or while no controller shows it.
        if (page && page->collectionViewController) page->collectionViewController->updateViewsForCurrentState(false);
    }
    std::weak_ptr<CollectionEntitiesProvider> page_;
};

}  // namespace

PushSubRoute routerPush() {
    return [](SubRoute route) { Router::shared().push(std::move(route)); };
}

// ---------------------------------------------------------------------------------------------------------------
// The overview

StorageProvider::StorageProvider() : StorageProvider(Dependencies{}) {}

// Each dependency left empty is replaced by the shared one, so the other methods use them without
// a null check. The store is a plain pointer and is not owned: one that is passed in must outlive
// the page.
StorageProvider::StorageProvider(Dependencies dependencies) : dependencies_(std::move(dependencies)) {
    if (!dependencies_.store) dependencies_.store = &HardwareCatalogStore::shared();
    if (!dependencies_.benchmark) dependencies_.benchmark = DiskBenchmark::shared();
    if (!dependencies_.push) dependencies_.push = routerPush();
    if (!dependencies_.daemon) dependencies_.daemon = pages::daemonStatus();
    title = L::storageTitle();
    identifier = "storage";
    navigationBarStyle = NavigationBarStyle::collapsingHeader;
}

// With externalDrives this splits the physical drives in two by the internal flag, so each drive
// lands in exactly one group.
std::vector<HardwareDiskCatalogItem> StorageProvider::internalDrives(const HardwareCatalogSnapshot& snapshot) {
    auto drives = snapshot.storage.physicalDrives();
    std::erase_if(drives, [](const auto& drive) { return !drive.isInternal; });
    return drives;
}

std::vector<HardwareDiskCatalogItem> StorageProvider::externalDrives(const HardwareCatalogSnapshot& snapshot) {
    auto drives = snapshot.storage.physicalDrives();
    std::erase_if(drives, [](const auto& drive) { return drive.isInternal; });
    return drives;
}

// A group without drives is left out along with its header. With no drives at all the result is an
// empty list, not an absent one.
std::optional<std::vector<SectionPtr>> StorageProvider::sections() {
    const auto& snapshot = dependencies_.store->snapshot.get();
    std::vector<SectionPtr> result;
    if (auto drives = internalDrives(snapshot); !drives.empty())
        result.push_back(driveGroup("internal", L::storageInternal(), drives));
    if (auto drives = externalDrives(snapshot); !drives.empty())
        result.push_back(driveGroup("external", L::storageExternal(), drives));
    return result;
}

SectionPtr StorageProvider::driveGroup(const std::string& identifier, const std::string& groupTitle,
                                       const std::vector<HardwareDiskCatalogItem>& drives) {
    const auto& engine = *dependencies_.benchmark;
    // Filled only while a run is in progress, so the badge goes away on the rebuild that follows a
    // stop or finish.
    const auto measured = engine.isRunning() ? engine.benchmarkDisk() : std::nullopt;
    std::vector<CellModelPtr> cells;
    for (const auto& drive : drives) {
        CardViewItem::Model model{text(drive.name), text(hardwarepresentation::diskKindDescription(drive)),
                                  storagepages::diskImage(drive, 120), std::nullopt};
        if (measured && measured->identifier == drive.identifier) model.badgeText = text(L::storageBenchmarking());
        // The handler owns copies of the push function and the identifier, so it needs neither the
        // provider nor this loop's drive when the card is selected.
        PushSubRoute push = dependencies_.push;
        cells.push_back(CollectionViewCellModel::make<CardViewItem>(
            {.identifier = drive.identifier,
             .data = model,
             .selectionHandler = [push, id = drive.identifier](CollectionView&, const IndexPath&, CardViewItem&) {
                 push({SubRoute::Kind::diskEntities, id});
             },
             .title = text(drive.name)}));
    }
    CardLayout layout;
    // The smallest width sets the number of columns: of 1,200 points 1,160 remain inside the
    // padding, four cards with three gaps need 4 * 270 + 3 * 16 = 1,128, and five would need
    // 1,414.
    layout.minItemWidth = 270;
    layout.minItemHeight = 96;  // the card item lays its picture beside the texts: taller cards would stand empty
    layout.interItemspacing = 16;
    layout.contentInsets = {0, 20, 24, 20};
    // At most 1,200 points wide with the padding, so at most four columns, in the middle of a wide window.
    layout.maxWidth = 1200;
    return makeSection(identifier, std::move(cells), layout, standardHeader(identifier, groupTitle));
}

// Safe to call before a controller is attached: there is then nothing to update.
void StorageProvider::reload() {
    if (collectionViewController) collectionViewController->updateViewsForCurrentState(false);
}

// Connects the sources first, then draws what the store already holds, and last asks for a load.
// Callbacks hold the page weakly, so none of them keeps it alive. The page must itself be owned by
// a shared pointer for that to work.
void StorageProvider::startUpdating() {
    std::weak_ptr<CollectionEntitiesProvider> weakSelf = weak_from_this();
    subscription_ = dependencies_.store->snapshot.publisher().sink([weakSelf](const HardwareCatalogSnapshot&) {
        // Published values arrive before the store holds them: read the store on the next turn.
        platform::DispatchQueue::main().async([weakSelf] {
            if (auto self = std::static_pointer_cast<StorageProvider>(weakSelf.lock())) self->reload();
        });
    });
    // The engine is given one listener however often this runs; stopUpdating clears the member, so
    // a later start registers a new one.
    if (!benchmarkListener_) {
        benchmarkListener_ = std::make_shared<OverviewBenchmarkListener>(weakSelf);
        dependencies_.benchmark->addListener(benchmarkListener_);
    }
    daemonSubscription_ = dependencies_.daemon->sink([weakSelf](DaemonStatus status) {
        platform::DispatchQueue::main().async([weakSelf, status] {
            auto self = std::static_pointer_cast<StorageProvider>(weakSelf.lock());
            // The status is compared and stored on the main queue, so a repeat of the known status
            // causes no rebuild.
            if (!self || self->daemonStatus_ == status) return;
            self->daemonStatus_ = status;
            self->reload();
        });
    });
    // Shows the catalogue as it stands without waiting for the load below.
    reload();
    dependencies_.store->loadIfNeeded([weakSelf] {
        if (auto self = std::static_pointer_cast<StorageProvider>(weakSelf.lock())) {
            // Set even when the catalogue turns out to have no drives. From here on emptyView may
            // say that there are none, and the reload lets that answer appear.
            self->loaded_ = true;
            self->reload();
        }
    });
}

// Returns a blank widget as long as the load has not reported back and the daemon does not count
// as away; after either, the text about missing storage is shown.
QWidget* StorageProvider::emptyView() {
    // While the catalogue may still come, nothing is known to be missing yet.
    if (!loaded_ && !pages::daemonAway(daemonStatus_)) return new QWidget;
    auto* view = new EmptyStateView;
    view->setup(EmptyStateView::Model::make(text(L::storageEmptyTitle()), text(L::storageEmptyDescription())));
    return view;
}

// Leaves the loaded mark and the last daemon status in place, so a page shown again does not go
// back to the blank view.
void StorageProvider::stopUpdating() {
    subscription_ = {};
    daemonSubscription_ = {};
    // The exchange empties the member before the call, so the destructor does not remove the
    // listener a second time. The temporary it returns keeps the listener alive until
    // removeListener is done.
    if (benchmarkListener_) dependencies_.benchmark->removeListener(*std::exchange(benchmarkListener_, nullptr));
}

StorageProvider::~StorageProvider() {
    // Covers a page destroyed without a stopUpdating call; otherwise the engine would keep a
    // listener whose page is gone.
    if (benchmarkListener_) dependencies_.benchmark->removeListener(*benchmarkListener_);
}

// ---------------------------------------------------------------------------------------------------------------
// One item of the storage tree

DiskEntitiesProvider::DiskEntitiesProvider(HardwareDiskCatalogItem disk, HardwareCatalogSnapshot catalog,
                                           PushSubRoute push)
    : disk_(std::move(disk)), catalog_(std::move(catalog)), push_(push ? std::move(push) : routerPush()) {
    // Reads the member, since the constructor's parameter has been moved from by now.
    title = disk_.name;
    identifier = disk_.identifier;
    navigationBarStyle = NavigationBarStyle::dynamicBar;
    const QImage image = storagepages::diskImage(disk_, 64);
    // Without a picture the icon is left untouched.
    if (!image.isNull()) icon = QIcon(QPixmap::fromImage(image));
}

// The order here is the order on the page. Only whole drives get the feature cards; a partition or
// volume goes from the header straight to the details.
std::optional<std::vector<SectionPtr>> DiskEntitiesProvider::sections() {
    std::vector<SectionPtr> result{headerSection()};
    if (disk_.isDrive()) result.push_back(featuresSection());
    result.push_back(infoSection());
    if (auto children = childrenSection()) result.push_back(*children);
    return result;
}

// Nothing to follow: the item and the catalogue are copies taken at construction, so the page does
// not change while it is shown.
void DiskEntitiesProvider::startUpdating() {}
void DiskEntitiesProvider::stopUpdating() {}

SectionPtr DiskEntitiesProvider::headerSection() const {
    LargeEntityHeaderViewItem::Model model;
    model.title = text(disk_.name);
    model.subtitle = text(hardwarepresentation::diskKindDescription(disk_));
    // The first value present wins: the vendor, then the file system's name, then the text for an
    // unknown vendor.
    model.detail = text(disk_.vendor.value_or(disk_.filesystemName.value_or(L::hardwareUnknownVendor())));
    model.image = storagepages::diskImage(disk_, 128);
    // An item of unknown size shows neither a figure nor the capacity caption.
    if (disk_.sizeBytes) {
        model.sizeTitle = storagepages::byteText(*disk_.sizeBytes);
        model.sizeDetailTitle = text(L::storageCapacity());
    }
    auto cell = CollectionViewCellModel::make<LargeEntityHeaderViewItem>(
        {.identifier = "header", .data = model, .itemIsSelectable = false, .title = text(disk_.name)});
    return makeSection("header", {cell}, FullWidthLayout::atLeast(180, {0, 20, 20, 20}, 20));
}

SectionPtr DiskEntitiesProvider::featuresSection() {
    struct Feature {
        const char* identifier;
        std::string title, subtitle;
        const char* image;
        SubRoute::Kind route;
    };
    // Each image name has to be one that storagepages::thumbnail knows, or the card gets an empty
    // picture.
    const Feature features[] = {
        {"benchmark", L::storageDiskBenchmark(), L::storageBenchmarkFeatureDescription(), "benchmark-thumbnail",
         SubRoute::Kind::diskBenchmark},
        {"health", L::storageDiskHealth(), L::storageHealthFeatureDescription(), "health-thumbnail",
         SubRoute::Kind::diskHealth},
        {"statistics", L::storageDiskStatistics(), L::storageStatisticsFeatureDescription(), "statistic-thumbnail",
         SubRoute::Kind::diskStatistics},
    };
    std::vector<CellModelPtr> cells;
    std::weak_ptr<CollectionEntitiesProvider> weakSelf = weak_from_this();
    for (const auto& feature : features) {
        cells.push_back(CollectionViewCellModel::make<LargeThumbnailViewItem>(
            {.identifier = feature.identifier,
             .data = {text(feature.title), text(feature.subtitle), storagepages::thumbnail(feature.image)},
             .selectionHandler =
                 [weakSelf, route = feature.route](CollectionView&, const IndexPath&, LargeThumbnailViewItem&) {
                     // The cast is sound because the weak pointer was taken from this very object.
                     // A card that outlives the page does nothing when selected.
                     auto self = std::static_pointer_cast<DiskEntitiesProvider>(weakSelf.lock());
                     if (!self) return;
                     self->push_({route, self->disk_.identifier});
                 },
             .title = text(feature.title)}));
    }
    ThumbnailLayout layout;
    return makeSection("features", std::move(cells), layout,
                       standardHeader("features", L::featuresSection()));
}

// Rows for values the catalogue lacks stay in the table and read as unknown, so the table has the
// same rows for every item and just the values differ.
SectionPtr DiskEntitiesProvider::infoSection() const {
    using Entry = InfoTableView::Entry;
    InfoTableView::Column first{{
        Entry{text(L::storageDiskType()), text(hardwarepresentation::diskKindDescription(disk_))},
        Entry{text(L::storageInterface()), orUnknown(disk_.protocolName)},
        Entry{text(L::storageDiskLocation()), orUnknown(disk_.locationDescription)},
        Entry{text(L::storageDiskCapacity()),
              disk_.sizeBytes ? storagepages::byteText(*disk_.sizeBytes) : text(L::generalUnknown())},
        Entry{text(L::storageDiskIdentifier()), text(disk_.identifier)},
        Entry{text(L::storageMountPoint()), orUnknown(disk_.mountPoint)},
        Entry{text(L::storageDiskBlockSize()),
              disk_.blockSizeBytes ? QString::number(*disk_.blockSizeBytes) : text(L::generalUnknown())},
    }};
    InfoTableView::Column second{{
        Entry{text(L::hardwareVendor()), orUnknown(disk_.vendor)},
        Entry{text(L::storageDiskSmartStatus()), smartStatusText(disk_.smartStatus)},
        Entry{text(L::storageDiskSmartSupport()), yesNo(disk_.smartCapable)},
        Entry{text(L::hardwareRemovable()), yesNo(disk_.isRemovable)},
        Entry{text(L::storageWritable()), yesNo(disk_.isWritable)},
        Entry{text(L::storageDiskChildren()), QString::number(disk_.childIdentifiers.size())},
        Entry{text(L::storageDiskSerial()), orUnknown(disk_.serialNumber)},
        Entry{text(L::storageDiskRevision()), orUnknown(disk_.revision)},
    }};
    auto table = DataSetupableViewModel::make<InfoTableView>(
        "info table", InfoTableView::Model{{first, second}, InfoTableView::Model::Style::standard});
    auto cell = CollectionViewCellModel::make<GenericViewItem>(
        {.identifier = "info table", .data = {table}, .itemIsSelectable = false});
    return makeSection("info", {cell}, FullWidthLayout(std::nullopt, true, std::nullopt, {0, 20, 20, 20}, 20),
                       standardHeader("info", L::informationSection()));
}

// Flattens the trees of all direct children into one list of rows. Without children the result is
// absent, and sections() then leaves out the header too.
std::optional<SectionPtr> DiskEntitiesProvider::childrenSection() const {
    std::vector<CellModelPtr> rows;
    for (const auto& child : catalog_.storage.children(disk_)) {
        auto cells = childCells(child, 0);
        rows.insert(rows.end(), cells.begin(), cells.end());
    }
    if (rows.empty()) return std::nullopt;
    return makeSection("children", std::move(rows),
                       FullWidthLayout(DiskChildViewItem::staticHeight(), true, 12, {0, 20, 20, 20}, 20),
                       standardHeader("children", L::storageContents()));
}

// The path starts with the page's own item, so a link that leads back to it adds no row for it.
std::vector<CellModelPtr> DiskEntitiesProvider::childCells(const HardwareDiskCatalogItem& item, int level) const {
    std::vector<CellModelPtr> cells;
    std::vector<std::string> path{disk_.identifier};
    childCellsInto(item, level, path, cells);
    return cells;
}

// Adds an item's row and then those of everything below it, each one level deeper. For a drive
// with sda1 holding a volume, the rows are sda1 at level 0 and the volume at level 1, directly
// beneath it.
void DiskEntitiesProvider::childCellsInto(const HardwareDiskCatalogItem& item, int level,
                                          std::vector<std::string>& path, std::vector<CellModelPtr>& cells) const {
    // The tree comes from the kernel's holders and slaves links: an item already on the way down is not
    // walked again, so a loop in the catalogue cannot recurse for ever.
    if (std::find(path.begin(), path.end(), item.identifier) != path.end()) return;
    cells.push_back(childCell(item, level));
    // The path holds only the ancestors of the current item, not every item seen, so one that is
    // reached through two different parents is listed under both.
    path.push_back(item.identifier);
    for (const auto& child : catalog_.storage.children(item)) childCellsInto(child, level + 1, path, cells);
    // Restores the path for the next sibling; left in place, this item would be mistaken for an
    // ancestor of it and be skipped there.
    path.pop_back();
}

CellModelPtr DiskEntitiesProvider::childCell(const HardwareDiskCatalogItem& item, int level) const {
    DiskChildViewItem::Model model;
    model.title = text(item.name);
    model.image = storagepages::diskImage(item, 64);
    // The identifier follows the kind, which tells apart items that share a name.
    model.subtitle = text(hardwarepresentation::diskKindDescription(item) + " \u2022 " + item.identifier);
    model.level = level;
    model.color = platform::systemcolor::resolve(hardwarepresentation::diskKindColor(item.kind));
    model.size = item.sizeBytes ? storagepages::byteText(*item.sizeBytes) : QStringLiteral("-");
    // The detail under the size is set only when the catalogue gives a count of sharing volumes
    // for this item.
    if (auto shared = catalog_.storage.sharedVolumeCount(item))
        model.sizeDetail = text(L::diskContainerChildrenSharedWith(*shared)).toUpper();
    // Selecting a row opens that item's own page by identifier, so the handler keeps a copy of the
    // push function and no link to this provider.
    PushSubRoute push = push_;
    return CollectionViewCellModel::make<DiskChildViewItem>(
        {.identifier = "child " + item.identifier,
         .data = model,
         .selectionHandler = [push, id = item.identifier](CollectionView&, const IndexPath&, DiskChildViewItem&) {
             push({SubRoute::Kind::diskEntities, id});
         },
         .title = text(item.name)});
}

// ---------------------------------------------------------------------------------------------------------------
// The pages of the shell

QWidget* makeStoragePage() { return pages::pageController(std::make_shared<StorageProvider>()); }

// The lookup runs each time the page factory is called, and a null result means the item is not in
// the catalogue. Once found, the page keeps its own copy of the snapshot, so the children it lists
// match the item it was opened with.
QWidget* makeDiskEntitiesPage(const std::string& identifier) {
    return pages::hardwareItemPage(
        [identifier]() -> QWidget* {
            const auto& snapshot = HardwareCatalogStore::shared().snapshot.get();
            auto disk = snapshot.storage.disk(identifier);
            if (!disk) return nullptr;
            return pages::pageController(std::make_shared<DiskEntitiesProvider>(*disk, snapshot));
        },
        L::storageDiskNotFound());
}

}  // namespace korvel
