#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QLinearGradient>
#include <QMimeData>
#include <QTest>

#include "BrenlowProduct/AuroraView/AuroraView.hpp"
#include "Korvel/New/SharedViews/AuroraBackground.hpp"
#include "Korvel/New/SharedViews/DragAndDropViews.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"

namespace korvel {
namespace {

class QtEnvironment final : public testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "shared-views-tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};
[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new QtEnvironment);

TEST(Aurora, TheMainWindowsGlowIsABandAcrossTheTop) {
    const auto geometry = auroraGeometry(QSizeF(1000, 600), AuroraValues::mainWindow());
    EXPECT_DOUBLE_EQ(geometry.centre.x(), 500);
    EXPECT_NEAR(geometry.centre.y(), 36, 1e-9);  // 6 % of the height
    EXPECT_DOUBLE_EQ(geometry.radius, 500);
    // The ellipse reaches 1.45 widths to either side and half the width up and down.
    const QPointF right = geometry.transform.map(geometry.centre + QPointF(geometry.radius, 0));
    const QPointF below = geometry.transform.map(geometry.centre + QPointF(0, geometry.radius));
    EXPECT_NEAR(right.x() - geometry.centre.x(), 1450, 1e-9);
    EXPECT_NEAR(below.y() - geometry.centre.y(), 500, 1e-9);

    AuroraValues inset = AuroraValues::mainWindow();
    inset.leadingInset = 200;
    EXPECT_DOUBLE_EQ(auroraGeometry(QSizeF(1000, 600), inset).centre.x(), 600);
    EXPECT_DOUBLE_EQ(auroraGeometry(QSizeF(1000, 600), inset).radius, 400);
}

TEST(Aurora, TheBaseColourFollowsTheAppearance) {
    EXPECT_EQ(auroraBaseColor().resolve(platform::Appearance::darkAppearance()), QColor(10, 10, 10));
    EXPECT_EQ(auroraBaseColor().resolve(platform::Appearance::light()), QColor(248, 247, 245));
}

TEST(Aurora, TheKeptPictureIsDrawnAgainForAnotherAppearanceInsetOrSize) {
    auto picture = [](AuroraBackgroundView& view, const platform::Appearance& appearance) {
        platform::AppearanceScope scope(appearance);
        return view.grab().toImage();
    };
    const auto light = platform::Appearance::light(), dark = platform::Appearance::darkAppearance();
    AuroraBackgroundView view, fresh;
    view.resize(400, 240);
    fresh.resize(400, 240);
    const QImage first = picture(view, light);
    EXPECT_EQ(picture(view, light), first);  // kept
    const QImage darkPicture = picture(view, dark);
    EXPECT_NE(darkPicture, first);
    EXPECT_EQ(darkPicture, picture(fresh, dark));  // the same as one drawn afresh

    view.setLeadingInset(120, false);
    fresh.setLeadingInset(120, false);
    const QImage inset = picture(view, light);
    EXPECT_NE(inset, first);
    EXPECT_EQ(inset, picture(fresh, light));

    view.resize(500, 240);
    EXPECT_EQ(picture(view, light).size(), QSize(500, 240));
}

// A new look is drawn once straight onto the window (a start's first frame, each step of the inset's slide); the
// picture for the repaints under translucent content is made by the next paint of the same look, and shows the same.
TEST(Aurora, ANewLookIsDrawnDirectlyAndKeptFromItsSecondPaint) {
    const platform::AppearanceScope scope(platform::Appearance::light());
    AuroraBackgroundView view;
    view.resize(300, 200);
    const QImage direct = view.grab().toImage();
    EXPECT_FALSE(view.keepsPicture());
    const QImage kept = view.grab().toImage();
    EXPECT_TRUE(view.keepsPicture());
    EXPECT_EQ(kept, direct);

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const std::vector<Change> changes{
        {"size", [&] { view.resize(320, 200); }},
        {"inset", [&] { view.setLeadingInset(80, false); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        const QImage first = view.grab().toImage();
        EXPECT_FALSE(view.keepsPicture());
        EXPECT_EQ(view.grab().toImage(), first);
        EXPECT_TRUE(view.keepsPicture());
    }
    {
        const platform::AppearanceScope dark(platform::Appearance::darkAppearance());
        const QImage first = view.grab().toImage();
        EXPECT_FALSE(view.keepsPicture());
        EXPECT_EQ(view.grab().toImage(), first);
        EXPECT_TRUE(view.keepsPicture());
    }
    view.show();
    view.hide();
    EXPECT_FALSE(view.keepsPicture());

    // The glow alone, over what lies below, is always drawn from its picture, so its pieces match.
    view.setDrawsBaseColor(false);
    const QImage translucent = view.grab().toImage();
    EXPECT_TRUE(view.keepsPicture());
    EXPECT_EQ(view.grab().toImage(), translucent);
}

// A view that is shown draws its look's picture on a worker while its window is made: its first paint copies
// that picture and keeps it, and shows what a look drawn straight shows. A look that changed before the first
// paint is drawn straight, as any new look.
TEST(Aurora, AShownViewsFirstPaintCopiesThePictureDrawnAheadForItsLook) {
    const platform::AppearanceScope scope(platform::Appearance::light());
    AuroraBackgroundView straight;
    straight.resize(300, 200);
    const QImage expected = straight.grab().toImage();
    ASSERT_FALSE(straight.keepsPicture());

    AuroraBackgroundView view;
    view.resize(300, 200);
    view.show();
    const QImage first = view.grab().toImage();
    EXPECT_TRUE(view.keepsPicture());
    EXPECT_EQ(first, expected);

    struct Change {
        const char* name;
        std::function<void(AuroraBackgroundView&)> apply;
    };
    const std::vector<Change> changes{
        {"size", [](AuroraBackgroundView& v) { v.resize(320, 200); }},
        {"inset", [](AuroraBackgroundView& v) { v.setLeadingInset(80, false); }},
        {"appearance", [](AuroraBackgroundView&) {}},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        AuroraBackgroundView changed, fresh;
        changed.resize(300, 200);
        changed.show();
        change.apply(changed);
        const bool dark = std::string(change.name) == "appearance";
        const platform::AppearanceScope now(dark ? platform::Appearance::darkAppearance() : platform::Appearance::light());
        change.apply(fresh);
        fresh.resize(changed.size());
        EXPECT_EQ(changed.grab().toImage(), fresh.grab().toImage());
        EXPECT_FALSE(changed.keepsPicture());
    }

    // Hidden before its first paint, the view draws its next look straight again.
    AuroraBackgroundView hidden;
    hidden.resize(300, 200);
    hidden.show();
    hidden.hide();
    EXPECT_EQ(hidden.grab().toImage(), expected);
    EXPECT_FALSE(hidden.keepsPicture());
}

TEST(Artwork, TemplateImagesAreKeptForTheirNameSizeScaleAndColour) {
    const ImageAsset clean{"clean"};
    const QImage red = clean.templateImage(QSizeF(40, 40), 2, Qt::red);
    EXPECT_EQ(clean.templateImage(QSizeF(40, 40), 2, Qt::red).cacheKey(), red.cacheKey());  // the kept one
    struct Case {
        const char* name;
        QImage image;
        QSize pixels;
        QRgb ink;
    };
    const std::vector<Case> others = {
        {"another colour", clean.templateImage(QSizeF(40, 40), 2, Qt::blue), {80, 80}, qRgb(0, 0, 255)},
        {"another size", clean.templateImage(QSizeF(30, 40), 2, Qt::red), {60, 80}, qRgb(255, 0, 0)},
        {"another scale", clean.templateImage(QSizeF(40, 40), 1, Qt::red), {40, 40}, qRgb(255, 0, 0)},
        {"another name", ImageAsset{"bolt-mask"}.templateImage(QSizeF(40, 40), 2, Qt::red), {80, 80}, qRgb(255, 0, 0)},
    };
    for (const auto& c : others) {
        EXPECT_NE(c.image.cacheKey(), red.cacheKey()) << c.name;
        EXPECT_EQ(c.image.size(), c.pixels) << c.name;
        bool inked = false;
        for (int y = 0; y < c.image.height() && !inked; ++y) {
            for (int x = 0; x < c.image.width() && !inked; ++x) {
                inked = qAlpha(c.image.pixel(x, y)) == 255 && (c.image.pixel(x, y) | 0xff000000) == c.ink;
            }
        }
        EXPECT_TRUE(inked) << c.name;
    }
    // Only so many are kept: after as many others, the first is made again, alike.
    for (std::size_t i = 0; i < ImageAsset::keptTemplateImages; ++i) {
        (void)clean.templateImage(QSizeF(40, 40), 2, QColor::fromRgb(static_cast<QRgb>(i + 1)));
    }
    const QImage again = clean.templateImage(QSizeF(40, 40), 2, Qt::red);
    EXPECT_NE(again.cacheKey(), red.cacheKey());
    EXPECT_EQ(again, red);
}

TEST(Aurora, TheMaskAndTheEasedFadeEndAt85Percent) {
    const auto mask = auroraMaskGradient(QColor(Qt::white), QColor(Qt::transparent));
    ASSERT_EQ(mask.stops.size(), 18u);
    EXPECT_DOUBLE_EQ(mask.stops[17].location, 0.85);
    EXPECT_NEAR(mask.stops[8].location, 0.4, 1e-12);
    EXPECT_NEAR(mask.stops[8].color.resolve(platform::Appearance::light()).alphaF(), 0.5, 0.01);

    const auto fade = easedFade(QColor(Qt::red), QColor(Qt::blue));
    ASSERT_EQ(fade.stops.size(), 33u);
    const auto light = platform::Appearance::light();
    EXPECT_DOUBLE_EQ(fade.stops[0].location, 0);
    EXPECT_NEAR(fade.stops[0].color.resolve(light).alphaF(), 1, 1e-3);
    EXPECT_NEAR(fade.stops[31].location, 0.85, 1e-12);
    EXPECT_NEAR(fade.stops[31].color.resolve(light).alphaF(), 0, 1e-3);
    EXPECT_EQ(fade.stops[32].color.resolve(light), QColor(Qt::blue));
    for (std::size_t i = 1; i < 32; ++i)
        EXPECT_LE(fade.stops[i].color.resolve(light).alphaF(), fade.stops[i - 1].color.resolve(light).alphaF());
}

class RecordingDragDelegate final : public DragDelegate {
public:
    int begun = 0;
    std::function<void()> completion;
    void beginDrag(DragSourceView&, const std::function<QMimeData*()>&, const QMouseEvent&,
                   std::function<void()> done) override {
        ++begun;
        completion = std::move(done);
    }
};

/// Presses, moves by `steps` (each a distance in x), and releases.
void gesture(QWidget& view, std::initializer_list<int> steps) {
    QPoint at(20, 20);
    QTest::mousePress(&view, Qt::LeftButton, {}, at);
    for (int step : steps) {
        at += QPoint(step, 0);
        QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
    }
    QTest::mouseRelease(&view, Qt::LeftButton, {}, at);
}

TEST(DragSource, JitterOfSeparateTapsNeverAddsUpToADrag) {
    DragSourceView view;
    view.resize(100, 100);
    auto delegate = std::make_shared<RecordingDragDelegate>();
    int taps = 0;
    view.setDelegate(delegate);
    view.setData([] { return new QMimeData; });
    view.setOnTap([&] { ++taps; });
    for (int i = 0; i < 4; ++i) gesture(view, {2, 2, 1});  // 5 each: never more than 5 in one press
    EXPECT_EQ(delegate->begun, 0);
    EXPECT_EQ(taps, 4);

    gesture(view, {3, 3, 1});  // 6, then the next movement starts the drag
    EXPECT_EQ(delegate->begun, 1);
    EXPECT_TRUE(view.isDragging());
    EXPECT_EQ(taps, 4) << "the release of a drag is no tap";
    delegate->completion();
    EXPECT_FALSE(view.isDragging());
    EXPECT_EQ(view.dragDistance(), 0);
}

TEST(DragSource, WithoutADelegateNothingSticks) {
    DragSourceView view;
    view.resize(100, 100);
    int taps = 0;
    view.setData([] { return new QMimeData; });
    view.setOnTap([&] { ++taps; });
    gesture(view, {10, 10});
    EXPECT_FALSE(view.isDragging());
    gesture(view, {});
    EXPECT_EQ(taps, 2);
}

// A view laid over the background as it writes the window (the feedback page's glow) is given the background's
// picture for the current look and the pixel of it under the view; the background then paints nothing under the
// view when the view repaints, where it painted once under each of its repaints before. None is given by a
// background the view does not lie in, or one without its base colour.
TEST(Aurora, AViewLaidOverTheBackgroundIsGivenItsPictureAndNothingIsPaintedUnderIt) {
    const platform::AppearanceScope scope(platform::Appearance::light());
    class Counting final : public AuroraBackgroundView {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent* event) override {
            ++paints;
            AuroraBackgroundView::paintEvent(event);
        }
    };
    Counting background;
    background.resize(400, 300);
    auto* page = new QWidget(&background);
    page->setGeometry(40, 0, 360, 300);
    auto* glow = new brenlow::AuroraView({QColor(40, 90, 230), QColor(30, 200, 190)}, 0, page);
    glow->setGeometry(0, 12, 360, 200);
    platform::KeptLayerPicture::Soft soft;
    soft.reduction = 8;
    QLinearGradient fade(0, 0, 0, 200);
    fade.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.35f));
    fade.setColorAt(1, Qt::transparent);
    soft.fade = fade;
    glow->setSoftPicture(soft);

    const auto given = background.beneath(*glow);
    ASSERT_NE(given.picture, nullptr);
    EXPECT_EQ(given.origin, QPoint(40, 12) * static_cast<int>(background.devicePixelRatioF()));
    AuroraBackgroundView alone;
    alone.resize(400, 300);
    EXPECT_EQ(given.picture->convertToFormat(QImage::Format_RGB32), alone.grab().toImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(alone.beneath(*glow).picture, nullptr);  // not under it
    alone.setDrawsBaseColor(false);
    auto* inAlone = new QWidget(&alone);
    EXPECT_EQ(alone.beneath(*inAlone).picture, nullptr);

    background.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&background));
    struct Case {
        const char* name;
        bool laidOver;
        int backgroundPaints;
    };
    for (const Case& c : {Case{"laid over what the window holds", false, 1}, Case{"laid over the background", true, 0}}) {
        SCOPED_TRACE(c.name);
        if (c.laidOver) glow->setBeneath([&] { return background.beneath(*glow); });
        else glow->setBeneath({});
        glow->repaint();  // the change of opacity
        background.paints = 0;
        for (int i = 0; i < 3; ++i) glow->repaint();
        EXPECT_EQ(background.paints, 3 * c.backgroundPaints);
    }
}

}  // namespace
}  // namespace korvel
