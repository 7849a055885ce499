/*
 * Turns a display's catalogue record into what the interface shows: a card for lists and a page
 * with a header, an information table and, when a current mode is known, a mode table. The
 * presentation functions derive title, size, picture and serial texts from the record, and both
 * card and page use them, so the two agree. On appearance the page asks the display store to
 * refresh, looks for its own identifier in the new snapshot and rebuilds itself from the record
 * found. The page factory at the end looks a display up by identifier in the shared store and
 * follows that store's changes.
 */
#include "Korvel/Modules/Graphics/DisplayEntitiesProvider.hpp"

#include <charconv>
#include <cmath>


#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionHeaderFooterViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/EntityPages.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/CardItems.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/DataSetupableViewModel.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Graphics/GPUEntitiesProvider.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "KorvelFoundation/Formatters/ValueText.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {

namespace L = LocalizedString;
using items::CardViewItem;
using items::GenericViewItem;
using items::LargeEntityHeaderViewItem;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }
QString yesNo(bool value) { return q(value ? L::generalYes() : L::generalNo()); }
QString dash() { return QStringLiteral("-"); }

/// Where the desktop keeps device pictures; a relative icon path of the catalogue names a file in it.
constexpr const char* systemPictureFolder = "/usr/share/pixmaps/";

/// Our own artwork in the label colour, like the processors' (the theme's pictures differ in style by desktop).
QImage artwork(const char* asset, double side) { return gpupresentation::labelArtwork(asset, side); }

std::shared_ptr<CollectionHeaderFooterViewModel> standardHeader(std::string_view section,
                                                                const std::string& title) {
    return CollectionHeaderFooterViewModel::make(CollectionHeaderFooterViewModel::Style::standardHeader,
                                                 section, title, true);
}

// Used by both the information and the mode section, so the two tables line up.
FullWidthLayout tableLayout() { return FullWidthLayout(std::nullopt, true, std::nullopt, {0, 20, 20, 20}, 20); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// What describes a display

std::string displaypresentation::title(const DisplayCatalogItem& display) {
    // An empty name counts as a missing one.
    if (display.name && !display.name->empty()) return *display.name;
    return display.isInternal ? std::string("Built-in Display") : L::graphicsExternal();
}

// Takes the diagonal of the two sides in millimetres, converts it to inches and rounds to a whole
// number. For 597 x 336 the diagonal is about 685.1 mm, or 26.97 inches; adding a half and taking
// the floor gives 27, so the text is "27-inch".
std::optional<std::string> displaypresentation::sizeDescription(const DisplayCatalogItem& display) {
    // A negative side is no size at all, whatever the diagonal of the two would be.
    if (display.widthMillimeters < 0 || display.heightMillimeters < 0) return std::nullopt;
    const double diagonal = std::hypot(display.widthMillimeters, display.heightMillimeters);
    // Written as a negated comparison so that NaN is rejected together with zero; the second test
    // rejects infinity.
    if (!(diagonal > 0) || !std::isfinite(diagonal)) return std::nullopt;
    // Half an inch rounds up; millimetres from a whole or half inch come back a hair below it in binary.
    const double inches = std::floor(diagonal / 25.4 + 0.5 + 1e-9);
    // Keeps the cast below within the range of a 64-bit integer; converting a double outside that
    // range is undefined behaviour.
    if (inches > 1e9) return std::nullopt;
    return std::to_string(static_cast<std::int64_t>(inches)) + "-inch";
}

// The size is worked into the text when there is one; otherwise only the kind of connection is
// named.
std::string displaypresentation::subtitle(const DisplayCatalogItem& display) {
    if (auto size = sizeDescription(display))
        return display.isInternal ? L::graphicsInternalDisplay(*size) : L::graphicsExternalDisplay(*size);
    return display.isInternal ? L::graphicsInternal() : L::graphicsExternal();
}

// Only builds the candidates, in the order in which they are to be tried; whether a file exists is
// found out by icon() when it loads them.
std::vector<std::string> displaypresentation::iconPaths(const DisplayCatalogItem& display) {
    if (!display.previewIconPath || display.previewIconPath->empty()) return {};
    const std::string& path = *display.previewIconPath;
    // An absolute path is used exactly as given, without the folder, the extra extension or the
    // check for "..".
    if (path.front() == '/') return {path};
    // A relative path from the daemon must stay inside the picture folder.
    for (std::size_t start = 0; start <= path.size();) {
        // Cuts out one path component per round. For "a/../b" the first is "a" and the second
        // "..", which ends the search with no candidates. In the last component find() returns
        // npos, which min() caps at the length, so start then passes the end and the loop stops.
        // Only a whole ".." component counts; a name such as "a..b" is accepted.
        const auto end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0) return {};
        start = end + 1;
    }
    const std::string inFolder = systemPictureFolder + path;
    // "monitor.png" gives two candidates, the file itself and then "monitor.png.icns", while
    // "monitor.icns" gives just one.
    if (inFolder.ends_with(".icns")) return {inFolder};
    return {inFolder, inFolder + ".icns"};
}

// An internal display never reads its catalogue path. For the others, files are loaded during the
// call, and a file that is absent or cannot be decoded gives a null image, which moves on to the
// next candidate.
QImage displaypresentation::icon(const DisplayCatalogItem& display, double side) {
    if (display.isInternal) return artwork("dashboard-computer", side);
    for (const auto& path : iconPaths(display)) {
        QImage image(QString::fromStdString(path));
        // The box is twice the requested side in pixels: a side of 120 fits the picture into 240 x
        // 240 with its proportions kept, so a wide picture comes out less than 240 high.
        if (!image.isNull()) return image.scaled(QSize(static_cast<int>(side * 2), static_cast<int>(side * 2)),
                                                 Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return artwork("display-icon", side);
}

// The display's own number wins even for an internal display. The computer's serial is a fallback
// for internal displays only, so an external one without a number shows "-" and never the
// computer's serial.
std::string displaypresentation::serialNumberDescription(const DisplayCatalogItem& display,
                                                         const std::optional<std::string>& machineSerial) {
    if (display.serialNumber) return std::to_string(*display.serialNumber);
    if (display.isInternal && machineSerial) return *machineSerial;
    return "-";
}

std::string displaypresentation::refreshRateText(double hertz) {
    return interpolatedDescription(hertz) + " Hz";
}

// ---------------------------------------------------------------------------------------------------------------
// The list entry

CellModelPtr DisplayListEntry::cellModel(std::function<void()> selectionHandler,
                                         std::function<void()> deselectionHandler,
                                         std::function<void()> willDisplayHandler) const {
    CardViewItem::Model model{q(displaypresentation::title(display_)), q(displaypresentation::subtitle(display_)),
                              displaypresentation::icon(display_, 120), std::nullopt};
    // Adapts a handler without arguments to the signature the cell expects. An empty handler stays
    // empty: wrapped in a lambda it would look callable, and calling it would throw
    // std::bad_function_call.
    auto wrap = [](std::function<void()> handler) -> std::function<void(CollectionView&, const IndexPath&, CardViewItem&)> {
        if (!handler) return {};
        return [handler](CollectionView&, const IndexPath&, CardViewItem&) { handler(); };
    };
    // Copied before the model is moved into the cell. The initialisers below run in order, so by
    // the time .title is set the model has already been given away.
    const QString name = *model.title;
    return CollectionViewCellModel::make<CardViewItem>({.identifier = "display:" + display_.identifier,
                                                        .data = std::move(model),
                                                        .selectionHandler = wrap(std::move(selectionHandler)),
                                                        .deselectionHandler = wrap(std::move(deselectionHandler)),
                                                        .willDisplayHandler = wrap(std::move(willDisplayHandler)),
                                                        .title = name});
}

// Each call builds a new provider with its own copy of the record and the shared stores; the
// caller owns the returned widget.
std::unique_ptr<QWidget> DisplayListEntry::detailViewController() const {
    return std::unique_ptr<QWidget>(pages::pageController(std::make_shared<DisplayEntitiesProvider>(display_)));
}

// ---------------------------------------------------------------------------------------------------------------
// The page

DisplayEntitiesProvider::DisplayEntitiesProvider(DisplayCatalogItem display)
    : DisplayEntitiesProvider(std::move(display), {}) {}

// Null stores are replaced by the shared ones here, so the other methods use both pointers without
// checking. The stores are not owned and must outlive the provider.
DisplayEntitiesProvider::DisplayEntitiesProvider(DisplayCatalogItem display, Dependencies dependencies)
    : display_(std::move(display)), dependencies_(dependencies) {
    if (!dependencies_.displays) dependencies_.displays = &DisplayCatalogStore::shared();
    if (!dependencies_.inventory) dependencies_.inventory = &SystemInventoryStore::shared();
    title = displaypresentation::title(display_);
    identifier = display_.identifier;
    navigationBarStyle = NavigationBarStyle::dynamicBar;
}

// The record is replaced first because the title is derived from it, and the views are updated
// last so that they read the new values. Without a controller attached only the data changes. The
// page identifier is left alone, since startUpdating passes only records with the same one.
void DisplayEntitiesProvider::setDisplay(DisplayCatalogItem display) {
    display_ = std::move(display);
    title = displaypresentation::title(display_);
    if (collectionViewController) collectionViewController->updateViewsForCurrentState(false);
}

void DisplayEntitiesProvider::startUpdating() {
    // The completion holds a weak reference, so a refresh still under way does not keep a closed
    // page alive, and one that ends after the page is gone does nothing.
    std::weak_ptr<CollectionEntitiesProvider> weak = weak_from_this();
    auto* store = dependencies_.displays;
    store->refresh([weak, store] {
        auto self = std::static_pointer_cast<DisplayEntitiesProvider>(weak.lock());
        if (!self) return;
        // A display that is no longer listed matches nothing, and the page goes on showing the
        // record it had.
        for (const auto& display : store->snapshot.get().displays) {
            if (display.identifier != self->display_.identifier) continue;
            self->setDisplay(display);
            return;
        }
    });
}

// The header and information sections are always present; modeSection returns null without a
// current mode, and the page then ends after the information table.
std::optional<std::vector<SectionPtr>> DisplayEntitiesProvider::sections() {
    std::vector<SectionPtr> result{headerSection(), infoSection()};
    if (auto mode = modeSection()) result.push_back(std::move(mode));
    return result;
}

LargeEntityHeaderViewItem::Model DisplayEntitiesProvider::headerModel() const {
    LargeEntityHeaderViewItem::Model model;
    model.title = q(displaypresentation::title(display_));
    model.subtitle = q(displaypresentation::subtitle(display_));
    model.image = displaypresentation::icon(display_, 128);
    // Without a usable size the size title stays unset.
    if (auto size = displaypresentation::sizeDescription(display_)) model.sizeTitle = q(*size);
    return model;
}

SectionPtr DisplayEntitiesProvider::headerSection() const {
    auto model = headerModel();
    // Taken before the move below, as in the card's cell.
    const QString name = *model.title;
    auto cell = CollectionViewCellModel::make<LargeEntityHeaderViewItem>(
        {.identifier = "header", .data = std::move(model), .title = name});
    return makeSection("header", {cell}, FullWidthLayout::atLeast(180, {0, 20, 20, 20}, 20));
}

// The computer's serial number is read from the inventory snapshot as it stands when the table is
// built. Values the record lacks appear as a dash, so the rows stay the same for every display.
InfoTableView::Model DisplayEntitiesProvider::infoTable() const {
    const auto& d = display_;
    const auto& machineSerial = dependencies_.inventory->snapshot.get().machine.serialNumber;
    InfoTableView::Column first{{
        {q(L::graphicsVendorId()), q(d.vendorID)},
        {q(L::graphicsProductId()), q(d.productID)},
        {q(L::batteryManufactureDate()), d.manufactureDate ? q(*d.manufactureDate) : dash()},
        {q(L::graphicsSerialNumber()), q(displaypresentation::serialNumberDescription(d, machineSerial))},
    }};
    InfoTableView::Column second{{
        {q(L::graphicsType()), q(d.isInternal ? L::graphicsInternal() : L::graphicsExternal())},
        {q(L::graphicsBacklit()), d.isBacklit ? yesNo(*d.isBacklit) : dash()},
        {q(L::graphicsDisplayUnit()), QString::number(d.unitNumber)},
        {q(L::graphicsMainDisplay()), yesNo(d.isMain)},
    }};
    return {{first, second}, InfoTableView::Model::Style::standard};
}

SectionPtr DisplayEntitiesProvider::infoSection() const {
    auto cell = CollectionViewCellModel::make<GenericViewItem>(
        {.identifier = "info",
         .data = {DataSetupableViewModel::make<InfoTableView>("info table", infoTable())},
         .title = q(L::informationSection())});
    return makeSection("info", {cell}, tableLayout(), standardHeader("info", L::informationSection()));
}

// No current mode means no table at all, not a table of dashes; a mode that lacks single values
// still gets its table, with dashes in those rows.
std::optional<InfoTableView::Model> DisplayEntitiesProvider::modeTable() const {
    if (!display_.currentMode) return std::nullopt;
    const auto& m = *display_.currentMode;
    // The suffix is added only to a value that is there: 218 with " PPI" gives "218 PPI", 8 with
    // "-bit" gives "8-bit", and a missing value gives a bare dash.
    auto number = [](const std::optional<std::int64_t>& value, const char* suffix) {
        return value ? QString::number(*value) + QString::fromLatin1(suffix) : dash();
    };
    InfoTableView::Column first{{
        {q(L::graphicsResolution()), QString::number(m.width) + " x " + QString::number(m.height)},
        {q(L::graphicsRefreshRate()), m.refreshRate ? q(displaypresentation::refreshRateText(*m.refreshRate)) : dash()},
        {q(L::graphicsPixelDensity()), number(m.ppi, " PPI")},
        {q(L::graphicsBuiltIn()), yesNo(m.isBuiltIn)},
        {q(L::graphicsNative()), yesNo(m.isNative)},
        {q(L::graphicsDefault()), yesNo(m.isDefault)},
    }};
    InfoTableView::Column second{{
        {q(L::graphicsSafeForHardware()), yesNo(m.isSafeForHardware)},
        {q(L::graphicsPixelEncoding()), m.pixelEncoding ? q(*m.pixelEncoding) : dash()},
        {q(L::graphicsDepthFormat()), number(m.depthFormat, "-bit")},
        {q(L::graphicsSampling()), number(m.samplesPerPixel, "x")},
        {q(L::graphicsStretched()), yesNo(m.isStretched)},
        {q(L::graphicsTvOutput()), yesNo(m.isTVOutput)},
    }};
    return InfoTableView::Model{{first, second}, InfoTableView::Model::Style::standard};
}

// Null tells sections() to leave this section out.
SectionPtr DisplayEntitiesProvider::modeSection() const {
    auto table = modeTable();
    if (!table) return nullptr;
    auto cell = CollectionViewCellModel::make<GenericViewItem>(
        {.identifier = "mode",
         .data = {DataSetupableViewModel::make<InfoTableView>("mode info table", *table)},
         .title = q(L::graphicsMode())});
    return makeSection("mode", {cell}, tableLayout(), standardHeader("mode", L::graphicsMode()));
}

// Hands the page host a builder, a message for when there is no such display, a way to follow the
// catalogue and a way to load it. The name store is a reference to the shared store, so the
// lambdas capturing it refer to that object and not to a local that ends with this function.
QWidget* makeDisplayEntitiesPage(const std::string& identifier) {
    auto& store = DisplayCatalogStore::shared();
    return pages::destinationPage(
        [identifier, &store]() -> QWidget* {
            // Searches the snapshot current at the time of the call, so a later call can find a
            // display an earlier one missed. release() passes ownership of the new page to the
            // caller; null means the display is not listed.
            for (const auto& display : store.snapshot.get().displays)
                if (display.identifier == identifier) return DisplayListEntry(display).detailViewController().release();
            return nullptr;
        },
        "Display not found",
        [&store](std::function<void()> changed) {
            // The snapshot passed in is ignored: the notification only says that something
            // changed, and the builder reads the store itself.
            return store.snapshot.publisher().sink([changed](const DisplayCatalogSnapshot&) { changed(); });
        },
        [&store] { store.loadIfNeeded(); });
}

}  // namespace korvel
