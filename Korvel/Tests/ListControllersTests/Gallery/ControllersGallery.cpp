// The controllers of the legacy screens on a test page: an intro page over the prism visual, the loading and
// message overlays over a page, a sheet, and the two visuals on their own, in a chosen appearance.

#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <memory>

#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include "BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/FramingControllers.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/IntroViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/VisualizationViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/OverlayPresentation.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Appearance/ApplicationPalette.hpp"

using namespace korvel;
using platform::SystemColor;
namespace sc = platform::systemcolor;

namespace {

QPalette paletteFor(bool dark) { return platform::applicationPalette(dark); }

// The accent colour is resolved at the call and baked into the pixels, so a later change of
// appearance does not reach an image already made. Artwork resolves it at each paint instead.
QImage symbol(const char* name) {
    return platform::SymbolImage::image(name, QSizeF(28, 28), sc::resolve(SystemColor::controlAccent), 2);
}

// The cleaner's artwork at the side: its symbol, large, on a soft disc.
class Artwork final : public QWidget {
protected:
    // The disc takes 55 % of the shorter side and is centred, so a 400x300 widget gets a disc of
    // 165 at (117.5, 67.5). The symbol is inset by a quarter of that on each edge, which leaves a
    // square of 82.5. Only the fill is made translucent; the symbol resolves the accent colour
    // afresh and keeps its full strength.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double side = std::min(width(), height()) * 0.55;
        const QRectF disc((width() - side) / 2, (height() - side) / 2, side, side);
        QColor fill = sc::resolve(SystemColor::controlAccent);
        fill.setAlphaF(0.12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(disc);
        platform::SymbolImage::paint(painter, "tray", disc.adjusted(side * 0.25, side * 0.25, -side * 0.25, -side * 0.25),
                                     sc::resolve(SystemColor::controlAccent));
    }
};

// The cleaner's intro, as the cleaner page would describe it.
class CleanerIntro final : public IntroProvider {
public:
    CleanerIntro() {
        title = "Clean Up";
        description = "Korvel finds caches, logs and leftovers that take room on your computer, and lets you choose "
                      "what goes.";
        features = {{QString("Caches"), symbol("tray"), QString("Files programs keep to start faster and can make again.")},
                    {QString("Logs"), symbol("doc.text.magnifyingglass"), QString("Records of what programs did, kept long after anyone reads them.")},
                    // Long enough to show the row's limits: two lines of title, three of description.
                    {QString("Attachments of mail you received long ago, in every account and every folder"),
                     symbol("paperclip"),
                     QString("Copies of mail attachments you already saved elsewhere, kept by the mail program for every "
                             "message of every account, in every folder, long after you read them and saved what they "
                             "brought, all of which take room for nothing.")}};
        auto visual = std::make_shared<VisualizationViewController>();
        visual->setVisualization(VisualizationViewController::Visualization::prism);
        // The provider shares ownership of the visual and the artwork, so both live at least as
        // long as the provider holds them.
        backgroundViewController = visual;
        artworkView = std::make_shared<Artwork>();
    }
    // The handlers are empty: the buttons are here to be looked at, and pressing them runs
    // nothing.
    std::vector<Action> actions() const override {
        return {{"Scan", KorvelButtonView::Style::primary, [] {}}, {"Review Last Results", KorvelButtonView::Style::standard, [] {}}};
    }
    std::optional<Action> accessoryAction() const override {
        return Action{"Open Settings", KorvelButtonView::Style::standard, [] {}};
    }
};

// A page with some content under the overlays.
class BusyPage final : public QWidget {
public:
    BusyPage() {
        setAutoFillBackground(true);
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(28, 28, 28, 28);
        grid->setSpacing(16);
        const char* titles[] = {"Caches", "Logs", "Downloads", "Attachments", "Trash", "Leftovers"};
        for (int i = 0; i < 6; ++i) {
            auto* card = new brenlow::BackgroundView(this);
            applyCardStyle(*card);
            // The sizes are made up from the index so that the cards differ: (0 + 2) * 137 gives
            // 274 MB for the first and (5 + 2) * 137 gives 959 MB for the last.
            auto* label = new QLabel(QString("%1\n%2 MB").arg(titles[i]).arg((i + 2) * 137), card);
            label->move(18, 16);
            // The label is placed with move() and not by a layout, so it adds nothing to the
            // card's size hint; the minimum height keeps room for its two lines.
            card->setMinimumHeight(120);
            // Three cards to a row: index 4 lands in row 1, column 1.
            grid->addWidget(card, i / 3, i % 3);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"appearance", "light or dark", "appearance", "light"});
    parser.addOption({"page", "intro, loading, message, error, sheet, prism or blocks", "page", "intro"});
    parser.addOption({"output", "write a screenshot of the window (PNG) and quit", "file"});
    parser.addHelpOption();
    // Ends the program here for --help and for unknown options, before a window is built.
    parser.process(app);
    // Values other than "dark" count as light, misspelt ones included.
    const bool dark = parser.value("appearance") == "dark";
    QApplication::setStyle("Fusion");
    QApplication::setPalette(paletteFor(dark));
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    // Palette and appearance service are both set from the same flag before a widget is created,
    // so that the window does not start in one scheme and switch to the other.
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    auto executor = platform::QtMainExecutor::install();

    // The order of these two matters. Locals are destroyed in reverse, so the sheet goes first and
    // takes itself out of the window's children. The other way round, the window would delete a
    // presented sheet as its child and the unique_ptr would delete it a second time. Both go
    // before app, which widgets need while they are destroyed.
    std::unique_ptr<QWidget> window;
    std::unique_ptr<SheetViewController> sheet;
    const QString page = parser.value("page");
    if (page == "intro") {
        auto intro = std::make_unique<IntroViewController>();
        intro->setAutoFillBackground(true);
        intro->setIntroProvider(std::make_shared<CleanerIntro>());
        intro->resize(1000, 700);
        window = std::move(intro);
    } else if (page == "prism" || page == "blocks") {
        auto visual = std::make_unique<VisualizationViewController>();
        visual->setAutoFillBackground(true);
        visual->setVisualization(page == "prism" ? VisualizationViewController::Visualization::prism
                                                 : VisualizationViewController::Visualization::blocks);
        visual->resize(900, 560);
        window = std::move(visual);
    } else {
        // The remaining page names share this background. An unknown name ends up here as well and
        // shows the bare page with nothing over it.
        window = std::make_unique<BusyPage>();
        window->resize(900, 560);
        QWidget* raw = window.get();
        if (page == "loading") {
            // The timer fires in the event loop, after window->show() below, so the overlay comes
            // in over a page that is already on screen with its final size. Passing raw as context
            // cancels the call if the page is destroyed first.
            QTimer::singleShot(100, raw, [raw] {
                presentOverlay(raw, DataSetupableViewModel::make<LoadingOverlayView>(
                                        "scan", LoadingOverlayView::Model{"Scanning…", QString("Looking through caches"),
                                                                          KorvelAnimationKind::radar, 0.42}));
            });
        } else if (page == "message" || page == "error") {
            const bool error = page == "error";
            // The flag is captured by value because this block has long been left when the timer
            // fires.
            QTimer::singleShot(100, raw, [raw, error] {
                // The gallery keeps the message on screen (no timer takes it away).
                showMessageOverlay(raw,
                                   {error ? KorvelAnimationKind::error : KorvelAnimationKind::success,
                                    QString(error ? "Unable to complete operation" : "Items deleted"), {}},
                                   [](double, std::function<void()>) {});
            });
        } else if (page == "sheet") {
            sheet = std::make_unique<SheetViewController>();
            auto* content = new QWidget;
            auto* row = new QHBoxLayout(content);
            row->setContentsMargins(24, 18, 24, 18);
            // The stretch of 1 gives spare width to the text and keeps the buttons at the right
            // edge.
            row->addWidget(new QLabel("3 items selected, 1.2 GB"), 1);
            row->addWidget(new QPushButton("Cancel"));
            auto* remove = new QPushButton("Delete");
            remove->setDefault(true);
            row->addWidget(remove);
            content->resize(560, 72);
            sheet->setup({content});
            // A reference is enough here: sheet is a local of main and outlives the event loop in
            // which the timer fires.
            QTimer::singleShot(100, raw, [raw, &sheet] { sheet->present(raw); });
        }
    }
    window->setWindowTitle("Korvel controllers");
    window->show();
    const QString output = parser.value("output");
    // Without an output file the gallery stays open until the user closes it.
    if (output.isEmpty()) return app.exec();
    // The overlays and the sheet start after 100 ms, so they have about 1400 ms to come in before
    // the picture is taken. grab() renders the window with its children, which includes a sheet
    // presented on the page.
    QTimer::singleShot(1500, [&] {
        QPixmap shot = window->grab();
        // The exit code passes through exec() to the caller: 0 when the picture was written, 1
        // when saving failed.
        app.exit(shot.save(output, "PNG") ? 0 : 1);
    });
    return app.exec();
}
