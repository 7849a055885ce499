/*
 * Builds small layer trees, draws them with LayerRenderer and checks single pixels or pixel
 * counts, so a failure points at a place in the picture. The fixture puts a hand-driven clock in
 * place as the shared one before a test body runs, and animated layers move only as far as a test
 * advances it. The first tests look at one drawing feature at a time: coordinates, strokes,
 * gradients, masks, opacity, borders, clips, shadows, blending, text. The later ones compare two
 * ways to the same result: row alphas against Qt's gradient fill, and pictures placed on whole
 * pixels against those the painter's walk draws or hands over.
 */
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QPainter>

#include "Platform/UI/Animation/BasicAnimation.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Geometry/UpwardPath.hpp"
#include "Platform/UI/Layers/GradientLayer.hpp"
#include "Platform/UI/Layers/KeptLayerPicture.hpp"
#include "Platform/UI/Layers/Layer.hpp"
#include "Platform/UI/Layers/LayerRenderer.hpp"
#include "Platform/UI/Layers/ShapeLayer.hpp"
#include "Platform/UI/Layers/TextLayer.hpp"
#include "Platform/TestSupport/GuiApplication.hpp"

namespace platform {
namespace {

// gtest makes a new fixture object for each test, so every test starts with a clock of its own and
// no time carried over from the one before.
class LayerRendering : public testing::Test {
protected:
    // Runs once before the first test of the suite. Qt's fonts, which the text test draws with,
    // need a QGuiApplication to exist.
    static void SetUpTestSuite() {
        korvel::testsupport::ensureGuiApplication();
    }
    void SetUp() override { AnimationClock::setShared(clock); }
    // Takes this test's clock out of the shared place before the fixture that made it is
    // destroyed.
    void TearDown() override { AnimationClock::setShared(nullptr); }

    // A root covering a host of `size` (upward coordinates unless the host is flipped).
    static std::shared_ptr<Layer> root(QSize size) {
        auto layer = Layer::make();
        // The frame starts at (0, 0) and has the host's size in points, so a sublayer's frame
        // reads directly as a place in the host.
        layer->setFrame(QRectF(QPointF(0, 0), QSizeF(size)));
        return layer;
    }

    // Visits every pixel. pixelColor gives the colour with its alpha divided out, so `matches`
    // sees 200 for a green of 200 even where the pixel is half transparent.
    static int countPixels(const QImage& image, const std::function<bool(QColor)>& matches) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (matches(image.pixelColor(x, y))) ++count;
        return count;
    }

    // Made with the fixture object, so it already exists when SetUp hands it over.
    std::shared_ptr<TestAnimationClock> clock = std::make_shared<TestAnimationClock>();
};

// The threshold sorts out antialiased edges: a pixel half covered by a solid colour has an alpha
// near 128 and does not count, one covered by more than about four fifths does.
bool opaque(QColor c) { return c.alpha() > 200; }

TEST_F(LayerRendering, UpwardCoordinatesPutTheOriginAtTheBottomLeft) {
    for (const bool flipped : {false, true}) {
        auto tree = root({100, 100});
        auto square = Layer::make();
        square->setFrame(QRectF(0, 0, 20, 20));
        square->setBackgroundColor(Qt::red);
        tree->addSublayer(square);
        const QImage image = LayerRenderer::renderToImage(*tree, {100, 100}, 1, flipped);
        // The square is 20 points high at y = 0. With upward coordinates it fills Qt rows 80 to
        // 99, so row 90 lies inside it and row 10 far outside; a flipped host swaps the two.
        const int bottom = flipped ? 10 : 90, top = flipped ? 90 : 10;
        EXPECT_TRUE(opaque(image.pixelColor(10, bottom))) << flipped;
        EXPECT_EQ(image.pixelColor(10, top).alpha(), 0) << flipped;
    }
}

TEST_F(LayerRendering, GeometryFlippedLayerMeasuresItsSublayersFromTheTop) {
    auto tree = root({100, 100});
    // The host stays upward here; only the root flips. The same frame at y = 0 now means rows 0 to
    // 19, the opposite of the unflipped case in the test above.
    tree->setGeometryFlipped(true);
    auto square = Layer::make();
    square->setFrame(QRectF(0, 0, 20, 20));
    square->setBackgroundColor(Qt::red);
    tree->addSublayer(square);
    const QImage image = LayerRenderer::renderToImage(*tree, {100, 100});
    EXPECT_TRUE(opaque(image.pixelColor(10, 10)));
    EXPECT_EQ(image.pixelColor(10, 90).alpha(), 0);
}

TEST_F(LayerRendering, StrokeEndAtHalfCoversHalfOfAStraightPath) {
    auto tree = root({200, 100});
    auto line = ShapeLayer::make();
    line->setFrame(QRectF(0, 0, 200, 100));
    QPainterPath path;
    path.moveTo(10, 50);
    path.lineTo(190, 50);
    line->setPath(path);
    // An invalid colour stands for no fill, so that the pixels looked at can come from the stroke
    // alone.
    line->setFillColor(QColor());
    line->setStrokeColor(Qt::blue);
    line->setLineWidth(10);
    // The path runs from x = 10 to x = 190, a length of 180. Half of it is 90, so the stroke ends
    // at x = 100.
    line->setStrokeEnd(0.5);
    tree->addSublayer(line);
    const QImage image = LayerRenderer::renderToImage(*tree, {200, 100});
    int covered = 0;
    for (int x = 0; x < 200; ++x)
        if (opaque(image.pixelColor(x, 50))) ++covered;
    // One pixel of tolerance leaves room for how the two ends of the line are antialiased.
    EXPECT_NEAR(covered, 90, 1);
    // x = 55 is the middle of the stroked half (10 to 100), x = 145 the middle of the half left
    // out (100 to 190).
    EXPECT_TRUE(opaque(image.pixelColor(55, 50)));
    EXPECT_EQ(image.pixelColor(145, 50).alpha(), 0);
}

TEST_F(LayerRendering, StrokeRangeOfARingCoversThatShareOfItsLength) {
    // Builds a new tree for each range, so no stroke setting of an earlier call can reach a later
    // one, and returns the number of well covered pixels.
    auto strokedPixels = [&](double start, double end) {
        auto tree = root({120, 120});
        auto ring = ShapeLayer::make();
        ring->setFrame(QRectF(0, 0, 120, 120));
        QPainterPath path;
        path.addEllipse(QPointF(60, 60), 50, 50);
        ring->setPath(path);
        ring->setFillColor(QColor());
        ring->setStrokeColor(Qt::black);
        ring->setLineWidth(8);
        ring->setStrokeStart(start);
        ring->setStrokeEnd(end);
        tree->addSublayer(ring);
        return countPixels(LayerRenderer::renderToImage(*tree, {120, 120}), opaque);
    };
    const int whole = strokedPixels(0, 1);
    // The whole ring is about 2 * pi * 50 * 8 = 2513 pixels. The shares below are measured against
    // this count, so an empty or thin ring must stop the test here: with a count of 0 they would
    // all agree.
    ASSERT_GT(whole, 2000);
    // The tolerance is 2% of the whole ring, about 50 pixels, for the edge pixels at the two cut
    // ends.
    EXPECT_NEAR(strokedPixels(0, 0.5), whole * 0.5, whole * 0.02);
    EXPECT_NEAR(strokedPixels(0.25, 0.5), whole * 0.25, whole * 0.02);
    // A range whose start lies after its end is empty; it neither swaps its ends nor wraps around
    // the ring.
    EXPECT_EQ(strokedPixels(0.6, 0.4), 0);
}

TEST_F(LayerRendering, GradientRunsFromItsStartPointAtTheBottomToItsEnd) {
    auto tree = root({100, 100});
    auto gradient = GradientLayer::make();
    gradient->setFrame(QRectF(0, 0, 100, 100));
    // No start or end point is set, so this checks the layer's default direction. The first colour
    // belongs to the start, at the bottom.
    gradient->setColors({Qt::red, Qt::blue});
    tree->addSublayer(gradient);
    QImage image = LayerRenderer::renderToImage(*tree, {100, 100});
    // Row 99 is the bottom of the image and row 0 its top. Their centres lie half a pixel from the
    // gradient's ends, so the colours come close to pure red and blue without having to reach
    // them.
    const QColor bottom = image.pixelColor(50, 99), top = image.pixelColor(50, 0), middle = image.pixelColor(50, 50);
    EXPECT_GT(bottom.red(), 245);
    EXPECT_LT(bottom.blue(), 10);
    EXPECT_GT(top.blue(), 245);
    EXPECT_NEAR(middle.red(), 128, 4);
    EXPECT_NEAR(middle.blue(), 128, 4);

    // Locations move the stops: blue is reached a quarter of the way up and holds beyond.
    gradient->setLocations({0, 0.25});
    image = LayerRenderer::renderToImage(*tree, {100, 100});
    // Row 50 is about halfway up, well past the last stop at 0.25, so the last colour must hold
    // there.
    EXPECT_GT(image.pixelColor(50, 50).blue(), 245);
    // The centre of row 87 is 12.5 points above the bottom, or 0.125 of the height: halfway to the
    // stop at 0.25, hence 128. One row changes blue by about 255 / 25 = 10, so a tolerance of 8
    // still catches a shift of a whole row.
    EXPECT_NEAR(image.pixelColor(50, 87).blue(), 128, 8);

    // A horizontal gradient with one colour is that colour everywhere.
    gradient->setLocations({});
    // The locations are cleared first; otherwise two places would be left for a single colour.
    gradient->setColors({Qt::green});
    image = LayerRenderer::renderToImage(*tree, {100, 100});
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(95, 95), QColor(Qt::green));
}

TEST_F(LayerRendering, MaskedImageLayerShowsItsColourWhereTheImageIsOpaque) {
    // The artwork layers of the gauges: the colour is the layer's background, the image's alpha cuts it.
    QImage artwork(40, 40, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size has undefined pixels, and the lower right quarter is not painted
    // below, so it has to be cleared here.
    artwork.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is given to the mask layer.
        QPainter painter(&artwork);
        painter.fillRect(QRect(0, 0, 20, 40), QColor(0, 0, 0, 255));   // left half opaque
        painter.fillRect(QRect(20, 0, 20, 20), QColor(0, 0, 0, 128));  // top right half transparent
    }
    auto tree = root({40, 40});
    auto tinted = Layer::make();
    tinted->setFrame(QRectF(0, 0, 40, 40));
    tinted->setBackgroundColor(QColor(0, 200, 0));
    auto mask = Layer::make();
    mask->setFrame(QRectF(0, 0, 40, 40));
    mask->setContents(artwork);
    // The mask is set as a mask and not added as a sublayer: its black must not show, only its
    // alpha counts.
    tinted->setMask(mask);
    tree->addSublayer(tinted);
    const QImage image = LayerRenderer::renderToImage(*tree, {40, 40});
    EXPECT_EQ(image.pixelColor(10, 10), QColor(0, 200, 0));
    // The left half of the image is opaque over its full height, so the colour is whole at row 30
    // as well as at row 10.
    EXPECT_EQ(image.pixelColor(10, 30), QColor(0, 200, 0));
    EXPECT_NEAR(image.pixelColor(30, 10).alpha(), 128, 2);  // the image is drawn upright: its top is the top
    // The green is stored multiplied by alpha, 200 * 128 / 255, about 100; dividing it out again
    // gives about 199, not exactly 200.
    EXPECT_NEAR(image.pixelColor(30, 10).green(), 200, 2);  // premultiplied rounding
    EXPECT_EQ(image.pixelColor(30, 30).alpha(), 0);
}

TEST_F(LayerRendering, GroupOpacityCompositesOverlappingSublayersOnce) {
    auto tree = root({60, 20});
    auto group = Layer::make();
    group->setFrame(QRectF(0, 0, 60, 20));
    // The opacity belongs to the group, so its sublayers have to be drawn together first and faded
    // once as one picture.
    group->setOpacity(0.5);
    // The blocks cover x from 0 to 40 and from 20 to 60, so they overlap from 20 to 40.
    for (const double x : {0.0, 20.0}) {
        auto block = Layer::make();
        block->setFrame(QRectF(x, 0, 40, 20));
        block->setBackgroundColor(Qt::black);
        group->addSublayer(block);
    }
    tree->addSublayer(group);
    const QImage image = LayerRenderer::renderToImage(*tree, {60, 20});
    // Fading each block by itself would leave 1 - 0.5 * 0.5 = 0.75 here, an alpha near 191,
    // instead of the 128 found where one block lies alone.
    EXPECT_NEAR(image.pixelColor(30, 10).alpha(), 128, 1);  // overlap
    EXPECT_NEAR(image.pixelColor(5, 10).alpha(), 128, 1);
}

TEST_F(LayerRendering, CornerRadiusBorderAndMaskedCorners) {
    auto tree = root({100, 100});
    auto card = Layer::make();
    card->setFrame(QRectF(0, 0, 100, 100));
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(30);
    card->setBorderWidth(4);
    card->setBorderColor(Qt::red);
    tree->addSublayer(card);
    QImage image = LayerRenderer::renderToImage(*tree, {100, 100});
    // The corner circle has its centre at (30, 30). The middle of pixel (2, 2) is about 39 away
    // from it, beyond the radius of 30, so neither background nor border may reach it.
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
    // The border lies inside the frame: 4 points wide, it takes rows 0 to 3 at the top edge.
    EXPECT_EQ(image.pixelColor(50, 1), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));

    // Only the two upper corners (maximum y) rounded: the bottom-left corner is square.
    card->setMaskedCorners(static_cast<unsigned>(LayerCorner::minXMaxY) | static_cast<unsigned>(LayerCorner::maxXMaxY));
    image = LayerRenderer::renderToImage(*tree, {100, 100});
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
    // With the lower left corner square again, the border runs right into it, and (1, 98) is
    // within 4 points of both edges.
    EXPECT_EQ(image.pixelColor(1, 98), QColor(Qt::red));
}

TEST_F(LayerRendering, MasksToBoundsClipsSublayers) {
    auto tree = root({100, 100});
    auto clip = Layer::make();
    clip->setFrame(QRectF(0, 0, 50, 50));
    auto wide = Layer::make();
    wide->setFrame(QRectF(0, 0, 100, 100));
    wide->setBackgroundColor(Qt::black);
    clip->addSublayer(wide);
    tree->addSublayer(clip);
    // Without the clip a sublayer may draw outside its parent's bounds. This check comes first, so
    // that the empty pixel below is known to be the clip's work.
    EXPECT_TRUE(opaque(LayerRenderer::renderToImage(*tree, {100, 100}).pixelColor(75, 25)));
    clip->setMasksToBounds(true);
    const QImage image = LayerRenderer::renderToImage(*tree, {100, 100});
    EXPECT_EQ(image.pixelColor(75, 25).alpha(), 0);
    // The clip's frame is the lower left quarter, Qt rows 50 to 99, so (25, 75) lies inside it and
    // must stay drawn.
    EXPECT_TRUE(opaque(image.pixelColor(25, 75)));
}

TEST_F(LayerRendering, ShadowFallsBelowByDefaultOffsetInUpwardSpace) {
    auto tree = root({100, 100});
    auto card = Layer::make();
    card->setFrame(QRectF(20, 40, 60, 40));  // Qt rows 20 to 60
    card->setBackgroundColor(Qt::white);
    card->setShadowOpacity(1);
    card->setShadowRadius(0);
    // A negative height moves the shadow down in upward space: the card's rows 20 to 59 become
    // rows 30 to 69.
    card->setShadowOffset(QSizeF(0, -10));
    tree->addSublayer(card);
    const QImage image = LayerRenderer::renderToImage(*tree, {100, 100});
    // Row 65 is past the card but inside the shadow. With opacity 1 and no blur the shadow is
    // solid there, in its default black.
    EXPECT_EQ(image.pixelColor(50, 65), QColor(Qt::black));
    // An offset taken the wrong way round would put the shadow on rows 10 to 49 and colour row 15.
    EXPECT_EQ(image.pixelColor(50, 15).alpha(), 0);
    EXPECT_EQ(image.pixelColor(50, 40), QColor(Qt::white));
}

TEST_F(LayerRendering, BlendModesCompositeOntoWhatLiesBelow) {
    auto tree = root({10, 10});
    auto below = Layer::make();
    below->setFrame(QRectF(0, 0, 10, 10));
    below->setBackgroundColor(QColor(200, 100, 50));
    auto above = Layer::make();
    above->setFrame(QRectF(0, 0, 10, 10));
    above->setBackgroundColor(QColor(100, 150, 100));
    above->setCompositingFilter("darkenBlendMode");
    tree->addSublayer(below);
    tree->addSublayer(above);
    // Darken keeps the smaller value of each channel: min(200, 100), min(100, 150), min(50, 100)
    // give 100, 100, 50. Lighten below keeps the larger: 200, 150, 100.
    EXPECT_EQ(LayerRenderer::renderToImage(*tree, {10, 10}).pixelColor(5, 5), QColor(100, 100, 50));
    above->setCompositingFilter("lightenBlendMode");
    EXPECT_EQ(LayerRenderer::renderToImage(*tree, {10, 10}).pixelColor(5, 5), QColor(200, 150, 100));
}

TEST_F(LayerRendering, ContentsGravityFitsTheImage) {
    QImage wide(200, 100, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::black);
    auto tree = root({100, 100});
    auto picture = Layer::make();
    picture->setFrame(QRectF(0, 0, 100, 100));
    picture->setContents(wide);
    // The image is twice as wide as high. Fitted into 100 by 100 it is drawn at 100 by 50 in the
    // middle, on rows 25 to 74, which leaves rows 10 and 90 empty.
    picture->setContentsGravity(ContentsGravity::resizeAspect);
    tree->addSublayer(picture);
    QImage image = LayerRenderer::renderToImage(*tree, {100, 100});
    EXPECT_EQ(image.pixelColor(50, 10).alpha(), 0);
    EXPECT_TRUE(opaque(image.pixelColor(50, 50)));
    EXPECT_EQ(image.pixelColor(50, 90).alpha(), 0);
    // Filling scales by the larger ratio, here 1: the image covers the full height and stands out
    // 50 points on each side, which the clip set next cuts off.
    picture->setContentsGravity(ContentsGravity::resizeAspectFill);
    picture->setMasksToBounds(true);
    image = LayerRenderer::renderToImage(*tree, {100, 100});
    EXPECT_TRUE(opaque(image.pixelColor(50, 5)));
}

TEST_F(LayerRendering, TextIsUprightAndStartsAtTheTopOfTheBounds) {
    auto tree = root({200, 100});
    auto label = TextLayer::make();
    label->setFrame(QRectF(0, 0, 200, 100));
    label->setString("Korvel");
    label->setFontSize(20);
    label->setForegroundColor(Qt::black);
    tree->addSublayer(label);
    const QImage image = LayerRenderer::renderToImage(*tree, {200, 100});
    // The line of text at size 20 must fit in the top 30 rows. Rows 30 to 34 are not looked at, so
    // a deep descender of some font does not fail the test.
    const QImage top = image.copy(0, 0, 200, 30), rest = image.copy(0, 35, 200, 65);
    // Counts any alpha above 0, as thin antialiased glyphs may have few opaque pixels.
    EXPECT_GT(countPixels(top, [](QColor c) { return c.alpha() > 0; }), 50);
    EXPECT_EQ(countPixels(rest, [](QColor c) { return c.alpha() > 0; }), 0);
}

TEST_F(LayerRendering, UpwardArcRunsClockwiseFromTheTopOnScreen) {
    // A quarter of a ring from the top, clockwise: on screen it covers the upper right quadrant only.
    auto tree = root({100, 100});
    auto arc = ShapeLayer::make();
    arc->setFrame(QRectF(0, 0, 100, 100));
    QPainterPath path;
    // From 90 degrees (the top) clockwise to -270 is a full turn of 360 degrees, so the stroke end
    // of 0.25 set below leaves the quarter from 90 down to 0 degrees.
    addUpwardArc(path, QPointF(50, 50), 40, 90, -270, true);
    arc->setPath(path);
    arc->setFillColor(QColor());
    arc->setStrokeColor(Qt::black);
    arc->setLineWidth(6);
    arc->setStrokeEnd(0.25);
    tree->addSublayer(arc);
    const QImage image = LayerRenderer::renderToImage(*tree, {100, 100});
    // The middle of that quarter, at 45 degrees, lies 40 * 0.707 = 28.3 points from the centre
    // both ways: x = 78.3 and, in Qt rows, y = 21.7.
    EXPECT_TRUE(opaque(image.pixelColor(78, 22)));    // upper right (Qt coordinates)
    EXPECT_EQ(image.pixelColor(22, 22).alpha(), 0);   // upper left
    EXPECT_EQ(image.pixelColor(78, 78).alpha(), 0);   // lower right
    EXPECT_EQ(image.pixelColor(50, 50).alpha(), 0);   // no line through the middle
}

TEST_F(LayerRendering, AnimatedOpacityIsDrawnFromThePresentation) {
    auto tree = root({10, 10});
    auto square = Layer::make();
    square->setFrame(QRectF(0, 0, 10, 10));
    square->setBackgroundColor(Qt::black);
    tree->addSublayer(square);
    auto fade = BasicAnimation::make("opacity");
    fade->setFromValue(0.0);
    fade->setToValue(1.0);
    fade->setDuration(1);
    // The animation is added before the clock moves, so the quarter second counts from its start.
    square->addAnimation(fade, "fade");
    clock->advance(0.25);
    // A quarter of the way from 0 to 1 at an even pace is an opacity of 0.25, and 0.25 * 255 =
    // 63.75. The layer's own opacity was not changed, so drawing from that value would not give
    // 64.
    EXPECT_NEAR(LayerRenderer::renderToImage(*tree, {10, 10}).pixelColor(5, 5).alpha(), 64, 1);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A kept picture's fade done row by row gives what Qt's gradient fill in DestinationIn mode gives, at any scale.
// A slow fade (a level in tens of rows, as a glow fading out down the page) mixes its two nearest levels row by row:
// over any few rows its alphas average what the gradient gives there, so no whole level steps across the width at
// once (the steps showed as faint tiles over soft colour).
TEST_F(LayerRendering, ASlowFadesRowsAverageTheGradientOverAFewRows) {
    const struct {
        const char* name;
        // Device pixels per point: the gradients are laid out in points, while the rows compared
        // are pixels.
        double scale;
        int height;                                     // points
        std::vector<std::pair<double, double>> stops;  // place, alpha
    } cases[] = {
        {"a glow's fade", 1, 650, {{0, 0.35}, {0.5, 0.0525}, {1, 0}}},
        {"at twice the pixels", 2, 650, {{0, 0.35}, {0.5, 0.0525}, {1, 0}}},
        {"a faint fade", 1, 400, {{0, 0.1}, {1, 0}}},
        {"from opaque", 1.5, 300, {{0, 1}, {1, 0}}},
    };
    for (const auto& c : cases) {
        QLinearGradient fade(0, 0, 0, c.height);
        for (const auto& [place, alpha] : c.stops) fade.setColorAt(place, QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha)));
        // 650 points at scale 2 are 1300 rows, 300 points at 1.5 are 450.
        const int rows = static_cast<int>(c.height * c.scale);
        const auto alphas = KeptLayerPicture::rowAlphas(fade, rows, c.scale);
        // Stops the test on a wrong size, as the loops below index `alphas` by row.
        ASSERT_EQ(alphas.size(), static_cast<std::size_t>(rows));
        // The gradient's alpha (of 255) at each row, as Qt fills it at 16 bits.
        QImage column(1, rows, QImage::Format_RGBA64_Premultiplied);
        column.fill(Qt::transparent);
        {
            QPainter painter(&column);
            // The fill replaces the pixels, so the column holds the gradient's own alpha and not a
            // blend with what was there.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.scale(c.scale, c.scale);
            // 1 / scale points wide is one pixel, the width of the column.
            painter.fillRect(QRectF(0, 0, 1 / c.scale, c.height), fade);
        }
        // A 16 bit alpha goes up to 65535, and 65535 / 257 = 255, so this gives the alpha on the
        // scale of `alphas` but with its fraction kept.
        const auto exact = [&](int row) { return reinterpret_cast<const QRgba64*>(column.constScanLine(row))->alpha() / 257.0; };
        constexpr int window = 8;
        double worst = 0;
        // The window slides one row at a time, so it also meets the places where a level changes.
        for (int top = 0; top + window <= rows; ++top) {
            double given = 0, wanted = 0;
            for (int row = top; row < top + window; ++row) {
                given += alphas[static_cast<std::size_t>(row)];
                wanted += exact(row);
            }
            // Divided by the window, this is the average error of a row, in levels of 255.
            worst = std::max(worst, std::abs(given - wanted) / window);
        }
        // The limit is tight enough to refuse plain rounding. The lower half of the glow's fade
        // drops 13.4 levels in 325 rows, about 24 rows a level; eight rows rounded to the same
        // level could be off by about 0.35 on average.
        EXPECT_LE(worst, 0.2) << c.name << ": the alphas of " << window << " rows average the gradient's";
        // Averages alone would allow single rows far off. Less than one level away means that a
        // row takes one of the two whole levels around the exact value.
        for (int row = 0; row < rows; ++row)
            ASSERT_LT(std::abs(alphas[static_cast<std::size_t>(row)] - exact(row)), 1.0) << c.name << " row " << row;
    }
}

TEST_F(LayerRendering, AFadeRowByRowIsTheGradientFilledInDestinationInMode) {
    const struct {
        const char* name;
        double scale;
        // In points of a picture 60 wide and 100 high. Where they cover only a part, as from 20 to
        // 70, the rows before keep the first stop's alpha and those after the last stop's, as Qt's
        // default spread does.
        QPointF from, to;
        float top;  // the alpha at the start
    } cases[] = {
        {"down the picture", 1, {0, 0}, {0, 100}, 0.35f},
        {"from opaque", 1, {0, 0}, {0, 100}, 1},
        {"at twice the pixels", 2, {0, 0}, {0, 100}, 0.35f},
        {"over part of it", 1.5, {0, 20}, {0, 70}, 1},
    };
    for (const auto& c : cases) {
        QLinearGradient fade(c.from, c.to);
        fade.setColorAt(0, QColor::fromRgbF(0, 0, 0, c.top));
        fade.setColorAt(0.5, QColor::fromRgbF(0, 0, 0, 0.05f));
        fade.setColorAt(1, Qt::transparent);
        const QSize pixels(static_cast<int>(60 * c.scale), static_cast<int>(100 * c.scale));
        QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
        // A pattern whose colour and alpha change from pixel to pixel, so that an error in one
        // channel cannot hide. The values are premultiplied by hand, as the format needs and
        // setPixel writes them unchanged.
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                picture.setPixel(x, y, qPremultiply(qRgba(x * 4 % 256, y * 3 % 256, 200, (x * 7 + y) % 256)));
        // Both results start from the same pixels. The copy shares them until the painter writes
        // to it, so `picture` stays as it was.
        QImage expected = picture;
        {
            QPainter painter(&expected);
            painter.scale(c.scale, c.scale);
            // DestinationIn multiplies what is already there by the alpha of the fill and ignores
            // its colour: a stored channel of 200 under an alpha of 0.35 becomes 70.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.fillRect(QRectF(0, 0, 60, 100), fade);
        }
        QImage faded = picture;
        KeptLayerPicture::fadeRows(faded, KeptLayerPicture::rowAlphas(fade, pixels.height(), c.scale), faded.rect());
        int largest = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                // For this format pixel() returns the stored premultiplied values, so the
                // comparison adds no rounding of its own.
                const QRgb a = faded.pixel(x, y), b = expected.pixel(x, y);
                largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        // One level is allowed, as the row alphas are whole numbers and may lie on either side of
        // the gradient's exact value.
        EXPECT_LE(largest, 1) << c.name;
        // Only the rows given are faded.
        QImage part = picture;
        // An alpha of 0 for every row would clear the whole picture; the rectangle limits it to
        // rows 10 to 14, so rows 9 and 15 must keep their pixels.
        KeptLayerPicture::fadeRows(part, std::vector<std::uint8_t>(static_cast<std::size_t>(pixels.height()), 0),
                                   QRect(0, 10, pixels.width(), 5));
        EXPECT_EQ(part.pixel(3, 9), picture.pixel(3, 9)) << c.name;
        EXPECT_EQ(part.pixel(3, 10), 0u) << c.name;
        EXPECT_EQ(part.pixel(3, 15), picture.pixel(3, 15)) << c.name;
    }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// An image at a fractional place copied to whole pixels (without Qt's span blending, which runs on its thread
// pool) lands where Qt's own drawing puts it, pixel for pixel, where Qt rounds the place too (no scale); where Qt
// would blend it (at a device pixel ratio) it lands sharp on the nearest pixel. A scaled one is drawn as always.
TEST_F(LayerRendering, WholePixelImagesLandWhereQtDrawsThem) {
    QImage bar(4, 10, QImage::Format_ARGB32_Premultiplied);
    bar.fill(Qt::red);
    // The painter is a temporary and ends with this statement, so the bar is finished before it is
    // used.
    QPainter(&bar).fillRect(0, 0, 2, 2, Qt::blue);  // its top left corner, to show it upright
    const struct {
        const char* name;
        // The layer's place in points; in an upward host `y` is the distance of its lower edge
        // from the bottom.
        double x, y;
        bool flippedHost;
        double scale;
        // For an upward host at y = 20.3 the top edge is at 60 - 20.3 - 10 = 29.7, which rounds to
        // row 30. At twice the pixels it is 59.4, row 59, and x = 10.3 becomes 20.6, column 21.
        int left, top;  // where its top left pixel lands, in pixels (-1: scaled, not looked at)
    } cases[] = {
        {"upwards, a third of a pixel on", 10.3, 20.3, false, 1, 10, 60 - 20 - 10},
        {"upwards, two thirds on", 10.7, 20.7, false, 1, 11, 60 - 21 - 10},
        {"in a flipped host", 10.6, 20.4, true, 1, 11, 20},
        {"at twice the pixels: scaled", 10.3, 20.3, false, 2, -1, -1},
        {"at twice the pixels, a picture of them", 10.3, 20.3, false, 2, 21, 59},
    };
    for (const auto& c : cases) {
        auto tree = root({40, 60});
        auto picture = Layer::make();
        picture->setFrame(QRectF(c.x, c.y, 4, 10));
        // The case in which the picture has the device's own resolution: two pixels to a point and
        // a place to look at.
        const bool sharp = c.scale > 1 && c.left >= 0;
        // 8 by 20 pixels with a contents scale of 2 are again 4 by 10 points, so the picture needs
        // no scaling on the device.
        picture->setContents(sharp ? bar.scaled(8, 20) : bar);
        if (sharp) picture->setContentsScale(2);
        tree->addSublayer(picture);
        // Draws the tree on a cleared image of its own; without options it goes through the plain
        // overload, which serves as the reference.
        const auto draw = [&](std::optional<LayerRenderer::Options> options) {
            QImage image(QSize(40, 60) * c.scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.scale);
            image.fill(Qt::transparent);
            {
                QPainter painter(&image);
                if (options) LayerRenderer::render(painter, *tree, 60, c.flippedHost, *options);
                else LayerRenderer::render(painter, *tree, 60, c.flippedHost);
            }
            return image;
        };
        const QImage whole = draw(LayerRenderer::Options{.wholePixelImages = true});
        if (!sharp) {
            // The sharp case is left out, because there Qt's own drawing blends the picture over
            // neighbouring pixels and the two must differ.
            EXPECT_EQ(whole, draw(std::nullopt)) << c.name;
        }
        if (c.left < 0) continue;
        // A picture blended between pixels would leave partly transparent ones along its edges.
        EXPECT_EQ(countPixels(whole, [](QColor p) { return p.alpha() > 0 && p.alpha() < 250; }), 0) << c.name;
        const int k = static_cast<int>(c.scale);
        // 4 by 10 points are 40 pixels at scale 1 and 160 at scale 2.
        EXPECT_EQ(countPixels(whole, opaque), 40 * k * k) << c.name;
        // The blue corner at the top left and red at the last pixel of the bottom right show both
        // the place and that the picture is not upside down.
        EXPECT_EQ(whole.pixelColor(c.left, c.top), QColor(Qt::blue)) << c.name;
        EXPECT_EQ(whole.pixelColor(c.left + 4 * k - 1, c.top + 10 * k - 1), QColor(Qt::red)) << c.name;

        // Handed to the host instead of drawn: the layer's picture, with the device pixel it lands on.
        std::vector<std::pair<qint64, QPoint>> placed;
        const QImage handed = draw(LayerRenderer::Options{
            .wholePixelImages = true,
            .placeImage = [&](const QImage& image, const QPoint& at) { placed.emplace_back(image.cacheKey(), at); }});
        // Handing a picture over replaces drawing it: were both done, the host would show it
        // twice.
        EXPECT_EQ(countPixels(handed, [](QColor p) { return p.alpha() > 0; }), 0) << c.name;
        ASSERT_EQ(placed.size(), 1u) << c.name;
        // Equal cache keys mean that the host gets the layer's own image and not a changed copy,
        // so it can recognise the picture from frame to frame.
        EXPECT_EQ(placed[0].first, picture->contents().cacheKey()) << c.name;
        EXPECT_EQ(placed[0].second, QPoint(c.left, c.top)) << c.name;
    }
}

// Placed without a painter, a tree's whole-pixel pictures get the places the painter's walk hands over, in its order,
// whatever flips, scales, moves and offsets lie on the way; a tree that draws anything else is not placed.
TEST_F(LayerRendering, ImagesPlacedWithoutAPainterLandWhereTheWalkPlacesThem) {
    const auto picture = [](int width, int height, double scale) {
        QImage image(QSize(width, height) * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::blue);
        return image;
    };
    const struct {
        const char* name;
        bool flippedHost, flippedColumn;
        double scale;
        QPoint origin;   // the host's place in the device's pixels
        double moving;   // a stack moved by this much along y over a second (0: at rest)
    } cases[] = {
        {"upwards at rest", false, false, 1, {0, 0}, 0},
        {"upwards, moving", false, false, 1, {0, 0}, 37.3},
        {"a flipped column, moving", false, true, 1, {0, 0}, -21.7},
        {"a flipped host, moving", true, false, 1, {0, 0}, 13.9},
        {"both flipped, at twice the pixels, moving", true, true, 2, {0, 0}, 17.5},
        {"offset in the device, at twice the pixels", false, true, 2, {30, 14}, 9.1},
    };
    for (const auto& c : cases) {
        auto tree = root({90, 120});
        auto column = Layer::make();
        // The places here and in the stacks have fractions on purpose, so that both ways have to
        // round the same sum and not each step by itself.
        column->setFrame(QRectF(10.25, 5.5, 40, 100));
        column->setGeometryFlipped(c.flippedColumn);
        tree->addSublayer(column);
        std::vector<std::shared_ptr<Layer>> stacks;
        for (int k = 0; k < 2; ++k) {
            auto stack = Layer::make();
            stack->disableImplicitActions();
            stack->setFrame(QRectF(0.4, k * 50.3, 40, 50));
            QTransform shift;
            // The two stacks are shifted by different fractions, so they do not round alike.
            shift.translate(0, k == 0 ? -3.3 : 2.6);
            stack->setTransform(shift);
            stack->setContents(picture(40, 50, c.scale));
            stack->setContentsScale(c.scale);
            // At 0 no animation is added, and the same tree is checked at rest.
            if (c.moving != 0) {
                auto motion = BasicAnimation::make("position.y");
                motion->setFromValue(stack->position().y());
                motion->setToValue(stack->position().y() + c.moving);
                motion->setDuration(1);
                motion->setFillMode(FillMode::forwards);
                motion->setRemovedOnCompletion(false);
                stack->addAnimation(motion, "travel");
            }
            auto hidden = Layer::make();  // slots kept for what they show, not drawn
            hidden->setFrame(QRectF(0, 0, 40, 10));
            hidden->setContents(picture(40, 10, c.scale));
            hidden->setHidden(true);
            stack->addSublayer(hidden);
            column->addSublayer(stack);
            stacks.push_back(stack);
        }
        const double start = clock->now();
        for (const double at : {0.0, 0.13, 0.5, 0.77}) {
            // Advances by what is still missing to the wanted moment: from 0.13 to 0.5 that is
            // 0.37. The clock goes on from case to case, hence the places in time counted from
            // `start`.
            clock->advance(start + at - clock->now());
            QImage device(QSize(200, 200) * c.scale, QImage::Format_ARGB32_Premultiplied);
            device.setDevicePixelRatio(c.scale);
            QPainter painter(&device);
            // The origin is in pixels but the painter works in points: (30, 14) at scale 2 is a
            // shift of (15, 7).
            painter.translate(QPointF(c.origin) / c.scale);
            std::vector<std::pair<qint64, QPoint>> walked, placed;
            LayerRenderer::render(painter, *tree, 120, c.flippedHost,
                                  {.wholePixelImages = true,
                                   .placeImage = [&](const QImage& image, const QPoint& p) { walked.emplace_back(image.cacheKey(), p); }});
            // The device transform carries both the device pixel ratio and the shift, so the
            // places come out in the same device pixels as the painter's walk gives.
            ASSERT_TRUE(LayerRenderer::placeImages(*tree, 120, c.flippedHost, clock->now(), painter.deviceTransform(),
                                                   [&](const QImage& image, const QPoint& p) { placed.emplace_back(image.cacheKey(), p); }))
                << c.name;
            // Two empty lists would be equal too. Two is also the number without the hidden slots,
            // whose pictures must not be handed over.
            ASSERT_EQ(walked.size(), 2u) << c.name;
            // Compares images, places and their order, since later pictures lie over earlier ones.
            EXPECT_EQ(placed, walked) << c.name << " at " << at;
        }
    }

    // Anything drawn besides the pictures, or a picture off whole pixels, is left to the painter.
    const struct {
        const char* name;
        // Each change is made alone on a layer that could be placed before it.
        std::function<void(Layer&)> change;
    } drawn[] = {
        {"a background", [](Layer& l) { l.setBackgroundColor(Qt::red); }},
        {"a border", [](Layer& l) { l.setBorderWidth(1); }},
        {"a fade", [](Layer& l) { l.setOpacity(0.5); }},
        {"a clip", [](Layer& l) { l.setMasksToBounds(true); }},
        {"a mask", [](Layer& l) { l.setMask(Layer::make()); }},
        {"a drawing of its own", [](Layer& l) { l.setDrawHandler([](QPainter&, const Layer&) {}); }},
        {"a picture scaled", [](Layer& l) { l.setContents(QImage(30, 50, QImage::Format_ARGB32_Premultiplied)); }},
    };
    for (const auto& c : drawn) {
        auto tree = root({90, 120});
        auto layer = Layer::make();
        layer->disableImplicitActions();
        layer->setFrame(QRectF(10, 10, 40, 50));
        layer->setContents(picture(40, 50, 1));
        tree->addSublayer(layer);
        const auto place = [](const QImage&, const QPoint&) {};
        // The layer must be placeable first; otherwise a refusal below would say nothing about the
        // change.
        EXPECT_TRUE(LayerRenderer::placeImages(*tree, 120, false, clock->now(), QTransform(), place)) << c.name;
        c.change(*layer);
        // The clock is not advanced after the change, so it has to count at once.
        EXPECT_FALSE(LayerRenderer::placeImages(*tree, 120, false, clock->now(), QTransform(), place)) << c.name;
    }
    // Below the depth asked for, nothing is looked at (nor placed).
    {
        auto tree = root({90, 120});
        auto stack = Layer::make();
        stack->setFrame(QRectF(10, 10, 40, 50));
        stack->setContents(picture(40, 50, 1));
        auto slot = Layer::make();
        slot->setFrame(QRectF(0, 0, 40, 10));
        slot->setContents(picture(40, 10, 1));
        slot->setBackgroundColor(Qt::red);
        stack->addSublayer(slot);
        tree->addSublayer(stack);
        int placed = 0;
        const auto count = [&](const QImage&, const QPoint&) { ++placed; };
        EXPECT_FALSE(LayerRenderer::placeImages(*tree, 120, false, clock->now(), QTransform(), count)) << "a slot with a colour";
        // The refused walk may have placed the stack's picture before it came to the slot, so the
        // count starts again.
        placed = 0;
        // Depth 1 takes in the root's sublayers but not theirs: the stack is placed, and the
        // slot's colour no longer matters.
        EXPECT_TRUE(LayerRenderer::placeImages(*tree, 120, false, clock->now(), QTransform(), count, {.depth = 1}));
        EXPECT_EQ(placed, 1) << "the stack's picture alone";
    }
    // These layers are left as made, with no path, string or colours set: their kind alone is
    // enough for a refusal.
    for (const auto& kind : std::vector<std::shared_ptr<Layer>>{ShapeLayer::make(), TextLayer::make(), GradientLayer::make()}) {
        auto tree = root({90, 120});
        tree->addSublayer(kind);
        EXPECT_FALSE(LayerRenderer::placeImages(*tree, 120, false, clock->now(), QTransform(), [](const QImage&, const QPoint&) {}))
            << "a layer that draws a shape, text or a gradient";
    }
}

}  // namespace
}  // namespace platform
