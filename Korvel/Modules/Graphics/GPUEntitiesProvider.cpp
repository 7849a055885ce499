/*
 * Builds the sections that present one graphics processor, from a catalogue record fixed at
 * construction and a statistics snapshot that is replaced as the cache publishes. startUpdating
 * starts the cache, copies its current snapshot and subscribes; each delivery replaces gpuStats_
 * and asks the view controller to update, while sections() reads both members afresh on each call.
 * The firmware export picks a path, hands the write to the background function and handles the
 * outcome in its completion. Subscriptions and button actions reach the provider through
 * weak_from_this, so it must be owned by a shared_ptr or they do nothing.
 */
#include "Korvel/Modules/Graphics/GPUEntitiesProvider.hpp"

#include <cmath>

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>

#include "BrenlowCore/Controls/Dialogs.hpp"
#include "BrenlowFoundation/FileSystem/SmallHelpers.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionHeaderFooterViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/EntityPages.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ChartCardItems.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/DataSetupableViewModel.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/New/Coordinator/ShellScheduler.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "Korvel/New/Stores/HardwareCatalogPresentation.hpp"
#include "Korvel/New/Stores/HardwareItemPage.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "KorvelFoundation/Formatters/ValueText.hpp"
#include "Platform/Core/AtomicFile.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {

namespace L = LocalizedString;
using Kind = GPUStatisticKind;
using items::ActionViewItem;
using items::GenericViewItem;
using items::LargeEntityHeaderViewItem;
using items::LargeLineChartViewItem;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }
// Only a missing value becomes the unknown text; a value that is present but empty is shown as it
// is.
QString orUnknown(const std::optional<std::string>& value) { return q(value.value_or(L::generalUnknown())); }
QString yesNo(bool value) { return q(value ? L::generalYes() : L::generalNo()); }

/// What follows the last `separator`; the whole text when there is none.
std::string lastPart(const std::string& text, char separator) {
    // Splitting "a.b.c" at '.' finds position 3 and returns "c". A text that ends in the separator
    // gives an empty string, because substr may start exactly at the end.
    const auto at = text.rfind(separator);
    return at == std::string::npos ? text : text.substr(at + 1);
}

std::shared_ptr<CollectionHeaderFooterViewModel> standardHeader(std::string_view section,
                                                                const std::string& title) {
    return CollectionHeaderFooterViewModel::make(CollectionHeaderFooterViewModel::Style::standardHeader,
                                                 section, title, true);
}

FullWidthLayout tableLayout() { return FullWidthLayout(std::nullopt, true, std::nullopt, {0, 20, 20, 20}, 20); }

// Fills each empty dependency on its own, so a caller can replace one and keep the defaults for
// the others. The rest of the class calls these members without checking them, which holds only
// because the constructor passes them through here. The cache is a plain pointer that the provider
// does not own, so a cache passed in must outlive it.
GPUEntitiesProvider::Dependencies withDefaults(GPUEntitiesProvider::Dependencies d) {
    if (!d.cache) d.cache = &GPUStatsCache::shared();
    if (!d.push) d.push = [](SubRoute route) { Router::shared().push(std::move(route)); };
    if (!d.chooseFile) {
        d.chooseFile = [](QWidget* parent, const QString& path) -> std::optional<std::filesystem::path> {
            const QString chosen = QFileDialog::getSaveFileName(parent, q(L::graphicsExportFirmware()), path);
            // Qt reports a cancelled dialog as an empty string; it becomes nullopt here, which
            // exportFirmware takes as the wish to stop.
            if (chosen.isEmpty()) return std::nullopt;
            return std::filesystem::path(chosen.toStdString());
        };
    }
    if (!d.write) {
        d.write = [](const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
            // The view is built with an explicit length, so zero bytes inside the image do not cut
            // it short. It only borrows the vector's memory for the duration of the write.
            platform::AtomicFile::write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        };
    }
    if (!d.showError) {
        d.showError = [](QWidget* parent, const QString& reason) {
            brenlow::dialogs::inform(parent, {QMessageBox::Warning, q(L::generalErrorOccurred()), reason,
                                              q(L::graphicsExportFirmware())});
        };
    }
    if (!d.background) d.background = ShellScheduler::program().background;
    return d;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Presentation shared by the page, the viewer and the overview

std::string gpupresentation::placementText(const HardwareGPUCatalogItem& gpu) {
    // Two independent flags give four texts: removable picks external or internal, and low power
    // then picks the variant within that pair.
    if (gpu.isRemovable) return gpu.isLowPower ? L::graphicsLowPowerExternalGpu() : L::graphicsExternalGpu();
    return gpu.isLowPower ? L::graphicsLowPowerInternalGpu() : L::graphicsInternalGpu();
}

QImage gpupresentation::labelArtwork(const std::string& asset, double side) {
    // The colour is resolved on each call and ends up in the pixels of the returned image, so an
    // image made before an appearance change keeps its old colour until it is requested again.
    return ImageAsset{asset}.templateImage(QSizeF(side, side), 2,
                                           platform::systemcolor::resolve(platform::SystemColor::label));
}

QImage gpupresentation::icon(const HardwareGPUCatalogItem& gpu, double side) {
    // A processor for which the presentation helper has no artwork gets the generic icon, so there
    // is always an asset name to draw.
    return labelArtwork(hardwarepresentation::gpuIcon(gpu).value_or(ImageAsset{"generic-gpu-icon"}).name, side);
}

// Copies the history into the model as doubles, so the result does not depend on the history
// staying alive. A null pointer and an empty history both give a chart with its title and
// formatter but no values.
StatisticsChartModel gpupresentation::chartModel(Kind kind, const CappedCollection<std::int64_t>* history) {
    LargeLineChartViewItem::Model model;
    if (history)
        for (std::int64_t value : *history) model.values.push_back(static_cast<double>(value));
    model.drawEmptySpace = false;
    model.title = q(gpustatistic::title(kind));
    // The core clock history is the share of the clock in use, not megahertz.
    if (kind == Kind::coreClockMHz) model.description = "The share of the GPU core clock in use (%).";
    else if (kind == Kind::totalPower) model.description = "The total amount of power used by the GPU (W).";
    else model.description = QString();
    if (kind == Kind::inUseSystemMemory || kind == Kind::inUseSysMemoryBytes) {
        // Memory in units of 1024 under their own names, as every memory figure is written.
        model.formatter = {[](double bytes) {
                               // The limit lies just below the largest signed 64-bit number, about
                               // 9.22e18. NaN, the infinities and anything at or beyond the limit
                               // are shown as a dash and never reach the byte formatter.
                               if (!std::isfinite(bytes) || std::fabs(bytes) >= 9.2e18) return std::string("\u2013");
                               return decimalByteCountString(bytes);
                           },
                           false};
    } else {
        model.formatter = LargeLineChartViewItem::ValueFormatter::wholeNumber();
    }
    // The second member is the untranslated raw value, so it stays the same whatever language the
    // title is in.
    return {std::move(model), std::string(gpustatistic::rawValue(kind))};
}

std::string gpupresentation::firmwareFileName(const std::string& gpuName) {
    return brenlow::fileNameComponent(gpuName) + ".bios";
}

// ---------------------------------------------------------------------------------------------------------------
// The page

GPUEntitiesProvider::GPUEntitiesProvider(HardwareGPUCatalogItem gpu) : GPUEntitiesProvider(std::move(gpu), {}) {}

// Every construction ends here; the one-argument constructor passes empty dependencies and so gets
// all the defaults. Making the icon creates a QPixmap, which needs a running GUI application.
GPUEntitiesProvider::GPUEntitiesProvider(HardwareGPUCatalogItem gpu, Dependencies dependencies)
    : gpu_(std::move(gpu)), dependencies_(withDefaults(std::move(dependencies))) {
    // Reads gpu_ and not the parameter, which has already been moved from at this point.
    title = gpu_.name;
    icon = QIcon(QPixmap::fromImage(gpupresentation::icon(gpu_, 32)));
    identifier = gpu_.identifier;
    navigationBarStyle = NavigationBarStyle::dynamicBar;
}

void GPUEntitiesProvider::redraw() {
    // Without a view controller there is nothing to refresh; the new snapshot still waits in
    // gpuStats_ for the next call of sections().
    if (collectionViewController) collectionViewController->updateViewsForCurrentState(false);
}

// Can be called again while updating: the cache's start returns at once when it is already
// attached, and the former subscription is cancelled before a new one is made, so one subscription
// remains. Copying the current snapshot first lets the page show existing histories without
// waiting for the next batch.
void GPUEntitiesProvider::startUpdating() {
    auto& cache = *dependencies_.cache;
    cache.start();
    gpuStats_ = cache.snapshot.get();
    redraw();
    statsCancellable_.cancel();
    // The provider owns the subscription and the subscription owns this closure, so a strong
    // reference here would form a cycle and keep the page alive until stopUpdating.
    std::weak_ptr<CollectionEntitiesProvider> weak = weak_from_this();
    statsCancellable_ = cache.snapshot.publisher().sink([weak](const GPUStatsSnapshot& snapshot) {
        auto self = std::static_pointer_cast<GPUEntitiesProvider>(weak.lock());
        if (!self) return;
        self->gpuStats_ = snapshot;
        self->redraw();
    });
}

// Ends only this page's subscription. The cache goes on collecting, and gpuStats_ keeps the last
// snapshot, so sections() can still draw it.
void GPUEntitiesProvider::stopUpdating() { statsCancellable_.cancel(); }

std::optional<std::vector<SectionPtr>> GPUEntitiesProvider::sections() {
    std::vector<SectionPtr> result{headerSection(), informationSection()};
    // firmwareSection returns null for a processor without firmware, and a null section must not
    // enter the list. The other three sections are always present.
    if (auto firmware = firmwareSection()) result.push_back(std::move(firmware));
    result.push_back(statisticsSection());
    return result;
}

LargeEntityHeaderViewItem::Model GPUEntitiesProvider::headerModel() const {
    LargeEntityHeaderViewItem::Model model;
    model.title = q(gpu_.name);
    model.subtitle = q(gpupresentation::placementText(gpu_));
    model.detail = q(gpu_.vendor.value_or(L::hardwareUnknownVendor()));
    model.image = gpupresentation::icon(gpu_, 128);
    // Tests whether a size is known, not whether it is above zero. When it is unknown, both size
    // fields keep their defaults and no VRAM label is set.
    if (gpu_.vramBytes) {
        const auto text = byteCountString(*gpu_.vramBytes, platform::ByteCountFormatter::useAll,
                                          platform::ByteCountFormatter::CountStyle::memory, false);
        // Turns every comma into a period, so a size formatted as "1,5 GB" reads "1.5 GB".
        model.sizeTitle = q(text).replace(',', '.');
        model.sizeDetailTitle = QStringLiteral("VRAM");
    }
    return model;
}

SectionPtr GPUEntitiesProvider::headerSection() const {
    auto cell = CollectionViewCellModel::make<LargeEntityHeaderViewItem>(
        {.identifier = "header", .data = headerModel(), .title = q(gpu_.name)});
    return makeSection("header", {cell}, FullWidthLayout::atLeast(180, {0, 20, 20, 20}, 20));
}

InfoTableView::Model GPUEntitiesProvider::informationTable() const {
    auto megahertz = [](const std::optional<double>& value) {
        return value ? q(megahertzString(*value)) : q(L::generalUnknown());
    };
    const auto& g = gpu_;
    InfoTableView::Column first{{
        {q(L::hardwareVendor()), orUnknown(g.vendor)},
        {q(L::hardwareSubvendor()), orUnknown(g.subvendor)},
        {q(L::hardwareFamily()), orUnknown(g.family)},
        {q(L::hardwarePartId()), orUnknown(g.partID)},
        {q(L::hardwareClockSpeed()), megahertz(g.clockMHz)},
        {q(L::hardwareMemoryClockSpeed()), megahertz(g.memoryClockMHz)},
    }};
    // Keeps the text after the last underscore, so "Vendor_Family_Part" is shown as "Part". A
    // missing accelerator stays missing and becomes the unknown text below.
    auto accelerator = g.accelerator ? std::optional(lastPart(*g.accelerator, '_')) : std::nullopt;
    // Shows only the last entry of the list. The emptiness check has to come first, since back()
    // on an empty vector is undefined.
    auto featureSet = g.supportedFeatureSets.empty() ? std::nullopt : std::optional(g.supportedFeatureSets.back());
    // Shortens a dotted bundle name to its last component, for example "com.example.driver" to
    // "driver".
    auto driver = g.driverBundle ? std::optional(lastPart(*g.driverBundle, '.')) : std::nullopt;
    InfoTableView::Column second{{
        {q(L::hardwareRevision()), orUnknown(g.revisionID)},
        {q(L::hardwareSupportsAudio()), yesNo(g.supportsAudio)},
        {q(L::hardwareRemovable()), yesNo(g.isRemovable)},
        {q(L::hardwareAccelerator()), orUnknown(accelerator)},
        {q(L::hardwareSupportedMetalFeatureSets()), orUnknown(featureSet)},
        {q(L::hardwareDriver()), orUnknown(driver)},
    }};
    return {{first, second}, InfoTableView::Model::Style::standard};
}

SectionPtr GPUEntitiesProvider::informationSection() const {
    auto cell = CollectionViewCellModel::make<GenericViewItem>(
        {.identifier = "info",
         .data = {DataSetupableViewModel::make<InfoTableView>("info", informationTable())},
         .title = q(L::informationSection())});
    return makeSection("info", {cell}, tableLayout(), standardHeader("info", L::informationSection()));
}

InfoTableView::Model GPUEntitiesProvider::firmwareTable() const {
    // An empty record stands in when there is no firmware, so this method can also be called
    // without the check that firmwareSection makes.
    const HardwareGPUFirmwareSnapshot firmware = gpu_.firmware.value_or(HardwareGPUFirmwareSnapshot{});
    InfoTableView::Column first{{
        {q(L::graphicsEfiVersion()), orUnknown(firmware.efiVersion)},
        {q(L::graphicsRevision()), orUnknown(firmware.revision)},
    }};
    InfoTableView::Column second{{
        {q(L::graphicsCompileDate()), orUnknown(firmware.compileDate)},
        {q(L::graphicsVbiosRevision()), orUnknown(firmware.vBiosRevision)},
    }};
    return {{first, second}, InfoTableView::Model::Style::standard};
}

SectionPtr GPUEntitiesProvider::firmwareSection() {
    if (!gpu_.firmware) return nullptr;
    std::vector<CellModelPtr> cells{CollectionViewCellModel::make<GenericViewItem>(
        {.identifier = "firmware info",
         .data = {DataSetupableViewModel::make<InfoTableView>("firmware info", firmwareTable())},
         .title = q(L::graphicsFirmware())})};
    // The version facts can be known without the image itself. The table is then shown alone, and
    // the export button appears only when there are bytes to write.
    if (gpu_.firmware->data) {
        std::weak_ptr<CollectionEntitiesProvider> weak = weak_from_this();
        ActionViewItem::Model actions{{{q(L::graphicsExportFirmware()), KorvelButtonView::Style::primary, [weak] {
            // The action can outlive the page, in which case a click does nothing. Once locked,
            // self keeps the provider alive for the whole export call, including the time the file
            // dialog runs its own event loop. The view controller is read at the click, not when
            // the section is built.
            auto self = std::static_pointer_cast<GPUEntitiesProvider>(weak.lock());
            if (self) self->exportFirmware(self->collectionViewController);
        }}}};
        cells.push_back(CollectionViewCellModel::make<ActionViewItem>(
            {.identifier = "firmware action cell", .data = std::move(actions), .title = q(L::graphicsExportFirmware())}));
    }
    return makeSection("firmware info", std::move(cells), tableLayout(),
                       standardHeader("firmware info", L::graphicsFirmware()));
}

SectionPtr GPUEntitiesProvider::statisticsSection() {
    // A copy that lives only as long as this call; the charts take their values out of it before
    // it is gone.
    const auto histories = gpuStats_.samples(gpu_);
    std::vector<CellModelPtr> cells;
    // The page charts five kinds in this order. The two system memory kinds are left out here,
    // though GPUStatisticsProvider charts them when they have a history.
    for (Kind kind : {Kind::deviceUtilization, Kind::coreClockMHz, Kind::memoryClockMHz, Kind::totalPower,
                      Kind::temperature}) {
        auto history = histories.find(kind);
        // A kind without samples gets no chart, so before the first batch the section consists of
        // the button alone.
        if (history == histories.end() || history->second.isEmpty()) continue;
        auto chart = gpupresentation::chartModel(kind, &history->second);
        // The title has to be taken before the model is moved into the cell: the initialisers run
        // in order, and .data comes before .title.
        const QString chartTitle = chart.statisticsModel.title.value_or(QString());
        cells.push_back(CollectionViewCellModel::make<LargeLineChartViewItem>(
            {.identifier = "chart:" + std::string(gpustatistic::rawValue(kind)),
             .data = std::move(chart.statisticsModel),
             .title = chartTitle}));
    }
    std::weak_ptr<CollectionEntitiesProvider> weak = weak_from_this();
    ActionViewItem::Model actions{{{q(L::graphicsShowAllStatistics()), KorvelButtonView::Style::primary, [weak] {
        // After the click has been handled: the route change replaces this page.
        platform::DispatchQueue::main().async([weak] {
            // Locked only when the queued block runs, because the page may have gone between the
            // click and this moment.
            auto self = std::static_pointer_cast<GPUEntitiesProvider>(weak.lock());
            if (self) self->dependencies_.push({SubRoute::Kind::gpuStatistics, self->gpu_.identifier});
        });
    }}}};
    cells.push_back(CollectionViewCellModel::make<ActionViewItem>(
        {.identifier = "stats action cell", .data = std::move(actions), .title = q(L::graphicsShowAllStatistics())}));
    return makeSection("statistics", std::move(cells), tableLayout(),
                       standardHeader("statistics", L::statisticsSection()));
}

void GPUEntitiesProvider::exportFirmware(QWidget* parent) {
    // Repeats the condition under which the button is offered, as this method is public and
    // dereferences both optionals below.
    if (!gpu_.firmware || !gpu_.firmware->data) return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Qt can return a desktop path that does not exist, or none at all; the dialog then starts in
    // the home folder.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    const QString proposed = folder + "/" + q(gpupresentation::firmwareFileName(gpu_.name));
    const auto destination = dependencies_.chooseFile(parent, proposed);
    // A cancelled dialog and an empty path both end the export quietly, with nothing written and
    // no message.
    if (!destination || destination->empty()) return;
    // Shared by the two closures below: the work fills it off the GUI thread and the completion
    // reads it afterwards, so that order stands in for a lock. An empty string means success.
    auto failure = std::make_shared<std::string>();
    // Turns null if the widget is destroyed during the write, so showError receives a null parent
    // and not a dangling one.
    QPointer<QWidget> target = parent;
    auto showError = dependencies_.showError;
    // The closures copy the bytes, the path and the functions and do not capture this, so the page
    // can be closed while the write is still running.
    dependencies_.background(
        [write = dependencies_.write, path = *destination, bytes = gpu_.firmware->data->bytes, failure] {
            // The error is turned into text here because the write runs on another thread, away
            // from any handler around exportFirmware.
            try {
                write(path, bytes);
            } catch (const std::exception& error) {
                *failure = error.what();
                // An exception with an empty message would otherwise look like success to the
                // completion.
                if (failure->empty()) *failure = "unknown error";
            }
        },
        [failure, target, showError, path = *destination] {
            // Success is silent; a failure is both logged and shown, each time with the path.
            if (failure->empty()) return;
            brenlow::AppLogger::error("Firmware export to " + path.string() + " failed: " + *failure,
                                      {"Modules/Graphics/GPUEntitiesProvider", "exportFirmware()", 0});
            showError(target, q(path.string() + ": " + *failure));
        });
}

QWidget* makeGPUEntitiesPage(const std::string& identifier) {
    // The identifier is captured by value because the lookup can run after this function has
    // returned, once the catalogue has the processor. A null result means it was not found. The
    // provider receives a copy of the record, so later catalogue changes do not reach a page
    // already made.
    return pages::hardwareItemPage(
        [identifier]() -> QWidget* {
            const auto& gpus = HardwareCatalogStore::shared().snapshot.get().gpus;
            auto gpu = std::ranges::find_if(gpus, [&](const auto& g) { return g.identifier == identifier; });
            if (gpu == gpus.end()) return nullptr;
            return pages::pageController(std::make_shared<GPUEntitiesProvider>(*gpu));
        },
        "GPU not found");
}

}  // namespace korvel
