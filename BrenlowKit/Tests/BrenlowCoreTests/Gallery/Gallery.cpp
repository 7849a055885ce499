/*
 * Shows the toolkit's views in a window, so that they can be judged by eye or photographed.
 * Command-line options pick the appearance and one of three scenes: a status strip with its panel,
 * a contact sheet of symbols, or a grid of sample views. The style, palette and shared appearance
 * service are set before any widget exists, because the views look up system colours when they
 * paint or lay out. Only the grid scene honours the output option: it saves a screenshot and
 * reports success through the exit code.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <memory>

#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>

#include "BrenlowCore/Curves/Gradient.hpp"
#include "BrenlowCore/Overlay/OverlayView.hpp"
#include "BrenlowCore/Palette/Palette.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Geometry/UpwardPath.hpp"
#include "Platform/UI/Layers/GradientLayer.hpp"
#include "Platform/UI/Layers/LayerHostWidget.hpp"
#include "Platform/UI/Layers/ShapeLayer.hpp"
#include "Platform/UI/Layers/TextLayer.hpp"
#include "Platform/UI/Session/PanelWindow.hpp"
#include "Platform/UI/Session/StatusStripWindow.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Appearance/ApplicationPalette.hpp"

using namespace platform;

namespace {

// A ring gauge built from layers, its colours resolved for the appearance on every layout.
class RingGauge final : public LayerHostWidget {
public:
    explicit RingGauge(double fraction, QWidget* parent = nullptr) : LayerHostWidget(parent), fraction_(fraction) {
        setFixedSize(200, 200);
        disc_ = GradientLayer::make();
        track_ = ShapeLayer::make();
        arc_ = ShapeLayer::make();
        label_ = TextLayer::make();
        // The loop variable hides the inherited layer() method, which is why the host layer is
        // reached through layer_(). The arc is added after the track because the two share one
        // path and frame, and the arc has to show over it.
        for (auto layer : std::initializer_list<std::shared_ptr<Layer>>{disc_, track_, arc_, label_}) layer_().addSublayer(layer);
    }

protected:
    void layoutLayers() override {
        const QRectF b = layer().bounds();
        QPainterPath ring;
        // From 90 down to -270 degrees is one full turn, so a stroke end of 0.62 stops the arc
        // 223.2 degrees clockwise from the top.
        addUpwardArc(ring, b.center(), 80, 90, -270, true);  // from the top, clockwise
        for (auto& shape : {track_, arc_}) {
            shape->setFrame(b);
            shape->setPath(ring);
            // Both shapes are outlines only; a real fill colour would cover the disc, which is
            // added before them.
            shape->setFillColor(QColor());
            // Radius 80 plus half the line width reaches 87 of the 100 available, which leaves 13
            // for the shadow around the arc. The inner edge at 73 stays clear of the disc's radius
            // of 60.
            shape->setLineWidth(14);
            shape->setLineCap(LineCap::round);
        }
        arc_->setStrokeEnd(fraction_);
        arc_->setShadowOpacity(0.5);
        arc_->setShadowRadius(5);
        arc_->setShadowOffset(QSizeF(0, 0));
        disc_->setFrame(QRectF(b.center() - QPointF(60, 60), QSizeF(120, 120)));
        // Half of the 120 side, which turns the square frame into a circle; masking to the bounds
        // then clips the gradient to it.
        disc_->setCornerRadius(60);
        disc_->setMasksToBounds(true);
        disc_->setStartPoint(QPointF(0.5, 0.3));
        disc_->setEndPoint(QPointF(0.5, 0.74));
        label_->setFrame(QRectF(b.center().x() - 60, b.center().y() - 22, 120, 44));
        label_->setString(QString::number(qRound(fraction_ * 100)) + "%");
        label_->setFontSize(32);
        label_->setAlignment(TextAlignment::center);
        // Read once, so that every colour below belongs to the same appearance. The layers receive
        // plain resolved colours, so they change only when this method runs again.
        const auto a = Appearance::current();
        track_->setStrokeColor(systemcolor::resolve(SystemColor::unemphasizedSelectedContentBackground, a));
        arc_->setStrokeColor(systemcolor::resolve(SystemColor::controlAccent, a));
        arc_->setShadowColor(systemcolor::resolve(SystemColor::controlAccent, a));
        const QColor background = systemcolor::resolve(SystemColor::controlBackground, a);
        disc_->setColors({background, DynamicColor(background).blended(0.15, SystemColor::selectedContentBackground).resolve(a)});
        label_->setForegroundColor(systemcolor::resolve(SystemColor::controlText, a));
    }

private:
    Layer& layer_() { return layer(); }
    double fraction_;
    std::shared_ptr<GradientLayer> disc_;
    std::shared_ptr<ShapeLayer> track_, arc_;
    std::shared_ptr<TextLayer> label_;
};

// Eight cells of 40, each a 28-wide symbol with 6 to spare on either side. The fixed width assumes
// exactly the eight names in paintEvent; a ninth would be drawn outside the widget.
class SymbolRow final : public QWidget {
public:
    explicit SymbolRow(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(8 * 40, 40); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // A status row keeps to one kind of symbol: lines here (the solid "fill" ones are for emphasis).
        const char* names[] = {"cpu", "memorychip", "thermometer", "internaldrive", "network", "minus.plus.batteryblock",
                               "wifi", "gear"};
        int x = 0;
        for (const char* name : names) {
            SymbolImage::paint(painter, name, QRectF(x + 6, 6, 28, 28), systemcolor::resolve(SystemColor::label));
            x += 40;
        }
    }
};

class GradientBar final : public QWidget {
public:
    explicit GradientBar(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(320, 18); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Built anew on each paint, so the dynamic accent and pink are resolved for the appearance
        // in force at that moment.
        const auto gradient = brenlow::Gradient::interpolated(DynamicColor(SystemColor::controlAccent),
                                                              DynamicColor(SystemColor::systemPink),
                                                              brenlow::CubicBezierCurve::easeInOut(), 16);
        QLinearGradient fill(0, 0, width(), 0);
        fill.setStops(gradient.resolve());
        painter.setBrush(fill);
        painter.setPen(QPen(systemcolor::resolve(SystemColor::separator), 1));
        // The half-pixel inset centres the 1-wide border on a pixel row, so it stays crisp and is
        // not cut off at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    }
};

// Eight colours in cells of 40 fill the 320 width: each swatch is 32 wide with 4 on either side.
// Another colour needs a wider widget.
class Swatches final : public QWidget {
public:
    explicit Swatches(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(320, 44); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const SystemColor colors[] = {SystemColor::systemRed,   SystemColor::systemOrange, SystemColor::systemYellow,
                                      SystemColor::systemGreen, SystemColor::systemCyan,   SystemColor::systemBlue,
                                      SystemColor::systemPurple, SystemColor::systemPink};
        int x = 0;
        for (const auto color : colors) {
            painter.setBrush(systemcolor::resolve(color));
            painter.setPen(Qt::NoPen);
            painter.drawRoundedRect(QRectF(x + 4, 4, 32, 32), 8, 8);
            x += 40;
        }
        painter.setBrush(brenlow::Palette::accentHighlight().resolve());
    }
};

// Every symbol at 16, 32 and 64 points with its name, for checking that they share one style and size.
class SymbolSheet final : public QWidget {
public:
    explicit SymbolSheet(QWidget* parent = nullptr) : QWidget(parent) {
        names_ = SymbolImage::names();
        // Rounds the row count up, so a partly filled last row still gets its height: 13 names
        // give (13 + 5) / 6 = 3 rows. The names are read once in the constructor, so the size and
        // the painting agree.
        setFixedSize(columns * cellWidth, static_cast<int>((names_.size() + columns - 1) / columns) * cellHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor ink = systemcolor::resolve(SystemColor::label);
        const QColor guide = systemcolor::resolve(SystemColor::separator);
        QFont font = painter.font();
        font.setPixelSize(10);
        painter.setFont(font);
        for (qsizetype i = 0; i < names_.size(); ++i) {
            // Integer division fills the sheet row by row: index 7 lands in column 1 of row 1, at
            // (150, 92).
            const QPointF origin((i % columns) * cellWidth, (i / columns) * cellHeight);
            double x = origin.x() + 6;
            for (const int size : {16, 32, 64}) {
                // Adding 64 - size to the top lines the three boxes up along their bottom edge, at
                // 70 below the cell's origin; the name starts at 74. Across, the boxes end at 6 +
                // 16 + 8 + 32 + 8 + 64 = 134 of 150.
                const QRectF box(x, origin.y() + 6 + (64 - size), size, size);
                painter.setPen(guide);
                // Drawn half a pixel outside the box, so that the guide frames the symbol instead
                // of running through its outermost pixels.
                painter.drawRect(box.adjusted(-0.5, -0.5, 0.5, 0.5));
                SymbolImage::paint(painter, names_[i], box, ink);
                x += size + 8;
            }
            painter.setPen(ink);
            painter.drawText(QRectF(origin.x() + 4, origin.y() + 74, cellWidth - 8, 14), Qt::AlignLeft,
                             painter.fontMetrics().elidedText(names_[i], Qt::ElideMiddle, cellWidth - 8));
        }
    }

private:
    static constexpr int columns = 6;
    static constexpr int cellWidth = 150;
    static constexpr int cellHeight = 92;
    QStringList names_;
};

// A status item's image as a menu-bar program draws it: a symbol and a reading, at the screen's pixel ratio.
QImage statusImage(const QString& symbol, const QString& reading, double ratio) {
    QFont font = QApplication::font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    const int textWidth = QFontMetrics(font).horizontalAdvance(reading);
    // Logical size: a 16 symbol, a gap of 5, then the text, which is why the reading is drawn at x
    // = 21 below.
    const QSize size(16 + 5 + textWidth, 22);
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Has to be set before the painter is opened, so that the drawing below can use logical units.
    // With a 40-wide reading at ratio 2, the image has 122 x 44 pixels while the painter still
    // sees 61 x 22.
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised pixels, so it needs clearing before anything is drawn over
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor ink = systemcolor::resolve(SystemColor::label);
    SymbolImage::paint(painter, symbol, QRectF(0, 3, 16, 16), ink);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(21, 0, textWidth + 1, size.height()), Qt::AlignLeft | Qt::AlignVCenter, reading);
    return image;
}

// A panel's content: a rounded card of the window colour with a title and two lines.
class PanelCard final : public QWidget {
public:
    PanelCard() { setFixedSize(260, 104); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        // The corners outside this path are left unpainted, so what shows there is up to the
        // window that holds the card. The border is stroked after the fill, which would otherwise
        // cover its inner half.
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.fillPath(card, systemcolor::resolve(SystemColor::windowBackground));
        painter.setPen(QPen(systemcolor::resolve(SystemColor::separator), 1));
        painter.drawPath(card);
        QFont font = painter.font();
        font.setPixelSize(15);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(systemcolor::resolve(SystemColor::label));
        painter.drawText(QRectF(16, 14, 228, 22), Qt::AlignLeft | Qt::AlignVCenter, "Processor");
        font.setPixelSize(13);
        font.setWeight(QFont::Normal);
        painter.setFont(font);
        painter.setPen(systemcolor::resolve(SystemColor::secondaryLabel));
        painter.drawText(QRectF(16, 46, 228, 20), Qt::AlignLeft | Qt::AlignVCenter, "User 14 %   System 9 %");
        painter.drawText(QRectF(16, 72, 228, 20), Qt::AlignLeft | Qt::AlignVCenter, "Load 1.42  1.10  0.96");
    }
};

QPalette paletteFor(bool dark) { return platform::applicationPalette(dark); }

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"appearance", "light or dark", "appearance", "light"});
    parser.addOption({"output", "where to write the screenshot (PNG)", "file"});
    parser.addOption({"symbols", "show the contact sheet of every symbol instead"});
    parser.addOption({"strip", "show the status strip with two items and an open panel instead"});
    parser.addHelpOption();
    parser.process(app);
    // Any value other than "dark" gives the light appearance, misspelt ones included.
    const bool dark = parser.value("appearance") == "dark";

    QApplication::setStyle("Fusion");
    // The same flag feeds the palette and the appearance service: standard widgets such as the
    // labels take their colours from the palette, the custom painting from the service. If the two
    // differed, the scene would mix appearances.
    QApplication::setPalette(paletteFor(dark));
    auto source = std::make_unique<FixedAppearanceSource>();
    // Has to come before the next line, which moves the source into the service and leaves this
    // pointer null.
    source->set(dark ? ColorSchemePreference::dark : ColorSchemePreference::light);
    AppearanceService::setShared(std::make_unique<AppearanceService>(std::move(source)));

    if (parser.isSet("strip")) {
        // The status items of a desktop without a tray: the strip at the top of the screen, and the panel of
        // the first item open under it.
        const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
        // A plain desktop behind, so that what the strip and the panel look like over one shows.
        auto* desktop = new QWidget(nullptr, Qt::FramelessWindowHint);
        QPalette wallpaper = desktop->palette();
        wallpaper.setColor(QPalette::Window, dark ? QColor(58, 66, 84) : QColor(176, 196, 222));
        desktop->setPalette(wallpaper);
        desktop->setAutoFillBackground(true);
        desktop->setGeometry(QGuiApplication::primaryScreen()->geometry());
        desktop->show();
        auto* strip = new platform::session::StatusStripWindow;
        auto* panel = new platform::session::PanelWindow(new PanelCard, platform::session::PanelWindow::Kind::tool);
        // The handler keeps a copy of the panel pointer, so the panel has to live as long as the
        // strip. Neither is deleted here; both last until the process ends.
        strip->setClickHandler([panel](const std::string&, const QRect& rect) { panel->showUnder(rect); });
        strip->setItem("cpu", statusImage("cpu", "23 %", ratio), "Processor");
        strip->setItem("memory", statusImage("memorychip", "8.4 GB", ratio), "Memory");
        // Opens the panel without a click once the event loop has run for 300 ms, as the item's
        // rectangle is needed to place it. The id has to match the one given to setItem.
        QTimer::singleShot(300, [strip, panel] { panel->showUnder(strip->itemRect("cpu")); });
        return app.exec();
    }

    if (parser.isSet("symbols")) {
        auto* sheet = new SymbolSheet;
        sheet->setAutoFillBackground(true);
        sheet->setWindowTitle("Korvel symbols");
        sheet->show();
        return app.exec();
    }

    QWidget window;
    window.setWindowTitle("Korvel toolkit views");
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(28);
    // The gauge spans the four rows that the title, symbols, gradient and swatches fill in the
    // second column; the overlay sample takes row 4 across both.
    grid->addWidget(new RingGauge(0.62), 0, 0, 4, 1);
    auto* title = new QLabel(dark ? "Dark appearance" : "Light appearance");
    QFont font = title->font();
    font.setPixelSize(17);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    grid->addWidget(title, 0, 1);
    grid->addWidget(new SymbolRow, 1, 1);
    grid->addWidget(new GradientBar, 2, 1);
    grid->addWidget(new Swatches, 3, 1);

    auto* panel = new QWidget;
    // Its children are placed by hand and not by a layout, so the panel needs an explicit size to
    // keep its place in the grid.
    panel->setFixedSize(568, 200);
    panel->setAutoFillBackground(true);
    auto* behind = new QLabel("Content beneath the overlay", panel);
    behind->move(16, 16);
    auto* message = new QLabel("An overlay card over a dimmed backdrop");
    message->setContentsMargins(24, 4, 24, 24);
    new brenlow::OverlayView(message, true, [] {}, panel);
    grid->addWidget(panel, 4, 0, 1, 2);

    window.show();
    const QString output = parser.value("output");
    if (output.isEmpty()) return app.exec();
    // Give the card time to spring in, then photograph the window as the display shows it.
    QTimer::singleShot(1500, [&] {
        QPixmap shot = window.screen()->grabWindow(window.winId());
        // Some platforms do not let a program read the screen and return a null pixmap; the window
        // then renders itself into one instead.
        if (shot.isNull()) shot = window.grab();
        const bool saved = shot.save(output, "PNG");
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
