// Every view of the legacy view library in one window, in the light or the dark appearance, for looking at
// them: korvel-views-gallery --appearance dark [--output shot.png]
#include <cmath>
#include <memory>

#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include "Korvel/Legacy/LegacyUI/Views/DisclosureButton.hpp"
#include "Korvel/Legacy/LegacyUI/Views/FlatButton.hpp"
#include "Korvel/Legacy/LegacyUI/Views/KorvelButtonView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/ListCellViews.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OutlineCellViews.hpp"
#include "Korvel/Legacy/LegacyUI/Views/KorvelLineChartView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/BlocksPipeline.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismPipeline.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismView.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Tests/LegacyViewsTests/GalleryDrawnViews.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/AppearanceSource.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Appearance/ApplicationPalette.hpp"

using namespace korvel;

namespace {

QPalette paletteFor(bool dark) { return platform::applicationPalette(dark); }

// Copies the label's font, changes only the weight and sets it back, because font() hands out a
// read-only reference; family and size stay those of the application. The label has no parent yet:
// the layout it is added to gives it one, and with it an owner.
QLabel* heading(const QString& text) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

// Makes a repeatable fake series from a slow sine (one turn in about 38 samples) and a faster one
// at 0.3 of its height (about 11 samples). No value strays more than 1.3 * amplitude from base:
// wave(60, 0, 18, 6) starts at exactly 18 and stays between 10.2 and 25.8. The divisors are
// doubles, so i is not cut to whole steps, and a count of 0 gives an empty vector.
std::vector<double> wave(int count, double phase, double base, double amplitude) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i) values.push_back(base + amplitude * std::sin(i / 6.0 + phase) + amplitude * 0.3 * std::sin(i / 1.7));
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"appearance", "light or dark", "appearance", "light"});
    parser.addOption({"output", "where to write the screenshot (PNG)", "file"});
    parser.addOption({"page", "controls (the default) or drawn (gauges, charts, cards and animations)", "page", "controls"});
    parser.addHelpOption();
    // process() ends the program itself for --help and for an unknown option, so the code below
    // runs only with options that parsed. Their values are not checked: only the exact text "dark"
    // gives the dark appearance, so "Dark" gives the light one, and a page other than "drawn"
    // shows the controls.
    parser.process(app);
    const bool dark = parser.value("appearance") == "dark";
    // Fusion paints from the palette on every platform, while a native style may ignore parts of
    // it; without it the palette set next might show only in places.
    QApplication::setStyle("Fusion");
    QApplication::setPalette(paletteFor(dark));
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    // The scheme is set while source still owns the object; after the move in the next line the
    // pointer is null. The shared service is in place before either page is built, so whatever
    // views read from it during construction already has the chosen scheme.
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));

    if (parser.value("page") == "drawn") {
        // The page comes back without a parent, so the unique_ptr owns it. It is declared after
        // app and therefore destroyed before it, as Qt requires of widgets.
        std::unique_ptr<QWidget> page(gallery::makeDrawnViewsPage(dark));
        page->setWindowTitle("Korvel drawn views");
        page->show();
        const QString output = parser.value("output");
        // Without --output the window stays open for looking at, and the event loop normally ends
        // when it is closed.
        if (output.isEmpty()) return app.exec();
        // The timer can fire only once exec() runs the event loop, and the 800 ms leave time for
        // the window to appear and paint. Capturing by reference works because page, output and
        // app all outlive that exec() call.
        QTimer::singleShot(800, [&] {
            QPixmap shot = page->screen()->grabWindow(page->winId());
            // Some platforms refuse to capture the screen and return a null pixmap; grab() then
            // renders the widget tree instead. The exit code tells a calling script whether the
            // file was written: 0 for saved, 1 for not.
            if (shot.isNull()) shot = page->grab();
            app.exit(shot.save(output, "PNG") ? 0 : 1);
        });
        return app.exec();
    }

    // Owns everything made with a bare new below: adding a widget to a layout installed in this
    // window, directly or through a nested container, makes it a child that is deleted with its
    // parent.
    QWidget window;
    window.setWindowTitle("Korvel views");
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(14);
    // The next free grid row. A heading or a full-width item uses row++ and spans both columns; of
    // a pair, only the second item advances it. So the first heading takes row 0, power and clock
    // share row 1, gaps and empty share row 2, single takes row 3 and the next heading row 4.
    int row = 0;

    grid->addWidget(heading("Line charts"), row++, 0, 1, 2);
    auto* power = new KorvelLineChartView;
    power->setModel({wave(60, 0, 18, 6), 60, true, {"Total Power", "18 W", "Average 17 W", std::nullopt}});
    power->setMinimumSize(460, 120);
    grid->addWidget(power, row, 0);
    auto* clock = new KorvelLineChartView;
    // The second field is 60 as for the chart before, but only 20 samples are given instead of 60,
    // so a series shorter than that number is on view too.
    clock->setModel({wave(20, 1.3, 1200, 300), 60, true, {"Core Clock (MHz)", "1,350 MHz", std::nullopt, std::nullopt}});
    clock->setMinimumSize(460, 120);
    grid->addWidget(clock, row++, 1);
    auto* gaps = new KorvelLineChartView;
    auto withGap = wave(80, 2, 0.5, 0.4);
    // NaN stands for a missing sample, here two neighbours in the middle of 80. The indexes are
    // not range-checked, so the series must stay longer than 31 samples.
    withGap[30] = withGap[31] = std::nan("");
    gaps->setModel({withGap, std::nullopt, false, {"Read Bytes", "A sample missing", "0.5 MB/s", "peak 0.9 MB/s"}});
    gaps->setMinimumSize(460, 120);
    grid->addWidget(gaps, row, 0);
    auto* empty = new KorvelLineChartView;
    // No samples at all: the chart has only its captions to show.
    empty->setModel({{}, std::nullopt, false, {"Device Utilization", "No samples yet", std::nullopt, std::nullopt}});
    empty->setMinimumSize(460, 120);
    grid->addWidget(empty, row++, 1);
    auto* single = new KorvelLineChartView;
    // The inner braces make a vector with the single value 3, not one of three zeros. A single
    // sample has no second point to draw a line to, which is the case shown here.
    single->setModel({{3}, std::nullopt, false, {"Read Operations", "One sample", "3/s", std::nullopt}});
    single->setMinimumSize(460, 120);
    grid->addWidget(single, row++, 0);

    grid->addWidget(heading("Switches"), row++, 0, 1, 2);
    auto* switches = new QWidget;
    auto* switchRow = new QHBoxLayout(switches);
    switchRow->setContentsMargins(0, 0, 0, 0);
    switchRow->setSpacing(18);
    // Three sizes, each off and on, give six switches; the disabled one added after the loop is
    // the seventh and gets no fixed size, so the layout sizes it.
    for (const auto size : {QvSwitch::Size::small, QvSwitch::Size::medium, QvSwitch::Size::large}) {
        for (const bool on : {false, true}) {
            auto* control = new QvSwitch;
            control->setFixedSize(QvSwitch::size(size));
            control->setOn(on, false);
            switchRow->addWidget(control, 0, Qt::AlignVCenter);
        }
    }
    auto* disabled = new QvSwitch;
    disabled->setOn(true, false);
    disabled->setEnabled(false);
    switchRow->addWidget(disabled, 0, Qt::AlignVCenter);
    switchRow->addStretch();
    grid->addWidget(switches, row++, 0, 1, 2);

    grid->addWidget(heading("Disclosure buttons"), row++, 0, 1, 2);
    auto* disclosures = new QWidget;
    auto* disclosureRow = new QHBoxLayout(disclosures);
    disclosureRow->setContentsMargins(0, 0, 0, 0);
    disclosureRow->setSpacing(18);
    const QString show = QString::fromStdString(LocalizedString::disclosureButtonShow());
    const QString hide = QString::fromStdString(LocalizedString::disclosureButtonHide());
    // Five of the six combinations of state and hover. The hover look is asked for through
    // updateAppearance(), after the state is set, so a screenshot shows it with no pointer over
    // the button.
    for (const auto& [state, hovered] : std::vector<std::pair<DisclosureButton::State, bool>>{
             {DisclosureButton::State::off, false}, {DisclosureButton::State::off, true},
             {DisclosureButton::State::on, true}, {DisclosureButton::State::on, false},
             {DisclosureButton::State::mixed, true}}) {
        auto* button = new DisclosureButton;
        button->setTitle(show);
        button->setAlternateTitle(hide);
        button->setState(state);
        button->updateAppearance(hovered, false);
        disclosureRow->addWidget(button);
    }
    disclosureRow->addStretch();
    grid->addWidget(disclosures, row++, 0, 1, 2);

    grid->addWidget(heading("Flat buttons"), row++, 0, 1, 2);
    auto* flats = new QWidget;
    auto* flatRow = new QHBoxLayout(flats);
    flatRow->setContentsMargins(0, 0, 0, 0);
    flatRow->setSpacing(18);
    QImage bolt(14, 14, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it is cleared before the painter blends
    // antialiased edges into it.
    bolt.fill(Qt::transparent);
    {
        // The painter lives only in this block. It has to finish before the image is shared with
        // the buttons, since copying an image that is still being painted on forces a deep copy.
        QPainter p(&bolt);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::black);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(8, 0), QPointF(2, 8), QPointF(6.5, 8), QPointF(5, 14), QPointF(12, 5.5), QPointF(7.5, 5.5), QPointF(9, 0)}));
    }
    for (const auto& [position, on, glow] : std::vector<std::tuple<FlatButton::ImagePosition, bool, bool>>{
             {FlatButton::ImagePosition::imageLeft, false, false}, {FlatButton::ImagePosition::imageLeft, true, true},
             {FlatButton::ImagePosition::imageRight, false, false}, {FlatButton::ImagePosition::noImage, true, false}}) {
        auto* button = new FlatButton;
        button->setFixedSize(120, 30);
        if (position != FlatButton::ImagePosition::noImage) button->setImage(bolt);
        button->setImagePosition(position);
        // Keeps only the first word, so the title fits the 120 pixel button: "Run Benchmark" would
        // become "Run". A text without a space is kept whole.
        button->setTitle(QString::fromStdString(LocalizedString::storageRunBenchmark()).section(' ', 0, 0));
        const QColor accent = platform::systemcolor::resolve(platform::SystemColor::controlAccent);
        button->buttonColor = platform::systemcolor::resolve(platform::SystemColor::controlBackground);
        button->borderColor = platform::systemcolor::resolve(platform::SystemColor::separator);
        button->activeButtonColor = accent;
        button->activeBorderColor = accent;
        button->textColor = platform::systemcolor::resolve(platform::SystemColor::label);
        button->activeTextColor = Qt::white;
        button->iconColor = platform::systemcolor::resolve(platform::SystemColor::secondaryLabel);
        button->activeIconColor = Qt::white;
        button->isAnimated = false;
        if (glow) button->setGlow(4, 0.8);
        // Comes after all the colour fields are assigned, so that it works with the full set; a
        // colour changed later needs another call.
        button->applyColors();
        button->setOn(on);
        flatRow->addWidget(button);
    }
    flatRow->addStretch();
    grid->addWidget(flats, row++, 0, 1, 2);

    grid->addWidget(heading("Push buttons"), row++, 0, 1, 2);
    auto* pushes = new QWidget;
    auto* pushRow = new QHBoxLayout(pushes);
    pushRow->setContentsMargins(0, 0, 0, 0);
    pushRow->setSpacing(14);
    // The texts are held as std::string, as LocalizedString returns them, and turned into QString
    // for each button. The primary style appears twice, enabled and disabled, so the two looks can
    // be compared.
    const std::vector<std::tuple<KorvelButtonView::Style, KorvelButtonView::Size, std::string, bool>> pushCases = {
        {KorvelButtonView::Style::primary, KorvelButtonView::Size::large, LocalizedString::storageRunBenchmark(), true},
        {KorvelButtonView::Style::standard, KorvelButtonView::Size::standard, LocalizedString::generalActionCancel(), true},
        {KorvelButtonView::Style::destructive, KorvelButtonView::Size::standard, LocalizedString::generalActionDelete(), true},
        {KorvelButtonView::Style::primary, KorvelButtonView::Size::large, LocalizedString::storageBenchmarkIsRunning(), false}};
    for (const auto& [style, size, text, enabled] : pushCases) {
        auto* button = new KorvelButtonView;
        button->setStyle(style);
        button->setSize(size);
        button->setTitle(QString::fromStdString(text));
        button->setMinimumWidth(140);
        button->setEnabled(enabled);
        pushRow->addWidget(button, 0, Qt::AlignVCenter);
    }
    auto* fading = new AnimatingTextField;
    fading->setText(QString::fromStdString(LocalizedString::trimIsEnablingStatus()));
    pushRow->addWidget(fading);
    pushRow->addStretch();
    grid->addWidget(pushes, row++, 0, 1, 2);

    grid->addWidget(heading("Result rows"), row++, 0, 1, 2);
    auto* rows = new QWidget;
    auto* rowStack = new QVBoxLayout(rows);
    rowStack->setContentsMargins(0, 0, 0, 0);
    // No spacing, so the rows touch as in a list.
    rowStack->setSpacing(0);
    auto* title = new NavigationTitleView;
    title->titleLabel()->setText(QString::fromStdString(LocalizedString::cleanTitle()));
    rowStack->addWidget(title);
    QImage folder(24, 24, QImage::Format_ARGB32_Premultiplied);
    folder.fill(Qt::transparent);
    {
        QPainter p(&folder);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 160, 230));
        p.drawRoundedRect(QRectF(2, 6, 20, 15), 3, 3);
        // The tab covers y 4 to 9 and the body starts at y 6; the overlap in one colour, with no
        // outline, makes them read as one folder shape.
        p.drawRoundedRect(QRectF(2, 4, 9, 5), 2, 2);
    }
    auto* selected = new GroupedResultsItemRowView;
    selected->setSelected(true);
    // The row sets the height and its layout has no margins, so the cell inside fills all 40
    // pixels. The second cell has no row around it and gets the same 40 itself. Between them, the
    // three item cells show the check states mixed, on and off.
    selected->setFixedHeight(40);
    auto* selectedLayout = new QVBoxLayout(selected);
    selectedLayout->setContentsMargins(0, 0, 0, 0);
    auto* first = new GroupedResultsItemCellView;
    first->setup({"Caches", "1.24 GB", std::nullopt, folder, true, CheckState::mixed, true, false});
    first->setHovered(true);
    selectedLayout->addWidget(first);
    rowStack->addWidget(selected);
    auto* second = new GroupedResultsItemCellView;
    second->setup({"com.example.editor.log", "48 KB", std::nullopt, std::nullopt, false, CheckState::on, false, false});
    second->setFixedHeight(40);
    rowStack->addWidget(second);
    auto* application = new ApplicationItemCellView;
    application->setup({"Editor", folder, "312 MB", true, CheckState::off, false});
    rowStack->addWidget(application);
    auto* statistic = new StatisticsListCellView;
    statistic->setup({QString::fromStdString(LocalizedString::diskStatisticReadBytes())});
    rowStack->addWidget(statistic);
    rows->setFixedWidth(460);
    grid->addWidget(rows, row++, 0, 1, 2);

    grid->addWidget(heading("Visual (blocks)"), row++, 0, 1, 2);
    auto* visual = new VisualView;
    visual->setFixedSize(460, 120);
    // The view may call the factory later than this statement, so dark is captured by value. Each
    // call builds new pipelines and hands over their ownership. They are moved in with push_back
    // because a braced list would have to copy the unique_ptr.
    visual->setPipelineFactory([dark] {
        auto blocks = std::make_unique<BlocksPipeline>();
        // The components are plain floats and may exceed 1, as the blue of 1.6 does, which is why
        // they are not given as a QColor.
        blocks->color = dark ? std::array<float, 3>{0.5f, 0.8f, 1.6f} : std::array<float, 3>{0.9f, 1.1f, 1.6f};
        blocks->alpha = 1.0f;
        std::vector<std::unique_ptr<VisualPipeline>> pipelines;
        pipelines.push_back(std::move(blocks));
        return pipelines;
    });
    grid->addWidget(visual, row, 0);
    auto* prism = new VisualView;
    prism->setFixedSize(460, 120);
    prism->setPipelineFactory([] {
        auto pipeline = std::make_unique<PrismPipeline>();
        const QColor accent = platform::systemcolor::resolve(platform::SystemColor::controlAccent);
        pipeline->colors = {accent, accent.lighter(140), accent.darker(130), QColor(170, 90, 230), QColor(60, 200, 220)};
        pipeline->style = PrismPipeline::Style::left;
        // Style and colours are set first, so both calls work from the final values. The accent is
        // resolved inside the factory, so it is the one in force when the pipeline is built.
        pipeline->applyColors();
        pipeline->layoutPrisms();
        std::vector<std::unique_ptr<VisualPipeline>> pipelines;
        pipelines.push_back(std::move(pipeline));
        return pipelines;
    });
    grid->addWidget(prism, row++, 1);
    // The same scene with a light blur, to see the shape the heavy one washes out.
    auto* shape = new VisualView;
    shape->setFixedSize(460, 160);
    shape->setPipelineFactory([] {
        auto pipeline = std::make_unique<PrismPipeline>();
        const QColor accent = platform::systemcolor::resolve(platform::SystemColor::controlAccent);
        pipeline->colors = {accent, accent.lighter(140), accent.darker(130), QColor(170, 90, 230), QColor(60, 200, 220)};
        pipeline->blurSigma = 2;
        pipeline->applyColors();
        std::vector<std::unique_ptr<VisualPipeline>> pipelines;
        pipelines.push_back(std::move(pipeline));
        return pipelines;
    });
    // Column 1 puts this directly under the prism above, with the same colours, for comparison;
    // prismView then fills column 0 of the same row and advances it.
    grid->addWidget(shape, row, 1);
    auto* prismView = new PrismView;
    prismView->setFixedSize(460, 160);
    grid->addWidget(prismView, row++, 0);

    window.show();
    const QString output = parser.value("output");
    if (output.isEmpty()) return app.exec();
    // The same capture as for the drawn page. window is a local of main and outlives exec(), so
    // the reference stays valid.
    QTimer::singleShot(800, [&] {
        QPixmap shot = window.screen()->grabWindow(window.winId());
        if (shot.isNull()) shot = window.grab();
        app.exit(shot.save(output, "PNG") ? 0 : 1);
    });
    return app.exec();
}
