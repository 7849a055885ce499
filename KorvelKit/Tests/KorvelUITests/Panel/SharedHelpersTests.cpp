/*
 * Exercises the small helpers that panels share: change publishing, window placement, rectangle
 * geometry, colour and image adjustments, popover text, and vibrant painting. Tests feed fixed
 * inputs to a helper and compare the result with values worked out by hand, so a failure points at
 * one rule of that helper. No test leaves state behind for another. Colour channels read back as
 * fractions are compared with a tolerance, because QColor stores them as integers.
 */
#include <gtest/gtest.h>

#include "KorvelUI/Panel/WindowPosition.hpp"
#include "KorvelUI/UniquePublished.hpp"
#include "KorvelUI/ViewGeometry.hpp"

namespace korvel {
namespace {

class Owner : public platform::ObservableObject {
public:
    // The base class is constructed before this member, so the signal whose address is passed
    // already exists when the value is built.
    UniquePublished<int> value{1, &objectWillChange()};
};

// Setting an equal value, directly or through modify, returns false and stays silent. A real
// change announces first and stores afterwards, which is why the first sink still reads 1 while 2
// is being set.
TEST(UniquePublished, AnnouncesOnlyRealChanges) {
    Owner owner;
    int announced = 0;
    std::vector<int> delivered;
    auto will = owner.objectWillChange().publisher().sink([&](platform::Void) {
        EXPECT_EQ(owner.value.get(), 1);  // before the change is stored
        ++announced;
    });
    // Subscribing delivers the current value at once, so the list starts with 1 before any set
    // succeeds.
    auto values = owner.value.publisher().sink([&](const int& v) { delivered.push_back(v); });
    EXPECT_FALSE(owner.value.set(1));
    EXPECT_FALSE(owner.value.modify([](int& v) { v = 1; }));
    EXPECT_EQ(announced, 0);
    EXPECT_TRUE(owner.value.set(2));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(delivered, (std::vector<int>{1, 2}));
}

TEST(WindowPosition, OriginsInTheAvailableArea) {
    using V = WindowPosition::Vertical;
    using H = WindowPosition::Horizontal;
    // Padding moves the window inward from the edge it is aligned to. Top right gives x = 1440 -
    // 300 - 16 = 1124 and y = 25 + 16 = 41; bottom left gives y = 900 - 200 - 16 = 684. Centring
    // gives y = 25 + (875 - 200) / 2 = 362.5, so half points are kept.
    struct Case {
        V vertical;
        H horizontal;
        double padding;
        QPointF expected;
    };
    // A 300 × 200 window in (0, 25, 1440, 875), the area below a 25-point top bar.
    const Case cases[] = {
        {V::top, H::right, 16, {1124, 41}},
        {V::bottom, H::left, 16, {16, 684}},
        {V::center, H::center, 16, {570, 362.5}},
        {V::center, H::center, 100, {570, 362.5}},  // centre ignores the padding
        {V::top, H::center, 0, {570, 25}},
    };
    for (const auto& c : cases) {
        const WindowPosition position{c.vertical, c.horizontal, c.padding};
        EXPECT_EQ(position.origin(QSizeF(300, 200), QRectF(0, 25, 1440, 875)), c.expected);
    }
    // Centred under a status item, 6 below it.
    EXPECT_EQ(centeredOrigin(QSizeF(300, 400), QRectF(100, 0, 30, 22)), QPointF(-35, 28));
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

// The rectangle spans 10 to 110 across and 10 to 60 down. The point (7, 64) is 3 left of it and 4
// below, so the straight-line distance to the corner is 5. Points inside or on the border give 0.
TEST(ViewGeometry, DistanceFromARectangle) {
    const QRectF rect(10, 10, 100, 50);
    struct Case {
        QPointF point;
        double distance;
    };
    for (const auto& c : {Case{{7, 64}, 5}, Case{{50, 30}, 0}, Case{{112, 30}, 2}, Case{{50, 4}, 6}, Case{{10, 10}, 0}}) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_DOUBLE_EQ(distance(rect, c.point), c.distance);
    }
}

TEST(ViewGeometry, PointPositionsHorizontalFirst) {
    const QRectF rect(0, 0, 100, 100);
    EXPECT_TRUE(pointPositions(rect, {50, 50}).empty());
    EXPECT_EQ(pointPositions(rect, {80, 90}), (std::vector<PointPosition>{PointPosition::right, PointPosition::bottom}));
    EXPECT_EQ(pointPositions(rect, {10, 10}), (std::vector<PointPosition>{PointPosition::left, PointPosition::top}));
    EXPECT_EQ(pointPositionFromRawValue("left"), PointPosition::left);
    EXPECT_FALSE(pointPositionFromRawValue("middle"));
    // Only the axis that is given moves: x becomes 50 - 10 / 2 = 45, while y keeps its old value.
    EXPECT_EQ(centered(QRectF(0, 0, 10, 20), 50, std::nullopt), QRectF(45, 0, 10, 20));
}

TEST(ViewGeometry, ColourAdjustments) {
    EXPECT_EQ(fromSRGB(0.5, 0.25).rgba(), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.25f).rgba());
    const QColor blue = QColor::fromHsvF(0.6f, 0.8f, 0.3f, 0.5f);
    EXPECT_NEAR(highlight(blue, true).valueF(), 0.9, 1e-3);
    EXPECT_NEAR(highlight(blue, false).valueF(), 0.4, 1e-3);
    EXPECT_NEAR(highlight(blue, true).alphaF(), 0.5, 1e-3);
    // Hue 0.6 + 0.5 = 1.1 comes back as 0.1.
    EXPECT_NEAR(adjusted(blue, 0.5, 0, 0).hsvHueF(), 0.1, 1e-3);  // wrapped into one turn
    // An invalid colour is treated as black instead of staying invalid.
    EXPECT_EQ(adjusted(QColor(), 0, 0, 0), QColor(Qt::black));
}

}  // namespace
}  // namespace korvel

#include "KorvelUI/SharedViews.hpp"

namespace korvel {
namespace {

TEST(SharedViews, InfoPopoverTextJoinsSectionsWithBlankLines) {
    EXPECT_EQ(infoPopoverText("T", {}), "T");
    // An empty section is dropped together with its separator, so no trailing blank line appears.
    EXPECT_EQ(infoPopoverText("T", {""}), "T");
    EXPECT_EQ(infoPopoverText("T", {"A", "B"}), "T\n\nA\n\nB");
}

AnimatableVector vec(std::initializer_list<double> values) { return AnimatableVector{std::vector<double>(values)}; }

// The binary operators cut the result to the shorter operand, so {1, 2, 3} - {1, 1} is {0, 1}. The
// compound ones keep the left side's length: missing components on the right leave it unchanged
// and surplus ones are ignored.
TEST(SharedViews, AnimatableVectorArithmetic) {
    const auto three = vec({1, 2, 3});
    EXPECT_EQ(AnimatableVector::zero() + three, vec({1}));
    EXPECT_EQ(three - vec({1, 1}), vec({0, 1}));
    auto v = three;
    v += vec({10});
    EXPECT_EQ(v, vec({11, 2, 3}));
    v -= vec({1, 1, 1, 1});
    EXPECT_EQ(v, vec({10, 1, 2}));
    v.scale(0.5);
    EXPECT_EQ(v, vec({5, 0.5, 1}));
    EXPECT_DOUBLE_EQ(three.magnitudeSquared(), 14);
}

TEST(SharedViews, SeparatorAndOverlayColours) {
    EXPECT_NEAR(separatorColor(true, false).alphaF(), 0.7, 1e-3);
    EXPECT_NEAR(separatorColor(false, false).alphaF(), 0.2, 1e-3);
    EXPECT_EQ(separatorColor(false, true), QColor(Qt::black));
    EXPECT_NEAR(overlayBackgroundColor(true, false).alphaF(), 0.35, 1e-3);
    EXPECT_NEAR(overlayBackgroundColor(false, true).redF(), 0.85, 1e-2);
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

TEST(ViewGeometry, ImageHelpers) {
    QImage dot(4, 4, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    dot.setPixel(1, 1, qRgba(0, 0, 0, 255));
    const QImage red = tinted(dot, Qt::red);
    EXPECT_EQ(qUnpremultiply(red.pixel(1, 1)), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(red.pixel(0, 0)), 0);
    // Half of 255 is 127.5, so the tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(qAlpha(withOpacity(dot, 0.5).pixel(1, 1)), 128, 1);
    EXPECT_TRUE(hasTransparentEdges(dot));
    QImage full(3, 3, QImage::Format_ARGB32);
    full.fill(Qt::white);
    EXPECT_FALSE(hasTransparentEdges(full));
    // One transparent pixel in the middle of the right column is enough, so the whole border
    // counts and not just the corners.
    full.setPixel(2, 1, qRgba(0, 0, 0, 0));
    EXPECT_TRUE(hasTransparentEdges(full));

    const QImage noise = monochromeNoise(16, 7);
    EXPECT_EQ(noise.size(), QSize(16, 16));
    // The same size and second argument must reproduce the same image, while another second
    // argument must change it.
    EXPECT_EQ(noise, monochromeNoise(16, 7));
    EXPECT_NE(noise, monochromeNoise(16, 8));
    for (int x = 0; x < 16; ++x) {
        const QRgb p = noise.pixel(x, 3);
        EXPECT_EQ(qRed(p), qGreen(p));
        EXPECT_EQ(qGreen(p), qBlue(p));
    }
    EXPECT_TRUE(monochromeNoise(0).isNull());
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

// Element order fixes the drawing direction: a horizontal line runs left to right at half the
// height, a vertical one from bottom to top at half the width.
TEST(ViewGeometry, LinePaths) {
    const auto h = linePath(QRectF(0, 0, 100, 10), true);
    EXPECT_EQ(h.elementAt(0), QPointF(0, 5));
    EXPECT_EQ(h.elementAt(1), QPointF(100, 5));
    const auto v = linePath(QRectF(0, 0, 10, 100), false);
    EXPECT_EQ(v.elementAt(0), QPointF(5, 100));
    EXPECT_EQ(v.elementAt(1), QPointF(5, 0));
}

TEST(ViewGeometry, VibrancyIsPlainUnderTheAccessibilitySettings) {
    // Paints a flat colour over opaque grey and returns one pixel. The grey differs from the fill,
    // so a blended result can be told apart from a plain one.
    const auto draw = [](bool reduce, bool contrast, double level) {
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(100, 100, 100));
        QPainter painter(&image);
        paintVibrant(painter, [](QPainter& p) { p.fillRect(QRect(0, 0, 4, 4), QColor(200, 40, 40)); }, level,
                     QPainter::CompositionMode_Overlay, 0.5, reduce, contrast);
        painter.end();
        return image.pixel(1, 1);
    };
    const QRgb plain = qRgb(200, 40, 40);
    // Either flag alone bypasses blending, whatever the level.
    EXPECT_EQ(draw(true, false, 1), plain);
    EXPECT_EQ(draw(false, true, 0.3), plain);
    EXPECT_NE(draw(false, false, 1), plain);  // only the blended copy
    EXPECT_EQ(draw(false, false, 0), plain);  // a fully opaque plain copy on top
}

}  // namespace
}  // namespace korvel
