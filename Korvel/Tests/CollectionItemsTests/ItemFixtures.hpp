/*
 * Builds fixed sample data for the collection items: drawn pictures, number series, device models
 * and, in all(), one ready fixture for each item. The device models cpu(), gpu() and ram() are
 * used directly by the tests and are wrapped by make() for the gallery. make() stores a model with
 * a function that creates the widget later, so size and name are known before an item exists.
 * Nothing here is random, which lets tests compare two separate calls. Many expected values in the
 * tests are derived from these numbers, so a change here has to be carried over there.
 */
#pragma once

// A fixture model for every collection item, shared by the tests and the gallery.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QComboBox>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/ReusableView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/CardItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ChartCardItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/DeviceTileItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/DriveItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/FanBatteryItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/LayoutItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/MenuSearchItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/PlaceholderTileItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ResultRowItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/SettingCardItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/SettingRowItems.hpp"

namespace korvel::fixtures {

using namespace korvel::items;

/// A rounded tile in a colour with a white glyph: a stand-in for application and device pictures.
inline QImage icon(QColor color, int kind = 0, int side = 96) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content, so without this the area outside the rounded tile would
    // show random pixels.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Runs from top to bottom, from a lighter to a darker shade of the given colour.
    QLinearGradient gradient(0, 0, 0, side);
    gradient.setColorAt(0, color.lighter(125));
    gradient.setColorAt(1, color.darker(110));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    // The tile leaves 6 percent free on each side (0.06 + 0.88 + 0.06 = 1). All measures are
    // shares of the side, so the drawing scales to any size.
    p.drawRoundedRect(QRectF(side * 0.06, side * 0.06, side * 0.88, side * 0.88), side * 0.2, side * 0.2);
    p.setBrush(QColor(255, 255, 255, 235));
    const double s = side;
    // Larger kinds wrap around, so callers can pass a running number: 5 draws the same glyph as 1.
    // The default branch takes 3 and also the negative remainders of negative kinds.
    switch (kind % 4) {
    case 0: p.drawRoundedRect(QRectF(s * 0.28, s * 0.3, s * 0.44, s * 0.4), s * 0.06, s * 0.06); break;
    case 1: p.drawEllipse(QRectF(s * 0.3, s * 0.3, s * 0.4, s * 0.4)); break;
    case 2:
        p.drawRoundedRect(QRectF(s * 0.24, s * 0.36, s * 0.52, s * 0.28), s * 0.05, s * 0.05);
        // The brush goes back to the tile's colour, so the small dot looks like a hole in the
        // white bar.
        p.setBrush(color);
        p.drawEllipse(QRectF(s * 0.6, s * 0.46, s * 0.08, s * 0.08));
        break;
    default: {
        QPainterPath bolt;
        bolt.moveTo(s * 0.55, s * 0.22);
        bolt.lineTo(s * 0.33, s * 0.54);
        bolt.lineTo(s * 0.48, s * 0.54);
        bolt.lineTo(s * 0.44, s * 0.78);
        bolt.lineTo(s * 0.67, s * 0.44);
        bolt.lineTo(s * 0.52, s * 0.44);
        bolt.closeSubpath();
        p.drawPath(bolt);
    }
    }
    return image;
}

/// A template glyph (black on transparent): a check in a circle or a warning triangle.
inline QImage glyph(bool warning, int side = 48) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // With a side of 48 the triangle has its tip at (24, 3.84) and its base from (2.4, 43.2) to
    // (45.6, 43.2).
    if (warning) {
        QPainterPath path;
        path.moveTo(side / 2.0, side * 0.08);
        path.lineTo(side * 0.95, side * 0.9);
        path.lineTo(side * 0.05, side * 0.9);
        path.closeSubpath();
        p.drawPath(path);
    } else {
        // A solid disc with no inner detail, 6 percent in from each edge.
        p.drawEllipse(QRectF(side * 0.06, side * 0.06, side * 0.88, side * 0.88));
    }
    return image;
}

// A repeatable wave for the charts: a sine of the given amplitude around base plus a small jagged
// part from 0 to 10, kept within 0 and 100. For base 30 and amplitude 15 the first value is 30;
// the second is 30 + int(6.5 + 7) = 43. Equal arguments give equal series, which the conversion
// tests rely on. A count of zero or less gives an empty vector.
inline std::vector<int> history(int count, int base, int amplitude) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(std::clamp(base + int(amplitude * std::sin(i * 0.45) + (i * 7 % 11)) , 0, 100));
    return values;
}

// appCount sets the number of application entries at the bottom of the tile; the tests use it to
// control their count and the tile's height.
inline CPUOverviewViewItem::Model cpu(int appCount = 3) {
    CPUOverviewViewItem::Model m;
    m.title = "Processor";
    m.icon = icon(QColor(0, 122, 255), 0);
    // Equal to the sum of the two chart entries below, 24 + 13; the three numbers have to change
    // together.
    m.lastUsagePercent = 37;
    m.chartEntries = {{"User", 24, QColor(0, 122, 255)}, {"System", 13, QColor(255, 149, 0)}};
    m.usageHistory = history(60, 30, 15);
    const QString names[] = {"Compiler", "Browser", "Music"};
    // The names repeat after three entries, and a row's identifier is built from its name
    // ("app:Compiler"), so up to three entries keep the identifiers distinct. The shares fall by 3
    // from 12: 12, 9, 6. The icon kind starts at 1, so the first application's picture differs
    // from the processor's own.
    for (int i = 0; i < appCount; ++i)
        m.appEntries.push_back({names[i % 3], icon(QColor::fromHsv(40 + i * 90, 160, 220), i + 1), QString("%1\u2008%").arg(12 - i * 3)});
    m.temperature = 55;
    // The tile shows this text and takes the bar's fraction from the number above, so both must
    // state the same temperature.
    m.formattedTemperature = "55 °C";
    return m;
}

inline GPUOverviewViewItem::Model gpu() {
    GPUOverviewViewItem::Model m;
    m.title = "Graphics";
    m.icon = icon(QColor(88, 86, 214), 2);
    m.temperatureStat = {"Temperature", 61, 0.61, "61 °C"};
    m.memoryStat = {"Memory", 42, 0.42, "1.7 GB"};
    // Unlike the two stats above, this one gives no fraction; the ring's 0.37 comes from the 37.
    m.usageStat = {"Load", 37, std::nullopt, "37\u2008%"};
    // 140 values are more than the hundred the chart shows, so the fixture itself exercises the
    // cut to the newest ones.
    for (int v : history(140, 35, 20)) m.usageHistory.push_back(v);
    return m;
}

inline RAMOverviewViewItem::Model ram() {
    using platform::SystemColor;
    // Resolves a system colour to a fixed one when the model is built, so a model made earlier
    // keeps the colours of that moment.
    const auto color = [](SystemColor c) { return platform::systemcolor::resolve(c); };
    RAMOverviewViewItem::Model m;
    // The bars are a separate list from the usage entries below: "Used" is 62, while those add up
    // to 60, so a test can tell which list a number came from.
    m.barEntries = {{"Used", 62, "9.9 GiB", color(SystemColor::systemBlue)},
                    {"Swap", 8, "0.6 GiB", color(SystemColor::systemOrange)}};
    // Percent and fraction are given side by side and have to agree, 30 with 0.3. The sum of the
    // three, 60, is the text in the ring.
    m.usageEntries = {{"App", 30, "4.8 GiB", color(SystemColor::systemBlue), 0.3},
                      {"Wired", 20, "3.2 GiB", color(SystemColor::systemOrange), 0.2},
                      {"Compressed", 10, "1.6 GiB", color(SystemColor::systemPurple), 0.1}};
    // Kept apart from the usage entries because the legend lists it last while the ring leaves it
    // out. Its 40 completes the 60 above to 100.
    m.freeEntry = {"Free", 40, "6.4 GiB", color(SystemColor::systemGray), 0.4};
    m.appEntries = {{"Browser", icon(color(SystemColor::systemGreen), 1), "2.1 GiB"},
                    {"Editor", icon(color(SystemColor::systemRed), 0), "820 MiB"}};
    return m;
}

// One sensor chart for the modular card. The title is also the identifier, so titles within a card
// should differ. The curve reaches at most base - 20 + 12 + 10 = base + 2 and so stays below the
// stated maximum of base + 9: for 58 the text says "Max 67 °C".
inline std::shared_ptr<DataSetupableViewModel> blockChart(const QString& title, int base) {
    return DataSetupableViewModel::make<BlockChartWidgetView>(
        title.toStdString(), BlockChartWidgetView::Model{title, QString("%1 °C").arg(base), QString("Max %1 °C").arg(base + 9),
                                                         {history(40, base - 20, 12), QColor(255, 149, 0)}});
}

/// One gallery entry: the item made and set up with its fixture, the width it is shown at and its height.
struct Fixture {
    // The class's reuse identifier, which the gallery also prints above the item.
    std::string name;
    // Creates a new item without a parent on each call; the caller takes ownership, as the gallery
    // does by adding it to a layout.
    std::function<CollectionViewItem*()> make;
    double width;
    double height;
};

// Wraps an item class and its model as a fixture. C has to be named at the call, since it can't be
// deduced from C::Model; in return the model can be written as a plain braced list. after sets
// states that aren't part of the model, such as selection or an embedded field.
template <class C>
Fixture make(typename C::Model model, double width, std::optional<double> galleryHeight = std::nullopt,
             std::function<void(C&)> after = {}) {
    // A given gallery height wins over the class's own rule; if the class has no rule either, it
    // is 100, the same fallback the cell model uses.
    const double height = galleryHeight.value_or(classHeight<C>(&model, width).value_or(100.0));
    return {std::string(C::reuseIdentifier),
            [model, after] {
                // The model and the hook were captured by value, because the parameters are gone
                // by the time this runs. The hook comes after setup so that it works on an item
                // that already has its content.
                auto* item = new C();
                item->setup(model);
                if (after) after(*item);
                return static_cast<CollectionViewItem*>(item);
            },
            width, height};
}

/// The reuse identifiers of all(), in its order (known without making any widget).
inline const std::vector<std::string>& names() {
    // Written by hand, so an item added to all() has to be added here at the same place. Unlike
    // all(), which creates hosted views on the way, this needs no QApplication.
    static const std::vector<std::string> list{
        "CPUOverviewViewItem", "GPUOverviewViewItem", "RAMOverviewViewItem", "DeviceOverviewViewItem",
        "PlaceholderDeviceOverviewViewItem", "PlaceholderStorageOverviewViewItem", "StorageOverviewViewItem",
        "CardViewItem", "BadgeCardViewItem", "LargeThumbnailViewItem", "HeroViewItem", "ArticleViewItem",
        "LargeEntityHeaderViewItem", "GenericViewItem", "ViewEmbeddingViewItem", "SpacerViewItem", "ActionViewItem",
        "CollectionEntityViewItem", "LargeLineChartViewItem", "ModularBlockChartViewItem", "FanViewItem",
        "BatteryOverviewViewItem", "SmartValueViewItem", "DiskBenchmarkResultViewItem", "MenuViewItem",
        "SearchViewItem", "ApplicationFileViewItem", "ApplicationResourceGroupViewItem", "GroupResultViewItem",
        "DiskChildViewItem", "SettingViewItem", "SettingCardViewItem", "AppSettingViewItem"};
    return list;
}

// Builds the list anew on each call, in the order the gallery shows it. Two fixtures create a
// widget right here and one creates a fan view, so a QApplication must exist first.
inline std::vector<Fixture> all() {
    std::vector<Fixture> list;
    list.push_back(make<CPUOverviewViewItem>(cpu(), 360));
    list.push_back(make<GPUOverviewViewItem>(gpu(), 360));
    list.push_back(make<RAMOverviewViewItem>(ram(), 360));
    {
        // The generic device card gets a converted processor model with two applications; the new
        // title tells it apart from the processor's tile.
        DeviceOverviewView::Model card = cpu(2).deviceModel();
        card.title = "Device";
        list.push_back(make<DeviceOverviewViewItem>(card, 360));
    }
    list.push_back(make<PlaceholderDeviceOverviewViewItem>({PlaceholderDeviceOverviewViewItem::Model::PlaceholderStyle::large}, 360));
    list.push_back(make<PlaceholderStorageOverviewViewItem>({}, 360));
    // Byte counts need the ull suffix's 64 bits: 494 GB is far beyond what 32 bits can hold.
    list.push_back(make<StorageOverviewViewItem>(
        {{{"System", icon(QColor(142, 142, 147), 2), 212'000'000'000ull, 494'000'000'000ull},
          {"Backup", icon(QColor(255, 149, 0), 2), 1'610'000'000'000ull, 2'000'000'000'000ull}}},
        360));
    list.push_back(make<CardViewItem>({"Built-in Display", "2560 × 1600, 60 Hz", icon(QColor(0, 122, 255), 0), "Main"}, 300, 84));
    list.push_back(make<BadgeCardViewItem>({"Battery health", "Maximum capacity relative to when it was new.",
                                            {items::artwork("heart-icon-small", 128), QColor(255, 99, 132), QColor(255, 45, 85)}},
                                           300, 96));
    list.push_back(make<LargeThumbnailViewItem>({"Partition map", "GUID, 3 partitions", icon(QColor(52, 199, 89), 2, 160)}, 220, 180));
    list.push_back(make<HeroViewItem>({"Keep your disk tidy", "NEW", "Find large files and old caches in a few seconds.",
                                       icon(QColor(90, 200, 250), 1, 256)},
                                      300, 250));
    list.push_back(make<ArticleViewItem>({"About the dashboard",
                                          "The dashboard shows the load of each device of the computer, refreshed every "
                                          "second, and the processes that use it most."},
                                         300));
    {
        auto table = DataSetupableViewModel::make<CollectionEntityViewItem>(
            "info", CollectionEntityViewItem::Model{"Serial number", "C02XK1ZJH7"});
        // The explicit 120 replaces the height the header would compute for itself. The table
        // below it is a view model, so the header can host another item's content.
        list.push_back(make<LargeEntityHeaderViewItem>({"Storage", "Internal drive", "NVMe, 494 GB", icon(QColor(142, 142, 147), 2, 192),
                                                        "212 GB", "used of 494 GB", {table}},
                                                       620, 120));
    }
    list.push_back(make<GenericViewItem>(
        {DataSetupableViewModel::make<BlockChartWidgetView>("generic", BlockChartWidgetView::Model{
                                                                           "Hosted view", "42 %", "A plain view in a cell",
                                                                           {history(50, 30, 20), QColor(0, 122, 255)}})},
        320));
    {
        // The view is created once, with the list, and the model holds a pointer to it. Calling
        // this fixture's make twice would therefore hand the same view to two items.
        auto* hosted = new BlockChartWidgetView;
        list.push_back(make<ViewEmbeddingViewItem>(
            {hosted, DataSetupableViewModel::make<BlockChartWidgetView>(
                         "embedded", BlockChartWidgetView::Model{"Page's own view", "18 %", "Embedded as it is",
                                                                 {history(50, 15, 10), QColor(52, 199, 89)}})},
            320));
    }
    list.push_back(make<SpacerViewItem>({24, true}, 320));
    list.push_back(make<ActionViewItem>({{{"Update Firmware", KorvelButtonView::Style::primary, {}},
                                          {"Statistics", KorvelButtonView::Style::standard, {}}}},
                                        420));
    list.push_back(make<CollectionEntityViewItem>({"Entity", "A plain two-line row"}, 320, 48));
    {
        LargeLineChartViewItem::Model chart;
        // The values stay between 9 and 33: 18 plus or minus 9, plus a sawtooth from 0 to 6.
        for (int i = 0; i < 80; ++i) chart.values.push_back(18 + 9 * std::sin(i * 0.18) + (i % 7));
        // With room for 100 places and 80 values, the series is drawn with 20 zeros in front of
        // it.
        chart.maxCount = 100;
        chart.drawEmptySpace = true;
        chart.title = "Power";
        chart.description = "The total amount of power used by the GPU (W).";
        list.push_back(make<LargeLineChartViewItem>(chart, 620));
    }
    // Three charts fill two rows, which shows the last row with a gap; the height comes to 54 + 2
    // × 75 = 204.
    list.push_back(make<ModularBlockChartViewItem>(
        {"Processor sensors", icon(QColor(255, 149, 0), 3), {blockChart("Core 1", 58), blockChart("Core 2", 61), blockChart("Package", 64)},
         "Average 61 °C"},
        620));
    {
        // Like the hosted view above, the fan view belongs to the model and not to a single call
        // of make.
        auto* fan = new FanView;
        list.push_back(make<FanViewItem>({fan, "Left fan", 2400, {"Speed", "2400 RPM", "Last minute", {history(40, 50, 20), QColor(0, 122, 255)}}},
                                         420));
    }
    list.push_back(make<BatteryOverviewViewItem>({"Battery", 57, true, 93, "2 h 15 min remaining"}, 360));
    list.push_back(make<SmartValueViewItem>({"Temperature", "Composite", "38 °C", glyph(false), glyph(false),
                                             QColor(52, 199, 89), false, SmartValueViewItem::Model::Style::top},
                                            420));
    list.push_back(make<DiskBenchmarkResultViewItem>({"Internal drive", icon(QColor(142, 142, 147), 2), "26 Dec 2026, 21:40",
                                                      3'150'000'000ull, 2'780'000'000ull, std::nullopt},
                                                     620));
    list.push_back(make<MenuViewItem>({"Dashboard", items::artwork("ram-icon"), true, true}, 240, std::nullopt,
                                      [](MenuViewItem& item) { item.setSelected(true); }));
    // The field is created inside the hook, so each item made from this fixture gets its own.
    list.push_back(make<SearchViewItem>({true}, 320, std::nullopt, [](SearchViewItem& item) {
        auto* field = new QLineEdit;
        field->setPlaceholderText("Search");
        item.embed(field);
    }));
    list.push_back(make<ApplicationFileViewItem>({"Preferences.plist", "12 KB", icon(QColor(142, 142, 147), 0)}, 320, std::nullopt,
                                                 [](ApplicationFileViewItem& item) { item.setIndentationLevel(1); }));
    // Hover normally depends on the pointer, so it is set by hand to appear in a still picture.
    list.push_back(make<ApplicationResourceGroupViewItem>({"Caches", "148 MB"}, 320, std::nullopt,
                                                          [](ApplicationResourceGroupViewItem& item) {
                                                              item.setHasChildren(true);
                                                              item.setHovered(true);
                                                          }));
    list.push_back(make<GroupResultViewItem>({"Application caches", "214 items", "1.2 GB", icon(QColor(255, 149, 0), 0), CheckState::mixed},
                                             360, std::nullopt, [](GroupResultViewItem& item) { item.setSelected(true); }));
    list.push_back(make<DiskChildViewItem>({"Data", icon(QColor(0, 122, 255), 2), "APFS volume", 1, QColor(0, 122, 255), "180 GB", "36 % of container"},
                                           420));
    {
        SettingViewItem::Model row;
        row.title = "Update interval";
        row.detailTitle = "Seconds";
        // Two groups of options, the first with two choices and the second with one, so the menu's
        // grouping can be seen.
        row.options = {{{"1 second", {}, std::nullopt}, {"2 seconds", {}, std::nullopt}}, {{"5 seconds", {}, std::nullopt}}};
        // Does nothing, because there is no page here to react to the switch.
        row.switchAction = [](bool) {};
        row.style = SettingViewItem::Model::Style::single;
        // The page sets the control states when the row is displayed.
        list.push_back(make<SettingViewItem>(row, 520, std::nullopt, [](SettingViewItem& item) {
            item.optionsButton()->setCurrentIndex(1);
            item.switchButton()->setOn(true, false);
        }));
    }
    list.push_back(make<SettingCardViewItem>({"Launch at login", "Starts when you log in", true, "Opens the monitor in the menu bar",
                                              icon(QColor(52, 199, 89), 1), std::nullopt},
                                             420, std::nullopt, [](SettingCardViewItem& item) { item.setSelected(true); }));
    list.push_back(make<AppSettingViewItem>({"Editor", icon(QColor(255, 59, 48), 0)}, 320, std::nullopt,
                                            [](AppSettingViewItem& item) { item.setSelected(true); }));
    return list;
}

}  // namespace korvel::fixtures
