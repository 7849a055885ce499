/*
 * Renders background, effect and image-layer views without a screen and checks what they paint.
 * Most tests set up a view, draw it through the fixture's `render` onto a clear image and read
 * single pixels, so alpha 0 means that nothing was painted there. The last test paints into a
 * recording device instead, whose engine counts rectangles and paths, and then compares the real
 * pixels with a reference picture. The widgets need a QApplication, which the suite set-up makes
 * before the first test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include "BrenlowCore/Backgrounds/BackgroundView.hpp"

namespace brenlow {
namespace {

class BackgroundViewTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static because QApplication keeps a reference to argc and uses argv for as long as it
        // lives; locals of this function would be gone by the first test.
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    static QImage render(QWidget& widget) {
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground: the window's background would otherwise fill
        // the image and hide which pixels the view left clear.
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

TEST_F(BackgroundViewTest, OpaqueOnlySquareWithAnOpaqueColour) {
    BackgroundView view;
    EXPECT_FALSE(view.isOpaque());
    view.setBackgroundColor(QColor(10, 20, 30));
    EXPECT_TRUE(view.isOpaque());
    // The radius alone ends opacity here; no corner mask is set in this test.
    view.setCornerRadius(4);
    EXPECT_FALSE(view.isOpaque());
    // Back to a square, so that the next false can come only from the provider's alpha of 100.
    view.setCornerRadius(0);
    // What is painted decides: a translucent provider makes it not opaque.
    view.setBackgroundColorProvider([] { return QColor(0, 0, 0, 100); });
    EXPECT_FALSE(view.isOpaque());
}

TEST_F(BackgroundViewTest, RoundsOnlyTheMaskedCornersAndTheProviderWins) {
    BackgroundView view;
    view.resize(60, 40);
    view.setBackgroundColor(QColor(Qt::red));
    view.setBackgroundColorProvider([] { return QColor(Qt::blue); });
    view.setCornerRadius(15);
    QImage image = render(view);
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::blue));  // no corners in the mask: square
    view.setRoundedCorners(platform::allCorners);
    image = render(view);
    // With radius 15 the corner's arc is centred on (15, 15). The middle of pixel (1, 1) lies
    // about 19 from it, outside the arc, so a rounded corner leaves it clear.
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    // The "max y" corners of upward coordinates are the top ones on screen.
    view.setRoundedCorners(static_cast<unsigned>(platform::LayerCorner::minXMaxY) |
                           static_cast<unsigned>(platform::LayerCorner::maxXMaxY));
    image = render(view);
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    // The view is 40 high, so row 38 mirrors row 1: this is the bottom left corner, which is not
    // in the mask and stays square.
    EXPECT_EQ(image.pixelColor(1, 38), QColor(Qt::blue));
}

TEST_F(BackgroundViewTest, PlainPaintingRoundsEveryCornerWithoutBorder) {
    BackgroundView view;
    view.resize(60, 40);
    view.setWantsLayer(false);
    view.setCornerRadius(15);
    view.setBorderWidth(3);
    view.setBorderColor(QColor(Qt::red));
    const QImage empty = render(view);
    EXPECT_EQ(empty.pixelColor(30, 20).alpha(), 0);  // no colour: clear
    view.setBackgroundColor(QColor(Qt::green));
    const QImage image = render(view);
    // No mask was set, which leaves a layered view square; plain painting rounds the corner all
    // the same.
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    // Row 1 would lie inside a border 3 wide along the top edge.
    EXPECT_EQ(image.pixelColor(30, 1), QColor(Qt::green));  // no red border
}

TEST_F(BackgroundViewTest, AttachedEffectViewGetsTheCornerTreatment) {
    QWidget window;
    auto* background = new BackgroundView(&window);
    auto* effect = new VisualEffectView(VisualEffectMaterial::sidebar, VisualEffectBlendingMode::withinWindow,
                                        VisualEffectState::active, false, &window);
    background->setVisualEffectView(effect);
    background->resize(40, 40);
    background->setCornerRadius(9);
    // 5 is two separate bits (binary 101), so a mask handed on only in part would show.
    background->setRoundedCorners(5);
    // The window is never shown. Rendering a hidden widget first delivers its pending resize and
    // layout, and the picture itself is not needed.
    render(*background);
    EXPECT_EQ(effect->cornerRadius(), 9);
    EXPECT_EQ(effect->roundedCorners(), 5u);
    EXPECT_GT(effect->fillColor().alpha(), 0);
    EXPECT_LT(effect->fillColor().alpha(), 255);
}

TEST_F(BackgroundViewTest, ImageLayerViewCropsToItsSize) {
    ImageLayerView view;
    view.resize(50, 50);
    QImage wide(200, 50, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::black);
    view.imageLayer().setContents(wide);
    view.show();
    // Resized after showing, so the layer has to follow the view and not just take its first size.
    view.resize(80, 40);
    QApplication::processEvents();
    EXPECT_EQ(view.imageLayer().bounds().size(), QSizeF(80, 40));
    const QImage image = view.renderLayers();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::black));
    // Fitted whole into 80 x 40, the 200 x 50 picture would be 80 x 20 and leave clear strips
    // above and below. Black near both opposite corners shows that it covers the view.
    EXPECT_EQ(image.pixelColor(78, 38), QColor(Qt::black));
}

// Counts what a painter hands its engine: filled paths (and polygons) against rectangles.
class RecordingEngine final : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating a fill in another form, which would
    // change the counts.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    int paths = 0, rects = 0;
    // QPainter stays inactive if this returns false, and nothing would be counted.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPath(const QPainterPath&) override { ++paths; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++paths; }
    // Adds the number of rectangles, not of calls, since one call can carry several.
    void drawRects(const QRectF*, int count) override { rects += count; }
    void drawRects(const QRect*, int count) override { rects += count; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }
};

// A paint device with no pixels: it hands its engine to whoever paints on it, and the test reads
// the counts from that engine afterwards.
class RecordingDevice final : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    // Mutable because `paintEngine` is const but has to return a pointer through which the counts
    // change.
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        // Larger than the 37 x 21 view under test, so the device's edge cuts nothing off.
        case PdmHeight: return 100;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }
};

// A square background (no radius, or no corner to round) is filled as a rectangle, with the pixels of the path
// it stands for; one with a rounded corner is still a path. (A 1-point separator over an animated visual is
// repainted at every frame of it.)
TEST_F(BackgroundViewTest, ASquareBackgroundIsFilledAsARectangleWithThePathsPixels) {
    struct Case {
        const char* name;
        bool wantsLayer;
        double radius;
        platform::CornerMask corners;
        bool square;
    };
    const Case cases[] = {
        {"layerNoRadius", true, 0, platform::allCorners, true},
        {"layerRadiusNoCorners", true, 8, 0, true},
        {"plainNoRadius", false, 0, platform::allCorners, true},
        {"layerRounded", true, 8, platform::allCorners, false},
        {"plainRounded", false, 8, platform::allCorners, false},
    };
    QColor fill(Qt::darkCyan);
    // Translucent, so an area filled twice would come out darker than the reference.
    fill.setAlpha(180);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundView view;
        view.resize(37, 21);
        view.setWantsLayer(c.wantsLayer);
        view.setCornerRadius(c.radius);
        view.setRoundedCorners(c.corners);
        view.setBackgroundColor(fill);
        RecordingDevice device;
        view.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
        // Exactly one fill either way: a square case must not also hand over a path, nor a rounded
        // one a rectangle.
        EXPECT_EQ(device.engine.paths, c.square ? 0 : 1);
        EXPECT_EQ(device.engine.rects, c.square ? 1 : 0);
        // The reference below has radius 0 and so fits the square cases only.
        if (!c.square) continue;
        QImage expected(view.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is compared.
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(platform::roundedRectPath(QRectF(view.rect()), 0), fill);
        }
        EXPECT_EQ(render(view), expected);
    }
}

}  // namespace
}  // namespace brenlow
