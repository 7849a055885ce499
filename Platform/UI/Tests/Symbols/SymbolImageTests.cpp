#include <gtest/gtest.h>

#include <QGuiApplication>

#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace platform {
namespace {

class SymbolImageTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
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
        "checkmark.shield.fill",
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
