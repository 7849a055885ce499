/*
 * Checks the shared views by drawing them into images and reading single pixels, and by sending
 * them clicks and pointer events directly. Two helpers carry most of the drawing tests: one makes
 * a plain coloured image, the other renders a view over transparency, so whatever a view leaves
 * unpainted has alpha 0. Geometry and opacity rules are checked as plain functions against tables
 * of cases. Tests of fades run on a hand-driven clock that has to be shared before the view starts
 * a fade, and tests of segments share one selected value behind a binding.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QTest>

#include "Korvel/New/SharedViews/HostedViews.hpp"
#include "Korvel/New/SharedViews/SmallViews.hpp"
#include "Platform/UI/Animation/AnimationClock.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"

namespace korvel {
namespace {

// The Qt application is made by SharedViewsTests.cpp's environment.

QImage filled(QSize size, QColor color, double scale = 1) {
    // The size is in logical points: {10, 10} at scale 2 gives 20 x 20 pixels with a device pixel
    // ratio of 2, which still counts as 10 x 10 when drawn.
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(color);
    return image;
}

// Renders with DrawChildren alone, leaving out the window background, which would otherwise fill
// the pixels that the tests expect to be clear. A canvas larger than the view shows whether
// anything is painted outside its bounds.
QImage rendered(QWidget& view, QSize canvas = {}) {
    QImage image(canvas.isValid() ? canvas : view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// -- Hosting a controller's widget

class FixedHintWidget final : public QWidget {
public:
    // The two hints differ so that the test can tell the preferred size from the smallest allowed
    // one.
    QSize sizeHint() const override { return {300, 200}; }
    QSize minimumSizeHint() const override { return {40, 30}; }
};

TEST(ViewControllerWrapper, KeepsTheWidgetAtItsOwnSizeCentredAndLetsItBeCompressed) {
    auto* controller = new FixedHintWidget;
    ViewControllerWrapper wrapper(controller);
    EXPECT_EQ(wrapper.viewController(), controller);
    EXPECT_EQ(controller->parentWidget(), &wrapper);

    wrapper.resize(800, 600);
    wrapper.show();
    QApplication::processEvents();
    // Centred at its hint: (800 - 300) / 2 = 250 and (600 - 200) / 2 = 200.
    EXPECT_EQ(controller->geometry(), QRect(250, 200, 300, 200));

    // Smaller than the hint of 300 x 200 but larger than the minimum of 40 x 30, so the widget has
    // to shrink to the wrapper instead of overflowing it.
    wrapper.resize(200, 100);
    QApplication::processEvents();
    EXPECT_EQ(controller->size(), QSize(200, 100));
}

// -- Images

struct ScalingCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    QSizeF image;
    ImageScaling scaling;
    QRectF expected;  // in bounds of 100 x 50
};
class ImageScalingRule : public testing::TestWithParam<ScalingCase> {};

TEST_P(ImageScalingRule, PlacesTheImageCentred) {
    EXPECT_EQ(imageRect(GetParam().image, QRectF(0, 0, 100, 50), GetParam().scaling), GetParam().expected);
}

// Keeping proportions means taking the smaller of the two ratios: 200 x 200 in 100 x 50 gives
// min(0.5, 0.25) = 0.25, so 50 x 50 at x = (100 - 50) / 2 = 25. Without scaling, centring may give
// a negative origin: (100 - 200) / 2 = -50.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageScalingRule,
    testing::Values(ScalingCase{"DownLeavesASmallImageAlone", {20, 10}, ImageScaling::proportionallyDown, {40, 20, 20, 10}},
                    ScalingCase{"DownShrinksALargeOneToFit", {200, 200}, ImageScaling::proportionallyDown, {25, 0, 50, 50}},
                    ScalingCase{"UpOrDownEnlargesToFit", {20, 20}, ImageScaling::proportionallyUpOrDown, {25, 0, 50, 50}},
                    ScalingCase{"AxesIndependentlyStretches", {20, 20}, ImageScaling::axesIndependently, {0, 0, 100, 50}},
                    ScalingCase{"NoneOverflowsAtItsOwnSize", {200, 20}, ImageScaling::none, {-50, 15, 200, 20}}),
    [](const testing::TestParamInfo<ScalingCase>& info) { return std::string(info.param.name); });

TEST(ImageView, DrawsAnImageMadeAtTwiceTheScaleAtItsLogicalSize) {
    ImageView view;
    view.setScaling(ImageScaling::none);
    view.resize(40, 40);
    // Twenty pixels at ratio 2 are ten points. If the ratio were ignored, the image would cover 10
    // to 30 in the 40-point view and the clear pixel checked below would be red.
    view.setImage(filled({10, 10}, Qt::red, 2));
    EXPECT_EQ(view.sizeHint(), QSize(10, 10));
    const QImage image = rendered(view);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(13, 20).alpha(), 0);  // the 20-pixel image covers 15...25 only
}

TEST(ImageView, WithoutAnImageDrawsNothingAndKeepsItsScaling) {
    ImageView view;
    view.resize(30, 30);
    view.setScaling(ImageScaling::axesIndependently);
    view.setImage(filled({5, 5}, Qt::red));
    // A null image after a real one: the view has to drop what it showed, and the scaling set
    // before must survive both calls.
    view.setImage(QImage());
    EXPECT_EQ(view.scaling(), ImageScaling::axesIndependently);
    const QImage image = rendered(view);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixelColor(x, y).alpha(), 0) << x << "," << y;
}

// Shares a clock that moves only when a test advances it, so fades can be stopped at exact moments
// without waiting. Passing null afterwards keeps this clock from staying shared beyond its test.
class Fading : public testing::Test {
protected:
    void SetUp() override { platform::AnimationClock::setShared(clock); }
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }
    std::shared_ptr<platform::TestAnimationClock> clock = std::make_shared<platform::TestAnimationClock>();
};

TEST_F(Fading, ANewImageCrossFadesInAQuarterSecondEasedInAndOut) {
    ImageView view;
    view.setScaling(ImageScaling::axesIndependently);
    view.resize(10, 10);
    view.setImage(filled({10, 10}, Qt::red));
    view.setImageAnimated(filled({10, 10}, Qt::blue));
    EXPECT_DOUBLE_EQ(view.presentedFade(), 0);
    // At fade 0 the old image is still shown in full, so starting a fade causes no jump.
    EXPECT_EQ(rendered(view).pixelColor(5, 5), QColor(Qt::red));

    clock->advance(0.0625);
    EXPECT_NEAR(view.presentedFade(), 0.129, 0.002);  // eased in: a quarter of the time, an eighth of the way
    clock->advance(0.0625);
    // Now 0.125 s, half of the duration, where a curve eased equally at both ends stands at
    // exactly one half.
    EXPECT_NEAR(view.presentedFade(), 0.5, 1e-6);
    const QColor middle = rendered(view).pixelColor(5, 5);
    // Halfway, both images must contribute; the low bound of 60 leaves room for how the two are
    // blended.
    EXPECT_GT(middle.red(), 60);
    EXPECT_GT(middle.blue(), 60);

    // The steps add up to 0.255 s, just past the quarter second, so the fade is complete and the
    // old image must have been let go.
    clock->advance(0.13);
    EXPECT_DOUBLE_EQ(view.presentedFade(), 1);
    EXPECT_TRUE(view.fadingImage().isNull());
    EXPECT_EQ(rendered(view).pixelColor(5, 5), QColor(Qt::blue));
}

TEST_F(Fading, TheSameImageFadesAgainAndAFadeInterruptedStartsFromItsNewImage) {
    ImageView view;
    const QImage red = filled({4, 4}, Qt::red), blue = filled({4, 4}, Qt::blue), green = filled({4, 4}, Qt::green);
    view.setImage(red);
    // The very same image is no reason to skip the fade: it starts again from 0.
    view.setImageAnimated(red);
    EXPECT_DOUBLE_EQ(view.presentedFade(), 0);
    clock->advance(0.3);

    view.setImageAnimated(blue);
    // Only 0.1 of 0.25 s, so the fade from red to blue is still running when green arrives.
    clock->advance(0.1);
    view.setImageAnimated(green);
    // The running fade ends where it was going: blue is what fades out now, red is gone.
    EXPECT_EQ(view.fadingImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_DOUBLE_EQ(view.presentedFade(), 0);
    clock->advance(0.3);
    EXPECT_TRUE(view.fadingImage().isNull());
    EXPECT_EQ(view.image().pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(Fading, AnAnimatingImageViewKeepsTheKindItWasMadeWithAndFadesEveryImage) {
    QImage wide = filled({20, 10}, Qt::red);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x) wide.setPixelColor(x, y, Qt::blue);
    // Filling takes the larger ratio: 20 x 10 into 40 x 40 is scaled by 4 to 80 x 40, and 20
    // points are cut on each side. Columns 5 to 14 of the source remain, with the change from red
    // to blue in the middle of the view.
    AnimatingImageView view(wide, true);
    view.resize(40, 40);
    view.show();
    QApplication::processEvents();
    ASSERT_NE(dynamic_cast<AspectFillImageView*>(view.imageView()), nullptr);
    // Filled: the square shows the middle of the wide image, red on the left, blue on the right, no gaps.
    QImage image = rendered(view);
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(38, 38), QColor(Qt::blue));

    view.setImage(wide);
    // Setting an image through this view starts a fade even though the image is the one already
    // shown; a plain ImageView needs setImageAnimated for that.
    EXPECT_DOUBLE_EQ(view.imageView()->presentedFade(), 0);

    // The flag given at construction decides the kind of inner view, so false must not yield the
    // filling one.
    AnimatingImageView fitted(wide, false);
    EXPECT_EQ(dynamic_cast<AspectFillImageView*>(fitted.imageView()), nullptr);
}

// -- Drawing closures

TEST(CustomDrawingView, DrawsNothingWithoutAHandlerAndIsClippedToItsBounds) {
    CustomDrawingView view;
    view.resize(20, 20);
    EXPECT_EQ(rendered(view, {40, 40}).pixelColor(10, 10).alpha(), 0);

    QRectF asked;
    view.setDrawingHandler([&](QPainter& painter, const QRectF& rect) {
        asked = rect;
        // Paints far beyond the 20 x 20 view on purpose. The pixel at 30, 30 lies inside this
        // rectangle and on the larger canvas, so it stays clear only if the view clips its
        // handler.
        painter.fillRect(QRectF(-50, -50, 200, 200), Qt::red);
    });
    const QImage image = rendered(view, {40, 40});
    EXPECT_EQ(asked, QRectF(0, 0, 20, 20));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(30, 30).alpha(), 0);
}

// -- Highlight button and segments

struct OpacityCase {
    // One combination of button states with the three opacities expected for it. The flags are
    // independent, so a row may set several at once.
    const char* name;
    bool selected, hovered, pressed, dark;
    double label, content, background;
};
class HighlightOpacities : public testing::TestWithParam<OpacityCase> {};

TEST_P(HighlightOpacities, FollowTheFirstRuleThatHolds) {
    const auto& c = GetParam();
    // Selection and hover belong to the style, while the press and the appearance are passed in
    // for each query.
    const auto o = HighlightButtonStyle{c.selected, c.hovered}.opacities(c.pressed, c.dark);
    EXPECT_DOUBLE_EQ(o.label, c.label);
    EXPECT_DOUBLE_EQ(o.content, c.content);
    EXPECT_DOUBLE_EQ(o.background, c.background);
}

// Rows with several flags fix which rule wins: selected, hovered and pressed in light gives a
// background of 0.5, not the 0.35 of hovering. Selected rows have label 0.8 and content 1.0 in
// both appearances. Dark lowers the content of the unselected rows from 0.9 to 0.85, and the
// background of the selected ones from 0.35 to 0.2, or from 0.5 to 0.35 when pressed.
INSTANTIATE_TEST_SUITE_P(
    Cases, HighlightOpacities,
    testing::Values(OpacityCase{"Plain", false, false, false, false, 0.2, 0.9, 0},
                    OpacityCase{"PlainDark", false, false, false, true, 0.2, 0.85, 0},
                    OpacityCase{"Hovered", false, true, false, false, 0.3, 0.9, 0.35},
                    OpacityCase{"PressedDark", false, true, true, true, 0.4, 0.85, 0.35},
                    OpacityCase{"SelectedAndHovered", true, true, false, false, 0.8, 1.0, 0.35},
                    OpacityCase{"SelectedAndHoveredDark", true, true, false, true, 0.8, 1.0, 0.2},
                    OpacityCase{"SelectedAndPressed", true, true, true, false, 0.8, 1.0, 0.5},
                    OpacityCase{"SelectedAndPressedDark", true, true, true, true, 0.8, 1.0, 0.35}),
    [](const testing::TestParamInfo<OpacityCase>& info) { return std::string(info.param.name); });

TEST(HighlightButton, ShowsItsBackgroundOnlyUnderThePointer) {
    HighlightButton button("Widgets");
    button.resize(button.sizeHint());
    const auto backgroundAlpha = [&] {
        // A corner inside the rounded background, away from the text.
        return rendered(button).pixelColor(button.width() / 2, 2).alpha();
    };
    EXPECT_EQ(backgroundAlpha(), 0);
    // The order is selected, then hovered.
    button.setHighlightStyle({true, false});
    EXPECT_EQ(backgroundAlpha(), 0);  // selection strengthens the label only
    button.setHighlightStyle({true, true});
    EXPECT_GT(backgroundAlpha(), 0);
}

// Plays the owner of the selection: the control reads and writes this value through the binding.
// The numbers beside the titles are identifiers, not positions, and the control's buttons are
// looked up by them.
struct SegmentsFixture : testing::Test {
    int selected = 2;
    brenlow::Binding<int> binding{[this] { return selected; }, [this](const int& id) { selected = id; }};
    std::vector<SegmentedControlView::Segment> segments{{"Panels", 1}, {"Widgets", 2}, {"Settings", 3}};
};

TEST_F(SegmentsFixture, AClickSelectsThroughTheBindingAndMovesTheHighlight) {
    SegmentedControlView control(binding, segments);
    EXPECT_TRUE(control.button(2)->highlightStyle().isSelected);
    QTest::mouseClick(control.button(3), Qt::LeftButton);
    EXPECT_EQ(selected, 3);
    EXPECT_TRUE(control.button(3)->highlightStyle().isSelected);
    EXPECT_FALSE(control.button(2)->highlightStyle().isSelected);

    selected = 1;  // changed by the owner
    // Changing the value behind the binding does not by itself tell the control, so the owner has
    // to refresh it.
    control.refresh();
    EXPECT_TRUE(control.button(1)->highlightStyle().isSelected);
    EXPECT_FALSE(control.button(3)->highlightStyle().isSelected);
}

TEST_F(SegmentsFixture, AClickMayReplaceTheSegments) {
    // The binding has to exist before the view that it will change, so its setter goes through
    // this pointer, which is filled in before the first click.
    SegmentedControlView* control = nullptr;
    brenlow::Binding<int> replacing([this] { return selected; }, [&](const int& id) {
        selected = id;
        // Replaces the buttons while one of them is still delivering its click, so the control
        // must not destroy that button on the spot.
        control->setSegments({{"Only", 7}});
    });
    SegmentedControlView view(replacing, segments);
    control = &view;
    QTest::mouseClick(view.button(3), Qt::LeftButton);
    // Objects given to deleteLater remain children until their deferred deletion is delivered.
    // Forcing it here makes the count below cover the new button alone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(selected, 3);
    ASSERT_NE(view.button(7), nullptr);
    EXPECT_EQ(view.findChildren<HighlightButton*>().size(), 1);
}

TEST_F(SegmentsFixture, TheHoverFollowsThePointerAndEndsWhenItLeavesTheControl) {
    SegmentedControlView control(binding, segments);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(control.button(1), &enter);
    EXPECT_EQ(control.hoveredSegment(), 1);
    EXPECT_TRUE(control.button(1)->highlightStyle().isHovered);

    // The first button gets no leave event in between, so entering the third must itself clear the
    // first one's hover.
    QApplication::sendEvent(control.button(3), &enter);
    EXPECT_EQ(control.hoveredSegment(), 3);
    EXPECT_FALSE(control.button(1)->highlightStyle().isHovered);

    // The pointer leaves the whole control; the button itself never hears of it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&control, &leave);
    EXPECT_EQ(control.hoveredSegment(), std::nullopt);
    EXPECT_FALSE(control.button(3)->highlightStyle().isHovered);
}

TEST_F(SegmentsFixture, TheSegmentsSitTogetherAtTheTrailingEndInsideTheInsets) {
    SegmentedControlView control(binding, segments);
    control.resize(600, control.sizeHint().height());
    control.show();
    QApplication::processEvents();
    // QRect::right() is left + width - 1, hence the + 1 to get the true edge.
    EXPECT_EQ(control.button(3)->geometry().right() + 1, 600 - SegmentedControlView::horizontalInset);
    EXPECT_EQ(control.button(2)->geometry().right() + 1, control.button(3)->geometry().left());
    EXPECT_EQ(control.button(1)->geometry().right() + 1, control.button(2)->geometry().left());
    // The spare width has to lie before the first segment, not between the segments or after them.
    EXPECT_GT(control.button(1)->geometry().left(), 300);
    EXPECT_EQ(control.sizeHint().height(), control.button(1)->sizeHint().height() + 2 * SegmentedControlView::verticalInset);

    // With no segments the lookup gives null, and only the insets above and below are left of the
    // height.
    control.setSegments({});
    EXPECT_EQ(control.button(1), nullptr);
    EXPECT_EQ(control.sizeHint().height(), 2 * SegmentedControlView::verticalInset);
}

// -- Switch row

TEST(BoolSettingView, ADisabledRowShowsTheValueAndADisabledAncestorDisablesAnyRow) {
    bool value = true;
    brenlow::Binding<bool> binding([&] { return value; }, [&](const bool& v) { value = v; });
    QWidget parent;
    // Both rows are bound to the same value, so a change made through the open row can be read
    // back from the locked one.
    auto* locked = new BoolSettingView(binding, "Locked", true, &parent);
    auto* open = new BoolSettingView(binding, "Open", false, &parent);
    EXPECT_TRUE(locked->toggle()->isChecked());
    EXPECT_FALSE(locked->toggle()->isEnabled());
    EXPECT_TRUE(open->toggle()->isEnabled());

    QTest::mouseClick(open->toggle(), Qt::LeftButton);
    EXPECT_FALSE(value);
    locked->refresh();
    EXPECT_FALSE(locked->toggle()->isChecked());

    parent.setEnabled(false);
    EXPECT_FALSE(open->toggle()->isEnabled());
    // The value is false by now, so a click that got through would turn it to true.
    QTest::mouseClick(open->toggle(), Qt::LeftButton);
    EXPECT_FALSE(value);
    // Enabling the parent again gives back the open row's own state; the locked row is released
    // separately below.
    parent.setEnabled(true);
    EXPECT_TRUE(open->toggle()->isEnabled());
    locked->setSettingDisabled(false);
    EXPECT_TRUE(locked->toggle()->isEnabled());
}

// -- Wallpaper

TEST(BlurredWallpaper, FillsFromTheTopAndReachesPastEverySide) {
    // A tall space: the image is cut at the sides.
    const QRectF tall = blurredWallpaperRect({1600, 1000}, {300, 800});
    // The larger ratio fills the space: max(300 / 1600, 800 / 1000) = 0.8 gives 1280 x 800.
    // Enlarging by 1.2 about the centre gives 1536 x 960, so the image overlaps all four sides.
    EXPECT_DOUBLE_EQ(tall.width(), 1280 * 1.2);
    EXPECT_DOUBLE_EQ(tall.center().x(), 150);
    EXPECT_DOUBLE_EQ(tall.center().y(), 400);
    // A wide space: the image is taller than the space and hangs from its top, not from its middle.
    const QRectF wide = blurredWallpaperRect({1600, 1000}, {1000, 300});
    // Here max(1000 / 1600, 300 / 1000) = 0.625 gives 1000 x 625. Hung from the top, its centre is
    // at 312.5, not at the space's 150; enlarged to a height of 750, it begins at -62.5.
    EXPECT_DOUBLE_EQ(wide.center().y(), 312.5);
    EXPECT_DOUBLE_EQ(wide.height(), 625 * 1.2);
    for (const QRectF& rect : {tall, wide}) {
        EXPECT_LT(rect.left(), 0);
        EXPECT_LT(rect.top(), 0);
    }
    EXPECT_GT(tall.bottom(), 800);
    EXPECT_GT(wide.right(), 1000);
    // A space without width gives an empty rectangle, not a degenerate scale.
    EXPECT_TRUE(blurredWallpaperRect({1600, 1000}, {0, 300}).isEmpty());
}

TEST(BlurredWallpaper, CoversItsViewWithTheArtworkOfTheAppearance) {
    const auto meanLightness = [](const platform::Appearance& appearance) {
        const platform::AppearanceScope scope(appearance);
        BlurredWallpaperView view;
        view.resize(240, 320);
        const QImage image = rendered(view);
        // Only the blur's own soft edge, near the top and bottom, may let the background through.
        double sum = 0;
        int samples = 0;
        // Leaves out 80 rows at the top and bottom and reads every fourth pixel of the rest.
        for (int y = 80; y < image.height() - 80; y += 4)
            for (int x = 0; x < image.width(); x += 4) {
                const QColor c = image.pixelColor(x, y);
                EXPECT_GE(c.alpha(), 250) << x << "," << y;
                // The expectation above has already recorded the failure, so one report is enough.
                // An ASSERT could not be used here, because it returns without a value and this
                // lambda returns a number.
                if (c.alpha() < 250) return 0.0;
                sum += c.lightnessF();
                ++samples;
            }
        return sum / samples;
    };
    EXPECT_GT(meanLightness(platform::Appearance::light()), meanLightness(platform::Appearance::darkAppearance()) + 0.3);
}

// The page that shows it is made anew on each visit: the blur is made once for the size and appearance and
// kept for the next view.
TEST(BlurredWallpaper, TheBlurIsKeptForTheNextViewOfTheSameSizeAndAppearance) {
    const platform::AppearanceScope scope(platform::Appearance::light());
    const auto blurFor = [](QSize size) {
        // A new view on each call, gone on return, so a blur that is found again must have been
        // kept outside the views.
        BlurredWallpaperView view;
        view.resize(size);
        (void)rendered(view);
        return BlurredWallpaperView::keptBlur();
    };
    const QImage first = blurFor({260, 200});
    ASSERT_FALSE(first.isNull());
    // Copies of a QImage share their cache key, while an image made anew gets another even if its
    // pixels are equal. Equal keys therefore prove that the blur was reused.
    EXPECT_EQ(blurFor({260, 200}).cacheKey(), first.cacheKey());
    const QImage wider = blurFor({400, 200});
    EXPECT_NE(wider.cacheKey(), first.cacheKey());
    EXPECT_GT(wider.width(), first.width());
    {
        const platform::AppearanceScope dark(platform::Appearance::darkAppearance());
        // The blurs have to differ only if the dark appearance has artwork of its own under
        // another name.
        if (BlurredWallpaperView::imageName(platform::Appearance::darkAppearance()) != "wallpaper") {
            EXPECT_NE(blurFor({400, 200}).cacheKey(), wider.cacheKey());
        }
    }
}

TEST(BlurredWallpaper, DrawsAtItsOpacity) {
    const platform::AppearanceScope scope(platform::Appearance::light());
    BlurredWallpaperView view;
    view.resize(200, 200);
    view.setOpacity(0.75);
    // The centre is far from the blur's soft edge, so the opacity alone decides its alpha. In
    // eight bits 0.75 becomes 191 / 255, about 0.749, hence the tolerance.
    EXPECT_NEAR(rendered(view).pixelColor(100, 100).alphaF(), 0.75, 0.01);
    view.setOpacity(0);
    EXPECT_EQ(rendered(view).pixelColor(100, 100).alpha(), 0);
}

}  // namespace
}  // namespace korvel
