/*
 * Checks the square tray icon in three stages: StatusIconLayout places caption, figure and gauge
 * in a square, StatusIconImage paints a StatusIconFace into pixels, and WidgetView derives the
 * face from a widget and its provider. The layout and pixel tests use faces built by hand, so they
 * need no data. The face tests feed a WidgetDataProvider first and create the view afterwards,
 * then compare the face's form, figure and words. Sizes are measured with the fonts of the running
 * machine, which is why several expectations are computed or given as bounds.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>

#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Core/AnyWidget.hpp"
#include "KorvelUI/Views/StatusIconImage.hpp"
#include "KorvelUI/Views/WidgetView.hpp"
#include "WidgetFixture.hpp"
#include "Platform/TestSupport/GuiApplication.hpp"

namespace korvel {
namespace {

// Fonts and font metrics in Qt need a QGuiApplication, so it has to exist before a test lays out
// or paints text.
void ensureApplication() {
    korvel::testsupport::ensureGuiApplication();
}

// Base of the fixtures below, which inherit the suite setup; it runs once per suite, before the
// members of a derived fixture are built.
class StatusIconTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
};

// Builds a face by hand and leaves its form at the default, which the layout treats as a figure.
// Without a fraction the face has no gauge.
StatusIconFace figure(std::string text, std::optional<float> fraction = std::nullopt, std::string caption = "RAM") {
    StatusIconFace face;
    face.caption = std::move(caption);
    face.figure = std::move(text);
    face.fraction = fraction;
    return face;
}

// -- The figure in the squares the hosts give.

struct LayoutCase {
    double side;
    const char* figure;
    bool caption;  // the caption shows
};

// Runs the layout test once per LayoutCase and inherits the application setup from StatusIconTest.
class FigureLayouts : public StatusIconTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(FigureLayouts, TheFigureFitsItsSquareAtAReadableSize) {
    const auto& c = GetParam();
    // The fraction is the same 0.38 for each case, even beside "100%" or "1.2 GB": it is there to
    // make room for a gauge, not to agree with the figure.
    const auto layout = StatusIconLayout::make(figure(c.figure, 0.38f), c.side);
    EXPECT_EQ(!layout.caption.isEmpty(), c.caption);
    EXPECT_GE(layout.figureSize, StatusIconLayout::smallestText);
    // Measured with the size and stretch the layout chose, since a narrower stretch is one way a
    // long figure is made to fit.
    const QFont font = StatusIconLayout::figureFont(layout.figureSize, layout.figureStretch);
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance(layout.figure), layout.content.width()) << "no figure is cut";
    // The whole figure, unless even at the smallest size and narrowest it would not fit; then the number alone.
    const QString whole = QString::fromUtf8(c.figure);
    // Decides from the real font metrics whether shortening is allowed, because the answer depends
    // on the installed font. At 75 percent stretch and the smallest size nothing narrower is left
    // to try, so a figure that fits here must appear uncut.
    const bool wholeFits = QFontMetricsF(StatusIconLayout::figureFont(StatusIconLayout::smallestText, 75))
                               .horizontalAdvance(whole) <= layout.content.width();
    if (wholeFits) {
        EXPECT_EQ(layout.figure, whole);
    } else {
        // A shortened figure has to be a true prefix that ends in a digit: "100%" may become
        // "100", but not "10%", and "45 °C" may not keep its trailing space.
        EXPECT_TRUE(whole.startsWith(layout.figure) && layout.figure.size() < whole.size()) << layout.figure.toStdString();
        EXPECT_TRUE(layout.figure.back().isDigit());
    }
    const QRectF square(0, 0, c.side, c.side);
    EXPECT_TRUE(square.contains(layout.content));
    EXPECT_TRUE(square.contains(layout.gauge));
    EXPECT_FALSE(layout.gauge.isEmpty()) << "a fraction shows as a gauge under the figure";
    // From top to bottom the parts are caption, figure and gauge, and they may touch but not
    // overlap.
    EXPECT_GE(layout.gauge.top(), layout.content.bottom());
    if (c.caption) {
        EXPECT_GE(layout.content.top(), layout.caption.bottom());
        EXPECT_GE(layout.captionSize, 7);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sides, FigureLayouts,
    testing::Values(LayoutCase{16, "38%", false}, LayoutCase{16, "100%", false}, LayoutCase{22, "38%", true},
                    LayoutCase{22, "100%", true}, LayoutCase{24, "38%", true}, LayoutCase{32, "38%", true},
                    LayoutCase{32, "45 °C", true}, LayoutCase{48, "38%", true}, LayoutCase{48, "1.2 GB", true}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them to
        // be unique. Side and figure together achieve that: 48 with "1.2 GB" gives "48_12GB", and
        // 16 with "38%" gives "16_38".
        std::string name = std::to_string(static_cast<int>(info.param.side)) + "_";
        // The cast matters for "45 °C": the UTF-8 bytes of the degree sign are negative where char
        // is signed, and isalnum is undefined for such values.
        for (const char ch : std::string(info.param.figure))
            if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        return name;
    });

TEST_F(StatusIconTest, ALargerSquareNeverShowsASmallerFigure) {
    double previous = 0;
    // The sides must stay in ascending order, as each size is compared with the one before. Equal
    // sizes pass, so a step such as 22 to 24 need not enlarge the figure.
    for (const int side : {16, 22, 24, 32, 48}) {
        const auto layout = StatusIconLayout::make(figure("38%", 0.38f), side);
        EXPECT_GE(layout.figureSize, previous) << side;
        previous = layout.figureSize;
    }
    EXPECT_GE(previous, 16) << "a 48-point square shows a large figure";
}

// -- Pixels: the square at the screen's scale, in the panel's look.

// The mean lightness of the painted pixels, weighted by coverage.
double inkLightness(const QImage& image) {
    double sum = 0, weight = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = QColor::fromRgba(qUnpremultiply(image.pixel(x, y)));
            sum += colour.lightnessF() * colour.alphaF();
            weight += colour.alphaF();
        }
    return weight > 0 ? sum / weight : -1;
}

TEST_F(StatusIconTest, AnIconIsItsSquareAtTheScaleInTheLookOfThePanel) {
    for (const double scale : {1.0, 2.0}) {
        for (const int side : {16, 22, 24, 32, 48}) {
            SCOPED_TRACE(std::to_string(side) + " at " + std::to_string(scale));
            const QImage light = StatusIconImage::render(figure("38%", 0.38f), side, scale, platform::Appearance::light());
            // The image is sized in device pixels while its ratio keeps the logical size: side 22
            // at scale 2 is 44 by 44 pixels and still 22 points wide.
            ASSERT_EQ(light.size(), QSize(static_cast<int>(side * scale), static_cast<int>(side * scale)));
            EXPECT_EQ(light.devicePixelRatio(), scale);
            EXPECT_LT(inkLightness(light), 0.4) << "dark marks on a light panel";
            const QImage dark =
                StatusIconImage::render(figure("38%", 0.38f), side, scale, platform::Appearance::darkAppearance());
            EXPECT_GT(inkLightness(dark), 0.6) << "light marks on a dark panel";
        }
    }
}

TEST_F(StatusIconTest, AChartFillsUpToTheLatestReadingAndBarsToEachCore) {
    StatusIconFace chart;
    chart.form = StatusIconFace::Form::chart;
    auto data = std::make_shared<WidgetValueData>(WidgetStatistic::cpuUsage);
    // Twenty equal readings make a flat chart, so the middle column shows the same level as the
    // latest reading.
    for (int i = 0; i < 20; ++i) data->append(WidgetValueData::Reading::make(std::nullopt, 0.25f, i));
    chart.chart = data;
    const QImage quarter = StatusIconImage::render(chart, 32, 1, platform::Appearance::light());
    // The column in the middle: ink from about three quarters of the chart's height down.
    const auto firstInk = [](const QImage& image, int x) {
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 200) return y;
        return image.height();
    };
    const auto layout = StatusIconLayout::make(chart, 32);
    // The y axis points down, so a reading of 0.25 has its top edge a quarter of the height above
    // the bottom. At scale 1 layout points and pixels coincide, and the 2.5 leaves room for the
    // line and its smoothing.
    const double expected = layout.content.bottom() - 0.25 * layout.content.height();
    EXPECT_NEAR(firstInk(quarter, 16), expected, 2.5);

    StatusIconFace bars;
    bars.form = StatusIconFace::Form::bars;
    bars.bars = {1.0f, 0.0f};
    const QImage two = StatusIconImage::render(bars, 24, 1, platform::Appearance::light());
    const auto barsLayout = StatusIconLayout::make(bars, 24);
    // Two bars share the width, so a quarter in from either edge lands near the middle of one bar.
    // At half height the full bar is solid and the empty one shows no fill.
    const int left = static_cast<int>(barsLayout.content.left() + barsLayout.content.width() / 4);
    const int right = static_cast<int>(barsLayout.content.right() - barsLayout.content.width() / 4);
    const int middle = static_cast<int>(barsLayout.content.center().y());
    EXPECT_GT(qAlpha(two.pixel(left, middle)), 200) << "the busy core is full";
    EXPECT_LT(qAlpha(two.pixel(right, middle)), 100) << "the idle one shows its track only";
}

// -- Faces from live data, through the widget view.

class StatusIconFaceTest : public StatusIconTest {
protected:
    // Moves a fallback widget into the status context. That step is needed for an icon: a RAM
    // widget gets a face this way, and none when its context is left as the fallback made it.
    std::shared_ptr<BaseWidget> status(WidgetKind kind) {
        auto widget = Widgets::fallback(kind);
        widget->setContext(WidgetContext::status);
        return widget;
    }
    // Runs scheduled work at once, so the data is settled before a view is made.
    testing_support::WidgetFixture fixture = testing_support::WidgetFixture::make([](std::function<void()> work) { work(); });
    // Starts without data and drops whatever is scheduled. GoogleTest builds the fixture anew for
    // each test, so batches applied to it in one test don't reach another.
    std::shared_ptr<WidgetDataProvider> empty = std::make_shared<WidgetDataProvider>([](std::function<void()>) {});
};

TEST_F(StatusIconFaceTest, EachKindShowsItsChartBarsOrFigureWithTheSameFiguresInWords) {
    using Form = StatusIconFace::Form;
    struct Case {
        WidgetKind kind;
        Form form;
        bool gauge;
    };
    // The last column says whether the face carries a fraction. RAM, storage, graphics and battery
    // do; temperature, fan speed and the process figure come without one, and the chart and bars
    // need none.
    for (const auto& c : {Case{WidgetKind::cpuUsage, Form::chart, false}, Case{WidgetKind::cpuCores, Form::bars, false},
                          Case{WidgetKind::ramUsage, Form::figure, true}, Case{WidgetKind::storageUsage, Form::figure, true},
                          Case{WidgetKind::gpuUsage, Form::figure, true}, Case{WidgetKind::batteryUsage, Form::figure, true},
                          Case{WidgetKind::temperatureSensor, Form::figure, false},
                          Case{WidgetKind::fanSensor, Form::figure, false},
                          Case{WidgetKind::processUsage, Form::figure, false}}) {
        SCOPED_TRACE(std::string(rawValue(c.kind)));
        const WidgetView view(status(c.kind), fixture.provider);
        const auto face = view.statusIconFace();
        ASSERT_TRUE(face);
        EXPECT_EQ(face->form, c.form);
        EXPECT_EQ(face->fraction.has_value(), c.gauge);
        EXPECT_FALSE(face->caption.empty());
        // Counted on the QString, in UTF-16 units and not in bytes, so an accented letter would
        // not count twice.
        EXPECT_LE(QString::fromStdString(face->caption).size(), 3);
        // The words name the widget and carry a figure.
        EXPECT_EQ(face->words.rfind(view.spokenTitle() + " ", 0), 0u) << face->words;
        EXPECT_NE(face->words.find_first_of("0123456789"), std::string::npos) << face->words;
        if (c.form == Form::figure) {
            // Compares just the first character, so the words may write the figure differently
            // from the short form in the square.
            EXPECT_NE(face->words.find(face->figure.substr(0, 1)), std::string::npos);
        } else if (c.form == Form::chart) {
            EXPECT_EQ(face->chart->statistic(), WidgetStatistic::cpuUsage);
        } else {
            EXPECT_GT(face->bars.size(), 1u);
        }
    }
}

TEST_F(StatusIconFaceTest, WithoutDataAnIconSaysSoAndKindsWithoutAStatusFormHaveNone) {
    const WidgetView sensors(status(WidgetKind::temperatureSensor), empty);
    const auto face = sensors.statusIconFace();
    ASSERT_TRUE(face);
    EXPECT_EQ(face->form, StatusIconFace::Form::figure);
    EXPECT_EQ(face->figure, StatusIconFace::missingFigure());
    // The words are what the strip shows, the title and the dash, not a sentence.
    EXPECT_EQ(face->words, sensors.spokenTitle() + " " + StatusIconFace::missingFigure());
    EXPECT_EQ(face->words.find(MissingDataLabel::text()), std::string::npos);
    EXPECT_FALSE(face->caption.empty()) << "the caption says which widget lacks its data";

    // Once two batches asked for the widget's statistics and brought none, the tooltip says why after the dash,
    // as the panel's card does.
    const auto widget = status(WidgetKind::temperatureSensor);
    std::set<WidgetStatistic> asked;
    // Keeps the statistics and drops their indices, since apply() takes a plain set of what was
    // asked for.
    for (const auto& [statistic, indices] : widget->statistics().entries) asked.insert(statistic);
    StatsUpdateBatch batch;
    // The batch names the sensors service but brings no values, which tells a service that
    // answered with nothing from one that has not answered yet.
    batch.services = {DaemonService::sensors};
    for (int i = 0; i < 2; ++i) empty->apply(batch, asked, HardwareCatalogSnapshot{});
    const WidgetView known(widget, empty);
    ASSERT_TRUE(known.statusIconFace());
    EXPECT_EQ(known.statusIconFace()->figure, StatusIconFace::missingFigure());
    EXPECT_EQ(known.statusIconFace()->words,
              known.spokenTitle() + " " + StatusIconFace::missingFigure() + " No such sensors on this computer");

    // The fixture does feed an uptime reading, so for that kind the missing face is not due to
    // missing data.
    for (const auto kind : {WidgetKind::shortcuts, WidgetKind::uptime}) {
        EXPECT_FALSE(WidgetView(status(kind), fixture.provider).statusIconFace()) << rawValue(kind);
    }
    auto panel = Widgets::fallback(WidgetKind::ramUsage);
    EXPECT_FALSE(WidgetView(panel, fixture.provider).statusIconFace()) << "a panel widget is no tray icon";
}

// The energy item (ENG): the top process's energy impact with its unit, in the square and in the words; the
// dash, as every item without data shows, while no process has a figure.
TEST_F(StatusIconFaceTest, TheEnergyItemShowsItsUnitAndTheDashWithoutAFigure) {
    const auto widget = Widgets::make(UUID::random(), ProcessUsageWidget::make(ProcessUsageWidget::Kind::energy));
    widget->setContext(WidgetContext::status);
    struct Row {
        const char* name;
        std::optional<double> score;
        std::string figure;
    };
    for (const Row& row : {Row{"figure", 0.1234, "12.3%"}, Row{"none", std::nullopt, StatusIconFace::missingFigure()}}) {
        SCOPED_TRACE(row.name);
        // Each row gets its own provider, so the figure of the first row can't linger and hide the
        // dash expected in the second. The widget itself is shared.
        auto provider = std::make_shared<WidgetDataProvider>([](std::function<void()> work) { work(); });
        StatsUpdateBatch batch;
        batch.services = {DaemonService::processEnergyUsage};
        // The row without a score still applies a batch that names the energy service, only with
        // no process in it.
        if (row.score) {
            StatsProcessUsageSnapshot top;
            top.statistic = WidgetStatistic::processEnergyUsage;
            top.index = 0;
            top.identifier = "firefox";
            top.name = "firefox";
            // The score is a fraction of 1 and is shown as a percentage with one decimal: 0.1234
            // becomes "12.3%".
            top.value = *row.score;
            top.fraction = *row.score;
            top.updatedAt = Date::fromUnixTime(1'700'000'000);
            batch.processUsages = {top};
        }
        provider->apply(batch, {WidgetStatistic::processEnergyUsage}, HardwareCatalogSnapshot{});
        const WidgetView view(widget, provider);
        const auto face = view.statusIconFace();
        ASSERT_TRUE(face);
        EXPECT_EQ(face->figure, row.figure);
        EXPECT_TRUE(face->words.ends_with(" " + row.figure)) << face->words;
    }
}

// The network icon: a wired link, which has no link quality, shows the wired symbol and its name in words (as
// the strip shows its name); a wireless one its quality; a service that is neither named nor measured the dash.
TEST_F(StatusIconFaceTest, AWiredLinkShowsTheWiredSymbolAndAWirelessOneItsQuality) {
    struct Row {
        const char* name;
        const char* service;
        StatsNetworkInterfaceKind kind;
        std::optional<std::int64_t> quality;
        StatusIconFace::Form form;
        std::string symbol;
        const char* figure;
        const char* wordsEnd;
    };
    // These batches are built by hand because the shared fixture gives its wired link a quality of
    // 100, which would show a figure and not the symbol. Quality is a whole percentage here, so 72
    // reads "72%". The last row has neither name nor quality and falls back to the dash, in the
    // square as well as in the words.
    const Row rows[] = {
        {"wired", "Ethernet", StatsNetworkInterfaceKind::ethernet, std::nullopt, StatusIconFace::Form::symbol,
         "rectangle.connected.to.line.below", "", " Ethernet"},
        {"wireless", "Wi-Fi", StatsNetworkInterfaceKind::wifi, 72, StatusIconFace::Form::figure, "", "72%", "72%"},
        {"unnamed_without_quality", "", StatsNetworkInterfaceKind::ethernet, std::nullopt, StatusIconFace::Form::figure,
         "", "\u2013", " \u2013"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto provider = std::make_shared<WidgetDataProvider>([](std::function<void()> work) { work(); });
        StatsUpdateBatch batch;
        batch.services = {DaemonService::networkService};
        StatsNetworkServiceSnapshot service;
        service.identifier = "link";
        service.name = row.service;
        service.interfaceKind = row.kind;
        service.linkQuality = row.quality;
        service.updatedAt = Date::fromUnixTime(1'700'000'000);
        batch.networkServices = {service};
        provider->apply(batch, {WidgetStatistic::networkService}, HardwareCatalogSnapshot{});
        const WidgetView view(status(WidgetKind::networkService), provider);
        const auto face = view.statusIconFace();
        ASSERT_TRUE(face);
        EXPECT_EQ(face->form, row.form);
        EXPECT_EQ(face->symbol, row.symbol);
        EXPECT_EQ(face->figure, row.figure);
        EXPECT_TRUE(face->words.ends_with(row.wordsEnd)) << face->words;
        EXPECT_EQ(face->words.find(MissingDataLabel::text()), std::string::npos) << face->words;
        if (row.form == StatusIconFace::Form::symbol) {
            // The symbol is drawn: the square is not empty.
            const QImage image = StatusIconImage::render(*face, 22, 2, platform::Appearance::light());
            // Counts pixels that are more than half opaque. The square has 44 by 44 of them at
            // scale 2, so 20 is a low bar that a blank image still misses.
            int drawn = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
            EXPECT_GT(drawn, 20);
        }
    }
}

}  // namespace
}  // namespace korvel
