/*
 * Checks the status item components, first the numbers StatusGeometry gives for bars, value slots,
 * charts and the gauge, then the views that draw with them. Widths and path points are compared as
 * exact values where the layout fixes them. Painted results are checked through single pixels or
 * by comparing whole images, with a transparent image as the starting point. The title label is
 * held against an image built by hand from the same title mask.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QFontMetricsF>
#include <QPainter>

#include "KorvelUI/Components/StatusComponents.hpp"
#include "KorvelUI/Panel/StatusView.hpp"
#include "Platform/TestSupport/GuiApplication.hpp"

namespace korvel {
namespace {

namespace G = StatusGeometry;

TEST(StatusGeometry, VerticalBarsHaveTheirStylesWidths) {
    EXPECT_EQ(G::verticalBar(VerticalBarStyle::rounded).width, 5);
    EXPECT_EQ(G::verticalBar(VerticalBarStyle::roundedThick).width, 7);
    EXPECT_EQ(G::verticalBar(VerticalBarStyle::rectangularBordered).width, 8);
    const QRectF frame(0, 0, 8, 20);
    // The bordered style keeps 2 points free on each side: 8 - 4 = 4 wide, and half of 20 - 4 = 8
    // high. The fill grows from the bottom, so it covers y 10 to 18.
    const QRectF half = G::verticalBarFill(0.5, frame, VerticalBarStyle::rectangularBordered);
    EXPECT_EQ(half.width(), 4);
    EXPECT_EQ(half.bottom(), 18);
    EXPECT_EQ(half.height(), 8);
    EXPECT_TRUE(G::verticalBarFill(0, frame, VerticalBarStyle::rounded).isEmpty());
}

TEST(StatusGeometry, ValueSlotsGrowWithTheText) {
    // One and two digits share the 32-point slot, so an item does not change its width between 7%
    // and 42%. The degree sign takes two bytes in UTF-8, yet 45° gets the slot of 42% and not the
    // wider one of 100%.
    for (const auto& [text, width] : std::vector<std::pair<std::string, double>>{
             {"7%", 32}, {"42%", 32}, {"100%", 42}, {"12 GB", 52}, {"1.5 GB", 58}, {"1200 RPM", 74}, {"45°", 32}}) {
        EXPECT_EQ(G::valueLabelWidth(text), width) << text;
    }
}

TEST(StatusGeometry, BarChartWidthsForEightCores) {
    EXPECT_EQ(G::barChartWidth(StatusBarChartStyle::rounded, 8), 54);
    EXPECT_EQ(G::barChartWidth(StatusBarChartStyle::grouped, 8), 51);
    EXPECT_EQ(G::barChartWidth(StatusBarChartStyle::stacked, 8), 71);
    // The bar style depends on the number of bars: a single one is drawn in the thick style.
    EXPECT_EQ(G::barChart(StatusBarChartStyle::grouped, 1).barStyle, VerticalBarStyle::rectangularThick);
    EXPECT_EQ(G::barChart(StatusBarChartStyle::rounded, 1).barStyle, VerticalBarStyle::roundedThick);
    // With no cores the grouped chart still has a width of 4, not zero or a negative number.
    EXPECT_EQ(G::barChartWidth(StatusBarChartStyle::grouped, 0), 4);
}

TEST(StatusGeometry, TheChartRunsFromCornerToCornerWithFlatTangents) {
    const QRectF rect(0, 0, 32, 16);
    // A curve needs two points, so a single reading gives an empty path.
    EXPECT_TRUE(G::chartGraph({0.5f}, rect, true, true).isEmpty());
    const auto path = G::chartGraph({0.0f, 1.0f}, rect, true, false);
    // One move and one cubic curve, which QPainterPath stores as three elements, make four. Both
    // control points lie at the middle x, each at the height of its own end, which makes the curve
    // leave and arrive level.
    ASSERT_EQ(path.elementCount(), 4);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(0, 16));
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(16, 16));  // first control point: flat
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(16, 0));
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(32, 0));
    // A missing reading is drawn at the bottom like a zero, so the positions of the others do not
    // shift.
    const auto missing = G::chartGraph({std::nullopt, 0.5f}, rect, false, false);
    EXPECT_EQ(QPointF(missing.elementAt(0)), QPointF(0, 16));
}

TEST(StatusGeometry, TheGaugeRunsFromLowerLeftOverTheTop) {
    const QRectF area(0, 5, 24, 13);
    EXPECT_DOUBLE_EQ(G::arcRadius(area), 10.5);
    const auto half = G::arcBand(area, 0.5, 2).boundingRect();
    // Half the gauge: from 150 degrees (lower left) to 270 (the top); nothing right of the centre but the cap.
    EXPECT_LT(half.right(), area.center().x() + 1.5);
    // The band reaches its radius plus half its thickness above the centre: 11.5 - 10.5 - 1 = 0,
    // which is above the area's own top of 5. The tolerance allows for the outline's curves.
    EXPECT_NEAR(half.top(), area.center().y() - 10.5 - 1, 0.2);
    // A fraction of zero gives no path, so not even a rounded cap is left at the start.
    EXPECT_TRUE(G::arcBand(area, 0, 2).isEmpty());
}

TEST(StatusIndicatorView, DrawsOnlyWhatItHas) {
    korvel::testsupport::ensureGuiApplication();
    // Text alone takes its 32-point slot and 4 more, a bar alone its own 7, and with neither the
    // view has no width, whatever its style.
    EXPECT_EQ((StatusIndicatorView{std::nullopt, "42%", StatusIndicatorStyle::roundedBar}.width(22)), 36);
    EXPECT_EQ((StatusIndicatorView{0.4f, std::nullopt, StatusIndicatorStyle::rectangularBar}.width(22)), 7);
    EXPECT_EQ((StatusIndicatorView{std::nullopt, std::nullopt, StatusIndicatorStyle::arcBar}.width(22)), 0);
    QFont font;
    font.setPixelSize(13);
    // A long text must fit as the font really measures it, with 4 points to spare, so its slot
    // cannot cut it off.
    EXPECT_GE(StatusValueLabel{"1877 RPM"}.width(), QFontMetricsF(font).horizontalAdvance("1877 RPM") + 4);

    WidgetPaintContext context;
    context.foreground = Qt::black;
    QImage image(8, 22, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        VerticalBarView{0.5f, VerticalBarStyle::rectangular}.paint(painter, QRectF(0, 0, 8, 22), context);
    }
    EXPECT_EQ(qAlpha(image.pixel(4, 20)), 255);  // the lower half is filled
    EXPECT_EQ(qAlpha(image.pixel(4, 5)), 0);     // the upper half empty, and no background in this style
}

// The title label shows its title's stacked image in the item's colour, whichever title, colour and scale were
// drawn before it (the tinted images are kept between paints).
TEST(StatusTitleLabel, ShowsItsOwnTitleInTheItemsColourWhateverCameBefore) {
    korvel::testsupport::ensureGuiApplication();
    const auto painted = [](const std::string& title, const QColor& colour, qreal scale) {
        WidgetPaintContext context;
        context.foreground = colour;
        // The image is sized in device pixels, 16 by 44 at scale 2, while the device pixel ratio
        // lets the painting code go on working in points.
        QImage image(QSize(8, 22) * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        StatusTitleLabel{title}.paint(painter, QRectF(0, 0, 8, 22), context);
        return image;
    };
    const auto expected = [](const std::string& title, const QColor& colour, qreal scale) {
        QImage mask = StatusTitleImage::image(QString::fromStdString(title), scale);
        {
            QPainter tint(&mask);
            // SourceIn keeps the mask's coverage and replaces its colour, so the fill below tints
            // the letters and leaves the rest transparent.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(QRectF(0, 0, StatusTitleImage::width, StatusTitleImage::height), colour);
        }
        QImage image(QSize(8, 22) * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.drawImage(QRectF(0, 2, StatusTitleImage::width, StatusTitleImage::height), mask);
        return image;
    };
    struct Case {
        std::string title;
        QColor colour;
        qreal scale;
    };
    // The order matters, since the cases are painted one after another. Each later case changes
    // the title, colour or scale against one before it, and the first case comes back after the
    // others; an image kept under too few of the three would turn up in the wrong case. The last
    // colour is half transparent.
    const std::vector<Case> cases = {{"CPU", Qt::black, 1}, {"GPU", Qt::black, 1}, {"CPU", Qt::white, 1},
                                     {"CPU", Qt::black, 2}, {"CPU", Qt::black, 1}, {"FAN", QColor(255, 0, 0, 128), 1}};
    for (const auto& c : cases) EXPECT_EQ(painted(c.title, c.colour, c.scale), expected(c.title, c.colour, c.scale)) << c.title;
    // The comparisons above would also hold for blank images; these two show that title and colour
    // really change the pixels.
    EXPECT_NE(painted("CPU", Qt::black, 1), painted("GPU", Qt::black, 1));
    EXPECT_NE(painted("CPU", Qt::black, 1), painted("CPU", Qt::white, 1));
}

}  // namespace
}  // namespace korvel
