/*
 * Shows one of four demo pages, chosen on the command line, in a light or dark look: a navigation
 * stack, a split view, that split view with a sheet, or a wall of material panels. Small helpers
 * build the sample content. main() first installs the palette, the appearance service, the main
 * executor and a hand-driven animation clock, and only then makes widgets, because labels fix
 * their colours when they are built. Timers advance that clock at set moments, so an animation can
 * be stopped partway.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QStyle>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>

#include "BrenlowCore/Navigation/Presentation/Sheet/SheetCoordinator.hpp"
#include "BrenlowCore/Navigation/SplitViewController.hpp"
#include "BrenlowCore/Navigation/StackNavigationController.hpp"
#include "BrenlowCore/Navigation/Toolbar.hpp"
#include "BrenlowCore/Navigation/ToolbarWindow.hpp"
#include "MaterialView/View/NSMaterialView.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/AppearanceSource.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

using namespace brenlow;
using platform::SystemColor;

namespace {

// Dark replaces only the roles listed here; the others keep the values of Fusion's standard
// palette.
QPalette paletteFor(bool dark) {
    QPalette palette = QStyleFactory::create("Fusion")->standardPalette();
    if (!dark) return palette;
    palette.setColor(QPalette::Window, QColor(40, 40, 42));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::AlternateBase, QColor(36, 36, 38));
    palette.setColor(QPalette::Text, QColor(235, 235, 235));
    palette.setColor(QPalette::Button, QColor(55, 55, 58));
    palette.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    palette.setColor(QPalette::Highlight, QColor(40, 130, 240));
    return palette;
}

// The colour is resolved once and stored in the label's palette, so the label does not follow a
// later change of appearance. The label has no parent yet; a layout or the caller has to take it.
QLabel* label(const QString& text, int pixelSize, QFont::Weight weight = QFont::Normal, SystemColor color = SystemColor::label) {
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, platform::systemcolor::resolve(color));
    l->setPalette(p);
    return l;
}

// A row of a list: a symbol, a name and a value.
class Row final : public QWidget {
public:
    Row(QString symbol, QString name, QString value, bool alternate)
        : symbol_(std::move(symbol)), name_(std::move(name)), value_(std::move(value)), alternate_(alternate) {
        // The symbol below is placed for this height: 9 above, 18 for the symbol and 9 beneath
        // make 36.
        setFixedHeight(36);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (alternate_) p.fillRect(rect(), palette().color(QPalette::AlternateBase));
        platform::SymbolImage::paint(p, symbol_, QRectF(16, 9, 18, 18), platform::systemcolor::resolve(SystemColor::controlAccent));
        QFont f = font();
        f.setPixelSize(13);
        p.setFont(f);
        p.setPen(platform::systemcolor::resolve(SystemColor::label));
        // The name starts 12 pixels after the symbol (16 + 18 + 12 = 46). In a row 400 wide its
        // box is 240 wide and ends at 286, which leaves 98 pixels for the value before the right
        // margin of 16.
        p.drawText(QRectF(46, 0, width() - 160, height()), Qt::AlignVCenter | Qt::AlignLeft, name_);
        p.setPen(platform::systemcolor::resolve(SystemColor::secondaryLabel));
        // The box spans the row from its left edge and the text is aligned right, so values of
        // different lengths line up 16 pixels from the right edge.
        p.drawText(QRectF(0, 0, width() - 16, height()), Qt::AlignVCenter | Qt::AlignRight, value_);
    }

private:
    QString symbol_, name_, value_;
    bool alternate_;
};

// A screen: a heading, a line of explanation and a list of rows, on the content background.
QWidget* screen(const QString& title, const QString& subtitle, const std::vector<std::array<QString, 3>>& rows) {
    // Returned without a parent, so whoever receives the screen must take ownership. The labels
    // and rows become its children through the layout.
    auto* w = new QWidget;
    w->setWindowTitle(title);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    // Auto-fill paints with the Window role, so the Base colour is put there to get the content
    // background. The rows inherit this palette and take their stripe from AlternateBase.
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    w->setPalette(p);
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(6);
    column->addWidget(label(title, 22, QFont::Bold));
    column->addWidget(label(subtitle, 13, QFont::Normal, SystemColor::secondaryLabel));
    column->addSpacing(10);
    // The first row is plain and every second one is striped.
    bool alternate = false;
    for (const auto& r : rows) {
        column->addWidget(new Row(r[0], r[1], r[2], alternate));
        alternate = !alternate;
    }
    // Takes up the spare height, which keeps the rows together at the top.
    column->addStretch();
    return w;
}

QWidget* drivesScreen() {
    return screen("Drives", "Every disk of this computer and how full it is.",
                  {{"internaldrive", "System", "212 GB free of 512 GB"},
                   {"externaldrive", "Backup", "1.2 TB free of 2 TB"},
                   {"externaldrive.fill", "Photos", "84 GB free of 1 TB"}});
}
QWidget* healthScreen() {
    return screen("Health", "What the drive reports about itself.",
                  {{"heart.fill", "Overall", "Good"},
                   {"cpu", "Temperature", "41 \u00B0C"},
                   {"bolt", "Power cycles", "1,204"},
                   {"chart.bar.xaxis", "Written", "38.2 TB"}});
}

// A sidebar column: section titles and pages, the current one highlighted.
QWidget* sidebar() {
    auto* w = new QWidget;
    w->setWindowTitle("Sidebar");
    w->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(10, 16, 10, 16);
    column->setSpacing(2);
    column->addWidget(label("MONITOR", 11, QFont::DemiBold, SystemColor::secondaryLabel));
    const char* pages[] = {"Dashboard", "Processes", "Memory", "Drives", "Network"};
    for (const char* page : pages) {
        auto* l = label(page, 13, QFont::Normal);
        // The margins belong to the label itself, so the highlight below extends past the text by
        // the same amounts.
        l->setContentsMargins(8, 5, 8, 5);
        // Made a QString to compare the text; comparing the two char pointers would compare
        // addresses.
        if (QString(page) == "Processes") {
            l->setAutoFillBackground(true);
            QPalette p = l->palette();
            QColor h = platform::systemcolor::resolve(SystemColor::controlAccent);
            // The highlight is mostly transparent, so the sidebar's own background shows through
            // the accent colour.
            h.setAlphaF(0.22f);
            p.setColor(QPalette::Window, h);
            l->setPalette(p);
        }
        column->addWidget(l);
    }
    column->addStretch();
    return w;
}

// A colourful, detailed picture to put materials over.
class BusyBackground final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, width(), height());
        sky.setColorAt(0, QColor(255, 140, 60));
        sky.setColorAt(0.45, QColor(200, 60, 140));
        sky.setColorAt(1, QColor(40, 90, 220));
        p.fillRect(rect(), sky);
        for (int i = 0; i < 14; ++i) {
            // The hue must stay within 0...1, so it wraps: i = 8 gives 1.04, which becomes 0.04.
            // No random numbers are used, so the picture is the same at every repaint of one size.
            QColor c = QColor::fromHsvF(std::fmod(i * 0.13, 1.0), 0.75, 0.95, 0.85);
            p.setBrush(c);
            p.setPen(Qt::NoPen);
            // Radii run from 30 to at most 99; i = 2 gives 30 + 74 % 70 = 34.
            const double r = 30 + (i * 37) % 70;
            // The remainder keeps each centre inside the widget: at a width of 1000, i = 6 gives
            // 1038 % 1000 = 38.
            p.drawEllipse(QPointF((i * 173) % width(), (i * 97) % height()), r, r);
        }
        p.setPen(QPen(QColor(255, 255, 255, 200), 3));
        // Each line rises from the bottom edge to the top at 45 degrees. Starting at -height()
        // covers the upper left too: at a height of 600 the first line runs from (-600, 600) to
        // the corner (0, 0).
        for (int x = -height(); x < width(); x += 46) p.drawLine(x, height(), x + height(), 0);
        QFont f = font();
        f.setPixelSize(40);
        f.setWeight(QFont::Black);
        p.setFont(f);
        p.setPen(QColor(20, 20, 30));
        for (int y = 60; y < height(); y += 110) p.drawText(20, y, "Korvel materials blur what lies below");
    }
};

// Makes one sample panel, owned by `parent`, with its name and a short description on it. Leaving
// out `reduce` sets no transparency override.
NSMaterialView* panel(QWidget* parent, MaterialEffect effect, const QString& name, const QRect& frame,
                      std::optional<bool> reduce = std::nullopt) {
    auto* material = new NSMaterialView(parent);
    material->setEffect(std::move(effect));
    material->setState(NSMaterialView::State::active);
    material->setCornerRadius(14);
    // A material view holds its group weakly. The shared group lives as long as the process, so
    // nothing here has to keep it.
    material->setBlendingGroup(BlendGroup::shared());
    material->setReduceTransparencyOverride(reduce);
    material->setGeometry(frame);
    // The layout sits on the material view itself, so the labels become its children and are drawn
    // over the material.
    auto* column = new QVBoxLayout(material);
    column->setContentsMargins(16, 12, 16, 12);
    // Goes by the start of the name, so smoke and smokeThick both count as dark.
    const bool darkMaterial = name.startsWith("smoke") || name.startsWith("dark");
    auto* title = label(name, 15, QFont::DemiBold);
    auto* detail = label(reduce ? "reduced transparency" : "blurred backdrop", 12);
    for (auto* l : {title, detail}) {
        QPalette pl = l->palette();
        // Replaces the colour that label() chose: the text has to suit the material under it,
        // whichever appearance the program runs in.
        pl.setColor(QPalette::WindowText, darkMaterial ? QColor(245, 245, 245) : QColor(25, 25, 28));
        l->setPalette(pl);
        column->addWidget(l);
    }
    column->addStretch();
    return material;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"appearance", "light or dark", "appearance", "light"});
    parser.addOption({"page", "stack, split, sheet or materials", "page", "stack"});
    parser.addHelpOption();
    // Ends the program here for the help option or an unknown option. The values are not checked:
    // an appearance other than "dark" means light, and a page other than stack, split or sheet
    // opens the materials.
    parser.process(app);
    const bool dark = parser.value("appearance") == "dark";
    const QString page = parser.value("page");

    QApplication::setStyle("Fusion");
    // Set before the first widget is made, since the helpers copy the current palette and change
    // single roles in it.
    QApplication::setPalette(paletteFor(dark));
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    // The scheme is chosen while `source` is still held here; the next line gives it away to the
    // service.
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    // Static, so it outlives the windows and coordinators below, which are destroyed when main()
    // returns.
    static auto executor = platform::QtMainExecutor::install();
    // Time moves only when this program says so: the stack is photographed in the middle of a push.
    auto clock = std::make_shared<platform::TestAnimationClock>();
    // Installed before the pages are built, so that their animations run on this clock.
    platform::AnimationClock::setShared(clock);
    // Waits 200 ms of real time, then moves the animation clock by 5, far more than a push takes.
    // The clock is captured by value, so a pending timer keeps it alive.
    auto settle = [clock] { QTimer::singleShot(200, [clock] { clock->advance(5); }); };

    // Locals are destroyed in reverse order: the coordinators go first, then the window, and the
    // QApplication last, as widgets need it to exist.
    std::unique_ptr<QWidget> window;
    std::unique_ptr<StackNavigationCoordinator> stack;
    std::unique_ptr<SplitViewCoordinator> split;
    std::unique_ptr<SheetCoordinator> sheets;

    if (page == "stack") {
        auto* w = new ToolbarWindow;
        window.reset(w);
        w->setWindowTitle("Stack navigation");
        w->toolbar().setTrailingContent([] { return ToolbarButton::symbol("gear", {}); });
        stack = std::make_unique<StackNavigationCoordinator>(RouteList{std::string("drives")}, [](NavigationRouter& router) {
            // The stack starts at "drives"; any other name, such as the "health" pushed below,
            // gives the health screen.
            router.navigationDestination<std::string>(NavigationRouter::viewControllerForm, [](const std::string& name) {
                return name == "drives" ? drivesScreen() : healthScreen();
            });
        });
        w->setContentView(stack->controller);
        w->resize(860, 520);
        w->move(40, 40);
        w->show();
        settle();  // the navigation item comes into the toolbar first
        // Fires inside app.exec(), when this block has ended but main() has not. Capturing by
        // reference therefore works for `stack` and `clock`, which belong to main(), but would not
        // for `w`. In real time the clock settles at 200 ms, the push starts at 500 ms and the
        // partial step follows at 700 ms; 0.14 is 40 % of 0.35.
        QTimer::singleShot(500, [&] {
            stack->push(std::string("health"));
            // Once the push is under way, freeze it at 40 % of its time.
            QTimer::singleShot(200, [clock] { clock->advance(0.14); });
        });
    } else if (page == "split" || page == "sheet") {
        // The sheet page builds the same split window first and then lays the sheet over it.
        auto* w = new ToolbarWindow;
        window.reset(w);
        w->setWindowTitle("Split navigation");
        // A function, not a finished widget: each call builds a new row with its own buttons.
        w->toolbar().setTrailingContent([] {
            auto* row = new QWidget;
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(2);
            h->addWidget(ToolbarButton::symbol("arrow.clockwise", {}));
            h->addWidget(ToolbarButton::text("Export", {}));
            return row;
        });
        w->toolbar().setLeadingContent([] { return label("Processes", 15, QFont::DemiBold); });
        // The three routes name the three parts of the split view. The destination below turns
        // each name into a widget, and a name other than "sidebar" or "list" gives the detail
        // screen.
        split = std::make_unique<SplitViewCoordinator>(
            RouteList{std::string("sidebar"), std::string("list"), std::string("detail")}, [](NavigationRouter& router) {
                router.navigationDestination<std::string>(NavigationRouter::viewControllerForm, [](const std::string& name) -> QWidget* {
                    if (name == "sidebar") return sidebar();
                    if (name == "list")
                        return screen("Processes", "Sorted by processor use.",
                                      {{"app", "Korvel", "3.1 %"}, {"gearshape.fill", "korvel-daemon", "1.4 %"},
                                       {"network", "NetworkManager", "0.3 %"}, {"doc", "tracker-miner", "0.2 %"}});
                    return screen("korvel-daemon", "Process 1182, running as root.",
                                  {{"cpu", "Processor", "1.4 %"}, {"memorychip", "Memory", "48.2 MB"},
                                   {"bolt", "Energy impact", "Low"}});
                });
            });
        w->setContentView(split->controller);
        w->resize(1060, 600);
        w->move(40, 40);
        w->show();
        settle();
        if (page == "sheet") {
            // Needs the content view, so it comes after setContentView(). The result is kept in
            // main()'s variable, because the coordinator must still exist when the timer below
            // uses it.
            sheets = SheetCoordinator::make(w->contentView(), {}, [](NavigationRouter& router) {
                // The route's name is ignored: every route shows this one form.
                router.navigationDestination<std::string>(NavigationRouter::viewControllerForm, [](const std::string&) {
                    auto* s = new QWidget;
                    s->setWindowTitle("Install the helper");
                    auto* column = new QVBoxLayout(s);
                    column->setContentsMargins(28, 24, 28, 20);
                    column->setSpacing(8);
                    column->addWidget(label("Korvel needs its helper", 17, QFont::Bold));
                    auto* text = label("The helper reads sensors and cleans files for you. It runs as a system service "
                                       "and asks before every change.", 13, QFont::Normal, SystemColor::secondaryLabel);
                    // The form is 420 wide with side margins of 28, so the text has 364 pixels and
                    // has to wrap.
                    text->setWordWrap(true);
                    column->addWidget(text);
                    column->addStretch();
                    auto* buttons = new QHBoxLayout;
                    // The stretch comes before the buttons and pushes them to the right.
                    buttons->addStretch();
                    buttons->addWidget(new QPushButton("Later"));
                    auto* install = new QPushButton("Install");
                    install->setDefault(true);
                    buttons->addWidget(install);
                    column->addLayout(buttons);
                    s->setFixedSize(420, 200);
                    return s;
                });
            });
            // Comes after settle() has advanced the clock at 200 ms, so the split view's opening
            // animations have had their time.
            QTimer::singleShot(400, [&] { sheets->show(std::string("helper")); });
        }
    } else {
        auto* w = new QWidget;
        window.reset(w);
        w->setWindowTitle("Materials");
        w->resize(1000, 600);
        // Made before the panels: Qt stacks later siblings above earlier ones, so the picture
        // stays beneath them. There is no layout, so it gets the window's size by hand.
        auto* background = new BusyBackground;
        background->setParent(w);
        background->setGeometry(w->rect());
        const std::pair<MaterialEffect::Preset, const char*> presets[] = {
            {MaterialEffect::Preset::subtle, "subtle"},       {MaterialEffect::Preset::frost, "frost"},
            {MaterialEffect::Preset::light, "light"},         {MaterialEffect::Preset::dark, "dark"},
            {MaterialEffect::Preset::frostThick, "frostThick"}, {MaterialEffect::Preset::frostDense, "frostDense"},
            {MaterialEffect::Preset::smoke, "smoke"},         {MaterialEffect::Preset::smokeThick, "smokeThick"}};
        int i = 0;
        for (const auto& [preset, name] : presets) {
            // Four panels to a row: i = 5 is column 1, row 1, at x = 30 + 240 = 270 and y = 40 +
            // 180 = 220. The last column ends at 750 + 215 = 965, inside the width of 1000.
            const QRect frame(30 + (i % 4) * 240, 40 + (i / 4) * 180, 215, 150);
            panel(w, MaterialEffect::preset(preset), name, frame);
            ++i;
        }
        // The third row is placed by hand on the same column positions. It repeats light and dark
        // with reduced transparency, to compare with the panels above, and adds the two presets
        // that the list leaves out.
        panel(w, MaterialEffect::light(), "light", QRect(30, 410, 215, 150), true);
        panel(w, MaterialEffect::dark(), "dark", QRect(270, 410, 215, 150), true);
        panel(w, MaterialEffect::focus(), "focus", QRect(510, 410, 215, 150));
        panel(w, MaterialEffect::frostGray(), "frostGray", QRect(750, 410, 215, 150));
        w->move(40, 40);
        // Shown last, so the children made above appear with it; a child added to a visible window
        // would need its own show().
        w->show();
    }
    // The timers set above fire in this loop, while main()'s variables still exist.
    return app.exec();
}
