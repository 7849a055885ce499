/*
 * Checks the panel components in two ways: sizes and positions from PanelGeometry are compared
 * with fixed numbers, and bars are painted into transparent images whose pixels are then measured.
 * In the painting tests canvas makes the image, a painter inside its own block draws the
 * component, and opaqueRun reads back where the solid colour begins and ends. Text widths are held
 * against Qt's font metrics, and battery colours against the system colours resolved for the light
 * appearance.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Components/PanelGeometry.hpp"
#include "KorvelUI/Components/WidgetColors.hpp"
#include "Platform/TestSupport/GuiApplication.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {
namespace {

namespace G = PanelGeometry;

// The fill is needed because a QImage made from a size holds uninitialised pixels. Starting from
// alpha 0, an opaque pixel found later must come from the painted component.
QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The leading and trailing x of the opaque run along row y (-1 when there is none).
std::pair<int, int> opaqueRun(const QImage& image, int y, int minimumAlpha = 200) {
    // The default threshold of 200 out of 255 skips faint antialiased edges, so the run may begin
    // or end a pixel inside the drawn shape. Gaps go unnoticed, since just the two outermost
    // matches are kept; a caller that needs an unbroken run must look at the pixels between them.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(image.pixel(x, y)) >= minimumAlpha) {
            if (first < 0) first = x;
            last = x;
        }
    }
    return {first, last};
}

// The widths are kept per text and font: each is what the font measures, whichever was asked first, also for a
// text asked of one font after another.
TEST(PanelText, AWidthIsTheFontsMeasureOfThatTextInThatFont) {
    // Qt's font classes need a running QGuiApplication, so this comes before the first QFont.
    testsupport::ensureGuiApplication();
    QFont narrow;
    narrow.setPixelSize(10);
    QFont wide;
    wide.setPixelSize(17);
    wide.setWeight(QFont::Bold);
    // The repeated texts ask for widths that are already kept, the empty one must still measure
    // like the font does, and the last has characters that take more than one byte in UTF-8.
    const std::vector<std::string> texts = {"42 %", "1.5 GB", "42 %", "", "CPU Die", "1.5 GB", "\u00e9t\u00e9 45\u00b0"};
    // The second pass and the return to narrow within a pass would catch widths kept by text
    // alone: narrow would then be given the width measured for the bold 17-pixel font.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto* font : {&narrow, &wide, &narrow})
            for (const auto& text : texts) {
                const QString value = QString::fromStdString(text);
                EXPECT_EQ(PanelText::width(text, *font), QFontMetricsF(*font).horizontalAdvance(value))
                    << text << " at " << font->pixelSize();
                // The QString overload must agree with the std::string one for the same text.
                EXPECT_EQ(PanelText::width(value, *font), QFontMetricsF(*font).horizontalAdvance(value)) << text;
            }
    // The equalities above would also hold if both fonts measured alike; this shows that they
    // differ, so a mix-up could not pass.
    EXPECT_LT(PanelText::width(std::string("1.5 GB"), narrow), PanelText::width(std::string("1.5 GB"), wide));
}

// Showing the value text costs the bar 30 points in both themes: 83 becomes 53 and 84 becomes 54.
TEST(PanelGeometry, BarWidthsFollowTheThemeAndTheValueText) {
    EXPECT_EQ(G::barIndicatorBarWidth(PanelTheme::macOS, true), 53);
    EXPECT_EQ(G::barIndicatorBarWidth(PanelTheme::minimal, true), 54);
    EXPECT_EQ(G::barIndicatorBarWidth(PanelTheme::macOS, false), 83);
    EXPECT_EQ(G::barIndicatorBarWidth(PanelTheme::minimal, false), 84);
}

// Half the bar's 4 points is added to the fraction: 0.5 of 100 gives 50 + 2 = 52. A full bar would
// come to 102 and is held at 100, while a fraction of zero or less gives 0 and not a stub of 2.
TEST(PanelGeometry, TheFillEndsHalfABarBeyondItsFraction) {
    EXPECT_EQ(G::gradientBarFillEnd(0, 100, 4), 0);
    EXPECT_EQ(G::gradientBarFillEnd(-1, 100, 4), 0);
    EXPECT_EQ(G::gradientBarFillEnd(0.5, 100, 4), 52);
    EXPECT_EQ(G::gradientBarFillEnd(1, 100, 4), 100);
    EXPECT_EQ(G::gradientBarFillEnd(3, 100, 4), 100);
}

TEST(PanelGeometry, TheChartShowsTheNewestReadingsThreePointsApart) {
    std::vector<double> values(100, 0.5);
    values.back() = 1;
    const auto bars = G::barChartBars(values, 254, 28);
    // Bars stand at 253, 250 and so on down to 253 - 84 * 3 = 1, which makes 85; the other 15 of
    // the 100 readings are the oldest and are dropped. The tops are measured downwards, so 0.5 of
    // 28 gives 14 and a full reading 0. The size is asserted because the lines below index from
    // the end.
    ASSERT_EQ(bars.size(), 85u);
    EXPECT_EQ(bars.back().x, 253);
    EXPECT_EQ(bars.back().top, 0);
    EXPECT_EQ(bars[bars.size() - 2].x, 250);
    EXPECT_EQ(bars.front().top, 14);
    EXPECT_TRUE(G::barChartBars(values, 1.4, 28).empty());
    EXPECT_TRUE(G::barChartBars({}, 254, 28).empty());
}

TEST(PanelGeometry, TheGradientWindowNeverPassesTheEndOfTheScale) {
    // 5 colours, macOS: D = 53, L = 265. A shown value gives a 53-point window.
    const auto low = G::continuousGradientWindow(20, 5, PanelTheme::macOS, true);
    EXPECT_DOUBLE_EQ(low.shift, 106);
    EXPECT_DOUBLE_EQ(low.scaleLength, 265);
    // The first value whose window would reach past the scale stops there, and stays there above it.
    const auto high = G::continuousGradientWindow(39, 5, PanelTheme::macOS, true);
    // The limit is the scale less one and a half windows: 265 - 79.5 = 185.5.
    EXPECT_DOUBLE_EQ(high.shift, 185.5);
    EXPECT_DOUBLE_EQ(G::continuousGradientWindow(40, 5, PanelTheme::macOS, true).shift, 185.5);
    EXPECT_DOUBLE_EQ(G::continuousGradientWindow(-5, 5, PanelTheme::macOS, true).shift, 0);
    // The fill follows the value held to 0 to 100, so -5 fills nothing and 150 fills the whole
    // 53-point window.
    EXPECT_EQ(G::continuousGradientWindow(-5, 5, PanelTheme::macOS, true).fillEnd, 0);
    EXPECT_EQ(G::continuousGradientWindow(150, 5, PanelTheme::macOS, true).fillEnd, 53);

    for (const bool showValue : {true, false}) {
        for (double value = 90; value <= 100; value += 0.5) {
            const auto window = G::continuousGradientWindow(value, 11, PanelTheme::macOS, showValue);
            SCOPED_TRACE(testing::Message() << "value " << value << " showValue " << showValue);
            // Together the two checks say that the scale covers the window on both sides; the 1e-9
            // allows for rounding in the sum.
            EXPECT_LE(window.scaleStart, 0);
            EXPECT_GE(window.scaleStart + window.scaleLength, window.windowWidth - 1e-9);
        }
    }
}

TEST(PanelContinuousGradientBarIndicator, NeverDrawsABlankPartFromNinetyToAHundred) {
    std::vector<QColor> colors;
    // The hues are fully opaque, so a pixel of low alpha inside the run is a place the gradient
    // did not cover.
    for (int i = 0; i < 11; ++i) colors.push_back(QColor::fromHsvF(static_cast<float>(i) / 14, 1, 1));
    const WidgetPaintContext context;
    for (double value = 90; value <= 100; value += 0.5) {
        SCOPED_TRACE(value);
        QImage image = canvas(200, 16);
        {
            // The enclosing block ends the painter before the image is read.
            QPainter painter(&image);
            PanelContinuousGradientBarIndicator{std::nullopt, value, std::nullopt, true, colors}.paint(
                painter, QRectF(0, 0, 200, 16), context);
        }
        // The frame is asked of a default-made indicator, so the test relies on it being the same
        // for the one painted above.
        const QRectF window = PanelContinuousGradientBarIndicator{}.windowFrame(QRectF(0, 0, 200, 16), context);
        const auto [first, last] = opaqueRun(image, 8);
        EXPECT_LE(first, static_cast<int>(window.left()) + 1);
        // With a window 100 wide at x 0 and a value of 90, the fill is 92 and the run must reach
        // at least column 90.
        const double fill = window.width() * std::min(value, 100.0) / 100 + 2;
        EXPECT_GE(last, static_cast<int>(window.left() + std::min(fill, window.width())) - 2);
        // opaqueRun would overlook a hole, so the columns between its ends are checked one by one.
        for (int x = first; x <= last; ++x) ASSERT_GE(qAlpha(image.pixel(x, 8)), 200) << "blank at x " << x;
    }
}

TEST(GradientBar, FillsInProportionToItsFraction) {
    const WidgetPaintContext context;
    // An expected end of -1 stands for nothing drawn. 52 is half the width plus half the height,
    // and 99 is the last column of a 100-pixel image; the tolerance of 1 absorbs antialiasing.
    for (const auto& [fraction, expectedEnd] : std::vector<std::pair<double, int>>{{0.0, -1}, {0.5, 52}, {1.0, 99}}) {
        QImage image = canvas(100, 4);
        {
            QPainter painter(&image);
            GradientBar{fraction, {Qt::red, Qt::blue}, false}.paint(painter, QRectF(0, 0, 100, 4), context);
        }
        const auto [first, last] = opaqueRun(image, 2);
        SCOPED_TRACE(fraction);
        if (expectedEnd < 0) {
            EXPECT_EQ(first, -1);
        } else {
            EXPECT_NEAR(last, expectedEnd, 1);
            EXPECT_LE(first, 1);
        }
    }
}

TEST(PanelBarIndicator, AnEmptyBarAndTheDefaultGradientWithoutAFraction) {
    const WidgetPaintContext context;
    QImage image = canvas(200, 16);
    {
        QPainter painter(&image);
        // The gradient function answers with no colours. Row 8 may then hold nothing of alpha 200
        // or more, though a fainter background would pass.
        PanelBarIndicator{std::nullopt, std::nullopt, std::nullopt, std::nullopt, false,
                          [](std::optional<float>) { return std::optional<std::vector<QColor>>(); }}
            .paint(painter, QRectF(0, 0, 200, 16), context);
    }
    EXPECT_EQ(opaqueRun(image, 8).first, -1);
    // Without a value text the bar has the 83 points of the macOS theme and sits against the right
    // edge, from x 117 to 200.
    const QRectF bar = PanelBarIndicator{std::nullopt, std::nullopt, 1.0f, std::nullopt, false, {}}.barFrame(
        QRectF(0, 0, 200, 16), context);
    EXPECT_EQ(bar.width(), 83);
    EXPECT_EQ(bar.right(), 200);
}

TEST(PanelLargeBarIndicator, RowsAppearOnlyWithWhatTheyNeed) {
    // The fields are filled in step by step because the height depends on combinations: a title
    // whose partner or fraction is absent adds nothing to the base of 1. With both rows and the
    // bar the sum is 41.
    PanelLargeBarIndicator indicator;
    indicator.topRightTitle = "42%";
    EXPECT_EQ(indicator.height(), 1);  // no top row without a top-left title
    indicator.bottomLeftTitle = "Usage";
    EXPECT_EQ(indicator.height(), 1);  // no bar, no bottom label without a fraction
    indicator.fraction = 0.4f;
    indicator.bottomRightTitle = "40%";
    indicator.topLeftTitle = "GPU";
    EXPECT_EQ(indicator.height(), 1 + 16 + 8 + 16);
}

TEST(WidgetColors, BatteryLevelsChangeColourAtTheirThresholds) {
    const auto light = platform::Appearance::light();
    using C = platform::SystemColor;
    const auto system = [&](C color) { return platform::systemcolor::resolve(color, light); };
    // 0.149 and 0.15 lie on either side of a threshold and show that the threshold itself belongs
    // to the upper colour.
    EXPECT_EQ(WidgetColors::batteryChargeColor(0.149f, light), system(C::systemRed));
    EXPECT_EQ(WidgetColors::batteryChargeColor(0.15f, light), system(C::systemOrange));
    EXPECT_EQ(WidgetColors::batteryChargeColor(0.75f, light), system(C::systemGreen));
    const QColor blend = WidgetColors::batteryChargeColor(0.6f, light);
    EXPECT_NE(blend, system(C::systemYellow));
    EXPECT_NE(blend, system(C::systemGreen));
    // Health has its own scale: 0.85 gives the colour that charge has at 0.6, and 0.49 is already
    // red.
    EXPECT_EQ(WidgetColors::batteryHealthColor(0.85f, light), blend);
    EXPECT_EQ(WidgetColors::batteryHealthColor(0.9f, light), system(C::systemGreen));
    EXPECT_EQ(WidgetColors::batteryHealthColor(0.49f, light), system(C::systemRed));
    // The colour function is passed in, so the gradient takes its colour from that function;
    // without a level there is no gradient at all.
    EXPECT_FALSE(WidgetColors::batteryLevelGradient(&WidgetColors::batteryChargeColor, std::nullopt, light));
    const auto gradient = WidgetColors::batteryLevelGradient(&WidgetColors::batteryChargeColor, 0.5f, light);
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->back(), system(C::systemYellow));
    // The front may be as bright as the back but not darker; subtracting 1e-6 lets equal values
    // pass the strict comparison.
    EXPECT_GT(gradient->front().valueF(), gradient->back().valueF() - 1e-6);
}

}  // namespace
}  // namespace korvel
