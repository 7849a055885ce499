#include "Korvel/Modules/Dashboard/DashboardProvider.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <QIcon>

#include "Korvel/General/ThemeManager.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/EntityPages.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/DashboardLayout.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/LayoutItems.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/DataSetupableViewModel.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Graphics/GPUEntitiesProvider.hpp"
#include "Korvel/New/FirstFrame.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "Korvel/New/Stores/DaemonDataPreloader.hpp"
#include "Korvel/New/Stores/HardwareCatalogPresentation.hpp"
#include "Korvel/New/Stores/SystemInventoryPresentation.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "KorvelFoundation/Formatters/TemperatureFormatter.hpp"
#include "KorvelFoundation/Formatters/ValueText.hpp"
#include "KorvelFoundation/Inventory/NaturalTextOrder.hpp"
#include "KorvelFoundation/Stats/StatsStorageCapacitySummary.hpp"
#include "KorvelUI/Data/ApplicationIconLookup.hpp"
#include "KorvelUI/Data/ProcessUsageIconProvider.hpp"
#include "KorvelUI/Presentation/StatisticPresentation.hpp"
#include "KorvelUI/Presentation/WidgetDataFormat.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Session/DisplayConnection.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel {

namespace L = LocalizedString;
namespace presentation = inventorypresentation;
namespace hardware = hardwarepresentation;
using items::BatteryOverviewViewItem;
using items::CPUOverviewViewItem;
using items::GPUOverviewViewItem;
using items::PlaceholderDeviceOverviewViewItem;
using items::PlaceholderStorageOverviewViewItem;
using items::RAMOverviewViewItem;
using items::StorageOverviewViewItem;

namespace {

constexpr int iconSide = 64;
constexpr const char* missing = "-";

QString q(const std::string& text) { return QString::fromStdString(text); }

// The pictures of the icon theme are drawn for a screen of twice the pixels.
constexpr double themeIconScale = 2.0;

QColor systemColor(platform::SystemColor color) { return platform::systemcolor::resolve(color); }

// A drive's icon from the icon theme, else our own drive symbol; none while the theme's picture is being read.
std::optional<QImage> driveIcon(const HardwareDiskCatalogItem& disk, ThemeIconPictures& pictures) {
    const auto themed = pictures.picture(hardwarepresentation::diskIconName(disk), iconSide, themeIconScale);
    if (!themed) return std::nullopt;
    if (!themed->isNull()) return themed;
    return platform::SymbolImage::image(disk.isInternal ? "internaldrive" : "externaldrive", QSizeF(iconSide, iconSide),
                                        systemColor(platform::SystemColor::secondaryLabel), 2);
}


QColor blueTowardTeal() {
    return platform::DynamicColor(platform::SystemColor::systemBlue)
        .blended(0.2, platform::DynamicColor(platform::SystemColor::systemTeal))
        .resolve();
}
std::string memoryBytes(double bytes) {
    const double clamped = std::isfinite(bytes) && bytes > 0 ? std::min(bytes, 9.0e18) : 0.0;
    return byteCountString(static_cast<std::int64_t>(clamped), platform::ByteCountFormatter::useAll,
                           platform::ByteCountFormatter::CountStyle::memory, false);
}

std::string temperatureText(double celsius) { return TemperatureFormatter::string(celsius, TemperatureUnitSetting::current()); }

// A fraction-based graphics statistic: the whole percentage and its text, or 0 and "-" without a fraction.
GPUOverviewViewItem::Model::Statistic fractionStatistic(QString title, const std::optional<double>& fraction) {
    GPUOverviewViewItem::Model::Statistic stat{std::move(title), 0, std::nullopt, missing};
    if (!fraction) return stat;
    auto percent = DashboardDaemonStatsStore::wholePercent(*fraction);
    if (!percent) return stat;
    stat.value = *percent;
    stat.fraction = *fraction;
    stat.formattedValue = q(percentString(*percent));
    return stat;
}

// The generic program icon of the icon theme, the first of these names it has; else our own terminal symbol.
constexpr const char* genericProgramIconNames[] = {"application-x-executable", "application-default-icon"};
constexpr int processIconSide = 32;

// A process row's icon: its application's (the icon its desktop entry names), else the generic program icon. The
// theme's pictures are read off the GUI thread (QIcon's theme engine parses the theme's index on the thread that
// asks first: about 8 ms at the program's start, between the window's first frame and its cards); none while a
// picture is being read, and the page is built again when it comes.
std::optional<QImage> processIconFromTheme(const StatsProcessUsageSnapshot& row, ThemeIconPictures& pictures) {
    static auto lookup = ApplicationIconLookup::make();
    if (ProcessUsageIconProvider::isKernel(row)) {
        if (const auto& kernel = ProcessUsageIconProvider::kernelIcon())
            return kernel->pixmap(QSize(processIconSide, processIconSide), themeIconScale).toImage();
    }
    const std::string& path = row.applicationPath.empty() ? row.path : row.applicationPath;
    if (!path.empty() && path != "kernel_task") {
        if (const auto name = lookup->iconName(row.path)) {
            const auto picture = pictures.picture(*name, processIconSide, themeIconScale);
            if (!picture) return std::nullopt;
            if (!picture->isNull()) return picture;
        }
    }
    for (const char* generic : genericProgramIconNames) {
        const auto picture = pictures.picture(generic, processIconSide, themeIconScale);
        if (!picture) return std::nullopt;
        if (!picture->isNull()) return picture;
    }
    static const QImage symbol = platform::SymbolImage::image(
        QStringLiteral("terminal"), QSizeF(processIconSide, processIconSide),
        platform::systemcolor::resolve(platform::SystemColor::systemGray), themeIconScale);
    return symbol;
}

template <class Item>
CellModelPtr card(std::string identifier, typename Item::Model model, const QString& title) {
    return CollectionViewCellModel::make<Item>(
        {.identifier = std::move(identifier), .data = std::move(model), .itemIsSelectable = true, .title = title});
}

}  // namespace

DashboardStorageOverviewDraft DashboardStorageOverviewDraft::forDrive(const HardwareDiskCatalogItem& drive,
                                                                     ThemeIconPictures& pictures) {
    return {drive.index, drive.name, drive.name, driveIcon(drive, pictures), {}};
}

const std::vector<std::string>& DashboardProvider::themeIconNames() {
    static const std::vector<std::string> names{"computer", "drive-harddisk", "drive-removable-media",
                                                "drive-harddisk-usb"};
    return names;
}

std::optional<QImage> DashboardProvider::driveImage(const HardwareDiskCatalogItem& disk) const {
    return driveIcon(disk, *sources_.themePictures);
}

DashboardProvider::DashboardProvider() : DashboardProvider(Sources{}) {}

DashboardProvider::DashboardProvider(Sources sources) : sources_(std::move(sources)) {
    if (!sources_.store) sources_.store = DashboardDaemonStatsStore::make();
    if (!sources_.catalog) sources_.catalog = [] { return HardwareCatalogStore::shared().snapshot.get(); };
    if (!sources_.inventory) sources_.inventory = [] { return SystemInventoryStore::shared().snapshot.get(); };
    if (!sources_.observeStartupBatch) {
        sources_.observeStartupBatch = [](std::function<void(const StatsUpdateBatch&)> receive) {
            auto& preloader = DaemonDataPreloader::shared();
            preloader.startStartupStatsCache();
            return preloader.startupStatsBatch.publisher().sink([receive](const std::optional<StatsUpdateBatch>& batch) {
                if (batch) receive(*batch);
            });
        };
    }
    if (!sources_.loadIfNeeded) {
        sources_.loadIfNeeded = [](std::function<void()> done) {
            auto remaining = std::make_shared<int>(2);
            auto one = [remaining, done] {
                if (--*remaining == 0 && done) done();
            };
            HardwareCatalogStore::shared().loadIfNeeded(one);
            SystemInventoryStore::shared().loadIfNeeded(one);
        };
    }
    if (!sources_.themePictures) sources_.themePictures = ThemeIconPictures::shared();
    if (!sources_.processIcon) {
        sources_.processIcon = [pictures = sources_.themePictures](const StatsProcessUsageSnapshot& row) {
            return processIconFromTheme(row, *pictures);
        };
    }
    // Read while the window is made and shown: the header's picture usually comes before the first frame, the
    // generic program icon before the first figures.
    sources_.themePictures->prefetch(themeIconNames(), iconSide, themeIconScale);
    sources_.themePictures->prefetch({std::begin(genericProgramIconNames), std::end(genericProgramIconNames)},
                                     processIconSide, themeIconScale);
    title = presentation::productName(sources_.inventory());
    navigationBarStyle = NavigationBarStyle::dynamicBar;
}

void DashboardProvider::refresh() {
    if (!collectionViewController) return;
    // Out of view, the store keeps folding every batch in; the page is built from it when it shows again.
    if (!shown_) {
        changedOutOfView_ = true;
        return;
    }
    if (holdingRefreshes_) return;
    if (!firstFrameDrawn_) {
        refreshWaiting_ = true;
        return;
    }
    rebuild();
}

void DashboardProvider::rebuild() {
    if (!collectionViewController) return;
    // The page's build as it is first shown goes through the list's queue: made in the show, it would hold back the
    // window's map, which is written to the display once the event loop is idle.
    if (!firstFrameDrawn_) {
        collectionViewController->updateViewsForCurrentState(false);
        return;
    }
    // Then built and shown in the turn the figures arrive: the cards' snapshot is small, and a hop to the list's
    // queue and back would let the window paint between the figures' arrival and their cards.
    if (auto built = sections()) collectionViewController->collectionViewDataSource().applyNow(std::move(*built));
}

void DashboardProvider::startUpdating() {
    std::weak_ptr<CollectionEntitiesProvider> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<DashboardProvider>(weak.lock()); };
    if (collectionViewController && !firstFrameDrawn_ && !awaitingFirstFrame_) {
        // The daemon's first answers come while the window is mapped: built at once, the cards would hold back
        // its first frame. What arrives before that frame is built after it, once.
        awaitingFirstFrame_ = true;
        afterFirstFrame(collectionViewController->window(), [self] {
            if (!self()) return;
            // The frame is drawn, but its pixels would wait in the display connection until the event loop is
            // idle, which building the cards puts off: they go to the display first.
            platform::session::sendQueuedToDisplay();
            // What was heard while the frame was drawn (the daemon's start-up batch, often) is queued behind it:
            // the page is built once after that, from all of it, not once before it and again with it.
            platform::DispatchQueue::main().async([self] {
                auto provider = self();
                if (!provider) return;
                provider->firstFrameDrawn_ = true;
                if (std::exchange(provider->refreshWaiting_, false)) provider->refresh();
            });
        });
    }
    // What the sources hand at once is the page's as it is shown: it goes into the one build below.
    shown_ = true;
    holdingRefreshes_ = true;
    // The observation hands the current batch at once, then every later one.
    startupStatsCancellable_.reset();
    startupStatsCancellable_.emplace(sources_.observeStartupBatch([self](const StatsUpdateBatch& batch) {
        if (auto provider = self()) {
            provider->sources_.store->apply(batch);
            provider->refresh();
        }
    }));
    sources_.loadIfNeeded([self] {
        if (auto provider = self()) {
            provider->title = presentation::productName(provider->sources_.inventory());
            provider->refresh();
        }
    });
    sources_.store->start([self] {
        if (auto provider = self()) provider->refresh();
    });
    if (!themePicturesArrival_.isActive()) {
        themePicturesArrival_ = sources_.themePictures->onArrival([self] {
            if (auto provider = self()) {
                provider->headerPicture_.reset();
                provider->refresh();
            }
        });
    }
    holdingRefreshes_ = false;
    // Shown again after figures came while out of view, the page is built at once (after the window's first frame):
    // its first frame shows them, not the cards it left with.
    changedOutOfView_ = false;
    rebuild();
}

void DashboardProvider::stopUpdating() {
    shown_ = false;
    startupStatsCancellable_.reset();
}

std::optional<std::vector<SectionPtr>> DashboardProvider::sections() {
    return std::vector<SectionPtr>{headerSection(), overviewSection()};
}

InfoTableView::Model DashboardProvider::infoTableModel() const {
    const auto inventory = sources_.inventory();
    const auto catalog = sources_.catalog();
    const QString unknown = q(L::generalUnknown());
    auto orUnknown = [&](const std::optional<std::string>& value) {
        return value && !value->empty() ? q(*value) : unknown;
    };
    const auto& machine = inventory.machine;
    const auto memory = inventory.memory.totalBytes;
    InfoTableView::Column first{{
        {q(L::dashboardInfoModel()), orUnknown(presentation::modelName(inventory))},
        {q(L::dashboardInfoSerial()), orUnknown(machine.serialNumber)},
        {q(L::dashboardInfoReleaseDate()), q(presentation::releaseDateDescription(inventory))},
    }};
    // The manufacture date and origin decode one maker's numbering: only a machine numbered so has the rows.
    if (presentation::manufactureDecodingApplies(inventory)) {
        const auto [madeOn, origin] = presentation::manufactureInfo(inventory);
        first.entries.push_back({q(L::dashboardInfoManufactureDate()), orUnknown(madeOn)});
        first.entries.push_back({q(L::dashboardInfoOrigin()), orUnknown(origin)});
    }
    InfoTableView::Column second{{
        {q(L::dashboardInfoIdentifier()), orUnknown(machine.modelIdentifier)},
        {q(L::dashboardInfoProcessor()), orUnknown(presentation::processorName(inventory))},
        {q(L::dashboardInfoGraphics()), orUnknown(hardware::primaryGPUName(catalog))},
        {q(L::dashboardInfoMemory()),
         memory == 0 ? unknown
                     : q(byteCountString(memory, platform::ByteCountFormatter::useAll,
                                         platform::ByteCountFormatter::CountStyle::memory, false))},
        {q(L::dashboardInfoStorage()), orUnknown(hardware::internalStorageCapacity(catalog))},
    }};
    return {{first, second}, InfoTableView::Model::Style::compact};
}

// The icon theme's computer, else our own artwork in the appearance's colour: made once per appearance, not on
// every batch. Empty while the theme's picture is being read.
QImage DashboardProvider::headerPicture() const {
    const auto appearance = platform::Appearance::current();
    if (headerPicture_ && headerPicture_->first == appearance) return headerPicture_->second;
    const auto themed = sources_.themePictures->picture("computer", iconSide, themeIconScale);
    if (!themed) return QImage();
    QImage picture;
    if (!themed->isNull()) {
        picture = *themed;
    } else {
        picture = ImageAsset{"dashboard-computer"}.templateImage(QSizeF(128, 128), 2,
                                                                 systemColor(platform::SystemColor::secondaryLabel));
    }
    headerPicture_.emplace(appearance, picture);
    return picture;
}

SectionPtr DashboardProvider::headerSection() const {
    const auto inventory = sources_.inventory();
    items::LargeEntityHeaderViewItem::Model model;
    model.title = q(presentation::productName(inventory));
    model.subtitle = q(presentation::operatingSystemDescription(inventory));
    model.image = headerPicture();
    if (auto detail = presentation::productNameDetail(inventory)) model.sizeTitle = q(*detail);
    model.accessoryViews = {DataSetupableViewModel::make<InfoTableView>("info table", infoTableModel())};
    // The title is read before the model moves into the cell.
    const QString title = model.title.value_or("");
    auto cell = CollectionViewCellModel::make<items::LargeEntityHeaderViewItem>(
        {.identifier = "header", .data = std::move(model), .itemIsSelectable = false, .title = title});
    return makeSection("header", {cell}, FullWidthLayout::atLeast(166, {0, 20, 20, 20}, 20));
}

SectionPtr DashboardProvider::overviewSection() const {
    std::vector<CellModelPtr> cells;
    if (auto battery = batteryOverviewCell()) cells.push_back(*battery);
    cells.push_back(storageOverviewCell());
    cells.push_back(cpuOverviewCell());
    cells.push_back(ramOverviewCell());
    for (auto& gpu : gpuOverviewCells()) cells.push_back(std::move(gpu));
    return makeSection("dashboard", std::move(cells), overviewLayout());
}

DashboardLayout DashboardProvider::overviewLayout() {
    DashboardLayout layout(false);
    // A column never narrower than a device card whose rows are read whole beside its ring.
    layout.minItemWidth = deviceCardMinimumWidth;
    return layout;
}

// Battery.

std::optional<BatteryOverviewViewItem::Model> DashboardProvider::batteryModel() const {
    const auto& store = *sources_.store;
    if (!store.value(WidgetStatistic::batteryCharge) && !store.value(WidgetStatistic::batteryHealth)) return std::nullopt;
    BatteryOverviewViewItem::Model model;
    model.title = q(L::batteryTitle());
    if (auto charge = store.percent(WidgetStatistic::batteryCharge)) model.chargePercentage = static_cast<int>(*charge);
    if (auto health = store.percent(WidgetStatistic::batteryHealth); health && *health < 256)
        model.healthPercentage = static_cast<std::uint8_t>(*health);
    return model;
}

std::optional<CellModelPtr> DashboardProvider::batteryOverviewCell() const {
    auto model = batteryModel();
    if (!model) return std::nullopt;
    return card<BatteryOverviewViewItem>("battery", *model, model->title);
}

// Storage.

std::vector<DashboardStorageOverviewDraft> DashboardProvider::storageOverviewDrafts() const {
    const auto catalog = sources_.catalog();
    const auto& storage = catalog.storage;
    std::map<std::string, DashboardStorageOverviewDraft> drafts;
    for (const auto& volume : sources_.store->storageVolumes()) {
        std::optional<HardwareDiskCatalogItem> drive;
        if (auto item = storage.matchingVolume(volume.identifier, volume.name)) drive = storage.parentDrive(*item);
        if (drive) {
            const std::string key = "drive:" + drive->identifier;
            auto found = drafts.find(key);
            if (found == drafts.end())
                found = drafts.emplace(key, DashboardStorageOverviewDraft::forDrive(*drive, *sources_.themePictures)).first;
            found->second.snapshots.push_back(volume);
        } else {
            drafts.insert_or_assign("volume:" + volume.identifier,
                                    DashboardStorageOverviewDraft{volume.index, volume.name, volume.name,
                                                                  volumeIcon(volume), {volume}});
        }
    }
    std::vector<DashboardStorageOverviewDraft> result;
    for (auto& [key, draft] : drafts) result.push_back(std::move(draft));
    std::ranges::stable_sort(result, [](const auto& a, const auto& b) {
        if (a.sortIndex != b.sortIndex) return a.sortIndex < b.sortIndex;
        return naturalTextCompare(a.sortTitle, b.sortTitle) < 0;
    });
    return result;
}

std::vector<StorageOverviewEntryView::Model> DashboardProvider::storageOverviewEntries() const {
    std::vector<StorageOverviewEntryView::Model> entries;
    for (const auto& draft : storageOverviewDrafts()) {
        const auto summary = StatsStorageCapacitySummary::of(draft.snapshots);
        entries.push_back({q(draft.title), draft.icon, summary.usedBytes, summary.totalBytes});
    }
    return entries;
}

std::optional<QImage> DashboardProvider::volumeIcon(const StatsStorageVolumeSnapshot& volume) const {
    const auto catalog = sources_.catalog();
    const auto& storage = catalog.storage;
    // Every drive has an icon here (the theme's, else our drive symbol), so the first candidate found is used.
    if (auto item = storage.matchingVolume(volume.identifier, volume.name)) {
        if (auto drive = storage.parentDrive(*item)) return driveImage(*drive);
        return driveImage(*item);
    }
    const auto drives = storage.physicalDrives();
    auto internal = std::ranges::find_if(drives, [](const auto& d) { return d.isInternal; });
    if (internal != drives.end()) return driveImage(*internal);
    if (!drives.empty()) return driveImage(drives.front());
    HardwareDiskCatalogItem internalDrive;
    internalDrive.isInternal = true;
    return driveImage(internalDrive);
}

CellModelPtr DashboardProvider::storageOverviewCell() const {
    auto entries = storageOverviewEntries();
    if (entries.empty())
        return card<PlaceholderStorageOverviewViewItem>("storage", {}, q(L::dashboardInfoStorage()));
    return card<StorageOverviewViewItem>("storage", {std::move(entries)}, q(L::dashboardInfoStorage()));
}

// Processor.

std::optional<CPUOverviewViewItem::Model> DashboardProvider::cpuModel() const {
    const auto& store = *sources_.store;
    const auto* usage = store.value(WidgetStatistic::cpuUsage);
    if (!usage || !usage->fraction) return std::nullopt;
    CPUOverviewViewItem::Model model;
    model.title = q(presentation::processorName(sources_.inventory()));
    model.icon = gpupresentation::labelArtwork("intel-cpu-icon", iconSide);
    model.lastUsagePercent = store.percent(WidgetStatistic::cpuUsage).value_or(0);
    // The arcs divide the centre's figure, from the same reading: the kernel's time, and the rest of the busy
    // time as the programs' (the usage counts niced programs, the user figure does not).
    const auto busy = model.lastUsagePercent;
    const auto system = std::min(busy, store.percent(WidgetStatistic::cpuSystemUsage).value_or(0));
    model.chartEntries = {
        {q(L::dashboardCpuSystem()), system, systemColor(platform::SystemColor::systemPink)},
        {q(L::dashboardCpuUser()), busy - system, blueTowardTeal()},
    };
    for (auto percent : store.cpuUsageHistory())
        model.usageHistory.push_back(static_cast<int>(std::clamp<std::int64_t>(percent, -1000, 1000)));
    // A process's share of the whole machine (the daemon's figure), in the words of the process rows of the
    // Monitor page and KorvelMonitor's panels.
    const auto rows = store.processes(WidgetStatistic::processCPUUsage);
    for (std::size_t i = 0; i < rows.size() && i < 5; ++i) {
        const auto& row = rows[i];
        const auto share = row.fraction ? format(*StatisticPresentation::dataFormat(WidgetStatistic::processCPUUsage),
                                                 *row.fraction, false)
                                        : std::nullopt;
        model.appEntries.push_back({q(row.name), sources_.processIcon(row).value_or(QImage()),
                                    share ? q(*share) : QString(missing)});
    }
    auto temperature = store.firstTemperature(WidgetStatistic::cpuGroupTemperatureSensor);
    if (!temperature) temperature = store.firstTemperature(WidgetStatistic::socGroupTemperatureSensor);
    model.temperature = temperature;
    model.formattedTemperature = temperature ? q(temperatureText(*temperature)) : QString(missing);
    return model;
}

CellModelPtr DashboardProvider::cpuOverviewCell() const {
    auto model = cpuModel();
    if (!model)
        return card<PlaceholderDeviceOverviewViewItem>(
            "processor", {PlaceholderDeviceOverviewViewItem::Model::PlaceholderStyle::large}, q(L::dashboardProcessor()));
    return card<CPUOverviewViewItem>("processor", *model, model->title);
}

// Memory.

RAMOverviewViewItem::Model::ValueEntry DashboardProvider::ramValueEntry(MemoryKind kind) const {
    const auto& store = *sources_.store;
    struct Kind {
        WidgetStatistic statistic;
        std::string title;
        QColor color;
    };
    const Kind info = [&]() -> Kind {
        switch (kind) {
            case MemoryKind::wired: return {WidgetStatistic::ramWired, L::memoryWired(), blueTowardTeal()};
            // The daemon's "active" figure is the memory programs hold (anonymous and shared pages, whichever
            // list they are on), not the kernel's Active list: the row is named for what it counts.
            case MemoryKind::active:
                return {WidgetStatistic::ramActive, L::memoryAppMemory(), systemColor(platform::SystemColor::systemPink)};
            case MemoryKind::compressed:
                return {WidgetStatistic::ramCompressed, L::memoryCompressed(),
                        systemColor(platform::SystemColor::systemOrange)};
            case MemoryKind::available: break;
        }
        return {WidgetStatistic::ramAvailable, L::memoryAvailable(), items::selectionHighlight().resolve()};
    }();
    const auto* snapshot = store.value(info.statistic);
    const double fraction =
        snapshot && snapshot->fraction && std::isfinite(*snapshot->fraction) ? std::clamp(*snapshot->fraction, 0.0, 1.0) : 0.0;
    // "Available" is the rest of the memory, not the kernel's MemAvailable: the row says so.
    return {q(info.title), store.percent(info.statistic).value_or(0),
            snapshot && snapshot->value ? q(memoryBytes(*snapshot->value)) : QString(missing), info.color, fraction,
            kind == MemoryKind::available ? q(L::memoryAvailableHelp()) : QString()};
}

std::optional<RAMOverviewViewItem::Model> DashboardProvider::ramModel() const {
    const auto& store = *sources_.store;
    if (!store.value(WidgetStatistic::memoryPressure)) return std::nullopt;
    RAMOverviewViewItem::Model model;
    model.usageEntries = {ramValueEntry(MemoryKind::wired), ramValueEntry(MemoryKind::active)};
    // Pages are compressed only into zswap's pool or onto a zram device: without either there is no such row.
    if (const auto* compressed = store.value(WidgetStatistic::ramCompressed); compressed && compressed->value.value_or(0) > 0)
        model.usageEntries.push_back(ramValueEntry(MemoryKind::compressed));
    model.freeEntry = ramValueEntry(MemoryKind::available);
    const QColor black = systemColor(platform::SystemColor::label);
    const unsigned pressure = store.percent(WidgetStatistic::memoryPressure).value_or(0);
    const auto* swap = store.value(WidgetStatistic::memorySwapFile);
    model.barEntries = {
        {q(L::dashboardMemoryPressure()), pressure, q(percentString(pressure)), black},
        {q(L::dashboardMemorySwapFile()), store.percent(WidgetStatistic::memorySwapFile).value_or(0),
         swap && swap->value ? q(memoryBytes(*swap->value)) : QString(missing), black},
    };
    const auto rows = store.processes(WidgetStatistic::processRAMUsage);
    for (std::size_t i = 0; i < rows.size() && i < 5; ++i) {
        const auto& row = rows[i];
        model.appEntries.push_back({q(row.name), sources_.processIcon(row).value_or(QImage()),
                                    q(memoryBytes(row.value.value_or(0)))});
    }
    return model;
}

CellModelPtr DashboardProvider::ramOverviewCell() const {
    auto model = ramModel();
    if (!model)
        return card<PlaceholderDeviceOverviewViewItem>(
            "memory", {PlaceholderDeviceOverviewViewItem::Model::PlaceholderStyle::large}, q(L::dashboardMemory()));
    return card<RAMOverviewViewItem>("memory", *model, q(L::dashboardMemory()));
}

// Graphics.

std::optional<QImage> DashboardProvider::gpuIcon(const StatsGPUUsageSnapshot& row) const {
    const auto catalog = sources_.catalog();
    // The artwork is a template: drawn in the label colour, so it reads in either appearance.
    auto iconOf = [](const HardwareGPUCatalogItem& gpu) -> std::optional<QImage> {
        if (auto asset = hardware::gpuIcon(gpu)) return gpupresentation::labelArtwork(asset->name, iconSide);
        return std::nullopt;
    };
    auto byIdentifier = std::ranges::find_if(catalog.gpus, [&](const auto& gpu) { return gpu.identifier == row.identifier; });
    if (byIdentifier != catalog.gpus.end())
        if (auto icon = iconOf(*byIdentifier)) return icon;
    auto byIndexOrName = std::ranges::find_if(
        catalog.gpus, [&](const auto& gpu) { return gpu.index == row.index || gpu.name == row.name; });
    if (byIndexOrName != catalog.gpus.end())
        if (auto icon = iconOf(*byIndexOrName)) return icon;
    return gpupresentation::labelArtwork("generic-gpu-icon", iconSide);
}

GPUOverviewViewItem::Model DashboardProvider::gpuModel(const StatsGPUUsageSnapshot& row) const {
    const auto& store = *sources_.store;
    GPUOverviewViewItem::Model model;
    model.title = q(row.name);
    model.icon = gpuIcon(row);
    auto temperature = row.temperatureCelsius;
    if (!temperature) temperature = store.firstTemperature(WidgetStatistic::gpuGroupTemperatureSensor);
    model.temperatureStat.title = q(L::dashboardTemperature());
    if (temperature && std::isfinite(*temperature)) {
        model.temperatureStat.value = static_cast<std::int64_t>(std::round(std::clamp(*temperature, -1e6, 1e6)));
        model.temperatureStat.fraction = *temperature / 100;
        model.temperatureStat.formattedValue = q(temperatureText(*temperature));
    } else {
        model.temperatureStat.formattedValue = q(L::generalUnknown());
    }
    model.memoryStat = fractionStatistic(q(L::dashboardMemory()), row.memoryUsedFraction);
    model.usageStat = fractionStatistic(q(L::dashboardLoad()), row.usageFraction);
    const auto& histories = store.gpuUsageHistory();
    if (auto found = histories.find(DashboardDaemonStatsStore::gpuHistoryKey(row)); found != histories.end())
        model.usageHistory = found->second;
    // The clock statistics are the share of the clock in use, so they are titled in percent.
    model.bottomStats = {fractionStatistic(q(L::gpuCoreClockPercent(std::string("%"))), row.coreClockUsedFraction),
                         fractionStatistic(q(L::gpuMemoryClockPercent(std::string("%"))), row.memoryClockUsedFraction)};
    return model;
}

std::vector<CellModelPtr> DashboardProvider::gpuOverviewCells() const {
    std::vector<CellModelPtr> cells;
    for (const auto& row : sources_.store->gpuUsages()) {
        auto model = gpuModel(row);
        cells.push_back(card<GPUOverviewViewItem>("gpu:" + DashboardDaemonStatsStore::gpuHistoryKey(row), model, model.title));
    }
    return cells;
}

QWidget* makeDashboardPage() {
    auto* controller = pages::pageController(std::make_shared<DashboardProvider>());
    controller->setAccessibleName(QString::fromStdString(L::dashboardTitle()));
    return controller;
}

}  // namespace korvel
