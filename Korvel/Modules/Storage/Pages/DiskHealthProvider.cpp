/*
 * Builds the health page of one drive from its SMART report: two summary cards and a list of
 * attribute rows. startUpdating subscribes to the published reports, and each list that arrives
 * goes to applyReports, which picks the report for this drive and asks the view controller to
 * refresh. sections() then builds everything from that one held report, and gives an empty list
 * while there is none. The drive and the catalog are handed over at construction, so the page must
 * be made anew to see a later catalog. stopUpdating ends the subscription but keeps the last
 * report.
 */
#include "Korvel/Modules/Storage/Pages/DiskHealthProvider.hpp"

#include <algorithm>
#include <cctype>

#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionHeaderFooterViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSection.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/EntityPages.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/CardItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/DriveItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Views/StateViews.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Storage/Pages/StorageArtwork.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "Korvel/New/Stores/DaemonDataPreloader.hpp"
#include "Korvel/New/Stores/HardwareItemPage.hpp"
#include "KorvelFoundation/Formatters/TemperatureFormatter.hpp"
#include "KorvelFoundation/Formatters/ValueText.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {

namespace L = LocalizedString;
using items::BadgeCardViewItem;
using items::SmartValueViewItem;
using platform::SystemColor;

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }
QColor colour(SystemColor name) { return platform::systemcolor::resolve(name); }

std::string capitalised(std::string_view raw) {
    std::string result(raw);
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char. Only the first byte changes, so "rate" becomes "Rate", and an empty string is
    // returned as it is.
    if (!result.empty()) result[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(result[0])));
    return result;
}

}  // namespace

DiskHealthProvider::DiskHealthProvider(HardwareDiskCatalogItem drive, HardwareCatalogSnapshot catalog)
    : DiskHealthProvider(std::move(drive), std::move(catalog), Dependencies{}) {}

DiskHealthProvider::DiskHealthProvider(HardwareDiskCatalogItem drive, HardwareCatalogSnapshot catalog,
                                       Dependencies dependencies)
    : drive_(std::move(drive)), catalog_(std::move(catalog)), dependencies_(std::move(dependencies)) {
    // The shared feed is started by default only when the shared reports are used. A caller that
    // supplies its own reports gets no feed unless it also supplies startFeed.
    if (!dependencies_.reports) {
        auto& preloader = DaemonDataPreloader::shared();
        dependencies_.reports = &preloader.storageSmartReports;
        if (!dependencies_.startFeed) dependencies_.startFeed = [&preloader] { preloader.startStorageSmartCache(); };
    }
    // Held as a function rather than a value, so the unit is read each time the cards and rows are
    // built and a changed setting shows at the next rebuild.
    if (!dependencies_.temperatureUnit)
        dependencies_.temperatureUnit = [] { return SettingsKeys::temperatureUnit(*appDefaults()); };
    title = drive_.name;
    identifier = "disk health";
    navigationBarStyle = NavigationBarStyle::collapsingHeader;
}

void DiskHealthProvider::startUpdating() {
    // Shows what is already held before any new report arrives. Here and in applyReports the
    // controller may be absent, and the refresh is then skipped.
    if (collectionViewController) collectionViewController->updateViewsForCurrentState(false);
    // Drops an earlier subscription first, so calling this method twice does not leave two of them
    // delivering reports.
    subscription_ = {};
    if (dependencies_.startFeed) dependencies_.startFeed();
    // The provider owns the subscription, so a strong pointer in its callback would form a cycle
    // and keep both alive. This needs the provider to be held by a shared_ptr; otherwise the weak
    // pointer is empty and every report is dropped.
    std::weak_ptr<CollectionEntitiesProvider> weakSelf = weak_from_this();
    following_ = true;
    subscription_ = dependencies_.reports->publisher().sink(
        [weakSelf](const std::vector<StatsStorageSmartReportSnapshot>& reports) {
            if (auto self = std::static_pointer_cast<DiskHealthProvider>(weakSelf.lock())) self->applyReports(reports);
        });
}

void DiskHealthProvider::stopUpdating() {
    subscription_ = {};
    following_ = false;
}

void DiskHealthProvider::applyReports(const std::vector<StatsStorageSmartReportSnapshot>& reports) {
    // Cleared before the search, so a list without a match removes the old report from the page
    // instead of leaving stale values.
    report_.reset();
    std::optional<std::set<std::string>> related;
    // The first candidate that is this drive or a related one wins, so a related report standing
    // ahead of the drive's own is taken. The related set is looked up at most once, and not at all
    // if the first candidate matches exactly. For drive A related to C, the list B, C looks the
    // set up at B, skips B and takes C.
    for (const auto& candidate : reports) {
        if (candidate.identifier != drive_.identifier) {
            if (!related) related = catalog_.storage.relatedIdentifiers(drive_.identifier);
            if (!related->count(candidate.identifier)) continue;
        }
        report_ = candidate;
        break;
    }
    if (collectionViewController) collectionViewController->updateViewsForCurrentState(false);
}

// Returns a list in every case, never an empty optional. The summary comes first, and either
// section can be absent.
std::optional<std::vector<SectionPtr>> DiskHealthProvider::sections() {
    std::vector<SectionPtr> result;
    if (auto summary = summarySection()) result.push_back(*summary);
    if (auto values = smartValuesSection()) result.push_back(*values);
    return result;
}

QWidget* DiskHealthProvider::emptyView() {
    // Created without a parent, so whoever receives the view has to own it.
    auto* view = new EmptyStateView;
    view->setup(EmptyStateView::Model::make(
        text(L::storageSmartEmptyTitle()), text(L::storageSmartEmptyDescription())));
    return view;
}

std::string DiskHealthProvider::healthDescription(unsigned percentage) {
    // The bounds are exclusive and tested upwards: 19 is danger, 20 is low, 60 and 99 are medium,
    // and 100 or more is the maximum.
    if (percentage < 20) return L::diskHealthStatusDanger();
    if (percentage < 60) return L::diskHealthStatusLow();
    if (percentage < 100) return L::diskHealthStatusMedium();
    return L::diskHealthStatusMax();
}

std::string DiskHealthProvider::temperatureDescription(std::optional<double> celsius) {
    if (!celsius) return L::generalUnknown();
    // The bounds are in Celsius whatever unit is displayed: 79.9 is cool, 80 is hot and 110 is a
    // warning. temperatureBadgeColors uses the same two bounds, and they must change together or
    // the text and the badge will disagree.
    if (*celsius < 80) return L::diskThermalStatusCoolDescription();
    if (*celsius < 110) return L::diskThermalStatusHotDescription();
    return L::diskThermalStatusWarningDescription();
}

std::pair<QColor, QColor> DiskHealthProvider::temperatureBadgeColors(std::optional<double> celsius) {
    // The pair is the badge's top colour and then its bottom one. An unknown temperature gets a
    // grey pair, so it does not look like a cool drive.
    if (!celsius) return {colour(SystemColor::systemGray).lighter(140), colour(SystemColor::systemGray)};
    if (*celsius < 80) return {colour(SystemColor::systemTeal), colour(SystemColor::systemBlue)};
    if (*celsius < 110) return {colour(SystemColor::systemYellow), colour(SystemColor::systemOrange)};
    return {colour(SystemColor::systemOrange), colour(SystemColor::systemRed)};
}

std::optional<SectionPtr> DiskHealthProvider::summarySection() const {
    if (!report_) return std::nullopt;
    BadgeCardViewItem::Model health{
        text(percentString(report_->healthPercentage)), text(healthDescription(report_->healthPercentage)),
        LargeBadgeView::Model{storagepages::badgeIcon(QStringLiteral("health-badge-icon")),
                              colour(SystemColor::systemPink), colour(SystemColor::systemRed)}};
    const auto celsius = report_->temperatureCelsius;
    const auto [top, bottom] = temperatureBadgeColors(celsius);
    // A report without a temperature still gets its card, with "-" as the value and the unknown
    // text below, so the summary keeps two cards.
    BadgeCardViewItem::Model temperature{
        celsius ? text(TemperatureFormatter::string(*celsius, dependencies_.temperatureUnit())) : QStringLiteral("-"),
        text(temperatureDescription(celsius)),
        LargeBadgeView::Model{storagepages::badgeIcon(QStringLiteral("temp-badge-icon")), top, bottom}};
    std::vector<CellModelPtr> cells{
        CollectionViewCellModel::make<BadgeCardViewItem>(
            {.identifier = "health", .data = health, .itemIsSelectable = false}),
        CollectionViewCellModel::make<BadgeCardViewItem>(
            {.identifier = "temperature", .data = temperature, .itemIsSelectable = false}),
    };
    return makeSection("summary", std::move(cells), BadgeCardLayout({10, 40, 20, 40}, false));
}

std::optional<SectionPtr> DiskHealthProvider::smartValuesSection() const {
    // Without values the whole section is left out, so no header stands over an empty list. The
    // summary can still appear on its own.
    if (!report_ || report_->values.empty()) return std::nullopt;
    return makeSection(
        "smart values", makeSmartValueCells(report_->values),
        FullWidthLayout(SmartValueViewItem::staticHeight(), true, 1, {0, 20, 20, 20}, 20),
        CollectionHeaderFooterViewModel::make(CollectionHeaderFooterViewModel::Style::standardHeader,
                                              "smart values", L::storageSmartValues(), true));
}

std::vector<CellModelPtr> DiskHealthProvider::makeSmartValueCells(
    const std::vector<StatsStorageSmartValueSnapshot>& values) const {
    std::vector<CellModelPtr> cells;
    const std::size_t count = values.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto& value = values[i];
        SmartValueViewItem::Model model;
        model.title = text(value.name);
        model.subtitle = text(capitalised(kStatsSmartValueTypeRawValues.rawValue(value.valueType)));
        // Temperatures are formatted here from the number, so they follow the chosen unit. The
        // other attributes show the text that came with the report.
        if (value.valueType == StatsSmartValueType::temperature) {
            model.value = value.current
                              ? text(TemperatureFormatter::string(*value.current, dependencies_.temperatureUnit()))
                              : text(L::generalUnknown());
        } else {
            model.value = text(value.formattedValue);
        }
        // Only a good status gets the heart. Failed and missing share both pictures and differ in
        // colour alone, red against grey.
        switch (value.status) {
            case StatsHealthStatus::ok:
                model.leftImage = items::artwork(QStringLiteral("heart-icon-small"), 32);
                model.rightImage = storagepages::statusImage(QStringLiteral("checkmark-circle"));
                model.rightImageColor = colour(SystemColor::systemGreen);
                break;
            case StatsHealthStatus::warning:
                model.leftImage = storagepages::statusImage(QStringLiteral("bolt-icon-small"));
                model.rightImage = storagepages::statusImage(QStringLiteral("warning-indicator"));
                model.rightImageColor = colour(SystemColor::systemYellow);
                break;
            case StatsHealthStatus::failed:
                model.leftImage = storagepages::statusImage(QStringLiteral("bolt-icon-small"));
                model.rightImage = storagepages::statusImage(QStringLiteral("error-indicator"));
                model.rightImageColor = colour(SystemColor::systemRed);
                break;
            case StatsHealthStatus::missing:
                model.leftImage = storagepages::statusImage(QStringLiteral("bolt-icon-small"));
                model.rightImage = storagepages::statusImage(QStringLiteral("error-indicator"));
                model.rightImageColor = colour(SystemColor::systemGray);
                break;
        }
        model.alternativeBackground = i % 2 == 1;
        // The first row is tested before the last, so a single row gets the top style. Three rows
        // get top, middle and bottom.
        model.style = i == 0                           ? SmartValueViewItem::Model::Style::top
                      : (i + 1 == count)               ? SmartValueViewItem::Model::Style::bottom
                                                       : SmartValueViewItem::Model::Style::middle;
        // Attributes are named by the drive and listed once each: the name (with its place) is the identity.
        cells.push_back(CollectionViewCellModel::make<SmartValueViewItem>(
            {.identifier = std::to_string(i) + " " + value.name, .data = model, .itemIsSelectable = false,
             .title = model.title}));
    }
    return cells;
}

QWidget* makeDiskHealthPage(const std::string& identifier) {
    return pages::hardwareItemPage(
        [identifier]() -> QWidget* {
            const auto& snapshot = HardwareCatalogStore::shared().snapshot.get();
            auto drive = snapshot.storage.disk(identifier);
            // Null tells the page helper that the catalog holds no such drive. The lookup sits
            // inside the lambda, so it uses the catalog as it is when the lambda is called.
            if (!drive) return nullptr;
            // make_shared provides the shared ownership that startUpdating relies on for its weak
            // pointer.
            return pages::pageController(std::make_shared<DiskHealthProvider>(*drive, snapshot));
        },
        L::storageDriveNotFound());
}

}  // namespace korvel
