/*
 * Checks the values and the painting behind the view modifiers: transition offsets, the blend mode
 * for vibrancy, inner and cut-out shadows, and the helpers for conditional changes and expanding
 * widgets. The shadow tests paint on a clear image and read alpha, so whatever is not zero there
 * is the shadow itself. The others just compare returned values.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "BrenlowCore/Modifiers/ViewModifiers.hpp"
#include "Platform/UI/Layers/Layer.hpp"

namespace brenlow {
namespace {

class ViewModifierTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    static QImage blank(int w, int h) {
        // A new QImage holds whatever was in memory, so it has to be cleared before alpha can be
        // read from it.
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }
};

TEST_F(ViewModifierTest, SlideReadsItsDirectionWhenUsed) {
    auto forward = Binding<bool>::constant(true);
    const auto slide = Transition::slide(forward);
    EXPECT_EQ(slide.insertion().offset, QPointF(400, 0));
    EXPECT_EQ(slide.removal().offset, QPointF(-400, 0));
    // The same `slide` object is asked again below: it reads the binding at each call and keeps no
    // direction of its own.
    forward.set(false);
    EXPECT_EQ(slide.insertion().offset, QPointF(-400, 0));
    EXPECT_EQ(slide.removal().offset, QPointF(400, 0));  // leaves to the right now
    EXPECT_EQ(slide.insertion().opacity, 0);
    // A push leaves away from the edge it is named after: from the top it goes down by 30, from
    // the leading edge to the right by 30.
    EXPECT_EQ(Transition::push(Transition::Edge::top, 30).removal().offset, QPointF(0, 30));
    EXPECT_EQ(Transition::push(Transition::Edge::leading, 30).removal().offset, QPointF(30, 0));
    EXPECT_EQ(Transition::blur().insertion().blurRadius, 10);
}

TEST_F(ViewModifierTest, VibrancyRespectsTheAccessibilitySettings) {
    auto appearance = platform::Appearance::darkAppearance();
    EXPECT_EQ(vibrantBlendMode(appearance), QPainter::CompositionMode_Lighten);
    EXPECT_EQ(vibrantBlendMode(platform::Appearance::light()), QPainter::CompositionMode_Darken);
    appearance.reduceTransparency = true;
    EXPECT_EQ(vibrantBlendMode(appearance), QPainter::CompositionMode_SourceOver);
    // Switched back so that the high contrast setting is tested alone; either setting is enough to
    // give plain drawing.
    appearance.reduceTransparency = false;
    appearance.highContrast = true;
    EXPECT_EQ(vibrantBlendMode(appearance), QPainter::CompositionMode_SourceOver);
}

TEST_F(ViewModifierTest, InnerShadowIsABandInsideTheEdge) {
    QPainterPath card;
    card.addRect(QRectF(10, 10, 80, 80));
    QImage none = blank(100, 100);
    {
        QPainter painter(&none);
        paintInnerShadow(painter, card, Qt::black, 0, QPointF(0, 0), 0);
    }
    int inked = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) inked += none.pixelColor(x, y).alpha() > 10;
    EXPECT_LT(inked, 40);  // thickness, offset and blur 0: at most an antialiased hairline
    QImage band = blank(100, 100);
    {
        QPainter painter(&band);
        paintInnerShadow(painter, card, Qt::black, 6, QPointF(0, 4), 2);
    }
    EXPECT_GT(band.pixelColor(50, 12).alpha(), 200);  // the offset pushes the inner shape down: wide at the top
    EXPECT_EQ(band.pixelColor(50, 50).alpha(), 0);
    EXPECT_EQ(band.pixelColor(5, 5).alpha(), 0);
    // The card runs from 10 to 90. A thickness of 6 moved down by 4 puts the inner edge near 10 +
    // 6 + 4 = 20 at the top and 90 - 6 + 4 = 88 at the bottom. Row 12 is thus deep in the band,
    // while row 87 gets only its blurred edge.
    EXPECT_GT(band.pixelColor(50, 12).alpha(), band.pixelColor(50, 87).alpha());
}

// The inner shape then covers the shape exactly, also in the antialiased pixels along rounded corners.
TEST_F(ViewModifierTest, InnerShadowWithoutThicknessOffsetOrBlurLeavesNothing) {
    // Fractional edges fall inside pixels, so the outline has partly covered pixels, where two
    // shapes that do not match exactly would leave a trace.
    const QPainterPath card = platform::roundedRectPath(QRectF(10.3, 10.6, 79.2, 60.5), 14, platform::allCorners,
                                                        platform::CornerCurve::continuous);
    for (const double scale : {1.0, 2.0}) {
        QImage image = blank(static_cast<int>(100 * scale), static_cast<int>(100 * scale));
        // At scale 2 the image has 200 x 200 pixels but still measures 100 x 100 for the painter,
        // so the same card fits both.
        image.setDevicePixelRatio(scale);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            paintInnerShadow(painter, card, Qt::black, 0, QPointF(0, 0), 0);
        }
        int strongest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) strongest = std::max(strongest, image.pixelColor(x, y).alpha());
        // Stricter than the test above: with antialiasing on, not even a hairline may remain.
        EXPECT_EQ(strongest, 0) << "at scale " << scale;
    }
}

TEST_F(ViewModifierTest, CutOutShadowShowsOnlyOutsideTheShape) {
    const QPainterPath card = platform::roundedRectPath(QRectF(30, 30, 60, 40), 10);
    QImage image = blank(120, 120);
    {
        QPainter painter(&image);
        paintCutOutShadow(painter, card, QColor(0, 0, 0, 200), 10, QPointF(0, 4));
    }
    EXPECT_EQ(image.pixelColor(60, 50).alpha(), 0);   // under the card: never
    EXPECT_GT(image.pixelColor(60, 76).alpha(), 20);  // below the card, where it falls
    // The card ends at y 70; with the offset of 4 and three radii of 10 the shadow reaches 70 + 4
    // + 30 = 104, short of row 110.
    EXPECT_EQ(image.pixelColor(60, 110).alpha(), 0);  // beyond three radii
}

TEST_F(ViewModifierTest, ApplyIfCallsTheTransformOnlyWhenTheConditionHolds) {
    int calls = 0;
    const auto doubled = [&](int v) {
        ++calls;
        return v * 2;
    };
    EXPECT_EQ(applyIf(3, [] { return false; }, doubled), 3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(applyIf(3, [] { return true; }, doubled), 6);
    // With a second transform the false case uses that one: 3 + 1 = 4.
    EXPECT_EQ(applyIf(3, [] { return false; }, doubled, [](int v) { return v + 1; }), 4);
    QWidget widget;
    // A maximum of 10 would cap the width whatever the size policy says, so expanding has to lift
    // it, and in the given direction only.
    widget.setMaximumSize(10, 10);
    setExpanding(&widget, Qt::Horizontal);
    EXPECT_EQ(widget.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(widget.maximumHeight(), 10);
    EXPECT_EQ(widget.maximumWidth(), QWIDGETSIZE_MAX);
}

}  // namespace
}  // namespace brenlow
