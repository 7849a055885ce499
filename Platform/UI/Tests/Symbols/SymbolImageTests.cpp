#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QFile>
#include <QGuiApplication>
#include <QXmlStreamReader>

#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/TestSupport/GuiApplication.hpp"

namespace platform {
namespace {

class SymbolImageTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        korvel::testsupport::ensureGuiApplication();
    }

    static int inked(const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > 128) ++count;
        return count;
    }
};

// The names the screens ask for; each must have artwork of its own.
TEST_F(SymbolImageTest, EveryNameTheViewsUseHasArtwork) {
    const char* used[] = {
        "xmark.circle.fill", "cpu", "gpu", "memorychip", "thermometer", "internaldrive", "externaldrive",
        "externaldrive.fill", "squareshape.dashed.squareshape", "squareshape.squareshape.dashed", "esim", "app",
        "bolt.fill.batteryblock", "line.3.crossed.swirl.circle", "arrow.up.forward.app", "moon", "network",
        "airport.extreme", "wifi", "rectangle.connected.to.line.below", "antenna.radiowaves.left.and.right",
        "bolt", "bolt.horizontal", "bolt.circle", "battery.100.bolt", "minus.plus.batteryblock",
        "circle.grid.cross.fill", "rectangle.split.2x1", "rectangle.portrait", "chart.bar.xaxis",
        "paintpalette.fill", "link", "textformat", "gearshape.fill", "gear", "megaphone", "tray", "cursorarrow",
        "chevron.left", "questionmark", "questionmark.circle.fill", "exclamationmark.triangle", "heart.fill",
        "plus", "plus.circle.fill", "plus.square.fill", "xmark", "play.fill", "stop.fill", "arrow.clockwise",
        "arrow.up.circle.fill", "arrowtriangle.up.fill", "doc", "doc.text.magnifyingglass", "paperclip",
        "text.bubble", "bubble.left.and.bubble.right", "dot.radiowaves.left.and.right", "bolt.shield.fill",
        "checkmark.shield.fill", "shippingbox", "terminal", "app.window",
    };
    for (const char* name : used) {
        EXPECT_TRUE(SymbolImage::exists(name)) << name;
        EXPECT_GT(inked(SymbolImage::mask(name, {24, 24})), 20) << name;
    }
    EXPECT_EQ(SymbolImage::names().size(), static_cast<qsizetype>(std::size(used)));
}

TEST_F(SymbolImageTest, TintsTheShapeAndLeavesTheRestClear) {
    const QImage red = SymbolImage::image("stop.fill", {24, 24}, QColor(255, 0, 0));
    EXPECT_EQ(red.pixelColor(12, 12), QColor(255, 0, 0));
    EXPECT_EQ(red.pixelColor(1, 1).alpha(), 0);
    // Knocked-out parts of filled symbols stay clear.
    const QImage cross = SymbolImage::image("xmark.circle.fill", {48, 48}, Qt::black);
    EXPECT_EQ(cross.pixelColor(24, 24).alpha(), 0);
    EXPECT_EQ(cross.pixelColor(24, 6).alpha(), 255);
}

// Tinted images are kept per symbol, pixel size and colour: a kept one never stands in for another colour or
// size, and after the bound the images are made again, alike.
TEST_F(SymbolImageTest, KeptTintsAreTheirSymbolsSizesAndColours) {
    const QImage red = SymbolImage::image("stop.fill", {24, 24}, QColor(255, 0, 0));
    struct Case {
        const char* what;
        QImage image;
        QSize pixels;
        QColor centre;
    };
    const std::vector<Case> cases{
        {"the same again", SymbolImage::image("stop.fill", {24, 24}, QColor(255, 0, 0)), {24, 24}, QColor(255, 0, 0)},
        {"another colour", SymbolImage::image("stop.fill", {24, 24}, QColor(0, 0, 255)), {24, 24}, QColor(0, 0, 255)},
        {"a translucent colour", SymbolImage::image("stop.fill", {24, 24}, QColor(255, 0, 0, 128)), {24, 24},
         QColor(255, 0, 0, 128)},
        {"another size", SymbolImage::image("stop.fill", {32, 32}, QColor(255, 0, 0)), {32, 32}, QColor(255, 0, 0)},
        {"another scale", SymbolImage::image("stop.fill", {24, 24}, QColor(255, 0, 0), 2), {48, 48},
         QColor(255, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.image.size(), c.pixels);
        const QColor centre = c.image.pixelColor(c.pixels.width() / 2, c.pixels.height() / 2);
        EXPECT_EQ(centre.rgb(), c.centre.rgb());
        EXPECT_NEAR(centre.alpha(), c.centre.alpha(), 1);
    }
    // Another symbol of the same size and colour is its own shape.
    EXPECT_NE(SymbolImage::image("plus", {24, 24}, QColor(255, 0, 0)), red);
    for (std::size_t i = 0; i < SymbolImage::keptTintedImages + 1; ++i)
        (void)SymbolImage::image("stop.fill", {24, 24}, QColor::fromRgb(static_cast<QRgb>(0xff000000u | (i + 1))));
    // Made afresh, each is what the kept one was: the larger ones were drawn at their own size, not enlarged.
    EXPECT_EQ(SymbolImage::image("stop.fill", {32, 32}, QColor(255, 0, 0)), cases[3].image);
    EXPECT_EQ(SymbolImage::image("stop.fill", {24, 24}, QColor(255, 0, 0), 2), cases[4].image);
    EXPECT_EQ(SymbolImage::image("stop.fill", {24, 24}, QColor(255, 0, 0)), red);
}

// One style: a symbol whose name has no "fill" part is drawn in lines of one weight (1.8 of 24, round ends and
// joins) with nothing solid but small dots; a "fill" symbol is solid shapes with knock-outs and no lines.
TEST_F(SymbolImageTest, EverySymbolKeepsToTheStyleOfItsKind) {
    for (const QString& name : SymbolImage::names()) {
        QFile file(":/korvel/symbols/" + name + ".svg");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const bool solid = name.split('.').contains("fill");
        QXmlStreamReader svg(&file);
        int shapes = 0;
        while (svg.readNextStartElement()) {
            if (svg.name() == QLatin1String("svg")) {
                EXPECT_EQ(svg.attributes().value("viewBox"), QLatin1String("0 0 24 24")) << name.toStdString();
                continue;
            }
            const auto attributes = svg.attributes();
            const std::string where = name.toStdString() + " <" + svg.name().toString().toStdString() + ">";
            ++shapes;
            if (svg.name() == QLatin1String("circle")) {
                // A dot: filled, no line, small.
                EXPECT_FALSE(attributes.hasAttribute("stroke")) << where;
                EXPECT_NE(attributes.value("fill"), QLatin1String("none")) << where;
                EXPECT_LE(attributes.value("r").toDouble(), 2.2) << where;
                EXPECT_FALSE(solid) << where << ": a solid symbol draws its dots into its shapes";
            } else {
                ASSERT_EQ(svg.name(), QLatin1String("path")) << where;
                if (solid) {
                    EXPECT_FALSE(attributes.hasAttribute("stroke")) << where;
                    EXPECT_NE(attributes.value("fill"), QLatin1String("none")) << where;
                } else {
                    EXPECT_EQ(attributes.value("fill"), QLatin1String("none")) << where;
                    EXPECT_EQ(attributes.value("stroke-width"), QLatin1String("1.8")) << where;
                    EXPECT_EQ(attributes.value("stroke-linecap"), QLatin1String("round")) << where;
                    EXPECT_EQ(attributes.value("stroke-linejoin"), QLatin1String("round")) << where;
                }
            }
            svg.skipCurrentElement();
        }
        EXPECT_FALSE(svg.hasError()) << name.toStdString();
        EXPECT_GT(shapes, 0) << name.toStdString();
    }
}

// One optical size: every symbol's ink spans 17.5 to 22 of 24 along its longer side, and a wide symbol (a
// drive, a memory module, a battery) is at least 13 tall, so none looks smaller than its neighbours.
TEST_F(SymbolImageTest, EverySymbolIsDrawnAtOneOpticalSize) {
    constexpr int side = 96;  // four pixels per unit of the 24-unit artwork
    for (const QString& name : SymbolImage::names()) {
        const QImage mask = SymbolImage::mask(name, {side, side});
        QRect ink;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                if (mask.pixelColor(x, y).alpha() > 64) ink |= QRect(x, y, 1, 1);
        const double width = ink.width() * 24.0 / side, height = ink.height() * 24.0 / side;
        const double longer = std::max(width, height), shorter = std::min(width, height);
        EXPECT_GE(longer, 17.5) << name.toStdString();
        EXPECT_LE(longer, 22) << name.toStdString();
        if (longer >= 1.3 * shorter && width > height) {
            EXPECT_GE(shorter, 13) << name.toStdString() << " is wide";
        }
        // Centred: the ink's middle within one unit of the artwork's.
        EXPECT_NEAR(ink.center().x() * 24.0 / side, 12, 1.2) << name.toStdString();
        EXPECT_NEAR(ink.center().y() * 24.0 / side, 12, 1.2) << name.toStdString();
    }
}

TEST_F(SymbolImageTest, ScaleGivesMorePixelsForTheSameSize) {
    const QImage doubled = SymbolImage::image("cpu", {16, 16}, Qt::black, 2);
    EXPECT_EQ(doubled.size(), QSize(32, 32));
    EXPECT_EQ(doubled.deviceIndependentSize(), QSizeF(16, 16));
}

TEST_F(SymbolImageTest, UnknownNameDrawsAVisiblePlaceholder) {
    EXPECT_FALSE(SymbolImage::exists("no.such.symbol"));
    EXPECT_FALSE(SymbolImage::exists("../cpu"));
    const QImage placeholder = SymbolImage::image("no.such.symbol", {24, 24}, Qt::black);
    EXPECT_GT(inked(placeholder), 40);
    EXPECT_GT(placeholder.pixelColor(12, 12).alpha(), 0);  // the cross through the middle
}

}  // namespace
}  // namespace platform
