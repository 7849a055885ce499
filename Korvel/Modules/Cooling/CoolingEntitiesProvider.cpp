#include "Korvel/Modules/Cooling/CoolingEntitiesProvider.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionHeaderFooterViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/EntityPages.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/DataSetupableViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/Views/FanView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/StateViews.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "KorvelFoundation/Formatters/TemperatureFormatter.hpp"
#include "KorvelFoundation/Inventory/NaturalTextOrder.hpp"
#include "KorvelUI/Presentation/WidgetDataFormat.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {

namespace L = LocalizedString;
using items::FanViewItem;
using items::ModularBlockChartViewItem;
using Style = CollectionHeaderFooterViewModel::Style;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

bool isSensorStatistic(WidgetStatistic statistic) { return forSensorStatistic(statistic).has_value(); }

// A reading in plain decimal digits, rounded half away from zero; none when it is not a number or too large
// to be a speed.
std::optional<std::int64_t> wholeNumber(double value) {
    if (!std::isfinite(value) || std::fabs(value) > 1e15) return std::nullopt;
    return static_cast<std::int64_t>(std::round(value));
}

std::string speedText(const std::optional<double>& rpm) {
    if (rpm)
        if (auto whole = wholeNumber(*rpm)) return std::to_string(*whole);
    return L::generalUnknown();
}

// What a sensor can physically read: a temperature lies above absolute zero and below the 200 °C up to which
// the daemon takes a reading as plausible; a fan's share of its maximum speed is never negative, and not ten
// times its maximum. A reading outside is a broken sensor's and stays out of the chart.
constexpr double lowestCelsius = -273.15, highestCelsius = 200;
constexpr double lowestFanPercent = 0, highestFanPercent = 1000;

// Truncated toward zero; a value that is not a number or lies outside [lowest, highest] is left out of a chart.
std::optional<int> chartValue(double value, double lowest, double highest) {
    if (!std::isfinite(value) || value < lowest || value > highest) return std::nullopt;
    return static_cast<int>(value);
}

std::string temperatureText(double celsius) {
    return TemperatureFormatter::string(celsius, TemperatureUnitSetting::current());
}

}  // namespace

DashboardLayout CoolingEntitiesProvider::cardLayout() {
    DashboardLayout layout(true);
    // A column never narrower than a sensor card whose two charts of a line keep their width: on a 1024 x 600
    // screen two columns, not three of 244 points, where a chart was 93 points and "nouveau temp1" read
    // "no…p1". The fans take the same columns, so their cards stand over the sensors' ones.
    layout.minItemWidth = ModularBlockChartViewItem::minimumCardWidth;
    return layout;
}

CoolingEntitiesProvider::CoolingEntitiesProvider(std::shared_ptr<CoolingStatsCache> cache)
    : cache_(cache ? std::move(cache) : CoolingStatsCache::shared()) {
    title = L::coolingTitle();
    identifier = "cooling";
    navigationBarStyle = NavigationBarStyle::collapsingHeader;
}

CoolingEntitiesProvider::~CoolingEntitiesProvider() {
    // A fan view that sits in a card goes with the card; one that no card holds is ours to delete.
    for (auto& [identifier, view] : fanViews_)
        if (view && !view->parentWidget()) delete view.data();
}

void CoolingEntitiesProvider::startUpdating() {
    cache_->start();
    coolingStats_ = cache_->snapshot();
    rebuild();
    statsCancellable_.reset();
    std::weak_ptr<CollectionEntitiesProvider> weak = weak_from_this();
    // The publisher delivers the current snapshot at once, then one per applied batch, on the GUI thread.
    statsCancellable_ = cache_->snapshotPublisher().sink([weak](const CoolingStatsSnapshot& snapshot) {
        auto self = std::static_pointer_cast<CoolingEntitiesProvider>(weak.lock());
        if (!self) return;
        self->coolingStats_ = snapshot;
        self->rebuild();
    });
}

void CoolingEntitiesProvider::stopUpdating() { statsCancellable_.reset(); }

void CoolingEntitiesProvider::rebuild() {
    if (collectionViewController) collectionViewController->updateViewsForCurrentState(false);
}

std::optional<std::vector<SectionPtr>> CoolingEntitiesProvider::sections() {
    std::vector<SectionPtr> result;
    for (auto section : {fanSection(), temperatureSection()})
        if (section) result.push_back(std::move(section));
    if (result.empty()) return std::nullopt;
    return result;
}

QWidget* CoolingEntitiesProvider::emptyView() {
    auto* view = new EmptyStateView;
    view->setup(EmptyStateView::Model::make(q(L::coolingEmptyTitle()), q(L::coolingEmptyDescription())));
    return view;
}

FanView* CoolingEntitiesProvider::fanView(const std::string& identifier) {
    auto& view = fanViews_[identifier];
    if (!view) view = new FanView;
    return view.data();
}

std::optional<FanViewItem::Model> CoolingEntitiesProvider::fanItemModel(const StatsFanSnapshot& fan) {
    const auto found = coolingStats_.fanReadings.find(fan.identifier);
    if (found == coolingStats_.fanReadings.end()) return std::nullopt;
    const CoolingFanReadingHistory& history = found->second;

    std::vector<int> values;
    values.reserve(history.fraction.count());
    for (const float fraction : history.fraction)
        if (auto value = chartValue(fraction * 100.0f, lowestFanPercent, highestFanPercent)) values.push_back(*value);

    std::optional<int> current;
    if (auto last = history.current.last())
        current = static_cast<int>(std::clamp<std::int64_t>(*last, std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max()));
    BlockChartWidgetView::Model chart;
    chart.title = q("Max " + speedText(fan.maximumRPM));
    chart.value = q((current ? std::to_string(*current) : L::generalUnknown()) + " RPM");
    chart.detail = q("Min " + speedText(fan.minimumRPM));
    chart.chartModel = {std::move(values), platform::systemcolor::resolve(platform::SystemColor::controlAccent)};

    FanViewItem::Model model;
    model.fanView = fanView(fan.identifier);
    model.title = q(fan.name);
    model.currentRpm = current;
    model.chartModel = std::move(chart);
    return model;
}

SectionPtr CoolingEntitiesProvider::fanSection() {
    std::vector<StatsFanSnapshot> fans;
    for (const auto& [identifier, fan] : coolingStats_.latestFans) fans.push_back(fan);
    std::stable_sort(fans.begin(), fans.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    std::vector<CellModelPtr> cells;
    for (const auto& fan : fans) {
        auto model = fanItemModel(fan);
        if (!model) continue;
        const QString name = model->title;
        // Named after the fan, so that a rebuild keeps its card (and the card its turning fan) in place.
        cells.push_back(CollectionViewCellModel::make<FanViewItem>(
            {.identifier = "fan:" + fan.identifier, .data = std::move(*model), .title = name}));
    }
    if (cells.empty()) return nullptr;
    return makeSection(
        "fans", std::move(cells), cardLayout(),
        CollectionHeaderFooterViewModel::make(Style::standardHeader, "fans", L::coolingFans(), true));
}

void CoolingEntitiesProvider::sensorOrder(std::vector<StatsTemperatureSnapshot>& sensors) {
    std::stable_sort(sensors.begin(), sensors.end(), [](const auto& a, const auto& b) {
        if (a.statistic != b.statistic) return a.statistic < b.statistic;
        if (a.index != b.index) return a.index < b.index;
        return naturalTextCompare(a.name, b.name) < 0;
    });
}

QColor CoolingEntitiesProvider::temperatureColor(double t) {
    using platform::DynamicColor;
    using platform::SystemColor;
    DynamicColor color = SystemColor::systemRed;  // 90 and above, and a reading that is not a number
    if (t < 40) color = platform::PaletteColor::temperatureCoolBottom;
    else if (t < 48) color = platform::PaletteColor::temperatureCoolTop;
    else if (t < 60) color = SystemColor::systemGreen;
    else if (t < 70) color = DynamicColor(SystemColor::systemYellow).blended(0.1, SystemColor::systemGreen);
    else if (t < 80) color = DynamicColor(SystemColor::systemOrange).blended(0.25, SystemColor::systemYellow);
    else if (t < 90) color = DynamicColor(SystemColor::systemRed).blended(0.5, SystemColor::systemOrange);
    return color.resolve();
}

BlockChartWidgetView::Model CoolingEntitiesProvider::temperatureItem(const std::string& name,
                                                                     const std::vector<double>& history) {
    BlockChartWidgetView::Model model;
    model.title = q(name);
    if (history.empty()) {
        model.value = q(L::generalUnknown());
        model.chartModel = {{}, temperatureColor(0)};
        return model;
    }
    std::vector<int> values;
    values.reserve(history.size());
    for (const double celsius : history)
        if (auto value = chartValue(celsius, lowestCelsius, highestCelsius)) values.push_back(*value);
    model.value = q(temperatureText(history.back()));
    model.chartModel = {std::move(values), temperatureColor(history.back())};
    return model;
}

std::string CoolingEntitiesProvider::groupTemperatureText(CoolingSensorGroup group,
                                                          const std::vector<StatsTemperatureSnapshot>& sensors) const {
    const auto readings = coolingStats_.groupTemperatureReadings.find(groupStatistic(group));
    if (readings != coolingStats_.groupTemperatureReadings.end())
        if (auto last = readings->second.last()) return temperatureText(*last);
    if (sensors.empty()) return L::generalUnknown();
    const double sum = std::accumulate(sensors.begin(), sensors.end(), 0.0,
                                       [](double total, const auto& sensor) { return total + sensor.celsius; });
    return temperatureText(sum / static_cast<double>(sensors.size()));
}

std::optional<ModularBlockChartViewItem::Model> CoolingEntitiesProvider::temperatureGroupModel(
    CoolingSensorGroup group, std::vector<StatsTemperatureSnapshot> sensors) const {
    sensorOrder(sensors);
    items::ViewModels rows;
    for (const auto& sensor : sensors) {
        const auto history = coolingStats_.temperatureReadings.find(sensor.identifier);
        if (history == coolingStats_.temperatureReadings.end()) continue;
        rows.push_back(DataSetupableViewModel::make<BlockChartWidgetView>(
            sensor.identifier, temperatureItem(sensor.name, history->second.elements)));
    }
    if (rows.empty()) return std::nullopt;
    ModularBlockChartViewItem::Model model;
    model.title = q(std::string(korvel::title(group)));
    model.chartModels = std::move(rows);
    model.average = q(groupTemperatureText(group, sensors));
    return model;
}

SectionPtr CoolingEntitiesProvider::temperatureSection() const {
    // Ordered by the groups' own order: alphabetical by raw value, `other` last.
    std::map<TemperatureGroup, std::vector<StatsTemperatureSnapshot>> groups;
    for (const auto& [identifier, snapshot] : coolingStats_.latestTemperatures) {
        if (!isSensorStatistic(snapshot.statistic)) continue;
        groups[TemperatureGroup{*forSensorStatistic(snapshot.statistic)}].push_back(snapshot);
    }
    std::vector<CellModelPtr> cells;
    for (auto& [group, sensors] : groups) {
        auto model = temperatureGroupModel(group.sensorGroup, std::move(sensors));
        if (!model) continue;
        const QString name = model->title.value_or(QString());
        cells.push_back(CollectionViewCellModel::make<ModularBlockChartViewItem>(
            {.identifier = std::string(rawValue(group.sensorGroup)), .data = std::move(*model), .title = name}));
    }
    if (cells.empty()) return nullptr;
    return makeSection("thermal sensors", std::move(cells), cardLayout(),
                       CollectionHeaderFooterViewModel::make(Style::standardHeader, "thermal sensors",
                                                             L::coolingThermalSensors(), true));
}

QWidget* makeCoolingPage() {
    auto* controller = pages::pageController(std::make_shared<CoolingEntitiesProvider>());
    controller->setAccessibleName(QString::fromStdString(L::coolingTitle()));
    return controller;
}

}  // namespace korvel
