/*
 * Checks the line chart from its sample series to its painted pixels. Models are first turned into
 * entries by cutting or padding, then the axis scales are computed from the lowest and highest
 * value, and entries are mapped into the content rectangle. The later tests render a chart into a
 * white image and read single pixels at places that pointFor supplies, so the drawing tests rely
 * on the mapping test. Table-driven suites cover the pure calculations. All suites share one
 * QApplication, which the first of them to run creates.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include "Korvel/Legacy/LegacyUI/Views/KorvelLineChartView.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {
namespace {

using Model = KorvelLineChartView::Model;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Widgets need a QApplication. The parameterized suites derive from this class and so inherit the
// set-up.
class LineChartTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Runs once for each suite, and Qt allows only one application object at a time, so later
        // suites find the instance and leave it alone.
        if (!QApplication::instance()) {
            // QApplication keeps references to argc and argv for as long as it lives, so they are
            // static and not locals of this function.
            static int argc = 1;
            static char name[] = "LineChartTests";
            static char* argv[] = {name, nullptr};
            // Never destroyed: widgets and input devices may outlive the tests until exit.
            new QApplication(argc, argv);
        }
    }
};

// One row of the series table. The name becomes part of the test's name, so it has to be unique
// and made of letters, digits or underscores.
struct SeriesCase {
    std::string name;
    std::vector<double> values;
    std::optional<int> maxCount;
    bool drawEmptySpace;
    std::vector<double> expected;
};

class ChartSeries : public LineChartTest, public testing::WithParamInterface<SeriesCase> {};

TEST_P(ChartSeries, KeepsTheNewestSamplesAndPadsTheFront) {
    const auto& c = GetParam();
    Model model{c.values, c.maxCount, c.drawEmptySpace, {}};
    std::vector<ChartDataEntry> expected;
    // The x of an entry is its place in the finished series, not in the input: when 1 to 6 is cut
    // to 3, 4, 5, 6, the 3 gets x = 0. Padding zeros are counted as well.
    for (std::size_t i = 0; i < c.expected.size(); ++i) expected.push_back({double(i), c.expected[i]});
    EXPECT_EQ(KorvelLineChartView::entries(model), expected);
}

// With a maximum of 5, three samples get 5 - 3 = 2 zeros in front; with 4, six samples lose their
// two oldest. No maximum means there is no length to pad to, so the padding flag has no effect. A
// negative maximum acts like 0 and gives an empty series.
INSTANTIATE_TEST_SUITE_P(
    Models, ChartSeries,
    testing::Values(SeriesCase{"PaddedToMaxCount", {1, 2, 3}, 5, true, {0, 0, 1, 2, 3}},
                    SeriesCase{"NewestKept", {1, 2, 3, 4, 5, 6}, 4, false, {3, 4, 5, 6}},
                    SeriesCase{"NewestKeptWhenPadding", {1, 2, 3, 4, 5, 6}, 4, true, {3, 4, 5, 6}},
                    SeriesCase{"ShortWithoutPadding", {1, 2, 3}, 5, false, {1, 2, 3}},
                    SeriesCase{"MaxCountZero", {1, 2, 3}, 0, true, {}},
                    SeriesCase{"NoMaxCountNoPadding", {1, 2, 3}, std::nullopt, true, {1, 2, 3}},
                    SeriesCase{"Empty", {}, std::nullopt, false, {}},
                    SeriesCase{"EmptyPadded", {}, 3, true, {0, 0, 0}},
                    SeriesCase{"NegativeMaxCountIsZero", {1, 2}, -3, true, {}}),
    [](const testing::TestParamInfo<SeriesCase>& info) { return info.param.name; });

TEST_F(LineChartTest, ModelsCompareSamplesAsNumbers) {
    const ChartInfoView::Model info{"Power", "W", std::nullopt, std::nullopt};
    const Model a{{1, 2, 3}, std::nullopt, false, info};
    Model b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hashValue(), b.hashValue());
    // Both models would give the same entries, yet they differ, because the comparison covers the
    // settings and not just the outcome.
    b.maxCount = 3;
    EXPECT_NE(a, b);
    const Model withNan{{1, nan}, std::nullopt, false, info};
    // NaN is unequal to itself, so a model that contains one is unequal even to itself. Code that
    // skips work for an equal model will therefore never skip it for this one.
    EXPECT_NE(withNan, withNan);
    ChartInfoView::Model other = info;
    other.subtitleTwo = "";
    EXPECT_NE(info, other);  // an empty subtitle is not an absent one
    EXPECT_NE(info.hashValue(), other.hashValue());
}

TEST_F(LineChartTest, AFreshChartShowsNothingUntilItsFirstSetUp) {
    KorvelLineChartView view;
    view.resize(400, 120);
    view.show();
    EXPECT_FALSE(view.stackView()->isVisible());
    // There is one data set from the start, without entries, so front() is valid before the first
    // model.
    ASSERT_EQ(view.chartView()->data().size(), 1u);
    EXPECT_TRUE(view.chartView()->data().front().entries.empty());
    // The second subtitle is left out while the third is given, to show that the third stays in
    // its own label and does not move up.
    view.setModel(Model{{1, 2}, std::nullopt, false, {"Load", "now", std::nullopt, "peak"}});
    EXPECT_TRUE(view.stackView()->isVisible());
    EXPECT_EQ(view.chartInfoView()->titleLabel()->text(), "Load");
    EXPECT_EQ(view.chartInfoView()->subtitleLabelOne()->text(), "now");
    EXPECT_EQ(view.chartInfoView()->subtitleLabelTwo()->text(), "");
    EXPECT_EQ(view.chartInfoView()->subtitleLabelThree()->text(), "peak");
    const auto& set = view.chartView()->data().front();
    EXPECT_EQ(set.label, "Load");
    EXPECT_TRUE(set.drawFilled);
    EXPECT_FALSE(set.drawCircles);
    EXPECT_FALSE(set.drawValues);
    EXPECT_FALSE(view.chartView()->rightAxis().drawLabels);
    EXPECT_FALSE(view.chartView()->leftAxis().drawGridLines);
    EXPECT_FALSE(view.chartView()->legendEnabled);
    // setup applies without storing.
    view.setup(Model{{5}, std::nullopt, false, {"Other", {}, {}, {}}});
    // setup changed what is shown, but model() still returns what setModel stored; the two may
    // differ after a direct call to setup.
    EXPECT_EQ(view.model().info.title, "Load");
    EXPECT_EQ(view.chartInfoView()->titleLabel()->text(), "Other");
}

// low and high are the data's range; expected is the whole scale, with its labels. Both scale
// suites use it.
struct ScaleCase {
    std::string name;
    double low, high;
    ChartAxisScale expected;
};

class AxisScales : public LineChartTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(AxisScales, UseRoundStepsAndSurviveExtremes) {
    const auto& c = GetParam();
    // The 5 is a wish, not an exact count: the cases end up with five to seven labels where they
    // have any.
    const auto scale = LineChartView::niceScale(c.low, c.high, 5);
    EXPECT_DOUBLE_EQ(scale.minimum, c.expected.minimum);
    EXPECT_DOUBLE_EQ(scale.maximum, c.expected.maximum);
    EXPECT_DOUBLE_EQ(scale.step, c.expected.step);
    // Asserted, because the loop below indexes both lists.
    ASSERT_EQ(scale.labels.size(), c.expected.labels.size());
    for (std::size_t i = 0; i < scale.labels.size(); ++i) EXPECT_NEAR(scale.labels[i], c.expected.labels[i], 1e-12);
}

// The bounds move outward to multiples of the step: 0.3 to 0.9 with step 0.2 becomes 0.2 to 1.0.
// Equal ends are widened by one on each side. The span from -1e308 to 1e308 overflows a double, so
// the range is kept with step 0 and no labels. An end that is not finite gives the range 0 to 1.
INSTANTIATE_TEST_SUITE_P(
    Ranges, AxisScales,
    testing::Values(ScaleCase{"ZeroToTen", 0, 10, {0, 10, 2, {0, 2, 4, 6, 8, 10}}},
                    ScaleCase{"Fractions", 0.3, 0.9, {0.2, 1.0, 0.2, {0.2, 0.4, 0.6, 0.8, 1.0}}},
                    ScaleCase{"Negative", -7, 3, {-8, 4, 2, {-8, -6, -4, -2, 0, 2, 4}}},
                    ScaleCase{"FlatWidens", 5, 5, {4, 6, 0.5, {4, 4.5, 5, 5.5, 6}}},
                    ScaleCase{"Huge", 0, 2e12, {0, 2e12, 5e11, {0, 5e11, 1e12, 1.5e12, 2e12}}},
                    ScaleCase{"BeyondDouble", -1e308, 1e308, {-1e308, 1e308, 0, {}}},
                    ScaleCase{"NotFinite", nan, 1, {0, 1, 1, {}}}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

class WholeNumberScales : public LineChartTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(WholeNumberScales, StepByWholeNumbers) {
    const auto& c = GetParam();
    // The last argument asks for whole-number steps, for values such as counts where 2.5 would
    // mean nothing.
    const auto scale = LineChartView::niceScale(c.low, c.high, 5, true);
    EXPECT_DOUBLE_EQ(scale.minimum, c.expected.minimum);
    EXPECT_DOUBLE_EQ(scale.maximum, c.expected.maximum);
    EXPECT_DOUBLE_EQ(scale.step, c.expected.step);
    EXPECT_EQ(scale.labels, c.expected.labels);
}

// Steps under 1 are raised to 1, so 40.2 to 41.7 becomes 40 to 42. A step of 2.5 goes up to 5,
// which takes the end for 12 to 15. Steps that are already whole, such as 20 and 25, stay as they
// are.
INSTANTIATE_TEST_SUITE_P(
    Ranges, WholeNumberScales,
    testing::Values(ScaleCase{"UnderTwo", 40.2, 41.7, {40, 42, 1, {40, 41, 42}}},
                    ScaleCase{"FlatWidensByOnes", 5, 5, {4, 6, 1, {4, 5, 6}}},
                    ScaleCase{"TwoAndAHalfBecomesFive", 0, 12, {0, 15, 5, {0, 5, 10, 15}}},
                    ScaleCase{"CoarseStepsStay", 0, 100, {0, 100, 20, {0, 20, 40, 60, 80, 100}}},
                    ScaleCase{"TwentyFiveIsWhole", 0, 120, {0, 125, 25, {0, 25, 50, 75, 100, 125}}}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

TEST_F(LineChartTest, PointsMapOntoTheContentRectangle) {
    LineChartView chart;
    chart.resize(300, 150);
    LineChartDataSet set;
    set.entries = {{0, 0}, {5, 10}, {10, 5}};
    chart.setData({set});
    const QRectF content = chart.contentRect();
    // Guards against a content rectangle squeezed to almost nothing, in which all points would
    // fall together.
    ASSERT_GT(content.width(), 200);
    ASSERT_GT(content.height(), 100);
    struct Case {
        ChartDataEntry entry;
        QPointF expected;
    };
    // The data spans 0 to 10 both ways. Screen y grows downward, so the value 7.5 lies a quarter
    // of the height below the top, while x = 2.5 lies a quarter of the width from the left.
    const std::vector<Case> cases = {
        {{0, 0}, content.bottomLeft()},
        {{10, 10}, content.topRight()},
        {{5, 5}, content.center()},
        {{2.5, 7.5}, {content.left() + content.width() / 4, content.top() + content.height() / 4}},
    };
    for (const auto& c : cases) {
        const QPointF p = chart.pointFor(c.entry);
        EXPECT_NEAR(p.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(p.y(), c.expected.y(), 1e-9);
    }
}

TEST_F(LineChartTest, OneSampleIsALevelMeasuredFromZero) {
    LineChartView chart;
    chart.resize(300, 150);
    chart.leftAxis().valueFormatter = [](double value) { return std::to_string(std::lround(value)) + "/s"; };
    struct Case {
        double value;
        double minimum, maximum;
        std::vector<std::string> labels;
    };
    // A single value gives no range, so zero supplies the other end: 3 spans 0 to 3 and -2 spans
    // -2 to 0. For 0 itself both ends would coincide, and the range becomes 0 to 1.
    const std::vector<Case> cases{
        {3, 0, 3, {"0/s", "1/s", "2/s", "3/s"}},
        {0, 0, 1, {"0/s", "1/s"}},
        {-2, -2, 0, {"-2/s", "-1/s", "0/s"}},
    };
    for (const auto& c : cases) {
        LineChartDataSet set;
        set.entries = {{0, c.value}};
        chart.setData({set});
        const auto y = chart.yScale();
        EXPECT_DOUBLE_EQ(y.minimum, c.minimum) << c.value;
        EXPECT_DOUBLE_EQ(y.maximum, c.maximum) << c.value;
        std::vector<std::string> labels;
        for (const double v : y.labels) labels.push_back(chart.leftAxis().valueFormatter(v));
        EXPECT_EQ(labels, c.labels) << c.value;
        EXPECT_TRUE(chart.xScale().labels.empty()) << "no x labels around a single place";
    }
    // Drawn as a level across the whole width: the line's colour at both ends of the content.
    LineChartDataSet set;
    set.entries = {{0, 3}};
    set.colors = {platform::DynamicColor(QColor(Qt::red))};
    chart.setData({set});
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    chart.render(&image);
    const QRectF content = chart.contentRect();
    const int row = static_cast<int>(std::lround(chart.pointFor({0, 3}).y()));
    // On white, red minus green is 0; on the pure red line it is 255. Asking for more than 100
    // allows for antialiasing. Four points in from each end shows that the line crosses the whole
    // width and is not a dot.
    for (const double x : {content.left() + 4, content.right() - 4})
        EXPECT_GT(qRed(image.pixel(static_cast<int>(x), row)) - qGreen(image.pixel(static_cast<int>(x), row)), 100) << x;
}

TEST_F(LineChartTest, LabelsThatAFormatterWritesAlikeAppearOnce) {
    LineChartView chart;
    chart.leftAxis().valueFormatter = [](double value) { return std::to_string(std::lround(value)) + "/s"; };
    LineChartDataSet set;
    set.entries = {{0, 2}, {1, 4}};  // steps of 0.5: 2, 2.5, 3, 3.5, 4
    chart.setData({set});
    std::vector<std::string> labels;
    for (const double v : chart.yScale().labels) labels.push_back(chart.leftAxis().valueFormatter(v));
    // lround takes 2.5 to 3 and 3.5 to 4, so the five steps would read 2, 3, 3, 4, 4. Each
    // repeated text is dropped.
    EXPECT_EQ(labels, (std::vector<std::string>{"2/s", "3/s", "4/s"}));
}

TEST_F(LineChartTest, LabelsOfValuesThatAreNotFiniteOrTooLargeAreSafe) {
    struct Case {
        double value;
        std::string whole;
    };
    // Fractions are cut toward zero, so -3.7 gives -3. Converting a double outside the 64-bit
    // range to an integer is undefined in C++, so such values must stop at the limits first: 2^63
    // is one above the largest and is held there, while -2^63 just fits.
    const std::vector<Case> cases = {{1234.7, "1234"}, {-3.7, "-3"}, {0.0, "0"}, {nan, "\u2013"}, {inf, "\u2013"},
                                     {-inf, "\u2013"}, {1e300, "9223372036854775807"},
                                     {9223372036854775808.0, "9223372036854775807"},
                                     {-9223372036854775808.0, "-9223372036854775808"},
                                     {-1e300, "-9223372036854775808"}};
    for (const auto& c : cases) EXPECT_EQ(LineChartView::wholeNumberText(c.value), c.whole) << c.value;
    EXPECT_EQ(LineChartView::defaultFormatter(1234.5, 1), "1,234.5");
    // A value that rounds to zero must lose its minus sign as well.
    EXPECT_EQ(LineChartView::defaultFormatter(-0.0001, 1), "0.0");
    EXPECT_EQ(LineChartView::defaultFormatter(nan, 2), "\u2013");
    EXPECT_EQ(LineChartView::defaultFormatter(1e308, 0).size(), 309u + 102u);  // every digit, grouped by three
}

// The colour at a point of a rendered chart, on a known background.
QImage render(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // DrawChildren without DrawWindowBackground leaves the white of the image in place, so an
    // untouched pixel can be recognized as exactly white.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST_F(LineChartTest, TheSeriesIsDrawnInTheAccentColourWithAFadingFillBelow) {
    // Fixes the light appearance for the whole test, since the expected accent colour below is
    // resolved for it too.
    platform::AppearanceScope scope(platform::Appearance::light());
    LineChartView chart;
    chart.resize(300, 150);
    LineChartDataSet set;
    set.entries = {{0, 10}, {10, 10}};
    set.drawFilled = true;
    const platform::DynamicColor accent(platform::SystemColor::controlAccent);
    set.fill = ChartGradientFill{accent.withAlpha(0.5), accent.withAlpha(0.1)};
    set.drawCircles = false;
    set.drawValues = false;
    chart.setData({set});
    const QImage image = render(chart);
    const QPointF onLine = chart.pointFor({5, 10});
    const QColor wanted = accent.resolve(platform::Appearance::light());
    // The pixel of the line's row that comes closest to the accent colour (the line is antialiased).
    int closest = 3 * 255;
    // Looks two rows up and down, as rounding may put the line's strongest row beside the computed
    // one. The distance is summed over three channels, so the limit of 60 is out of 765.
    for (int dy = -2; dy <= 2; ++dy) {
        const QColor c = image.pixelColor(QPoint(int(onLine.x()), int(std::floor(onLine.y())) + dy));
        closest = std::min(closest, std::abs(c.red() - wanted.red()) + std::abs(c.green() - wanted.green()) +
                                        std::abs(c.blue() - wanted.blue()));
    }
    EXPECT_LT(closest, 60);
    const QRectF content = chart.contentRect();
    // Six rows under the line and three above the bottom of the content: far enough from the
    // stroke and the axis that only the fill is measured.
    const QColor nearTop = image.pixelColor(QPoint(int(onLine.x()), int(onLine.y()) + 6));
    const QColor nearBottom = image.pixelColor(QPoint(int(onLine.x()), int(content.bottom()) - 3));
    const QColor above = image.pixelColor(QPoint(int(onLine.x()), int(content.top()) - 2));
    // The fill is stronger under the line than at the axis, and nothing is drawn above the line.
    EXPECT_LT(nearTop.red(), nearBottom.red());
    // A lower red value means more fill over the white. Near the axis the fill must be weak but
    // still there, so it stays under 255.
    EXPECT_LT(nearBottom.red(), 255);
    EXPECT_EQ(above, QColor(Qt::white));
}

TEST_F(LineChartTest, SamplesThatAreNotFiniteLeaveAGap) {
    LineChartView chart;
    chart.resize(300, 150);
    LineChartDataSet set;
    set.entries = {{0, 1}, {1, 1}, {2, nan}, {3, inf}, {4, 1}, {5, 1}};
    set.drawCircles = false;
    set.drawValues = false;
    chart.setData({set});
    const auto y = chart.yScale();
    // A NaN or an infinity taken into the minimum or maximum would spoil the scale, and with it
    // every mapped point.
    EXPECT_TRUE(std::isfinite(y.minimum) && std::isfinite(y.maximum));
    const QImage image = render(chart);
    // x = 2.5 lies between the two bad samples, at the height of the good ones. A line drawn
    // straight from sample 1 to sample 4 would colour this pixel.
    const QPointF inGap = chart.pointFor({2.5, 1});
    const QPointF onLine = chart.pointFor({0.5, 1});
    EXPECT_EQ(image.pixelColor(inGap.toPoint()), QColor(Qt::white));
    EXPECT_NE(image.pixelColor(onLine.toPoint()), QColor(Qt::white));
}

}  // namespace
}  // namespace korvel
