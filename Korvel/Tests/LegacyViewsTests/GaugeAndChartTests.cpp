// Bar and ring gauges, block charts, legend rows, the device card and the storage entry.
#include <cmath>
#include <limits>

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QTest>

#include "Korvel/Legacy/LegacyUI/Source/Shared/DataSetupableViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Charts.hpp"
#include "Korvel/Legacy/LegacyUI/Views/DeviceOverviewView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Gauges.hpp"
#include "Korvel/Tests/LegacyViewsTests/TestSupport.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Layers/ShapeLayer.hpp"

namespace korvel {
namespace {

using platform::SystemColor;

// Adds nothing to ViewTest; it gives the tests below a common suite.
class GaugeTest : public testing::ViewTest {};

// Turns a system colour into a concrete QColor, so that it can be compared with what layers and
// models report.
QColor resolve(SystemColor color) { return platform::systemcolor::resolve(color); }

// Compares channel by channel and leaves alpha out. With the usual tolerance of 6, a red channel
// of 249 still counts as Qt::red (255) and 248 does not. Antialiasing and blending shift rendered
// pixels a little, so an exact comparison would be too strict for them.
bool near(const QColor& a, const QColor& b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// ---- BarView -----------------------------------------------------------------------------------------------------

TEST_F(GaugeTest, BarWithoutModelIsAnEmptyTrackInTheSelectionHighlight) {
    // No setup call on purpose: the expectations below describe what the constructor alone leaves
    // behind.
    BarView bar;
    bar.resize(100, 12);
    bar.show();
    EXPECT_FALSE(bar.hasModel());
    EXPECT_EQ(bar.barLayer()->strokeEnd(), 0);
    EXPECT_EQ(bar.barLayer()->strokeColor(), resolve(SystemColor::controlAccent));
    EXPECT_EQ(bar.barBackgroundLayer()->backgroundColor(), items::selectionHighlight().resolve());
    EXPECT_EQ(bar.barBackgroundLayer()->cornerRadius(), 4);
}

TEST_F(GaugeTest, BarFillsFromTheLeftToItsFraction) {
    BarView bar;
    bar.resize(100, 12);
    bar.show();
    // rightFilled and leftFilled are the expected answers for one pixel near each end of the
    // rendered bar; drawn is the fraction after the view has limited it.
    struct Case {
        double fraction;
        double drawn;
        bool rightFilled;
        bool leftFilled;
    };
    // One bar goes through the cases in order, so each setup must also replace the previous state:
    // the 0 after the 1 has to empty a full bar. A fraction of 1.7 is cut to 1, and NaN is drawn
    // as 0.
    for (const Case& c : {Case{1, 1, true, true}, Case{0, 0, false, false}, Case{0.5, 0.5, false, true},
                          Case{1.7, 1, true, true}, Case{std::nan(""), 0, false, false}}) {
        SCOPED_TRACE(c.fraction);
        bar.setup({std::nullopt, std::nullopt, c.fraction, Qt::red, QColor(Qt::blue)});
        EXPECT_DOUBLE_EQ(bar.drawnFraction(), c.drawn);
        const QImage shot = bar.renderLayers();
        // The samples lie four points in from either end at half the height of 12, away from the
        // rounded corners. At 0.5 the fill ends at x = 50, so pixel 4 is red and pixel 96 is not.
        EXPECT_EQ(near(shot.pixelColor(96, 6), Qt::red), c.rightFilled);
        EXPECT_EQ(near(shot.pixelColor(4, 6), Qt::red), c.leftFilled);
        // Only an empty bar is sampled in the middle, where the model's own background colour must
        // show. At 0.5 that pixel would sit on the very edge of the fill.
        if (!c.leftFilled) {
            EXPECT_TRUE(near(shot.pixelColor(50, 6), Qt::blue));
        }
        // setup puts the new fraction in place at once; a running animation would make the drawn
        // state depend on the time of the shot.
        EXPECT_FALSE(bar.barLayer()->hasAnimations());
    }
}

TEST_F(GaugeTest, BarCaptionAndIcon) {
    BarView bar;
    bar.resize(120, 20);
    bar.show();
    QImage icon(10, 10, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::black);
    bar.setup({QString("42 GB"), icon, 0.3, Qt::red, std::nullopt});
    EXPECT_EQ(bar.barLabel()->text(), "42 GB");
    EXPECT_FALSE(bar.imageView()->isHidden());
    // The width follows the 10-point icon, while the height of 16 in this 20-point bar does not.
    EXPECT_EQ(bar.imageView()->size(), QSize(10, 16));
    EXPECT_EQ(bar.barLabel()->font().pixelSize(), 14);
    // The same bar again, now without caption and icon: both must be cleared rather than left over
    // from the first model.
    bar.setup({std::nullopt, std::nullopt, 0.3, Qt::red, std::nullopt});
    EXPECT_EQ(bar.barLabel()->text(), "");
    EXPECT_TRUE(bar.imageView()->isHidden());
}

// ---- BatteryBarView ----------------------------------------------------------------------------------------------

TEST_F(GaugeTest, BatteryBarShares) {
    // max and charge are the expected shares of the whole bar, which stands for the design
    // capacity.
    struct Case {
        BatteryBarView::Model model;
        double max;
        double charge;
    };
    // The charge share is the maximum share times the percentage: 4500 / 5000 = 0.9, and half of
    // that is 0.45. The first figure does not enter, since 3000 / 5000 would give 0.6. A maximum
    // above the design capacity (5200 of 5000) is cut to 1. Without a design capacity a known
    // maximum fills the bar, so 20 % gives 0.2; with neither, both shares are 0 and nothing is
    // divided by zero.
    for (const Case& c : {Case{{3000, 4500, 5000, false, 50}, 0.9, 0.45}, Case{{3000, 5200, 5000, false, 100}, 1, 1},
                          Case{{0, 4500, 0, false, 20}, 1, 0.2}, Case{{0, 0, 0, false, 20}, 0, 0},
                          Case{{10, 10, 5000, false, 0}, 0.002, 0}}) {
        SCOPED_TRACE(c.model.max);
        EXPECT_NEAR(BatteryBarView::maximumShare(c.model), c.max, 1e-12);
        EXPECT_NEAR(BatteryBarView::chargeShare(c.model), c.charge, 1e-12);
    }
}

TEST_F(GaugeTest, BatteryBarPlacesItsLabelsAndTicks) {
    BatteryBarView bar;
    bar.resize(486, 100);
    bar.show();
    // The fourth value decides whether the image is shown: it is visible here and hidden in the
    // next model, where the value is false.
    bar.setup({2250, 4500, 5000, true, 50});
    // The design label is as wide as its captions need, at least the label width.
    const double b = 486 - (bar.designLabel()->width() + BatteryBarView::rightLabelPadding);
    EXPECT_GE(bar.designLabel()->width(), BatteryBarView::labelWidth);
    // The bar takes what the design label and its padding leave of the 486 points, so its width
    // depends on the font. That is why b is computed from the label and not written as a number.
    EXPECT_DOUBLE_EQ(bar.barWidth(), b);
    EXPECT_DOUBLE_EQ(bar.maxBar()->strokeEnd(), 0.9);
    EXPECT_DOUBLE_EQ(bar.barLayer()->strokeEnd(), 0.45);
    // Each tick stands where its fill ends, at the same share of the bar's width.
    EXPECT_NEAR(bar.maxMarker()->frame().x(), b * 0.9, 1e-9);
    EXPECT_NEAR(bar.currentMarker()->frame().x(), b * 0.45, 1e-9);
    // The ticks reach 6 beyond the bar (upward coordinates: the bar spans 38 to 62) and stop short of their labels.
    EXPECT_EQ(bar.currentMarker()->frame().y(), 32);
    EXPECT_EQ(bar.currentMarker()->frame().bottom(), 62);
    EXPECT_EQ(bar.maxMarker()->frame().y(), 38);
    EXPECT_EQ(bar.maxMarker()->frame().bottom(), 68);
    // Label positions count downward from the top, tick frames upward from the bottom. The lower
    // tick's end at 32 is therefore 100 - 32 = 68 from the top, and the upper tick's end at 68 is
    // 32 from the top. QRect::bottom() is the last row inside the rectangle, hence the + 1 in the
    // next check.
    EXPECT_GE(bar.currentLabel()->y(), 100 - 32 - 2);  // the tick's end, two points of the label's line spacing
    EXPECT_LE(bar.maxLabel()->geometry().bottom() + 1, 32 + 2);
    // The space before the percent sign is U+2008; an ordinary space would not compare equal.
    EXPECT_EQ(bar.percentageLabel()->text(), QStringLiteral("50\u2008%"));
    EXPECT_FALSE(bar.imageView()->isHidden());
    EXPECT_EQ(bar.designLabel()->x(), 486 - bar.designLabel()->width());
    EXPECT_TRUE(bar.maxLabel()->text().contains("4500 mAh"));
    EXPECT_TRUE(bar.maxLabel()->text().contains("Max capacity"));
    EXPECT_TRUE(bar.designLabel()->text().contains("Design capacity"));

    // Empty charge and a maximum far below the design capacity: both labels are kept over the bar.
    bar.setup({0, 10, 5000, false, 0});
    // Both shares are close to the left end here (10 / 5000 = 0.002), so the labels are held at x
    // = 0 instead of reaching out of the view.
    EXPECT_EQ(bar.currentLabel()->x(), 0);
    EXPECT_EQ(bar.maxLabel()->x(), 0);
    EXPECT_TRUE(bar.imageView()->isHidden());
    // A full bar: the labels end where the bar ends, before the design label.
    bar.setup({5000, 5000, 5000, false, 100});
    EXPECT_LE(bar.currentLabel()->geometry().right(), bar.barWidth());
    EXPECT_LE(bar.maxLabel()->geometry().right(), bar.barWidth());
    // Every caption whole: each label at least as large as its two lines.
    for (QLabel* label : {bar.currentLabel(), bar.maxLabel(), bar.designLabel()}) {
        // sizeHint is the room the label's text asks for in its font, so a smaller label would cut
        // a caption. The last two checks keep each label inside the view as well.
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_GE(label->height(), label->sizeHint().height());
        EXPECT_GE(label->x(), 0);
        EXPECT_LE(label->geometry().right(), bar.width());
    }
}

// ---- NSCircularBar -----------------------------------------------------------------------------------------------

TEST_F(GaugeTest, RingArcsLieEndToEndFromTheTop) {
    // fractions are the entries' shares of a full turn; bounds are the start and end of each arc,
    // counted in turns from the top.
    struct Case {
        std::vector<double> fractions;
        std::vector<std::pair<double, double>> bounds;
    };
    // Each arc starts where the one before it ended: 0.3 and 0.2 give 0 to 0.3 and 0.3 to 0.5. The
    // sum is not cut at a full turn, so 0.7 and 0.6 end at 1.3.
    for (const Case& c : {Case{{}, {}}, Case{{0.25}, {{0, 0.25}}}, Case{{0.3, 0.2}, {{0, 0.3}, {0.3, 0.5}}},
                          Case{{0.7, 0.6}, {{0, 0.7}, {0.7, 1.3}}}}) {
        NSCircularBar bar;
        NSCircularBar::Model model;
        for (double f : c.fractions) model.entries.push_back({f, Qt::red});
        bar.setup(model);
        // One layer for each entry, and none for a model without entries.
        ASSERT_EQ(bar.barLayers().size(), c.fractions.size());
        const auto bounds = bar.strokeBounds();
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            EXPECT_NEAR(bounds[i].first, c.bounds[i].first, 1e-12);
            EXPECT_NEAR(bounds[i].second, c.bounds[i].second, 1e-12);
        }
    }
}

TEST_F(GaugeTest, RingDrawsAQuarterFromTwelveToThree) {
    NSCircularBar bar;
    bar.show();
    bar.setup({{{0.25, Qt::red}}, QString("CPU"), QString("25 %")});
    const QImage shot = bar.renderLayers();
    // 45° clockwise from the top lies on the arc; 45° counterclockwise and the bottom lie on the ring.
    const auto at = [&](double degreesFromTop) {
        // Converts a clockwise angle from twelve o'clock to a pixel on a circle of radius 52
        // around the middle (60, 60). Sine gives x and minus cosine gives y, because image rows
        // grow downward: 45° gives 60 + 36.8 and 60 - 36.8, which is pixel (96, 23).
        const double a = degreesFromTop * M_PI / 180;
        return shot.pixelColor(static_cast<int>(60 + 52 * std::sin(a)), static_cast<int>(60 - 52 * std::cos(a)));
    };
    EXPECT_TRUE(near(at(45), Qt::red));
    EXPECT_TRUE(near(at(-45), items::selectionHighlight().resolve(), 20));
    EXPECT_FALSE(near(at(180), Qt::red));
    EXPECT_EQ(bar.percentageLabel()->text(), "25 %");
    // An empty model must take away the arcs and both texts of the one before.
    bar.setup({});
    EXPECT_EQ(bar.titleLabel()->text(), "");
    EXPECT_EQ(bar.percentageLabel()->text(), "");
    EXPECT_TRUE(bar.barLayers().empty());
}

TEST_F(GaugeTest, RingScalesWithItsWidth) {
    NSCircularBar bar;
    EXPECT_EQ(bar.size(), QSize(120, 120));
    // QWidget::resize does not go below the minimum size, so the minimum is lifted before the ring
    // is made smaller than its initial 120.
    bar.setMinimumSize(0, 0);
    bar.resize(60, 60);
    bar.show();
    bar.setup({{{0.5, Qt::red}}, std::nullopt, std::nullopt});
    // 60 / 120 = 0.5. The background is checked for its horizontal scale and the arc for its
    // vertical one; both have to follow the width, or arc and track would come apart.
    EXPECT_DOUBLE_EQ(bar.barBackgroundLayer()->transform().m11(), 0.5);
    EXPECT_DOUBLE_EQ(bar.barLayers()[0]->transform().m22(), 0.5);
}

// How far the texts inside the ring keep from its inner edge, in points, as drawn at `pixelRatio` pixels a point:
// the inner edge's radius less the farthest pixel of ink within it from the middle (the view paints its background).
double ringTextMargin(NSCircularBar& bar, double pixelRatio) {
    // The image has pixelRatio times as many pixels as the view has points. Setting the same ratio
    // on the image lets render keep painting in points, so at 2 a 120-point ring fills 240 pixels.
    QImage shot((QSizeF(bar.size()) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    shot.setDevicePixelRatio(pixelRatio);
    shot.fill(Qt::white);
    bar.render(&shot);
    const double scale = bar.width() / 120.0;
    // The stroke is centred on the radius, so its inner edge lies half a line width further in.
    // The factors take that from the 120-point design to the view's size and then to pixels.
    const double inner = (NSCircularBar::radius - NSCircularBar::lineWidth / 2) * scale * pixelRatio;
    const QPointF middle(shot.width() / 2.0, shot.height() / 2.0);
    const QRgb background = shot.pixel(0, 0);  // outside the ring
    double farthest = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            // Measured from the pixel's centre, hence the 0.5; the half pixel added to farthest
            // below then accounts for the pixel's outer side.
            const double distance = std::hypot(x + 0.5 - middle.x(), y + 0.5 - middle.y());
            // The ring's own antialiased edge lies within a pixel and a half of its radius.
            if (distance < inner - 1.5 && shot.pixel(x, y) != background) farthest = std::max(farthest, distance + 0.5);
        }
    // Back from pixels to points, so that results at different ratios compare. If no ink is found,
    // farthest stays 0 and the result is the whole inner radius.
    return (inner - farthest) / pixelRatio;
}

// A full ring's "100 %" keeps the room to the ring that "42 %" has, whatever the ring's size and the screen's scale.
TEST_F(GaugeTest, AFullRingsValueKeepsTheMarginOfAnyOther) {
    // side is the ring's width and height in points; full is the text of a full ring, with the
    // kind of space that the case is about.
    struct Case {
        int side;
        double pixelRatio;
        QString full;
    };
    const QString thin = QString::fromUtf8("\u2008%");
    for (const Case& c : {Case{120, 1, "100 %"}, Case{120, 2, "100 %"}, Case{120, 1, "100" + thin}, Case{90, 1, "100 %"},
                          Case{180, 2, "100 %"}, Case{60, 1, "100" + thin}}) {
        SCOPED_TRACE(std::to_string(c.side) + " at x" + std::to_string(c.pixelRatio));
        // Builds a new ring for every value, so no font size or layout carries over from one
        // measurement to the next. The arc follows the text: full for "100", otherwise 0.42.
        const auto margin = [&](const QString& value) {
            NSCircularBar bar;
            bar.setMinimumSize(0, 0);
            bar.resize(c.side, c.side);
            bar.setup({{{value.startsWith("100") ? 1.0 : 0.42, Qt::red}}, QString("CPU"), value});
            return ringTextMargin(bar, c.pixelRatio);
        };
        // Only the digits are exchanged; the space and the percent sign stay those of the case, so
        // the two margins differ by the digits alone.
        const double usual = margin(QString(c.full).replace("100", "42"));
        // Four points on the 120-point ring, scaled with the side: 2 at 60, 3 at 90 and 6 at 180.
        // This lower bound keeps the comparison below from passing merely because both texts touch
        // the ring.
        EXPECT_GT(usual, 4 * c.side / 120.0) << "42 % lies well inside the ring";
        // The wider text may come up to one point closer to the ring than the short one.
        EXPECT_GE(margin(c.full), usual - 1.0);
    }
}

// ---- block charts ------------------------------------------------------------------------------------------------

TEST_F(GaugeTest, BlockValuesRoundToTens) {
    // Halves go away from zero: 45 gives 50 and -5 gives -10. At the ends of int the nearest ten
    // may not be representable: 2147483647 would go to 2147483650, so the last ten that fits,
    // 2147483640, is expected, and likewise at the negative end.
    for (const auto& [value, rounded] : std::vector<std::pair<int, int>>{{44, 40}, {45, 50}, {4, 0}, {5, 10}, {14, 10}, {100, 100}, {-5, -10},
                                                                           {std::numeric_limits<int>::max(), 2147483640},
                                                                           {2147483644, 2147483640},
                                                                           {std::numeric_limits<int>::min(), -2147483640}})
        EXPECT_EQ(NSBlockChartView::roundedToTens(value), rounded) << value;
}

TEST_F(GaugeTest, AHugeBlockValueMakesOnlyTheSquaresTheViewCanShow) {
    NSBlockChartView chart;
    chart.resize(20, 29);
    // Uncut, the first value alone would ask for two million squares, one for every ten. The count
    // has to be limited by the view's height before the squares are made, or memory and time would
    // grow with the value.
    chart.setup({{20'000'000, std::numeric_limits<int>::max(), 50}, Qt::red});
    // Two columns cut at the ten rows of a 29-point view, and five squares of the newest.
    EXPECT_EQ(chart.valueBlocks(20).size(), 10u + 10u + 5u);
    // Rows are three points apart, so 60 points hold 20 of them where 29 points held 10. The
    // newest column stays at five squares, since 50 needs no cut.
    chart.resize(20, 60);
    EXPECT_EQ(chart.valueBlocks(20).size(), 20u + 20u + 5u);
}

TEST_F(GaugeTest, BlockChartColumnsRunFromTheRight) {
    NSBlockChartView chart;
    EXPECT_TRUE(chart.gridBlocks(20).empty()) << "nothing before the first model";
    // A model without values is still a model: the grid appears, but no value squares do.
    chart.setup({{}, Qt::red});
    // Columns at x = 20 − 2 − 3k while x > 0: 18, 15, … 3.
    EXPECT_EQ(chart.gridBlocks(20).size(), 6u * 10);
    EXPECT_TRUE(chart.valueBlocks(20).empty());
    chart.setup({{100, 4, 55, -30}, Qt::red});
    const auto blocks = chart.valueBlocks(20);
    // Newest (−30) draws nothing at x 18; 55 → 60 gives six at x 15; 4 → 0 nothing; 100 fills ten at x 9.
    ASSERT_EQ(blocks.size(), 16u);
    // Squares come column by column from the newest, each column from y = 0 in steps of three. The
    // sixth square of the 60 is therefore at y = 15, and the tenth of the 100, the last of all, at
    // y = 27.
    EXPECT_EQ(blocks.front(), QRectF(15, 0, 2, 2));
    EXPECT_EQ(blocks[5], QRectF(15, 15, 2, 2));
    EXPECT_EQ(blocks.back(), QRectF(9, 27, 2, 2));
    // Forty values for the six columns that fit in 20 points: the newest, 10, gives one square and
    // the next five give ten each, 51 in all.
    std::vector<int> many(40, 100);
    many.back() = 10;
    chart.setup({many, Qt::red});
    EXPECT_EQ(chart.valueBlocks(20).size(), 1u + 5 * 10) << "only the newest that fit";
}

// Records the area of every paint a widget receives.
class PaintAreas final : public QObject {
public:
    // The filter is only installed, not owned by the widget. Qt drops a filter when its object is
    // destroyed, so a PaintAreas declared after its widget can go first.
    explicit PaintAreas(QWidget& widget) { widget.installEventFilter(this); }
    std::vector<QRect> areas;
    // Returning false passes the event on, so the widget still paints as usual while it is being
    // watched.
    bool eventFilter(QObject*, QEvent* event) override {
        // The bounding rectangle joins everything painted in one event, so two changed columns
        // with an unchanged one between them are recorded as a single area.
        if (event->type() == QEvent::Paint) areas.push_back(static_cast<QPaintEvent*>(event)->region().boundingRect());
        return false;
    }
};

// A new figure draws again only the columns whose height changed: a steady load moves the series by a column
// and leaves the others as they were; the same series draws nothing.
TEST_F(GaugeTest, ABlockChartDrawsAgainOnlyTheColumnsThatChanged) {
    struct Case {
        const char* name;
        std::vector<int> after;
        std::optional<QRect> drawn;  // the part drawn again, none for nothing
    };
    // Against these four values, a fifth 50 changes only column k = 4, at 60 - 2 - 12 = 46. In the
    // dip, k = 2 at 52 and k = 4 at 46 change, and their bounds run from 46 to 55, which is 9
    // wide. A move from 50 to 52 still rounds to 50 and paints nothing.
    const std::vector<int> before{50, 50, 50, 50};
    // Columns stand at x = 60 − 2 − 3k (k = 0 the newest), two wide.
    const std::vector<Case> cases = {
        {"the same series", before, std::nullopt},
        {"a steady load moved on by one", {50, 50, 50, 50, 50}, QRect(46, 0, 3, 29)},
        {"the newest rose", {50, 50, 50, 90}, QRect(58, 0, 2, 29)},  // cut at the right edge
        {"within the same ten", {50, 50, 50, 52}, std::nullopt},
        {"a dip moving through", {50, 50, 10, 50, 50}, QRect(46, 0, 9, 29)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NSBlockChartView chart;
        chart.resize(60, 29);
        chart.setup({before, Qt::red});
        chart.show();
        // The first exposure paints the whole chart. It has to be over before the recorder is
        // attached, or that full paint would be counted as part of the update.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        QApplication::processEvents();
        PaintAreas paints(chart);
        chart.setup({c.after, Qt::red});
        // update() in Qt only queues a paint; processing the events delivers it, so the recorder
        // has seen it before the checks.
        QApplication::processEvents();
        if (!c.drawn) {
            EXPECT_TRUE(paints.areas.empty());
            continue;
        }
        // Exactly one paint is expected, which also makes front() below valid.
        ASSERT_EQ(paints.areas.size(), 1u);
        EXPECT_EQ(paints.areas.front(), *c.drawn);
    }
}

TEST_F(GaugeTest, BlockChartWidgetEmptiesAnAbsentDetail) {
    BlockChartWidgetView widget;
    widget.setup({"Fan", "1200 RPM", QString("Max 4500"), {{50}, Qt::red}});
    EXPECT_EQ(widget.bottomLeftLabel()->text(), "Max 4500");
    widget.setup({"Fan", "1200 RPM", std::nullopt, {{50}, Qt::red}});
    EXPECT_EQ(widget.bottomLeftLabel()->text(), "");
    EXPECT_EQ(*widget.chartView()->values(), std::vector<int>{50});
    EXPECT_EQ(BlockChartWidgetView::staticHeight(), 63);
}

TEST_F(GaugeTest, ABlockChartTitleThatDoesNotFitLosesItsMiddleAndKeepsTheValue) {
    BlockChartWidgetView widget;
    widget.resize(150, 63);
    widget.show();
    // The title holds markup characters to show that they appear as typed and count as ordinary
    // text when the title is shortened.
    widget.setup({"coretemp Package id 0 <b>hot</b>", "163\u00b0F", std::nullopt, {{70}, Qt::red}});
    const QString shown = widget.titleLabel()->text();
    EXPECT_NE(shown, "coretemp Package id 0 <b>hot</b>");
    // U+2026 is the single ellipsis character, not three full stops.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("</b>")) << "the end tells rows apart";
    EXPECT_EQ(widget.valueLabel()->text(), "163\u00b0F");
    EXPECT_LE(widget.titleLabel()->geometry().right(), widget.valueLabel()->geometry().left());
    // The full title is offered as a tooltip on the title label alone, not on the whole widget.
    EXPECT_TRUE(widget.toolTip().isEmpty() && !widget.titleLabel()->toolTip().isEmpty());

    // Wide enough again: the whole title, no tooltip.
    widget.resize(600, 63);
    // The resize alone brings the title back, without another setup, so the full text has to be
    // kept apart from the shortened one on the label.
    EXPECT_EQ(widget.titleLabel()->text(), "coretemp Package id 0 <b>hot</b>");
    EXPECT_TRUE(widget.titleLabel()->toolTip().isEmpty());
}

// ---- legend ------------------------------------------------------------------------------------------------------

std::shared_ptr<DataSetupableViewModel> legendRow(const std::string& id, const QString& title) {
    return DataSetupableViewModel::make<ChartEntriesEntryView>(id, ChartEntriesEntryView::Model{title, "1 %", Qt::red});
}

TEST_F(GaugeTest, LegendRowsAreKeptByIdentifier) {
    ChartEntriesWidgetView legend;
    legend.setup({{legendRow("a", "A"), legendRow("b", "B")}});
    const auto first = legend.rows();
    legend.setup({{legendRow("a", "A2"), legendRow("b", "B2")}});
    // The same identifiers in the same order keep the very same row views, and only their data is
    // replaced, as the new title shows.
    EXPECT_EQ(legend.rows(), first);
    EXPECT_EQ(static_cast<ChartEntriesEntryView*>(legend.rows()[0])->titleLabel()->text(), "A2");
    // The changes follow one another: a, b becomes b, a, then b, then b, c. In the last two the
    // first identifier stays b and its row is still made anew, so a difference anywhere in the
    // list of identifiers is enough to rebuild it.
    for (const auto& change : std::vector<items::ViewModels>{{legendRow("b", "B"), legendRow("a", "A")},
                                                             {legendRow("b", "B")},
                                                             {legendRow("b", "B"), legendRow("c", "C")}}) {
        const auto before = legend.rows();
        legend.setup({change});
        ASSERT_EQ(legend.rows().size(), change.size());
        EXPECT_NE(legend.rows()[0], before[0]);
    }
    legend.setup({});
    EXPECT_EQ(legend.rowCount(), 0);
}

TEST_F(GaugeTest, LegendHeightAndSwatch) {
    // Rows of 16 with 2 between them make 18n - 2: two rows give 34, and no rows give -2, which is
    // not raised to 0. The card heights further down contain the same two figures.
    EXPECT_EQ(*ChartEntriesWidgetView::heightFor({}, 100), -2);
    EXPECT_EQ(*ChartEntriesWidgetView::heightFor({{legendRow("a", "A"), legendRow("b", "B")}}, 100), 34);
    ChartEntriesEntryView row;
    EXPECT_EQ(row.colorView()->cornerRadius(), 2);
    EXPECT_EQ(row.colorView()->roundedCorners(), platform::allCorners);
    // A row without configurator gets a view but no data.
    auto bare = legendRow("x", "X");
    // Without its configurator the model can still create the view, but nothing fills in the
    // title, so it stays empty instead of showing "X".
    bare->viewConfigurator = {};
    ChartEntriesWidgetView legend;
    legend.setup({{bare}});
    ASSERT_EQ(legend.rowCount(), 1);
    EXPECT_EQ(static_cast<ChartEntriesEntryView*>(legend.rows()[0])->titleLabel()->text(), "");
}

// ---- device card -------------------------------------------------------------------------------------------------

std::shared_ptr<DataSetupableViewModel> barRow(const std::string& id) {
    return DataSetupableViewModel::make<DeviceBarWidgetView>(id, DeviceBarWidgetView::Model{"Temperature", "45 °C", 0.45});
}
std::shared_ptr<DataSetupableViewModel> chartRow(const std::string& id) {
    return DataSetupableViewModel::make<BlockChartWidgetView>(id, BlockChartWidgetView::Model{"Load", "12 %", std::nullopt, {{10, 20}, Qt::red}});
}
std::shared_ptr<DataSetupableViewModel> bottomEntry(const std::string& id) {
    return DataSetupableViewModel::make<DeviceBottomEntryView>(id, DeviceBottomEntryView::Model{"Browser", "12 %", std::nullopt});
}

TEST_F(GaugeTest, DeviceCardHeights) {
    struct Case {
        std::string name;
        items::ViewModels rows;
        items::ViewModels bottom;
        double height;
    };
    // The sums are left unfolded to show the parts. The rows' part never falls under 120, which
    // both no rows and two bars get, while four rows need 210. The bottom part is -2 without
    // entries; with two entries it is 34 and a further 16 is added.
    const std::vector<Case> cases = {
        {"two bars", {barRow("a"), barRow("b")}, {}, 120 + 16 - 2 + 22 + 36},
        {"two bars, two entries", {barRow("a"), barRow("b")}, {bottomEntry("x"), bottomEntry("y")}, 120 + 16 + 16 + 34 + 22 + 36},
        {"three bars and a chart", {barRow("a"), barRow("b"), barRow("c"), chartRow("d")}, {}, 210 + 16 - 2 + 22 + 36},
        {"nothing", {}, {}, 120 + 16 - 2 + 22 + 36},
    };
    for (const auto& c : cases) {
        DeviceOverviewView::Model model;
        model.widgetViewModels = c.rows;
        model.bottomWidgetModels = c.bottom;
        EXPECT_DOUBLE_EQ(*DeviceOverviewView::heightFor(model, 300), c.height) << c.name;
    }
}

TEST_F(GaugeTest, DeviceCardKeepsRowsOfTheSameClasses) {
    DeviceOverviewView card;
    DeviceOverviewView::Model model;
    model.title = QString("Processor");
    model.widgetViewModels = {barRow("a"), chartRow("b")};
    card.setup(model);
    const auto rows = card.widgetStackView()->arrangedSubviews();
    ASSERT_EQ(rows.size(), 2u);
    // Other identifiers but the same classes in the same order: the card keeps its rows, whereas
    // the legend above goes by identifier.
    model.widgetViewModels = {barRow("new id"), chartRow("other")};
    card.setup(model);
    EXPECT_EQ(card.widgetStackView()->arrangedSubviews(), rows);
    // Watched, not compared by address: a row made anew may take the address of one that was deleted.
    const QPointer<QWidget> oldChart = rows[1];
    model.widgetViewModels = {chartRow("b"), barRow("a")};
    card.setup(model);
    const auto swapped = card.widgetStackView()->arrangedSubviews();
    ASSERT_EQ(swapped.size(), 2u);
    // The chart has moved to the front, yet its old view must not simply have moved along: either
    // it is gone or another view stands there.
    EXPECT_TRUE(oldChart.isNull() || swapped[0] != oldChart.data());
    EXPECT_TRUE(dynamic_cast<BlockChartWidgetView*>(swapped[0]));

    // No bottom entries have been set so far, so the separator is hidden and the constraint that
    // ties the centre to them is off. Both change together once there is an entry.
    EXPECT_TRUE(card.separatorContainerView()->isHidden());
    EXPECT_FALSE(card.centerToBottomEntryConstraintActive());
    model.bottomWidgetModels = {bottomEntry("x")};
    card.setup(model);
    EXPECT_FALSE(card.separatorContainerView()->isHidden());
    EXPECT_TRUE(card.centerToBottomEntryConstraintActive());
    const auto bottom = card.bottomEntryStackView()->arrangedSubviews();
    // The separator and the one entry.
    ASSERT_EQ(bottom.size(), 2u);
    EXPECT_EQ(bottom[0], card.separatorContainerView()) << "the separator stands in the centre group, above the entries";
    EXPECT_EQ(card.titleLabel()->text(), "Processor");
}

TEST_F(GaugeTest, DeviceRowsAndPlaceholder) {
    DeviceBottomEntryView entry;
    entry.setup({"Browser", "12 %", std::nullopt});
    EXPECT_TRUE(entry.imageView()->isHidden());
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    entry.setup({"Browser", "12 %", icon});
    EXPECT_FALSE(entry.imageView()->isHidden());
    DeviceBarWidgetView row;
    row.setup({"Memory", "8 GB", 0.5});
    // The row hands its bar just the fraction and the accent colour. Title and value stay in the
    // row's own labels, so the bar's caption remains unset.
    EXPECT_EQ(row.barView()->model().color, resolve(SystemColor::controlAccent));
    EXPECT_FALSE(row.barView()->model().backgroundColor.has_value());
    EXPECT_FALSE(row.barView()->model().title.has_value());
    PlaceholderWidgetBarView placeholder;
    EXPECT_EQ(placeholder.titleView()->cornerRadius, 4);
    EXPECT_EQ(placeholder.barView()->backgroundColor->resolve(), items::selectionHighlight().resolve());
}

// ---- storage entry -----------------------------------------------------------------------------------------------

TEST_F(GaugeTest, StorageShareIsCutInIntegers) {
    // percent is the whole number that is displayed; fraction is what the bar receives, and it is
    // not rounded.
    struct Case {
        std::uint64_t used;
        std::uint64_t total;
        std::int64_t percent;
        double fraction;
    };
    // The percentage is cut, not rounded: 999 of 1000 is 99. Going through doubles would fail for
    // 57 and 29 of 100, as 0.57 * 100 comes out just under 57 and would be cut to 56. A total of 0
    // gives 0, a share above the total is kept (150), and a result too large for the type stops at
    // INT64_MAX. For UINT64_MAX / 2, a plain 64-bit multiplication by 100 would overflow.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{5, 0, 0, 0}, Case{999, 1000, 99, 0.999}, Case{57, 100, 57, 0.57},
                          Case{29, 100, 29, 0.29}, Case{150, 100, 150, 1.5},
                          Case{UINT64_MAX, 1, INT64_MAX, static_cast<double>(UINT64_MAX)},
                          Case{UINT64_MAX / 2, UINT64_MAX, 49, 0.5}}) {
        const StorageOverviewEntryView::Model model{"Disk", std::nullopt, c.used, c.total};
        SCOPED_TRACE(std::to_string(c.used) + " of " + std::to_string(c.total));
        EXPECT_EQ(StorageOverviewEntryView::usedPercent(model), c.percent);
        EXPECT_DOUBLE_EQ(StorageOverviewEntryView::usedFraction(model), c.fraction);
    }
}

TEST_F(GaugeTest, StorageEntryShowsItsTexts) {
    StorageOverviewEntryView entry;
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    entry.setup({"Data", icon, 57, 100});
    EXPECT_EQ(entry.rightDetailLabel()->text(), QStringLiteral("57\u2008%"));
    EXPECT_EQ(entry.leftDetailLabel()->text(), "57 bytes used out of 100 bytes");
    EXPECT_DOUBLE_EQ(entry.barView()->model().fraction, 0.57);
    EXPECT_FALSE(entry.imageView()->pixmap().isNull());
    // The same entry with a total of zero and no icon: the percentage must read 0, and the picture
    // of the first model must go.
    entry.setup({"Data", std::nullopt, 0, 0});
    EXPECT_TRUE(entry.imageView()->pixmap().isNull()) << "an entry without icon clears the previous one";
    EXPECT_EQ(entry.rightDetailLabel()->text(), QStringLiteral("0\u2008%"));
}

TEST_F(GaugeTest, ADeviceCardsTitleAndABarsTitleEndInAnEllipsisWhereTheyDoNotFit) {
    const QString ellipsis = QString(QChar(0x2026));
    // Measures the text in the label's own font against its current width, so the check holds for
    // whatever font the machine provides.
    const auto fits = [](const QLabel* label) {
        return QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width();
    };
    // whole tells whether both titles are expected uncut at these widths.
    struct Case {
        int cardWidth;
        int barWidth;
        bool whole;
    };
    for (const Case& c : {Case{600, 300, true}, Case{240, 90, false}}) {
        SCOPED_TRACE(c.cardWidth);
        DeviceOverviewView card;
        card.resize(c.cardWidth, 300);
        DeviceOverviewView::Model model;
        model.title = QString("Intel Core i7 10850H 2.70 GHz");
        card.setup(model);
        card.show();
        DeviceBarWidgetView bar;
        bar.resize(c.barWidth, 41);
        bar.setup({"Temperature", QStringLiteral("51\u2009\u00B0C"), 0.5});
        bar.show();
        // Lets pending layout and resize events run, so that the geometry read below is final.
        QApplication::processEvents();
        const QLabel* title = card.titleLabel();
        EXPECT_TRUE(fits(title)) << title->text().toStdString();
        EXPECT_EQ(title->text() == *model.title, c.whole);
        EXPECT_TRUE(c.whole || title->text().endsWith(ellipsis));
        // The label's right end, mapped into the card. The check with fits would also pass for a
        // label that is itself wider than the card, so this one is needed too.
        EXPECT_LE(title->mapTo(&card, QPoint(title->width(), 0)).x(), card.width());
        EXPECT_TRUE(fits(bar.titleLabel()));
        EXPECT_TRUE(fits(bar.valueLabel()));
        EXPECT_EQ(bar.valueLabel()->text(), QStringLiteral("51\u2009\u00B0C")) << "the value stays whole";
        EXPECT_LT(bar.titleLabel()->geometry().right(), bar.valueLabel()->geometry().left()) << "no overlap";
        // At 90 points "Temperature" has to give way, while the value next to it was just checked
        // to be whole.
        EXPECT_EQ(bar.titleLabel()->text() == "Temperature", c.whole);
    }
}

TEST_F(GaugeTest, StorageEntrySizesGiveWayToThePercentage) {
    const QString ellipsis = QString(QChar(0x2026));
    struct Case {
        int width;
        bool sizesWhole;
    };
    for (const Case& c : {Case{400, true}, Case{200, false}, Case{140, false}}) {
        SCOPED_TRACE(c.width);
        StorageOverviewEntryView entry;
        entry.resize(c.width, 63);
        // 1,023.45 of 2,000.4 thousand million is 51.16 %, cut to 51. Figures of this size make
        // the text of the sizes long enough to run short of room at 200 and 140 points.
        entry.setup({"Data", std::nullopt, 1'023'450'000'000ull, 2'000'400'000'000ull});
        entry.show();
        QApplication::processEvents();
        const QLabel* sizes = entry.leftDetailLabel();
        const QLabel* percent = entry.rightDetailLabel();
        EXPECT_EQ(percent->text(), QStringLiteral("51\u2008%")) << "the percentage stays whole";
        EXPECT_LE(QFontMetrics(percent->font()).horizontalAdvance(percent->text()), percent->width());
        EXPECT_LE(QFontMetrics(sizes->font()).horizontalAdvance(sizes->text()), sizes->width());
        EXPECT_LT(sizes->geometry().right(), percent->geometry().left()) << "the sizes never run into the percentage";
        // leftDetailText() returns the full text whatever the width, while the label holds what is
        // shown; they are equal only if nothing was cut.
        EXPECT_EQ(sizes->text() == entry.leftDetailText(), c.sizesWhole);
        if (!c.sizesWhole) {
            EXPECT_TRUE(sizes->text().endsWith(ellipsis)) << sizes->text().toStdString();
            EXPECT_FALSE(sizes->toolTip().isEmpty()) << "the whole text is the tooltip";
        }
    }
}

}  // namespace
}  // namespace korvel
