/*
 * Turns the latest battery record into the sections of the battery page and keeps that record
 * fresh while the page is shown. startUpdating() attaches to the live statistics; each batch
 * replaces battery_ and then asks the controller to update its views. sections() and the models
 * behind it read battery_ alone and change nothing, so they can run at any moment, also before the
 * first batch or after stopUpdating(). Without a record they yield nothing, and with a partial one
 * they fall back to "-" or "unknown" texts, except the header, which needs its four numbers.
 */
#include "Korvel/Modules/Power/PowerEntitiesProvider.hpp"

#include <cmath>

#include <QDateTime>
#include <QLocale>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionHeaderFooterViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/EntityPages.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/LayoutItems.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/DataSetupableViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Gauges.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "KorvelFoundation/Formatters/SharedFormatters.hpp"
#include "KorvelFoundation/Formatters/TemperatureFormatter.hpp"
#include "KorvelFoundation/Formatters/ValueText.hpp"
#include "KorvelUI/Presentation/WidgetDataFormat.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel {

namespace L = LocalizedString;
using items::BadgeCardViewItem;
using Style = CollectionHeaderFooterViewModel::Style;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }
QColor color(platform::SystemColor named) { return platform::systemcolor::resolve(named); }

// A missing value keeps its unit: with " mV", 12000 gives "12000 mV" and none gives "- mV". The
// unit must bring its own leading space.
std::string withUnit(const std::optional<std::int64_t>& value, const char* unit) {
    return (value ? std::to_string(*value) : std::string("-")) + unit;
}

QImage badgeImage(const QString& symbol) { return platform::SymbolImage::image(symbol, QSizeF(68, 68), Qt::white, 2); }

// The switch has no default, so a compiler with that warning on can point at a status added later
// without a text. `missing` leaves the switch and shares the last return with any value outside
// the enum.
std::string healthText(StatsBatteryHealthStatus status) {
    switch (status) {
        case StatsBatteryHealthStatus::danger: return L::batteryStatusDanger();
        case StatsBatteryHealthStatus::low: return L::batteryStatusLow();
        case StatsBatteryHealthStatus::aging: return L::batteryStatusAging();
        case StatsBatteryHealthStatus::medium: return L::batteryStatusMedium();
        case StatsBatteryHealthStatus::max: return L::batteryStatusMax();
        case StatsBatteryHealthStatus::exceedingMax: return L::batteryStatusExceedingMax();
        case StatsBatteryHealthStatus::missing: break;
    }
    return L::batteryStatusMissing();
}

// The text and both colours of the temperature card, picked together from one status so that they
// cannot disagree.
struct ThermalLook {
    std::string text;
    QColor top, bottom;
};

// Gives a plain QColor, so a card keeps the colours it was built with until its model is built
// again.
QColor asset(const ColorAsset& named) { return named.color().resolve(); }

// `warning` takes the tempDanger colours. `missing` has no assets of its own and falls through to
// the grey pair after the switch.
ThermalLook thermalLook(StatsThermalStatus status) {
    using platform::SystemColor;
    switch (status) {
        case StatsThermalStatus::cool:
            return {L::batteryThermalStatusCoolDescription(), asset(ColorAsset::tempCoolTop), asset(ColorAsset::tempCoolBottom)};
        case StatsThermalStatus::hot:
            return {L::batteryThermalStatusHotDescription(), asset(ColorAsset::tempHotTop), asset(ColorAsset::tempHotBottom)};
        case StatsThermalStatus::warning:
            return {L::batteryThermalStatusWarningDescription(), asset(ColorAsset::tempDangerTop),
                    asset(ColorAsset::tempDangerBottom)};
        case StatsThermalStatus::missing: break;
    }
    // Grey: a light grey over the system grey.
    const QColor light = platform::DynamicColor(SystemColor::systemGray).blended(0.45, platform::DynamicColor(Qt::white)).resolve();
    return {L::batteryThermalStatusMissingDescription(), light, color(SystemColor::systemGray)};
}

}  // namespace

PowerEntitiesProvider::PowerEntitiesProvider(LiveStatistics::Attach attach) : attach_(std::move(attach)) {
    // An empty std::function throws when called, so it is replaced here and startUpdating() can
    // use attach_ without a test.
    if (!attach_) attach_ = LiveStatistics::sharedAttach();
    icon = QIcon(QPixmap::fromImage(ImageAsset{"battery"}.templateImage(QSizeF(24, 24), 2, color(platform::SystemColor::label))));
    identifier = "power";
    title = L::batteryTitle();
    navigationBarStyle = NavigationBarStyle::dynamicBar;
}

void PowerEntitiesProvider::startUpdating() {
    // Ends an earlier attachment first, so that two starts in a row do not leave two handlers
    // running. On the very first start this cancels an attachment_ that was never set.
    stopUpdating();
    // Updates the page at once from the record kept since last time, without waiting for the first
    // batch.
    if (collectionViewController) collectionViewController->updateViewsForCurrentState(false);
    // The handler holds only a weak pointer, so it does not keep the provider alive. A batch that
    // arrives after the provider is gone finds lock() empty and returns before touching any
    // member.
    std::weak_ptr<CollectionEntitiesProvider> weak = weak_from_this();
    try {
        attachment_ = attach_({.services = {DaemonService::battery}, .frequency = StatisticUpdateFrequency::slow},
                              [weak](const StatsUpdateBatch& batch) {
                                  auto self = std::static_pointer_cast<PowerEntitiesProvider>(weak.lock());
                                  if (!self) return;
                                  // The record is replaced whole, with no merging of old and new
                                  // fields, and this must come before the update, which would
                                  // otherwise work from the previous one.
                                  self->battery_ = batch.battery;
                                  if (self->collectionViewController)
                                      self->collectionViewController->updateViewsForCurrentState(false);
                              });
        // Set only once attach_ has returned. If it throws, the error is logged, updating_ stays
        // false from stopUpdating() above, and the page goes on with the record it has.
        updating_ = true;
    } catch (const std::exception& error) {
        brenlow::AppLogger::logError(error, {"PowerEntitiesProvider.cpp", "refreshData()", 0});
    }
}

// Can be called again or without a start. battery_ is left alone on purpose of the next showing,
// which begins with it.
void PowerEntitiesProvider::stopUpdating() {
    attachment_.cancel();
    updating_ = false;
}

std::optional<std::vector<SectionPtr>> PowerEntitiesProvider::sections() {
    std::vector<SectionPtr> result;
    // The loop variable is a copy because the elements of an initializer list are const and could
    // not be moved from. The order in the braces is the order on the page, and a null section is
    // left out without affecting the others.
    for (auto section : {headerSection(), healthSection(), infoSection()})
        if (section) result.push_back(std::move(section));
    // Reports "nothing to show" as none, not as an empty list.
    if (result.empty()) return std::nullopt;
    return result;
}

SectionPtr PowerEntitiesProvider::headerSection() const {
    if (!battery_) return nullptr;
    const auto& b = *battery_;
    // The bar and the labels dereference these four, so one missing number drops the whole header
    // while the cards and the table still appear. A missing name or maker only gets a substitute
    // text.
    if (!b.currentCapacity || !b.maximumCapacity || !b.designCapacity || !b.currentPercent) return nullptr;
    auto bar = DataSetupableViewModel::make<BatteryBarView>(
        "bar", BatteryBarView::Model{*b.currentCapacity, *b.maximumCapacity, *b.designCapacity, b.isCharging, *b.currentPercent});
    items::LargeEntityHeaderViewItem::Model model;
    model.title = b.name ? q(*b.name).toUpper() : q(L::generalUnknown());
    model.subtitle = QString::number(*b.currentPercent) + "%";
    model.detail = b.manufacturer ? q(*b.manufacturer) : q(L::hardwareUnknownVendor());
    model.image = ImageAsset{"battery"}.templateImage(QSizeF(128, 128), 2, color(platform::SystemColor::systemGreen));
    model.sizeTitle = QString::number(*b.designCapacity) + " mAh";
    model.sizeDetailTitle = q(L::powerCapacity());
    model.accessoryViews = {bar};
    // Copied out before the move below: designated initializers are evaluated in order, so `.data`
    // has already taken the model when `.title` is read.
    const QString title = *model.title;
    auto cell = CollectionViewCellModel::make<items::LargeEntityHeaderViewItem>(
        {.identifier = "battery header", .data = std::move(model), .title = title});
    return makeSection("battery header", {cell}, FullWidthLayout::atLeast(180, {0, 20, 20, 20}, 20));
}

std::optional<BadgeCardViewItem::Model> PowerEntitiesProvider::healthCardModel() const {
    if (!battery_) return std::nullopt;
    const auto& b = *battery_;
    QString title = "-";
    // Keeps NaN, infinity and absurdly large values away from the percent formatter. The card then
    // shows "-" but still carries the text for the health status.
    if (b.healthFraction && std::isfinite(*b.healthFraction) && std::abs(*b.healthFraction) < 1e12)
        title = q(percentString(*b.healthFraction));
    return BadgeCardViewItem::Model{title, q(healthText(b.healthStatus)),
                                    {badgeImage("heart.fill"), asset(ColorAsset::healthTop), asset(ColorAsset::healthBottom)}};
}

std::optional<BadgeCardViewItem::Model> PowerEntitiesProvider::temperatureCardModel() const {
    if (!battery_) return std::nullopt;
    const auto& b = *battery_;
    const auto look = thermalLook(b.thermalStatus);
    // The unit setting is read at each build, so a change of unit shows the next time the model is
    // made. Without a reading the title is "-", while text and colours still follow the thermal
    // status.
    const QString title = b.temperatureCelsius
                              ? q(TemperatureFormatter::string(*b.temperatureCelsius, TemperatureUnitSetting::current()))
                              : QString("-");
    return BadgeCardViewItem::Model{title, q(look.text), {badgeImage("thermometer"), look.top, look.bottom}};
}

SectionPtr PowerEntitiesProvider::healthSection() const {
    auto health = healthCardModel();
    auto temperature = temperatureCardModel();
    // Both models are none only when there is no record at all. A missing reading does not remove
    // a card, so the two appear or disappear together.
    if (!health || !temperature) return nullptr;
    auto cell = [](std::string identifier, BadgeCardViewItem::Model model) {
        // Taken before the model is moved into `.data`, for the same reason as in headerSection().
        const QString title = model.title.value_or("");
        return CollectionViewCellModel::make<BadgeCardViewItem>(
            {.identifier = std::move(identifier), .data = std::move(model), .title = title});
    };
    return makeSection("battery summary",
                       {cell("battery health", *health), cell("battery temperature", *temperature)},
                       BadgeCardLayout({0, 40, 20, 40}, true),
                       CollectionHeaderFooterViewModel::make(Style::standardHeader, "battery summary",
                                                             L::powerBatteryHealth(), true));
}

std::optional<std::string> PowerEntitiesProvider::timeRemainingText(const StatsBatterySnapshot& battery) {
    // The charging state picks both the time and its suffix. For example, 7500 s to empty while
    // not charging gives "2h 5m remaining"; the time to full is then ignored.
    const auto time = battery.isCharging ? battery.timeToFullSeconds : battery.timeToEmptySeconds;
    const char* suffix = battery.isCharging ? " until fully charged" : " remaining";
    // Has to precede the sign test: NaN is not less than zero and would pass on to the formatter.
    if (!time || !std::isfinite(*time)) return std::nullopt;
    // A negative time, such as -1, stands for an estimate not yet made and gets no suffix. The
    // formatter below therefore sees only zero or more.
    if (*time < 0) return std::string("Calculating...");
    auto text = DateComponentsFormatter::hourMinute().string(*time);
    if (!text) return std::nullopt;
    return *text + suffix;
}

std::optional<InfoTableView::Model> PowerEntitiesProvider::infoTableModel() const {
    if (!battery_) return std::nullopt;
    const auto& b = *battery_;
    // Two kinds of gap appear in the table: plain texts and counts show this word, while values
    // with a unit show a dash through withUnit().
    const QString unknown = q(L::generalUnknown());
    auto orUnknown = [&](const std::optional<std::string>& text) { return text ? q(*text) : unknown; };
    auto numberOrUnknown = [&](const std::optional<std::int64_t>& n) { return n ? QString::number(*n) : unknown; };
    QString made = unknown;
    if (b.manufactureDate) {
        // unixTime() is in seconds and Qt wants milliseconds. The result is in local time, so the
        // day shown is the one in the computer's time zone: 86400 s becomes 86400000 ms, which is
        // 02 January 1970 in UTC.
        const auto when = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(b.manufactureDate->unixTime() * 1000));
        made = QLocale().toString(when.date(), "dd MMMM yyyy");
    }
    InfoTableView::Column first{{
        {q(L::batterySerial()), orUnknown(b.serialNumber)},
        {q(L::batteryVoltage()), q(withUnit(b.voltageMillivolts, " mV"))},
        {q(L::batteryAmperage()), q(withUnit(b.amperageMilliamps, " mA"))},
        {q(L::batteryPackReserve()), q(withUnit(b.packReserve, " mA"))},
        {q(L::batteryCellCount()), QString::number(b.cellCount)},
        {q(L::batteryRemainingCharge()), orUnknown(timeRemainingText(b))},
    }};
    InfoTableView::Column second{{
        {q(L::batteryManufacturer()), orUnknown(b.manufacturer)},
        {q(L::batteryManufactureDate()), made},
        {q(L::batteryDesignCapacity()), q(withUnit(b.designCapacity, " mAh"))},
        {q(L::batteryMaxCapacity()), q(withUnit(b.maximumCapacity, " mAh"))},
        {q(L::batteryDesignCycleCount()), numberOrUnknown(b.designCycleCount)},
        {q(L::batteryCycleCount()), numberOrUnknown(b.cycleCount)},
    }};
    return InfoTableView::Model{{first, second}, InfoTableView::Model::Style::standard};
}

SectionPtr PowerEntitiesProvider::infoSection() const {
    auto table = infoTableModel();
    // Needs only a record, however sparse, so the table can appear where the header cannot.
    if (!table) return nullptr;
    auto cell = CollectionViewCellModel::make<items::GenericViewItem>(
        {.identifier = "battery info", .data = {DataSetupableViewModel::make<InfoTableView>("battery info", *table)},
         .title = q(L::informationSection())});
    return makeSection("battery info", {cell},
                       FullWidthLayout(std::nullopt, true, std::nullopt, {0, 20, 20, 20}, 20),
                       CollectionHeaderFooterViewModel::make(Style::standardHeader, "battery info",
                                                             L::informationSection(), true));
}

QWidget* makeBatteryPage() {
    // The provider has to be owned by a shared_ptr: otherwise weak_from_this() in startUpdating()
    // is empty and every batch would be dropped.
    auto* controller = pages::pageController(std::make_shared<PowerEntitiesProvider>());
    controller->setAccessibleName(QString::fromStdString(L::batteryTitle()));
    return controller;
}

}  // namespace korvel
