/*
 * Turns the processor, graphics and memory models into the one card model that the device card
 * understands, so the three tiles share a single widget and layout. Each conversion fills a ring
 * and a list of rows; the processor and memory tiles add their apps at the bottom. Row identifiers
 * are built without the readings, which live in the row models, so a new reading changes a row's
 * content but not its identity. The conversions are const and touch no widget, so they serve for
 * measuring as well as for display.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/DeviceTileItems.hpp"

#include <QVBoxLayout>

#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "KorvelKit/Sources/KorvelFoundation/Formatters/ValueText.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel::items {

namespace {
using platform::SystemColor;

// The rows inside a card are named by what they show, so an unchanged card keeps its row views.
constexpr const char* kLegend = "legend";
// The prefix keeps a legend row apart from another kind of row with the same title. The percentage
// stays out, so "System" is "legend:System" at 5% and at 50% alike.
std::string legendRow(const QString& title) { return "legend:" + title.toStdString(); }
QString percentText(std::uint64_t percent) { return QString::fromStdString(percentString(percent)); }
QString text(const std::string& value) { return QString::fromStdString(value); }
QColor accent() { return platform::systemcolor::resolve(SystemColor::controlAccent); }

// The item is the card's parent and so owns it. With zero margins the card fills the whole item,
// which is why the items can report the card's height as their own.
DeviceOverviewView* embedCard(CollectionViewItem* item) {
    auto* layout = new QVBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* card = new DeviceOverviewView(item);
    layout->addWidget(card);
    return card;
}

// Also serves the memory tile, whose AppEntry is an alias of this one.
items::ViewModelPtr bottomEntry(const CPUOverviewViewItem::Model::AppEntry& app) {
    return DataSetupableViewModel::make<DeviceBottomEntryView>(
        "app:" + app.title.toStdString(),
        DeviceBottomEntryView::Model{app.title, app.formattedValue, app.icon});
}
}  // namespace

DeviceOverviewViewItem::DeviceOverviewViewItem() { deviceView_ = embedCard(this); }
CPUOverviewViewItem::CPUOverviewViewItem() { deviceView_ = embedCard(this); }
GPUOverviewViewItem::GPUOverviewViewItem() { deviceView_ = embedCard(this); }
RAMOverviewViewItem::RAMOverviewViewItem() { deviceView_ = embedCard(this); }

DeviceOverviewView::Model CPUOverviewViewItem::Model::deviceModel() const {
    DeviceOverviewView::Model card;
    card.title = title;
    card.icon = icon;
    // Whole percents become shares of the ring, so 25 gives an arc of 0.25.
    for (const ChartEntry& entry : chartEntries) card.circularBarData.entries.push_back({entry.percent / 100.0, entry.color});
    card.circularBarData.title = QStringLiteral("CPU");
    card.circularBarData.value = percentText(lastUsagePercent);

    card.widgetViewModels.push_back(DataSetupableViewModel::make<BlockChartWidgetView>(
        "usage", BlockChartWidgetView::Model{text(LocalizedString::dashboardLoad()), percentText(lastUsagePercent),
                                             std::nullopt, {usageHistory, accent()}}));
    // Text and bar fall back separately: without formatted text the row shows the localized
    // "unknown", and without a number the bar stays empty. A reading of 65 fills 0.65 of the bar.
    card.widgetViewModels.push_back(DataSetupableViewModel::make<DeviceBarWidgetView>(
        "temperature", DeviceBarWidgetView::Model{text(LocalizedString::dashboardTemperature()),
                                                  formattedTemperature.value_or(text(LocalizedString::generalUnknown())),
                                                  temperature ? *temperature / 100 : 0.0}));
    ChartEntriesWidgetView::Model legend;
    for (const ChartEntry& entry : chartEntries)
        legend.entries.push_back(DataSetupableViewModel::make<ChartEntriesEntryView>(
            legendRow(entry.title),
            ChartEntriesEntryView::Model{entry.title, percentText(entry.percent), entry.color}));
    card.widgetViewModels.push_back(DataSetupableViewModel::make<ChartEntriesWidgetView>(kLegend, legend));
    for (const AppEntry& app : appEntries) card.bottomWidgetModels.push_back(bottomEntry(app));
    return card;
}

DeviceOverviewView::Model GPUOverviewViewItem::Model::deviceModel() const {
    DeviceOverviewView::Model card;
    card.title = title;
    card.icon = icon;
    card.circularBarData.entries.push_back({double(usageStat.value) / 100.0, accent()});
    card.circularBarData.title = text(LocalizedString::dashboardLoad());
    card.circularBarData.value = usageStat.formattedValue;
    const auto bar = [](const char* identifier, const Statistic& stat) {
        return DataSetupableViewModel::make<DeviceBarWidgetView>(
            identifier, DeviceBarWidgetView::Model{stat.title, stat.formattedValue, stat.fraction.value_or(0)});
    };
    card.widgetViewModels.push_back(bar("temperature", temperatureStat));
    card.widgetViewModels.push_back(bar("memory", memoryStat));
    std::vector<int> recent;
    // Keeps the newest 100 samples in their order: 130 samples start at index 30, while 100 or
    // fewer start at 0, which also keeps the unsigned subtraction from wrapping.
    const std::size_t first = usageHistory.size() > 100 ? usageHistory.size() - 100 : 0;
    // The chart takes int samples, so wider values are pinned to the 32-bit range before the
    // narrowing cast.
    for (std::size_t i = first; i < usageHistory.size(); ++i)
        recent.push_back(int(std::clamp<std::int64_t>(usageHistory[i], INT32_MIN, INT32_MAX)));
    card.widgetViewModels.push_back(DataSetupableViewModel::make<BlockChartWidgetView>(
        "chart entries", BlockChartWidgetView::Model{text(LocalizedString::dashboardProcessor()),
                                                     usageStat.formattedValue, std::nullopt, {recent, accent()}}));
    return card;
}

DeviceOverviewView::Model RAMOverviewViewItem::Model::deviceModel() const {
    DeviceOverviewView::Model card;
    card.title = QStringLiteral("RAM");
    // The artwork is a black template: in the label colour it reads on dark cards too.
    card.icon = items::tinted(items::artwork("ram-icon"), platform::systemcolor::resolve(SystemColor::label));
    // Adds the exact shares, not the whole percents: 0.254 twice makes 0.508, where 25 twice would
    // make only 50.
    double used = 0;
    for (const ValueEntry& entry : usageEntries) {
        card.circularBarData.entries.push_back({entry.fraction, entry.color});
        used += entry.fraction;
    }
    card.circularBarData.title = QStringLiteral("RAM");
    card.circularBarData.value = QString::fromStdString(percentString(used));
    // Unlike the ring, the bars read the whole percent: 62 fills 0.62.
    for (const ValueEntry& entry : barEntries)
        card.widgetViewModels.push_back(DataSetupableViewModel::make<DeviceBarWidgetView>(
            entry.title.toStdString(), DeviceBarWidgetView::Model{entry.title, entry.formattedValue, entry.percent / 100.0}));
    ChartEntriesWidgetView::Model legend;
    // The free entry goes into a copy because it belongs to the legend alone: it comes last there
    // and takes no part in the ring or its sum.
    std::vector<ValueEntry> rows = usageEntries;
    rows.push_back(freeEntry);
    for (const ValueEntry& entry : rows)
        legend.entries.push_back(DataSetupableViewModel::make<ChartEntriesEntryView>(
            legendRow(entry.title),
            ChartEntriesEntryView::Model{entry.title, entry.formattedValue, entry.color, entry.help}));
    card.widgetViewModels.push_back(DataSetupableViewModel::make<ChartEntriesWidgetView>(kLegend, legend));
    for (const AppEntry& app : appEntries) card.bottomWidgetModels.push_back(bottomEntry(app));
    return card;
}

}  // namespace korvel::items
