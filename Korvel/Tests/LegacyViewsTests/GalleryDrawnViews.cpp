/*
 * Builds one page of painted views, filled with fixed sample data so that it looks the same on
 * each run. makeDrawnViewsPage() stacks a heading and a group for each section; the groups come
 * from builder functions that return parentless widgets, which the layouts then adopt, so the page
 * ends up owning the whole tree. row() and column() arrange the views inside a group and keep them
 * from being squeezed. Most colours are resolved while the page is being built, so the application
 * object and the appearance must be set up before the call.
 */
#include "Korvel/Tests/LegacyViewsTests/GalleryDrawnViews.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "Korvel/Legacy/LegacyUI/GroupedResults/LoginItemDeleteView.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/DataSetupableViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Charts.hpp"
#include "Korvel/Legacy/LegacyUI/Views/DeleteActionView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/DeviceOverviewView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/AnimatingGridView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/BenchmarkSpeedometer.hpp"
#include "Korvel/Legacy/LegacyUI/Views/FanView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Gauges.hpp"
#include "Korvel/Legacy/LegacyUI/Views/ShimmerView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Speedometer.hpp"
#include "Korvel/Legacy/LegacyUI/Views/InfoTableView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/MockupAnimationViews.hpp"
#include "Korvel/Legacy/LegacyUI/Views/StateViews.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Surfaces.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel::gallery {

namespace {

using platform::SystemColor;

QLabel* heading(const QString& text) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

// Inside this namespace the name hides the C library's system(), so the unqualified calls below
// reach this one. It returns a finished colour that does not follow a later change of appearance.
QColor system(SystemColor color) { return platform::systemcolor::resolve(color); }

// Gives only the shape of a symbol; the views that take it, such as the captioned bar and the
// badges, are handed their colours separately.
QImage symbol(const QString& name, int side = 64) { return platform::SymbolImage::mask(name, QSizeF(side, side), 2); }

// A group that keeps its minimum height: word-wrapping labels inside would otherwise make the page lay it out
// by height for width and squeeze the fixed-size views next to them.
class Group final : public QWidget {
public:
    // QWidget would otherwise pass on the answer of its layout, which is true as soon as one child
    // wraps text. With false, the layout around the group goes by its size hint and minimum size.
    bool hasHeightForWidth() const override { return false; }
};

// Each widget is aligned to the top, so it keeps its own height instead of growing to that of the
// tallest, and the stretch at the end takes the spare width, so the widgets stay packed to the
// left. The widgets must not be null and become children of the container.
QWidget* row(std::initializer_list<QWidget*> widgets, int spacing = 18) {
    auto* container = new Group;
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (auto* widget : widgets) layout->addWidget(widget, 0, Qt::AlignTop);
    layout->addStretch();
    return container;
}

QWidget* surfaces() {
    auto* card = new BackgroundView;
    card->setFixedSize(150, 90);
    // The background is given as a function, so the view can ask for the colour again, while the
    // border below gets a colour resolved once, here.
    card->setBackgroundColorProvider([] { return system(SystemColor::tertiarySystemFill); });
    card->setBorderColor(system(SystemColor::separator));
    card->setBorderWidth(1);
    card->setCornerRadius(16);
    card->setRoundedCorners(platform::allCorners);
    card->setContinuousCorners(true);
    auto* vibrant = new CardBackgroundView(nullptr, true);
    vibrant->setFixedSize(150, 90);
    auto* plain = new CardBackgroundView(nullptr, false);
    plain->setFixedSize(150, 90);
    auto* borders = new QWidget;
    borders->setFixedSize(150, 90);
    auto* borderLayout = new QVBoxLayout(borders);
    for (const bool hairline : {true, false}) {
        auto* border = new BorderView;
        border->setColor(platform::DynamicColor(SystemColor::separator));
        border->setHairline(hairline);
        border->setFixedHeight(hairline ? 8 : 2);
        borderLayout->addWidget(border);
    }
    return row({card, vibrant, plain, borders});
}

// Five entries on the left and three on the right, so columns of unequal length are on view. Both
// styles get the same data, so a difference between the two tables comes from the style or the
// width.
InfoTableView::Model infoModel(InfoTableView::Model::Style style) {
    InfoTableView::Column left{{{"Model", "Workstation 14"}, {"Processor", "8-core, 3.2 GHz"}, {"Memory", "16 GB"},
                                {"Serial number", "C02XK1ZZJG5H"}, {"Graphics", "Integrated"}}};
    InfoTableView::Column right{{{"System", "Debian 12"}, {"Kernel", "6.1.0-17-amd64"}, {"Released", "Unknown"}}};
    return {{left, right}, style};
}

// Unlike in row(), the widgets get no alignment and may grow to the width of the column. The
// stretch comes last here; a widget added afterwards through layout() lands below it.
QWidget* column(std::initializer_list<QWidget*> widgets, int spacing = 10) {
    auto* container = new Group;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (auto* widget : widgets) layout->addWidget(widget);
    layout->addStretch();
    return container;
}

QWidget* bars() {
    auto* plain = new BarView;
    plain->setFixedSize(220, 8);
    plain->setup({std::nullopt, std::nullopt, 0.62, system(SystemColor::controlAccent), std::nullopt});
    auto* captioned = new BarView;
    captioned->setFixedSize(220, 20);
    captioned->setup({QString("212 GB free"), symbol("internaldrive", 32), 0.38, system(SystemColor::systemGreen), std::nullopt});
    auto* full = new BarView;
    full->setFixedSize(220, 8);
    full->setup({std::nullopt, std::nullopt, 1, system(SystemColor::systemOrange), std::nullopt});
    // Never set up, so it shows what the view looks like before it has data, next to one filled to
    // exactly 1.
    auto* empty = new BarView;
    empty->setFixedSize(220, 8);
    auto* battery = new BatteryBarView;
    battery->setFixedWidth(460);
    // The numbers agree with each other: 3120 of 4380 is 71.2 %, given as 71. The view receives
    // them separately, so change them together.
    battery->setup({3120, 4380, 5000, true, 71});
    return row({column({plain, captioned, full, empty}), battery}, 28);
}

// Each part is a fraction of the full circle and keeps the order given. The value text is not
// worked out from the parts, so the caller has to make them agree. An empty list is allowed and
// gives a ring with no entries, as the "Idle" gauge shows.
NSCircularBar::Model ring(std::vector<std::pair<double, SystemColor>> parts, const QString& value, const QString& title) {
    NSCircularBar::Model model;
    for (const auto& [fraction, color] : parts) model.entries.push_back({fraction, system(color)});
    model.value = value;
    model.title = title;
    return model;
}

QWidget* deviceCards() {
    using VM = DataSetupableViewModel;
    DeviceOverviewView::Model cpu;
    cpu.title = QString("Processor");
    cpu.icon = platform::SymbolImage::image("cpu", QSizeF(22, 22), system(SystemColor::secondaryLabel), 2);
    // 0.18 and 0.09 add up to the 27 % in the middle. The legend further down repeats them as 18 %
    // in blue and 9 % in teal, and the last sample of the block chart is 27 as well, so the card
    // tells one consistent story.
    cpu.circularBarData = ring({{0.18, SystemColor::systemBlue}, {0.09, SystemColor::systemTeal}}, QString::fromUtf8("27\u2008%"), "Load");
    cpu.widgetViewModels.push_back(VM::make<BlockChartWidgetView>(
        "load", BlockChartWidgetView::Model{"Load", QString::fromUtf8("27\u2008%"), QString("8 cores"),
                                            {{12, 30, 44, 25, 61, 70, 33, 20, 27, 45, 52, 38, 27, 19, 27, 30, 41, 27}, system(SystemColor::controlAccent)}}));
    // The bar takes its own fraction, 0.52, beside the text; it is not read from the "52".
    cpu.widgetViewModels.push_back(VM::make<DeviceBarWidgetView>("temperature", DeviceBarWidgetView::Model{"Temperature", QString::fromUtf8("52 \u00b0C"), 0.52}));
    ChartEntriesWidgetView::Model legend;
    // The entries are view models themselves, nested in the model of the legend, so they are added
    // before the legend is passed to make().
    legend.entries.push_back(VM::make<ChartEntriesEntryView>("system", ChartEntriesEntryView::Model{"System", QString::fromUtf8("9\u2008%"), system(SystemColor::systemTeal)}));
    legend.entries.push_back(VM::make<ChartEntriesEntryView>("user", ChartEntriesEntryView::Model{"User", QString::fromUtf8("18\u2008%"), system(SystemColor::systemBlue)}));
    cpu.widgetViewModels.push_back(VM::make<ChartEntriesWidgetView>("legend", legend));
    // The name serves both as the identifier of the entry and as its visible text.
    for (const auto& [name, value] : std::vector<std::pair<QString, QString>>{{"Browser", "14.2 %"}, {"Compiler", "8.9 %"}, {"Music", "1.1 %"}})
        cpu.bottomWidgetModels.push_back(VM::make<DeviceBottomEntryView>(name.toStdString(), DeviceBottomEntryView::Model{name, value,
            platform::SymbolImage::image("app", QSizeF(16, 16), system(SystemColor::controlAccent), 2)}));
    auto* card = new DeviceOverviewView;
    card->setup(cpu);
    // The height depends on how the content fits the width, so heightFor() must be asked for the
    // same 330 that is set here. The cast drops a fraction of a pixel.
    card->setFixedSize(330, static_cast<int>(*DeviceOverviewView::heightFor(cpu, 330)));

    // Made empty, so its stretch is already in the layout and the widgets added below come after
    // it. This does no harm to their place: row() gives the column just its hinted height, which
    // leaves the stretch nothing to take.
    auto* rings = column({});
    auto* ringRow = new QWidget;
    auto* ringLayout = new QHBoxLayout(ringRow);
    ringLayout->setContentsMargins(0, 0, 0, 0);
    // One part, three parts and none: in the second, 0.3, 0.2 and 0.1 add up to the 60 % shown.
    for (const auto& model : {ring({{0.64, SystemColor::controlAccent}}, "64 %", "Memory"),
                              ring({{0.3, SystemColor::systemPink}, {0.2, SystemColor::systemOrange}, {0.1, SystemColor::systemTeal}}, "60 %", "Used"),
                              ring({}, "", "Idle")}) {
        auto* gauge = new NSCircularBar;
        gauge->setFixedSize(120, 120);
        gauge->setup(model);
        ringLayout->addWidget(gauge);
    }
    rings->layout()->addWidget(ringRow);
    auto* placeholder = new PlaceholderWidgetBarView;
    placeholder->setFixedWidth(240);
    rings->layout()->addWidget(placeholder);
    // Byte counts need 64 bits, since 2'000'000'000'000 is far beyond the range of 32. The two
    // entries stand at 57 % and 95 %, one with room left and one nearly full.
    for (const auto& [name, used, total] : std::vector<std::tuple<QString, std::uint64_t, std::uint64_t>>{
             {"System", 57'000'000'000, 100'000'000'000}, {"Backup", 1'900'000'000'000, 2'000'000'000'000}}) {
        auto* entry = new StorageOverviewEntryView;
        entry->setup({name, platform::SymbolImage::image("internaldrive", QSizeF(40, 40), system(SystemColor::secondaryLabel), 2), used, total});
        entry->setFixedWidth(380);
        rings->layout()->addWidget(entry);
    }
    return row({card, rings}, 28);
}

QWidget* benchmark() {
    auto* panel = new BenchmarkSpeedometer;
    panel->leftSpeedometer()->setTitle(QString("Read"));
    panel->rightSpeedometer()->setTitle(QString("Write"));
    // Final results are held, so the picture does not depend on the moment it is taken.
    panel->leftSpeedometer()->animateBar(2870);
    panel->rightSpeedometer()->animateBar(1460);
    panel->setState(BenchmarkSpeedometer::State::finished);
    auto* results = new QWidget;
    auto* resultColumn = new QVBoxLayout(results);
    resultColumn->setContentsMargins(0, 0, 0, 0);
    // The texts repeat the speeds given to the panel above, 2870 and 1460, and are typed by hand,
    // so a change to one needs the other changed too.
    for (const auto& [title, value, color] : std::vector<std::tuple<QString, QString, SystemColor>>{
             {"Read", "2,870 MB/s", SystemColor::systemBlue}, {"Write", "1,460 MB/s", SystemColor::systemOrange}}) {
        auto* result = new BenchmarkResultView;
        result->setup({title, value, system(color)});
        resultColumn->addWidget(result);
    }
    resultColumn->addStretch();
    auto* working = new BenchmarkSpeedometer;
    working->setState(BenchmarkSpeedometer::State::working);
    working->leftSpeedometer()->setTitle(QString("Read"));
    working->rightSpeedometer()->setTitle(QString("Write"));
    // Only the left side gets a value, so the right one shows how a side looks while it has none.
    working->leftSpeedometer()->animateBar(640);
    return column({row({panel, results}, 20), working}, 14);
}

QWidget* animations() {
    auto* fans = new QWidget;
    auto* fanRow = new QHBoxLayout(fans);
    fanRow->setContentsMargins(0, 0, 0, 0);
    // The heading of this section names these speeds, so keep the two in step.
    for (const int rpm : {0, 1800, 4200}) {
        auto* fan = new FanView;
        fan->animate(rpm);
        fanRow->addWidget(fan);
    }
    auto* shimmer = new ShimmerView;
    shimmer->setFixedSize(260, 90);
    auto* skeleton = new QWidget;
    auto* skeletonColumn = new QVBoxLayout(skeleton);
    skeletonColumn->setContentsMargins(12, 12, 12, 12);
    for (int i = 0; i < 2; ++i) skeletonColumn->addWidget(new PlaceholderWidgetBarView);
    // The skeleton is made without a parent and handed to the shimmer view, which has its content
    // before the effect is switched on.
    shimmer->setContentView(skeleton);
    shimmer->setShimmering(true);
    auto* grid = new AnimatingGridView;
    grid->setFixedSize(240, 240);
    std::vector<QImage> images;
    const QStringList names = platform::SymbolImage::names();
    const SystemColor tints[] = {SystemColor::systemBlue, SystemColor::systemGreen, SystemColor::systemOrange,
                                 SystemColor::systemPink, SystemColor::systemPurple, SystemColor::systemTeal};
    // Names and tints are repeated to fill 24 places: with 10 names, picture 10 would take name 0
    // again, but tint 10 % 6 = 4, purple. names.size() is a divisor, so there must be at least one
    // symbol, and the 6 must match the length of tints.
    for (int i = 0; i < 24; ++i)
        images.push_back(platform::SymbolImage::image(names[i % names.size()], QSizeF(48, 48), system(tints[i % 6]), 2));
    grid->setup({images});
    return row({fans, shimmer, grid}, 28);
}

}  // namespace

// The parameter is unnamed because it is not used: light or dark comes from the appearance set up
// for the application. The page has no parent, so the caller owns it and has to delete it.
QWidget* makeDrawnViewsPage(bool) {
    auto* page = new QWidget;
    auto* grid = new QVBoxLayout(page);
    grid->setContentsMargins(24, 24, 24, 24);
    // The window is never smaller than what it shows (a top-level window starts at most two thirds of the screen).
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    grid->setSpacing(14);

    grid->addWidget(heading("Surfaces: card, card backgrounds (vibrant, plain), hairline and full borders"));
    grid->addWidget(surfaces());

    grid->addWidget(heading("Bars and the battery bar"));
    grid->addWidget(bars());

    grid->addWidget(heading("Device card, ring gauges, placeholder row, storage entries"));
    grid->addWidget(deviceCards());

    grid->addWidget(heading("Benchmark panel (finished, working), results"));
    grid->addWidget(benchmark());

    grid->addWidget(heading("Fans (still, 1800 and 4200 rpm), shimmer, icon grid"));
    grid->addWidget(animations());

    // No screen of the program shows these two (the desktop has neither step); they are here to be looked at.
    grid->addWidget(heading("Settings mock-ups: disk access, driver approval"));
    auto* approval = new DriverInstallationApprovalView;
    grid->addWidget(row({new DiskAccessAnimationView, approval}, 24));

    grid->addWidget(heading("Info tables (standard, compact)"));
    auto* standard = new InfoTableView;
    standard->setup(infoModel(InfoTableView::Model::Style::standard));
    standard->setFixedWidth(500);
    auto* compact = new InfoTableView;
    compact->setup(infoModel(InfoTableView::Model::Style::compact));
    compact->setFixedWidth(480);
    grid->addWidget(row({standard, compact}, 28));

    grid->addWidget(heading("Empty state, group header, badges"));
    auto* empty = new EmptyStateView;
    empty->setup(EmptyStateView::Model::make(std::nullopt, std::nullopt,
                                             platform::SymbolImage::image("tray", QSizeF(96, 96), system(SystemColor::secondaryLabel), 2)));
    empty->setFixedWidth(300);
    // Left without a setup() call to show its initial look, above a second header with a title and
    // a description long enough to wrap at 300 pixels.
    auto* header = new GroupResultHeaderView;
    header->setFixedWidth(300);
    auto* chosen = new GroupResultHeaderView;
    chosen->setup({QString("Caches"), QString("Files that programs keep to start faster. They are made again when needed, "
                                              "so removing them is safe; the programs may start a little slower once.")});
    chosen->setFixedWidth(300);
    auto* headers = new QWidget;
    auto* headerColumn = new QVBoxLayout(headers);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->addWidget(header);
    headerColumn->addWidget(chosen);
    headerColumn->addStretch();
    auto* health = new LargeBadgeView(nullptr, {120, 120});
    health->setup({symbol("heart.fill", 68), system(SystemColor::systemPink), system(SystemColor::systemRed)});
    auto* cycles = new LargeBadgeView(nullptr, {120, 120});
    cycles->setup({symbol("battery.100.bolt", 68), system(SystemColor::systemGreen), system(SystemColor::systemTeal)});
    grid->addWidget(row({empty, headers, health, cycles}, 24));

    grid->addWidget(heading("Deletion confirmations"));
    auto* remove = new LoginItemDeleteView;
    LoginItemDeleteView::Model model;
    model.title = "10 items selected";
    // The bound must match the ten names in the array and the count in the title. The array is
    // static, so it is set up once and not on every turn. "app" and "doc" come twice, to reach ten
    // icons.
    for (int i = 0; i < 10; ++i) {
        static const char* names[] = {"app", "doc", "gearshape.fill", "tray", "paperclip", "doc.text.magnifyingglass",
                                      "textformat", "link", "app", "doc"};
        QPixmap pixmap = QPixmap::fromImage(platform::SymbolImage::image(names[i], QSizeF(20, 20), system(SystemColor::controlAccent), 2));
        model.icons.push_back(QIcon(pixmap));
    }
    remove->setup(model);
    auto* action = new DeleteActionView;
    action->setup({QString("Application"), QString("312 MB"), QString("Support files"), QString("1.2 GB in 14 places")});
    action->setFixedWidth(440);
    // Wrapped in a row of its own, so the view keeps its size at the left instead of being
    // stretched across the page.
    grid->addWidget(row({remove}));
    grid->addWidget(row({action}));

    // Takes the spare height when the window is taller than the content, so the sections stay
    // together at the top.
    grid->addStretch(1);
    return page;
}

}  // namespace korvel::gallery
