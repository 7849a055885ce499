// A test page of the list engine: three section layouts with headers, the empty and failed overlays of the
// coordinator, and the about panel, in a chosen appearance.

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QCommandLineParser>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <memory>
#include <utility>

#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include "BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionDataSourceCoordinator.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/DashboardLayout.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/MenuViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/StatisticsViewerViewController.hpp"
#include "Korvel/New/Sidebar.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/AboutViewController.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Appearance/ApplicationPalette.hpp"

#include <cmath>

using namespace korvel;
using platform::SystemColor;
namespace sc = platform::systemcolor;

namespace {

// Works on a copy of the widget's font, so the family stays and the widget itself is unchanged.
// The pixel size replaces any point size, which keeps the text in step with the pixel rectangles
// the painters below use; pixels must be above 0.
QFont fontOf(const QWidget* w, int pixels, QFont::Weight weight) {
    QFont f = w->font();
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

// A card: a title, a large value and a caption on the card background.
class CardItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "CardItem";
    struct Model {
        std::string title, value, caption;
        double height = 120;
        // The height takes part in the comparison, so two cards with the same texts but heights
        // 120 and 150 are unequal.
        bool operator==(const Model&) const = default;
    };
    // The height comes from the model alone and the second argument is ignored, so the result
    // holds a value for every card.
    static std::optional<double> heightFor(const Model& m, double) { return m.height; }

    CardItem() {
        background_ = new brenlow::BackgroundView(this);
        applyCardStyle(*background_);
    }
    // Keeps a copy of the model and schedules a repaint. The item's size does not change here: the
    // model's height reaches the outside through heightFor, while paintEvent goes by the size the
    // item really has.
    void setup(const Model& model) {
        model_ = model;
        update();
    }

protected:
    // No layout manages the background, so it has to follow the item's size by hand.
    void resizeEvent(QResizeEvent*) override { background_->setGeometry(rect()); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QRect inner = rect().adjusted(18, 14, -18, -14);
        // The choice rests on the height of the widget, not on the model. The sensor cards of 72
        // take this branch and their caption is not drawn; the overview cards of 120, 150 and 190
        // take the full form below.
        if (height() < 100) {
            // A tile: the title over the value on the left, in one column.
            const QRect tile = rect().adjusted(18, 10, -18, -10);
            p.setPen(sc::resolve(SystemColor::secondaryLabel));
            p.setFont(fontOf(this, 12, QFont::DemiBold));
            p.drawText(tile, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(model_.title));
            p.setPen(sc::resolve(SystemColor::label));
            p.setFont(fontOf(this, 20, QFont::Bold));
            p.drawText(tile, Qt::AlignLeft | Qt::AlignBottom, QString::fromStdString(model_.value));
            return;
        }
        p.setPen(sc::resolve(SystemColor::secondaryLabel));
        p.setFont(fontOf(this, 13, QFont::DemiBold));
        p.drawText(inner, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(model_.title));
        p.setPen(sc::resolve(SystemColor::label));
        p.setFont(fontOf(this, 28, QFont::Bold));
        // The value starts 22 pixels under the top of the title. On a card 120 high, inner spans
        // 14 to 106, so the title begins at 14 and the value at 36, while the caption is aligned
        // to the bottom edge at 106 and grows upwards when it wraps.
        p.drawText(inner.adjusted(0, 22, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(model_.value));
        p.setPen(sc::resolve(SystemColor::tertiaryLabel));
        p.setFont(fontOf(this, 12, QFont::Normal));
        p.drawText(inner, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, QString::fromStdString(model_.caption));
    }

private:
    brenlow::BackgroundView* background_;
    Model model_;
};

// A settings row: a title on the left and a value on the right, a hairline below.
class RowItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "RowItem";
    struct Model {
        std::string title, value;
        bool operator==(const Model&) const = default;
    };
    static double staticHeight() { return 44; }
    void setup(const Model& model) {
        model_ = model;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The fill has to come before the texts and the hairline, which are painted over it. A row
        // that is both selected and highlighted is filled once, so the translucent colour does not
        // build up.
        if (isSelected() || highlightState() != HighlightState::none)
            p.fillRect(rect(), sc::resolve(SystemColor::quaternarySystemFill));
        const QRect inner = rect().adjusted(12, 0, -12, 0);
        p.setFont(fontOf(this, 14, QFont::Normal));
        p.setPen(sc::resolve(SystemColor::label));
        p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(model_.title));
        p.setPen(sc::resolve(SystemColor::secondaryLabel));
        p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(model_.value));
        // The hairline is the last pixel row of the item, inset by 12 on both sides like the text.
        // In a row 44 high and 600 wide it lies at y 43 and runs from x 12 for 576 pixels.
        p.fillRect(QRect(12, height() - 1, width() - 24, 1), sc::resolve(SystemColor::separator));
    }

private:
    Model model_;
};

// The message that covers an empty or failed list.
class MessageView : public QWidget {
public:
    MessageView(QString title, QString message, bool failure) : title_(std::move(title)), message_(std::move(message)), failure_(failure) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), sc::resolve(SystemColor::windowBackground));
        // Everything below is placed from this point, 40 above the middle, so that ring, title and
        // message sit together around the middle. In a view 760 high the ring is centred at 340,
        // the title takes 380 to 406 and the message 410 to 450.
        const QPointF centre(width() / 2.0, height() / 2.0 - 40);
        const QColor tint = failure_ ? sc::resolve(SystemColor::systemOrange) : sc::resolve(SystemColor::tertiaryLabel);
        p.setPen(QPen(tint, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, 26, 26);
        p.setFont(fontOf(this, 28, QFont::Bold));
        // The box has the ring's diameter as its side, 2 x 26 = 52, so the sign is centred in the
        // ring. It is drawn with the pen of the ring and takes the same tint.
        p.drawText(QRectF(centre.x() - 26, centre.y() - 26, 52, 52), Qt::AlignCenter, failure_ ? "!" : "0");
        p.setPen(sc::resolve(SystemColor::label));
        p.setFont(fontOf(this, 18, QFont::DemiBold));
        p.drawText(QRectF(0, centre.y() + 40, width(), 26), Qt::AlignHCenter | Qt::AlignVCenter, title_);
        p.setPen(sc::resolve(SystemColor::secondaryLabel));
        p.setFont(fontOf(this, 13, QFont::Normal));
        // The message wraps inside a box 400 wide and 40 high, centred across the view; a longer
        // text needs a taller box.
        p.drawText(QRectF(width() / 2.0 - 200, centre.y() + 70, 400, 40), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, message_);
    }

private:
    QString title_, message_;
    bool failure_;
};

// Hosts one list and its coordinator, and brings the coordinator from loading into the state asked
// for: empty, failed or normal. The constructor decides this once, and later only the size of the
// list is adjusted.
class Page : public QWidget {
public:
    explicit Page(const QString& which) {
        setAutoFillBackground(true);
        view_ = new CollectionView(this);
        // The coordinator works on the view by reference, so the view is created first. On
        // destruction the order is reversed: the unique_ptr member goes before the QWidget base
        // deletes its children, and the view is still there when the coordinator ends.
        coordinator_ = std::make_unique<CollectionDataSourceCoordinator>(*view_, CollectionDataSourceCoordinator::Loading{});
        // Both overlay factories are set before the first setState call below, so they are in
        // place when the empty or the failed state asks for a view.
        coordinator_->callbacks.emptyView = [] {
            return new MessageView("No Login Items", "Programs that start when you log in will appear here.", false);
        };
        coordinator_->callbacks.failedView = [](std::exception_ptr) {
            return new MessageView("Could Not Read the Drives", "The storage service did not answer. Try again in a moment.", true);
        };
        auto& ds = coordinator_->dataSource();
        ds.momentarySelection = false;
        // The data source is given an empty list before the state changes, so that the data and
        // the overlay agree.
        if (which == "empty") {
            ds.apply({});
            coordinator_->setState(CollectionDataSourceCoordinator::Empty{});
            return;
        }
        // No sections are applied here: the state goes straight from loading to failed. The
        // exception is a made-up one, and the factory above ignores it and shows a fixed text.
        if (which == "failed") {
            coordinator_->setState(CollectionDataSourceCoordinator::Failed{std::make_exception_ptr(std::runtime_error("timeout"))});
            return;
        }
        // Any other name, "layouts" included, ends here. The coordinator stays in the loading
        // state until the data source reports the sections as applied, and the completion then
        // switches it to normal.
        ds.apply(sections(), false, [this] { coordinator_->setState(CollectionDataSourceCoordinator::Normal{}); });
    }

protected:
    void resizeEvent(QResizeEvent*) override { view_->setGeometry(rect()); }

public:
    // Static, so that GalleryProvider can use the same sections without a Page. Every call builds
    // new models, but their identifiers are the same from call to call.
    static std::vector<SectionPtr> sections() {
        using Style = CollectionHeaderFooterViewModel::Style;
        // The strings are taken by value and moved into the model. The last argument becomes the
        // card's height and with it decides which of the two forms CardItem paints.
        auto card = [](std::string id, std::string title, std::string value, std::string caption, double h) {
            return CollectionViewCellModel::make<CardItem>({.identifier = std::move(id), .data = {std::move(title), std::move(value), std::move(caption), h}});
        };
        std::vector<CellModelPtr> overview = {
            card("cpu", "Processor", "23 %", "8 cores, 3.4 GHz", 150),
            card("memory", "Memory", "11.2 GB", "of 16 GB in use", 120),
            card("storage", "Storage", "412 GB free", "Internal drive, 1 TB", 190),
            card("battery", "Battery", "87 %", "Charging, 1:05 to full", 120),
            card("gpu", "Graphics", "5 %", "Integrated graphics", 150),
        };
        auto dashboard = makeSection(
            "overview", overview, DashboardLayout(true),
            CollectionHeaderFooterViewModel::make(Style::standardHeader, "overview", "Overview", false));
        std::vector<CellModelPtr> tiles;
        const char* names[] = {"Fan speed", "Temperature", "Uptime", "Processes", "Network", "Swap"};
        const char* values[] = {"1,820 rpm", "54 °C", "3 days", "312", "1.4 MB/s", "0 B"};
        // The index runs over names and values together, so both arrays must keep as many entries
        // as the loop counts. The identifiers become tile0 to tile5, and the height of 72 gives
        // the compact form.
        for (int i = 0; i < 6; ++i)
            tiles.push_back(card(std::string("tile") + std::to_string(i), names[i], values[i], "", 72));
        auto settings = makeSection(
            "tiles", tiles, SettingCardLayout{},
            CollectionHeaderFooterViewModel::make(Style::standardHeader, "tiles", "Sensors", true));
        std::vector<CellModelPtr> rows;
        const std::pair<const char*, const char*> facts[] = {
            {"Model", "ThinkStation P3"}, {"Serial number", "PF3XK2Q9"}, {"Firmware", "S0AKT3BA"}, {"Kernel", "6.1.0-28-amd64"}};
        int n = 0;
        // The counter makes the identifiers fact0 to fact3 from the order of the table, so
        // inserting a fact at the front shifts the identifiers of those after it.
        for (auto [title, value] : facts)
            rows.push_back(CollectionViewCellModel::make<RowItem>({.identifier = "fact" + std::to_string(n++), .data = {title, value}}));
        auto table = makeSection(
            "facts", rows, SettingsTableLayout(1200, true, {0, 40, 10, 40}, 0),
            CollectionHeaderFooterViewModel::make(Style::smallHeader, "facts", "This computer", true),
            CollectionHeaderFooterViewModel::make(
                Style::smallFooter, "facts",
                "Values are read from the firmware tables and the kernel when the page opens.", false));
        return {dashboard, settings, table};
    }

private:
    // A child of the page, deleted by Qt along with it; the pointer does not own it.
    CollectionView* view_;
    std::unique_ptr<CollectionDataSourceCoordinator> coordinator_;
};

// The page provider of the sheet page: the test page's sections.
class GalleryProvider : public CollectionEntitiesProvider {
public:
    std::optional<std::vector<SectionPtr>> sections() override { return Page::sections(); }
};

// What the bottom sheet shows: a count and two buttons, with the room a sheet's content keeps around itself.
QWidget* sheetContent() {
    // Created without a parent, so the caller has to hand the widget to an owner; main passes it
    // to showSheet.
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(24, 16, 18, 16);
    row->setSpacing(12);
    auto* label = new QLabel("3 items selected, 1.2 GB");
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    // The stretch of 1 gives the spare width to the label and pushes both buttons to the right
    // edge.
    row->addWidget(label, 1);
    row->addWidget(new QPushButton("Cancel"));
    auto* remove = new QPushButton("Remove");
    remove->setDefault(true);
    row->addWidget(remove);
    // The width is the layout's own wish but at least 560: a hint of 400 becomes 560, a hint of
    // 640 stays.
    content->resize(std::max(content->sizeHint().width(), 560), content->sizeHint().height());
    return content;
}

// Live statistics of a graphics processor: five curves of 60 samples that move on by one sample a second.
class GraphicsStatistics final : public StatisticsDataProvider {
public:
    GraphicsStatistics() {
        timer_.setInterval(1000);
        // The connection has the timer as its sender and ends with it. As the timer is a member,
        // the captured this is valid whenever the lambda runs.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            ++tick_;
            refresh();
        });
        // Fills the statistics at once, so a viewer finds complete curves before the timer has
        // been started.
        refresh();
    }
    QString title() const override { return "Graphics"; }
    void startUpdating() override { timer_.start(); }
    // The tick count is kept, so a later start goes on from the same place in the curves.
    void stopUpdating() override { timer_.stop(); }

private:
    struct Curve {
        const char* identifier;
        const char* title;
        const char* description;
        const char* unit;
        double base, swing, period;
    };
    // Rebuilds every curve from the tick count instead of shifting stored samples. The identifiers
    // stay the same between rounds, and the viewer is told last, when the new list is complete.
    void refresh() {
        static const Curve curves[] = {
            {"usage", "Processor Usage", "Share of time the graphics processor was busy", "%", 38, 30, 11},
            {"memory", "Memory Used", "Video memory in use by all programs", "MB", 1460, 240, 23},
            {"temperature", "Temperature", "Read from the card's own sensor", "\u00B0C", 58, 9, 17},
            {"power", "Power Draw", "Board power as the driver reports it", "W", 24, 14, 7},
            {"clock", "Core Clock", "Current shader clock", "MHz", 1340, 420, 13},
        };
        statistics.clear();
        for (const Curve& c : curves) {
            items::LargeLineChartViewItem::Model chart;
            for (int i = 0; i < 60; ++i) {
                // Sample i at one tick equals sample i + 1 at the tick before, which makes the
                // curve move left by one place a second.
                const double t = tick_ + i;
                // A slow sine with the full swing plus a faster one with 35 % of it; the period
                // also shifts the fast one, so the curves do not move alike. At tick 0 the first
                // usage sample is 38 + 0 + 10.5 x sin(11), about 27.5. Usage can fall to 38 - 30 -
                // 10.5 = -2.5, which is why the result is held at 0 or above.
                chart.values.push_back(std::max(0.0, c.base + c.swing * std::sin(t / c.period) +
                                                         c.swing * 0.35 * std::sin(t / 2.3 + c.period)));
            }
            chart.maxCount = 60;
            chart.title = QString::fromUtf8(c.title);
            chart.description = QString::fromUtf8(c.description);
            // The formatter outlives this round of the loop, so it captures a string of its own.
            const std::string unit = c.unit;
            chart.formatter = {[unit](double v) {
                // The cast cuts off the fraction, so 27.5 reads "27 %". Infinity and NaN have no
                // integer value and must be caught before the cast; they read as a dash.
                return std::isfinite(v) ? std::to_string(static_cast<long long>(v)) + " " + unit : std::string("\u2013");
            }};
            statistics.push_back({chart, c.identifier});
        }
        // The pointer is empty while no viewer is attached, as can be the case for the refresh in
        // the constructor.
        if (viewerViewController) viewerViewController->reloadData();
    }
    QTimer timer_;
    int tick_ = 0;
};

// The program's sidebar beside the statistics viewer: both over the list engine.
class ControllersPage : public QWidget {
public:
    explicit ControllersPage(const QString& rows) {
        setAutoFillBackground(true);
        // Created before the menu that shares its rectangle, because Qt stacks later siblings on
        // top.
        sidebar_ = new brenlow::VisualEffectView(brenlow::VisualEffectMaterial::sidebar,
                                                 brenlow::VisualEffectBlendingMode::behindWindow,
                                                 brenlow::VisualEffectState::followsWindowActiveState, false, this);
        separator_ = new brenlow::BackgroundView(this);
        separator_->setBackgroundColorProvider([] { return sc::resolve(SystemColor::separator); });
        // The program's own sidebar, on a router that has a battery to offer.
        router_ = std::make_unique<Router>([](std::function<void(bool)> onBatch) {
            onBatch(true);
            return std::function<void()>([] {});
        });
        router_->navigate(AppRoute::storage);
        menu_ = new SidebarMenu(*router_, {}, this);
        viewer_ = new StatisticsViewerViewController(this);

        viewer_->setProvider(std::make_shared<GraphicsStatistics>());
        if (!rows.isEmpty()) {
            // Narrow the list's selection as a user would.
            std::vector<int> chosen;
            // "0,2" gives the rows 0 and 2. toInt yields 0 for a part that is not a number.
            for (const QString& r : rows.split(',')) chosen.push_back(r.toInt());
            // The view is loaded before the selection so that there are rows to select; the
            // provider has been set above for the same reason.
            viewer_->loadViewIfNeeded();
            viewer_->selectRows(chosen);
            // The constructor runs before main shows the window, so activation and focus wait
            // until the event loop is running. With the viewer as context the call is dropped if
            // the viewer is deleted first.
            QTimer::singleShot(200, viewer_, [this] {
                activateWindow();
                viewer_->listView()->setFocus();
            });
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        constexpr int side = 230;
        sidebar_->setGeometry(0, 0, side, height());
        menu_->setGeometry(0, 0, side, height());
        separator_->setGeometry(side, 0, 1, height());
        // The viewer begins after the sidebar and the one pixel of the separator. In a window 1100
        // wide it starts at 231 and is 869 wide.
        viewer_->setGeometry(side + 1, 0, width() - side - 1, height());
    }

private:
    brenlow::VisualEffectView* sidebar_;
    brenlow::BackgroundView* separator_;
    std::unique_ptr<Router> router_;
    SidebarMenu* menu_;
    StatisticsViewerViewController* viewer_;
};

QImage menuIcon(const char* symbol) { return platform::SymbolImage::image(symbol, {20, 20}, Qt::black, 3); }

// The menu controller over the sidebar material: upper sections under their headers (one row loading, one not
// enabled), a bottom section without one at the foot, the third row chosen; what was chosen is written beside it.
// Choosing "Uninstaller" is refused by its handler, so the chosen item stays what it was.
class MenuPage : public QWidget {
public:
    MenuPage() {
        setAutoFillBackground(true);
        sidebar_ = new brenlow::VisualEffectView(brenlow::VisualEffectMaterial::sidebar,
                                                 brenlow::VisualEffectBlendingMode::behindWindow,
                                                 brenlow::VisualEffectState::followsWindowActiveState, false, this);
        separator_ = new brenlow::BackgroundView(this);
        separator_->setBackgroundColorProvider([] { return sc::resolve(SystemColor::separator); });
        menu_ = new MenuViewController(this);
        chosen_ = new QLabel(this);
        // Titles are shown letter by letter; the label's default would interpret text that looks
        // like rich text.
        chosen_->setTextFormat(Qt::PlainText);
        chosen_->setAlignment(Qt::AlignCenter);

        auto item = [](const char* title, const char* symbol, bool enabled = true, bool loading = false) {
            return MenuItem({.title = title, .state = loading ? MenuItem::State::loading : MenuItem::State::normal,
                             .icon = menuIcon(symbol), .isEnabled = enabled});
        };
        MenuItem refused = item("Uninstaller", "xmark");
        refused.selectionHandler = [](const std::optional<MenuItem>&, const MenuItem&) { return false; };
        MenuViewController::State state;
        state.menuSections = {
            MenuSection({.title = "Hardware",
                         .menuItems = {item("Overview", "chart.bar.xaxis"), item("Processor", "cpu"),
                                       item("Graphics", "gpu"), item("Memory", "memorychip"),
                                       item("Storage", "internaldrive", true, true),
                                       item("Battery", "battery.100.bolt", false)}}),
            MenuSection({.title = "Maintenance", .menuItems = {item("Disk Cleaner", "tray"), refused}}),
        };
        state.bottomSections = {MenuSection({.title = "Settings",
                                             .menuItems = {item("Help", "questionmark"), item("Settings", "gear")},
                                             .showsHeader = false})};
        // Both callbacks are set before setState below, so that the first state and the first data
        // update reach them.
        menu_->callbacks.stateDidChange = [this](const MenuViewController::State& s) {
            chosen_->setText(s.selectedMenuItem ? "Chosen: " + s.selectedMenuItem->title : QString("Nothing chosen"));
        };
        menu_->callbacks.dataSourceDidUpdate = [this] {
            // The flag is raised before anything is selected, so an update caused by the selection
            // itself returns here. Later updates also leave the user's choice alone.
            if (std::exchange(selectedOnce_, true)) return;
            // Index 2 is "Graphics", after "Overview" and "Processor". The list's selection and
            // the state are set separately and must name the same item, so both indices change
            // together if the order of the items does.
            menu_->selectItem(2);
            menu_->updateState([](MenuViewController::State& s) { s.selectedMenuItem = s.menuSections[0].menuItems[2]; });
        };
        menu_->show();
        menu_->setState(std::move(state));
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        constexpr int side = 230;
        sidebar_->setGeometry(0, 0, side, height());
        menu_->setGeometry(0, 0, side, height());
        separator_->setGeometry(side, 0, 1, height());
        chosen_->setGeometry(side + 1, 0, width() - side - 1, height());
    }

private:
    brenlow::VisualEffectView* sidebar_;
    brenlow::BackgroundView* separator_;
    MenuViewController* menu_;
    QLabel* chosen_;
    bool selectedOnce_ = false;
};

QPalette paletteFor(bool dark) { return platform::applicationPalette(dark); }

}  // namespace

// Sets up the look first, then builds the chosen page, shows it, and either runs until the user
// quits or saves one picture and ends.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"appearance", "light or dark", "appearance", "light"});
    parser.addOption({"page", "layouts, empty, failed, about, sheet, controllers or menu", "page", "layouts"});
    parser.addOption({"rows", "controllers page: the statistics rows to select (0,2)", "rows"});
    parser.addOption({"height", "window height", "points", "760"});
    parser.addOption({"output", "write a screenshot of the window (PNG) and quit", "file"});
    parser.addHelpOption();
    // Ends the program by itself for the help option or an option it does not know, so nothing
    // below runs then.
    parser.process(app);
    // Any value other than "dark" means light. The same flag drives the palette and the appearance
    // source, which keeps the two in agreement.
    const bool dark = parser.value("appearance") == "dark";
    QApplication::setStyle("Fusion");
    QApplication::setPalette(paletteFor(dark));
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    // Installed before a page is built, so pages are created with the chosen appearance already in
    // place. The source has been set before it is moved away.
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    // Held in a local variable until main returns, although nothing below mentions it.
    auto executor = platform::QtMainExecutor::install();

    // Declared after the application and the executor and therefore destroyed before both; widgets
    // must not outlive the QApplication.
    std::unique_ptr<QWidget> window;
    const QString page = parser.value("page");
    if (page == "about") {
        platform::PropertyListDictionary info;
        info["CFBundleName"] = std::string("Korvel");
        info["CFBundleShortVersionString"] = std::string("2.1");
        info["CFBundleVersion"] = std::string("140");
        auto about = std::make_unique<AboutViewController>(brenlow::Bundle("org.brenlow.Korvel", info));
        about->setup({{"Acknowledgements", [] {}}, {"Close", [&app] { app.quit(); }}});
        about->setAutoFillBackground(true);
        // Only the width is fixed. This page is not resized below, so the height option has no
        // effect on it and Qt takes the height from the content.
        about->setFixedWidth(360);
        window = std::move(about);
    } else if (page == "sheet") {
        auto controller = std::make_unique<CollectionEntitiesViewController>();
        controller->setAutoFillBackground(true);
        controller->setEntitiesProvider(std::make_shared<GalleryProvider>());
        controller->resize(1100, parser.value("height").toInt());
        // Moving the unique_ptr hands over ownership but leaves the object where it is, so this
        // pointer stays valid for the timer.
        auto* raw = controller.get();
        QTimer::singleShot(300, raw, [raw] { raw->showSheet(sheetContent()); });
        window = std::move(controller);
    } else if (page == "menu") {
        window = std::make_unique<MenuPage>();
        window->resize(700, parser.value("height").toInt());
    } else if (page == "controllers") {
        window = std::make_unique<ControllersPage>(parser.value("rows"));
        window->resize(1100, parser.value("height").toInt());
    } else {
        // An unknown page name also ends up here and shows the section layouts.
        window = std::make_unique<Page>(page);
        window->resize(1100, parser.value("height").toInt());
    }
    window->setWindowTitle("Korvel list engine");
    window->show();
    const QString output = parser.value("output");
    if (output.isEmpty()) return app.exec();
    // The delay lies after the 200 ms of the focus and the 300 ms of the sheet, so both are in the
    // picture. Capturing by reference works because main is still inside exec when the timer
    // fires.
    QTimer::singleShot(1200, [&] {
        QPixmap shot = window->grab();
        // The exit code tells a calling script whether the file was written: 0 for success, 1 for
        // failure. The format is PNG whatever the file's extension says.
        app.exit(shot.save(output, "PNG") ? 0 : 1);
    });
    return app.exec();
}
