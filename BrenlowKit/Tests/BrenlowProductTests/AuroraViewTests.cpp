#include "BrenlowProduct/AuroraView/AuroraView.hpp"

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include "Platform/UI/Animation/BasicAnimation.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"

namespace brenlow {
namespace {

using platform::DynamicColor;

// A picture opaque and of every level, so that each blend over it shows its rounding.
QImage everyLevel(QSize size, QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, (x * 3 + y * 11) & 255));
    return image;
}

// The soft picture the faded tests draw: an eighth of the host's pixels, shown on a change of two levels, faded.
platform::KeptLayerPicture::Soft fadedSoftPicture(const QLinearGradient& fade) {
    platform::KeptLayerPicture::Soft soft;
    soft.reduction = 8;
    soft.visibleStep = 2;
    soft.fade = fade;
    return soft;
}

class AuroraViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    // The bands move with animation on, whatever KORVEL_ANIMATIONS of the run says: the tests of the still bands
    // turn it off themselves.
    void SetUp() override {
        motion_ = std::make_unique<platform::ScopedMotionPreference>(true);
        platform::AnimationClock::setShared(clock);
    }
    void TearDown() override {
        platform::AnimationClock::setShared(nullptr);
        motion_.reset();
    }
    std::unique_ptr<platform::ScopedMotionPreference> motion_;

    static std::unique_ptr<AuroraView> shown(std::vector<DynamicColor> spots, double speed) {
        auto view = std::make_unique<AuroraView>(std::move(spots), speed);
        view->resize(300, 200);
        view->show();
        return view;
    }
    // The springs of the current step, by key path.
    static std::vector<std::shared_ptr<platform::SpringAnimation>> springs(const platform::Layer& band) {
        std::vector<std::shared_ptr<platform::SpringAnimation>> result;
        for (const auto& key : band.animationKeys()) {
            if (auto spring = std::dynamic_pointer_cast<platform::SpringAnimation>(band.animation(key))) {
                result.push_back(spring);
            }
        }
        return result;
    }
    static QColor solid(const platform::GradientLayer& band) { return band.colors().at(1); }

    std::shared_ptr<platform::TestAnimationClock> clock = std::make_shared<platform::TestAnimationClock>();
};

TEST_F(AuroraViewTest, OneBandPerSpotInOrderEachFadingOutOnBothSidesAndTurnedUpright) {
    auto view = shown({QColor(Qt::red), QColor(Qt::blue)}, 0.5);
    const auto bands = view->bandLayers();
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(solid(*bands[0]), QColor(Qt::red));
    EXPECT_EQ(solid(*bands[1]), QColor(Qt::blue));
    for (const auto& band : bands) {
        ASSERT_EQ(band->colors().size(), 3u);
        EXPECT_EQ(band->colors()[0].alpha(), 0);
        EXPECT_EQ(band->colors()[2].alpha(), 0);
        EXPECT_TRUE(band->locations().empty());
        EXPECT_DOUBLE_EQ(band->startPoint().x(), 0);
        EXPECT_DOUBLE_EQ(band->endPoint().y() - band->startPoint().y(), 1);
        EXPECT_GE(band->startPoint().y(), -0.5);
        EXPECT_LE(band->startPoint().y(), 0.5);
        EXPECT_EQ(band->transform(), QTransform().rotateRadians(M_PI / 2));
        EXPECT_EQ(band->frame().toRect(), QRect(0, 0, 300, 200)) << "turned, it covers the whole view";
    }
}

TEST_F(AuroraViewTest, AStepEveryIntervalSpringsEachBandFromWhereItIsShown) {
    auto view = shown({QColor(Qt::red), QColor(Qt::blue)}, 0.5);
    const auto band = view->bandLayers().front();
    const QPointF restStart = band->startPoint();
    clock->advance(1.9);
    EXPECT_TRUE(springs(*band).empty());

    clock->advance(0.2);  // 2.1 s: the first step
    auto step = springs(*band);
    ASSERT_EQ(step.size(), 2u);
    for (const auto& spring : step) {
        EXPECT_DOUBLE_EQ(spring->spring().mass, 20);
        EXPECT_DOUBLE_EQ(spring->spring().damping, 60);
        EXPECT_DOUBLE_EQ(spring->spring().stiffness, 100);
        EXPECT_DOUBLE_EQ(spring->duration(), 2);
        EXPECT_FALSE(spring->isRemovedOnCompletion());
        EXPECT_EQ(spring->fillMode(), platform::FillMode::forwards);
    }
    const auto& start = step[0]->keyPath() == "startPoint" ? step[0] : step[1];
    const auto& end = step[0]->keyPath() == "startPoint" ? step[1] : step[0];
    EXPECT_EQ(std::get<QPointF>(*start->fromValue()), restStart);
    const QPointF target = std::get<QPointF>(*start->toValue());
    EXPECT_DOUBLE_EQ(std::get<QPointF>(*end->toValue()).y() - target.y(), 1);
    // The model stays where it was: only what is shown moves.
    EXPECT_EQ(band->startPoint(), restStart);

    // The next step starts from where the last one left the band: its spring's value at the end of the step.
    clock->advance(2.0);  // 4.1 s: the second step
    step = springs(*band);
    ASSERT_EQ(step.size(), 2u);
    const auto& next = step[0]->keyPath() == "startPoint" ? step[0] : step[1];
    const double travelled = AuroraView::stepSpring(0.5).value(2.0);
    EXPECT_GT(travelled, 0.1);
    EXPECT_NEAR(std::get<QPointF>(*next->fromValue()).y(), restStart.y() + (target.y() - restStart.y()) * travelled, 1e-6);
}

TEST_F(AuroraViewTest, ChangingTheSpotsKeepsTheBandsThatRemainAndTheirMotion) {
    auto view = shown({QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}, 1);
    clock->advance(1.1);
    const auto before = view->bandLayers();

    view->updateSpots({QColor(Qt::yellow), QColor(Qt::cyan)});
    auto after = view->bandLayers();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(solid(*after[0]), QColor(Qt::yellow));
    EXPECT_EQ(solid(*after[1]), QColor(Qt::cyan));
    EXPECT_EQ(springs(*after[0]).size(), 2u);

    view->updateSpots({QColor(Qt::yellow), QColor(Qt::cyan), QColor(Qt::magenta), QColor(Qt::gray)});
    after = view->bandLayers();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(solid(*after[3]), QColor(Qt::gray));
    EXPECT_EQ(view->containerLayer().sublayers().size(), 4u);
}

TEST_F(AuroraViewTest, TheSameInputsAgainLeaveTheLayersAndTheRhythmAlone) {
    auto view = shown({QColor(Qt::red), QColor(Qt::blue)}, 1);
    clock->advance(1.1);
    const auto band = view->bandLayers().front();
    const auto keys = band->animationKeys();

    view->setSpots({QColor(Qt::red), QColor(Qt::blue)});
    EXPECT_EQ(view->bandLayers().front(), band);
    EXPECT_EQ(band->animationKeys(), keys);

    clock->advance(0.5);  // 1.6 s
    view->setSpeed(1);
    clock->advance(0.5);  // 2.1 s: the rhythm went on, so the second step ran
    EXPECT_NE(band->animationKeys(), keys);

    // A new speed starts the rhythm again from now.
    const auto second = band->animationKeys();
    view->setSpeed(2);
    clock->advance(0.4);
    EXPECT_EQ(band->animationKeys(), second);
    clock->advance(0.2);
    EXPECT_NE(band->animationKeys(), second);
    ASSERT_FALSE(springs(*band).empty());
    EXPECT_DOUBLE_EQ(springs(*band).front()->duration(), 0.5);
}

TEST_F(AuroraViewTest, ANonPositiveSpeedLeavesTheBandsStillOrTheRhythmAsItWas) {
    auto still = shown({QColor(Qt::red)}, 0);
    EXPECT_FALSE(still->isAnimating());
    clock->advance(5);
    EXPECT_TRUE(still->bandLayers().front()->animationKeys().empty());
    still->setSpeed(1);
    EXPECT_TRUE(still->isAnimating());
    clock->advance(1.05);
    EXPECT_EQ(still->bandLayers().front()->animationKeys().size(), 2u);

    auto moving = shown({QColor(Qt::red)}, 1);
    moving->setSpeed(-1);
    EXPECT_DOUBLE_EQ(moving->speed(), 1);
    EXPECT_TRUE(moving->isAnimating());
}

TEST_F(AuroraViewTest, WithAnimationOffTheBandsRestWhereTheyAre) {
    platform::ScopedMotionPreference off(false);
    auto view = shown({QColor(Qt::red), QColor(Qt::blue)}, 1);
    const QPointF rest = view->bandLayers().front()->startPoint();
    clock->advance(3.5);
    EXPECT_FALSE(view->isAnimating());
    for (const auto& band : view->bandLayers()) EXPECT_TRUE(band->animationKeys().empty());
    const auto shownBand = view->bandLayers().front()->presentation();
    EXPECT_EQ(dynamic_cast<const platform::GradientLayer&>(*shownBand).startPoint(), rest);
}

TEST_F(AuroraViewTest, AHiddenViewTakesNoStepsAndGoesOnWhenShownAgain) {
    auto view = shown({QColor(Qt::red)}, 1);
    view->hide();
    EXPECT_FALSE(view->isAnimating());
    clock->advance(3);
    EXPECT_TRUE(view->bandLayers().front()->animationKeys().empty());
    view->show();
    clock->advance(1.05);
    EXPECT_EQ(view->bandLayers().front()->animationKeys().size(), 2u);
}

TEST_F(AuroraViewTest, TheBandsAreDrawnInTheirColourAndFadeAwayFromTheirCentre) {
    auto view = shown({QColor(Qt::red)}, 0);
    view->resize(400, 100);
    const QImage image = view->renderLayers();
    // The upright band varies across the width only, and reaches both side edges of a wide view.
    int strongest = 0, peak = 0;
    for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(image.pixel(x, 50)) > strongest) strongest = qAlpha(image.pixel(x, 50)), peak = x;
        EXPECT_EQ(qAlpha(image.pixel(x, 2)), qAlpha(image.pixel(x, 97))) << x;
        EXPECT_EQ(qGreen(image.pixel(x, 50)), 0);
    }
    // Its centre is in full colour; half the width (one unit) away it has faded out.
    EXPECT_GT(strongest, 240);
    const int faded = peak >= 200 ? peak - 199 : peak + 199;
    EXPECT_LT(qAlpha(image.pixel(faded, 50)), 8);
}

TEST_F(AuroraViewTest, WhileTheBandsMoveTheViewIsDrawnAtMostTwentyTimesASecond) {
    platform::ScopedMotionPreference motion(true);
    auto view = shown({QColor(Qt::red), QColor(Qt::blue)}, 1);
    clock->advance(1.05);  // a step: the bands spring for a second
    ASSERT_EQ(view->bandLayers().front()->animationKeys().size(), 2u);
    const auto before = view->displayCount();
    for (int i = 0; i < 60; ++i) clock->advance(1.0 / 60);
    const auto displays = view->displayCount() - before;
    EXPECT_LE(displays, static_cast<std::uint64_t>(AuroraView::framesPerSecond) + 1);
    EXPECT_GE(displays, static_cast<std::uint64_t>(AuroraView::framesPerSecond) - 2);  // still moving smoothly
}

TEST_F(AuroraViewTest, TheKeptPictureShowsTheBandsAndIsDrawnOnlyWhenTheyChange) {
    auto view = shown({QColor(Qt::red)}, 0);
    view->resize(400, 100);
    const QImage full = view->renderLayers();
    // The view alone, without the window's background under it.
    auto drawn = [&] {
        QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    const QImage shown = drawn();
    const auto pictures = view->pictureCount();
    for (int x = 0; x < full.width(); x += 7) {
        EXPECT_NEAR(qAlpha(shown.pixel(x, 50)), qAlpha(full.pixel(x, 50)), 1) << x;
        EXPECT_NEAR(qRed(shown.pixel(x, 50)), qRed(full.pixel(x, 50)), 1) << x;
    }
    (void)drawn();
    EXPECT_EQ(view->pictureCount(), pictures);  // nothing changed: the kept picture is copied
    view->setSpots({QColor(Qt::green)});
    const QImage green = drawn();
    EXPECT_EQ(view->pictureCount(), pictures + 1);
    EXPECT_EQ(qRed(green.pixel(200, 50)), 0);
}


// A soft picture at a quarter of the resolution, its lower half cleared by the finish.
platform::KeptLayerPicture::Soft halfSoft(int step) {
    platform::KeptLayerPicture::Soft soft;
    soft.reduction = 4;
    soft.visibleStep = step;
    soft.finish = [](QPainter& painter, const QRectF& rect) {
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(QRectF(rect.left(), rect.center().y(), rect.width(), rect.height() / 2), Qt::black);
    };
    return soft;
}

QImage drawnAlone(QWidget& view) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// `small` scaled up `reduction` times by Qt's smooth scaling, into a clear picture of `size`.
QImage smoothlyScaledUp(const QImage& small, QSize size, int reduction) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, small.width() * reduction, small.height() * reduction), small);
    return image;
}

// The largest difference of any component between two pictures of one size, in levels.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

TEST_F(AuroraViewTest, ASoftPictureLooksLikeTheBandsAndIsFinishedOnce) {
    auto view = shown({QColor(Qt::red), QColor(Qt::blue)}, 0);
    view->resize(400, 200);
    const QImage full = view->renderLayers();
    view->setSoftPicture(halfSoft(2));
    const QImage soft = drawnAlone(*view);
    EXPECT_EQ(view->softPicture().size(), QSize(100, 50));
    int largest = 0;
    for (int x = 0; x < 400; ++x) {
        for (const int y : {10, 60, 95}) {
            const QRgb a = soft.pixel(x, y), b = full.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qBlue(a) - qBlue(b)),
                                std::abs(qAlpha(a) - qAlpha(b))});
        }
        EXPECT_EQ(qAlpha(soft.pixel(x, 110)), 0) << "the finish cleared the lower half, at " << x;
    }
    EXPECT_LE(largest, 6) << "scaled up from a quarter, the bands look the same";
    const auto pictures = view->pictureCount();
    (void)drawnAlone(*view);
    EXPECT_EQ(view->pictureCount(), pictures);
}

// A fade given as such (laid row by row) looks as the same fade filled over each picture by a finish.
TEST_F(AuroraViewTest, ASoftPicturesFadeLooksAsTheGradientFilledOverIt) {
    QLinearGradient fade(0, 0, 0, 200);
    fade.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.35f));
    fade.setColorAt(0.5, QColor::fromRgbF(0, 0, 0, 0.05f));
    fade.setColorAt(1, Qt::transparent);
    for (const int reduction : {1, 4, 8}) {
        auto view = shown({QColor(Qt::red), QColor(Qt::blue)}, 0);
        view->resize(400, 200);
        platform::KeptLayerPicture::Soft filled;
        filled.reduction = reduction;
        filled.finish = [fade](QPainter& painter, const QRectF& rect) {
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.fillRect(rect, fade);
        };
        view->setSoftPicture(filled);
        const QImage expected = drawnAlone(*view), expectedSmall = view->softPicture();
        platform::KeptLayerPicture::Soft rows;
        rows.reduction = reduction;
        rows.fade = fade;
        view->setSoftPicture(rows);
        const QImage faded = drawnAlone(*view), fadedSmall = view->softPicture();
        const auto largest = [](const QImage& a, const QImage& b) {
            int most = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                    most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qBlue(p) - qBlue(q)),
                                     std::abs(qAlpha(p) - qAlpha(q))});
                }
            return most;
        };
        ASSERT_EQ(faded.size(), expected.size());
        ASSERT_EQ(fadedSmall.size(), expectedSmall.size());
        EXPECT_LE(largest(faded, expected), 1) << reduction;
        EXPECT_LE(largest(fadedSmall, expectedSmall), 1) << reduction;
        EXPECT_GT(qAlpha(faded.pixel(200, 5)), 3 * qAlpha(faded.pixel(200, 100)) / 2) << "faded downwards";
    }
}

TEST_F(AuroraViewTest, ASoftPictureRepaintsOnlyWhereAndWhenAChangeShows) {
    struct Case {
        const char* name;
        bool motion;
        int levels;  // how far the band's colour moves
        std::uint64_t repaintsAtOnce, repaintsAtRest;
    };
    const Case cases[] = {
        // Where the band's faint edges moved by less, that part waits for the bands to rest.
        {"a visible change, moving", true, 40, 1, 2},
        {"a small change waits until the bands rest", true, 1, 0, 1},
        {"a small change with animation off", false, 1, 1, 1},
    };
    for (const auto& c : cases) {
        platform::ScopedMotionPreference motion(c.motion);
        auto view = shown({QColor::fromRgb(200, 40, 40)}, 0);
        view->resize(400, 200);
        view->setSoftPicture(halfSoft(3));
        (void)drawnAlone(*view);
        clock->advance(0.2);
        const auto before = view->repaintCount();
        QRect repainted;
        const auto note = [&](std::uint64_t& seen) {
            if (view->repaintCount() != seen) repainted |= view->lastRepaint();
            seen = view->repaintCount();
        };
        std::uint64_t seen = before;
        view->setSpots({QColor::fromRgb(200 - c.levels, 40, 40)});
        note(seen);
        EXPECT_EQ(view->repaintCount() - before, c.repaintsAtOnce) << c.name;
        clock->advance(0.1);
        note(seen);
        clock->advance(0.1);
        note(seen);
        EXPECT_EQ(view->repaintCount() - before, c.repaintsAtRest) << c.name;
        // What changed is the band in the upper half alone (and a block of the small picture around it).
        EXPECT_LE(repainted.bottom(), 100 + 4) << c.name;
        EXPECT_GT(repainted.width(), 100) << c.name;
        // At rest the picture shown is exactly that of the new colour, as a picture drawn anew shows it.
        const QImage atRest = view->softPicture();
        view->setSoftPicture(halfSoft(3));
        (void)drawnAlone(*view);
        EXPECT_EQ(atRest, view->softPicture()) << c.name;
    }
}

TEST_F(AuroraViewTest, ASoftPictureOfItsOwnRateLooksForChangesAtThatRate) {
    platform::ScopedMotionPreference motion(true);
    for (const int rate : {0, 10}) {
        auto view = shown({QColor(Qt::red), QColor(Qt::blue)}, 1);
        auto soft = halfSoft(2);
        soft.framesPerSecond = rate;
        view->setSoftPicture(soft);
        (void)drawnAlone(*view);
        clock->advance(1.05);  // a step: the bands spring for a second
        const auto before = view->displayCount();
        for (int i = 0; i < 60; ++i) clock->advance(1.0 / 60);
        const auto checks = view->displayCount() - before;
        const int expected = rate > 0 ? rate : AuroraView::framesPerSecond;
        EXPECT_LE(checks, static_cast<std::uint64_t>(expected) + 1) << rate;
        EXPECT_GE(checks, static_cast<std::uint64_t>(expected) - 2) << rate;
        EXPECT_LE(view->repaintCount(), checks + 2) << rate;
    }
}


// Under a fade the same change of colour shows strongly at the top and faintly lower down: only the part where it
// shows is repainted at once, and the rest, always within the visible step of the new picture, once the bands rest.
TEST_F(AuroraViewTest, AVisibleChangeRepaintsOnlyWhereItShowsAndTheRestAtRest) {
    platform::ScopedMotionPreference motion(true);
    QLinearGradient fade(0, 0, 0, 400);
    fade.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.35f));
    fade.setColorAt(0.5, QColor::fromRgbF(0, 0, 0, 0.05f));
    fade.setColorAt(1, Qt::transparent);
    const struct Case {
        int levels;
        int bottomAtOnce;  // the lowest row repainted at once, at most
    } cases[] = {{12, 192}, {30, 272}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        auto view = shown({QColor::fromRgb(200, 100, 40)}, 0);
        view->resize(400, 400);
        view->setSoftPicture(fadedSoftPicture(fade));
        (void)drawnAlone(*view);
        clock->advance(0.2);
        const auto before = view->repaintCount();
        view->setSpots({QColor::fromRgb(200 - c.levels, 100, 40)});
        ASSERT_EQ(view->repaintCount(), before + 1);
        EXPECT_LE(view->lastRepaint().bottom(), c.bottomAtOnce);
        EXPECT_GT(view->lastRepaint().width(), 120);
        const QImage atOnce = view->softPicture();
        clock->advance(0.1);
        clock->advance(0.1);
        ASSERT_EQ(view->repaintCount(), before + 2) << "the rest is shown once the bands rest";
        EXPECT_GT(view->lastRepaint().bottom(), c.bottomAtOnce);
        const QImage atRest = view->softPicture();
        int largest = 0;
        for (int y = 0; y < atRest.height(); ++y)
            for (int x = 0; x < atRest.width(); ++x) {
                const QRgb p = atOnce.pixel(x, y), q = atRest.pixel(x, y);
                largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            }
        EXPECT_LT(largest, 2) << "what waits differs by less than the visible step";
    }
}

// The soft picture is scaled up by our own pass (a smooth drawImage runs on Qt's thread pool): it gives what
// Qt's smooth scaling of the small picture gives, within two levels (its rounding differs), at every reduction
// and at the edges.
TEST_F(AuroraViewTest, ASoftPictureIsScaledUpAsQtScalesItSmoothly) {
    for (const int reduction : {8, 4, 3, 1}) {
        SCOPED_TRACE(reduction);
        auto view = shown({QColor(Qt::red), QColor(Qt::blue), QColor(Qt::green)}, 0);
        view->resize(397, 203);  // not a whole number of small pixels either way
        platform::KeptLayerPicture::Soft soft;
        soft.reduction = reduction;
        view->setSoftPicture(soft);
        const QImage drawn = drawnAlone(*view);
        const QImage& small = view->softPicture();
        EXPECT_LE(largestDifference(drawn, smoothlyScaledUp(small, view->size(), reduction)), 2);
    }
}

// A host of any layers (a round spot: every row differs) drawn as a soft picture: the same check as above where
// the rows of the small picture are not alike.
class SpotHost final : public platform::LayerHostWidget {
public:
    explicit SpotHost(int reduction) {
        auto spot = platform::GradientLayer::make();
        spot->disableImplicitActions();
        spot->setType(platform::GradientType::radial);
        spot->setColors({QColor(Qt::magenta), QColor(Qt::transparent)});
        spot->setStartPoint(QPointF(0.4, 0.6));
        spot->setEndPoint(QPointF(1.0, 1.1));
        layer().addSublayer(spot);
        spot_ = spot;
        platform::KeptLayerPicture::Soft soft;
        soft.reduction = reduction;
        picture_.setSoft(soft);
    }
    const QImage& softPicture() const { return picture_.softPicture(); }
    void layerTreeNeedsDisplay() override { picture_.needsDisplay(); }

protected:
    void layoutLayers() override { spot_->setFrame(QRectF(0, 0, width(), height())); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        picture_.paint(painter);
    }

private:
    std::shared_ptr<platform::GradientLayer> spot_;
    platform::KeptLayerPicture picture_{*this, 20};
};

TEST_F(AuroraViewTest, ASoftPictureOfRowsUnlikeIsScaledUpAsQtScalesItSmoothly) {
    for (const int reduction : {8, 3}) {
        SCOPED_TRACE(reduction);
        SpotHost host(reduction);
        host.resize(301, 203);
        host.show();
        const QImage drawn = drawnAlone(host);
        const QImage& small = host.softPicture();
        ASSERT_FALSE(small.isNull());
        EXPECT_LE(largestDifference(drawn, smoothlyScaledUp(small, host.size(), reduction)), 2);
        EXPECT_NE(drawn.pixel(150, 20), drawn.pixel(150, 120)) << "the rows differ";
    }
}

// One block drawn as a soft picture with no visible step, animation off: each change is laid into the small
// picture at once and only the rows it changed are scaled across again; rows alike share one row scaled across.
// The block comes from outside the host into its middle rows, then goes to its top rows: the rows below it, clear
// all along (and sharing the row scaled across for the clear rows above them once), stay clear.
class BlockHost final : public platform::LayerHostWidget {
public:
    BlockHost() {
        setFlipped(true);
        block_->disableImplicitActions();
        block_->setBackgroundColor(QColor(Qt::darkGreen));
        block_->setBounds(QRectF(0, 0, 96, 24));
        layer().addSublayer(block_);
        drawAnew();
    }
    // The block's top left, in the host's coordinates.
    void place(QPointF topLeft) { block_->setPosition(topLeft + QPointF(48, 12)); }
    void drawAnew() {
        platform::KeptLayerPicture::Soft soft;
        soft.reduction = 8;
        picture_.setSoft(soft);
    }
    void layerTreeNeedsDisplay() override { picture_.needsDisplay(); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        picture_.paint(painter, event->region());
    }

private:
    std::shared_ptr<platform::Layer> block_ = platform::Layer::make();
    platform::KeptLayerPicture picture_{*this, 20};
};

TEST_F(AuroraViewTest, ARowOfTheSoftPictureScaledAgainLeavesTheRowsThatSharedItsOldOneAsTheyWere) {
    platform::ScopedMotionPreference off(false);
    BlockHost host;
    host.resize(400, 304);
    host.show();
    host.place({100, -200});  // outside: every row is clear, and alike
    (void)drawnAlone(host);
    host.place({96, 80});  // the small picture's rows 10 to 12
    ASSERT_GT(qAlpha(drawnAlone(host).pixel(140, 92)), 200);
    host.place({96, 0});  // rows 0 to 2
    const QImage drawn = drawnAlone(host);
    EXPECT_GT(qAlpha(drawn.pixel(140, 12)), 200);
    for (const int y : {92, 150, 250, 300}) EXPECT_EQ(qAlpha(drawn.pixel(140, y)), 0) << y;
    host.drawAnew();
    EXPECT_EQ(drawn, drawnAlone(host));
}

// The clock delivers frames as often as the running animations ask (at most the screen's 60 a second). A glow
// whose picture looks for a change a few times a second wakes the clock no more often than that, while its bands
// move and while a small change waits for them to rest, and still shows their motion.
TEST_F(AuroraViewTest, TheClockTicksAtThePicturesRateWhileTheBandsMove) {
    platform::ScopedMotionPreference motion(true);
    const struct Case {
        const char* name;
        int softRate;  // 0: no soft picture
        int framesPerSecond;
    } cases[] = {
        {"the kept picture's own rate", 0, AuroraView::framesPerSecond},
        {"a soft picture of its own rate", 5, 5},
        {"a soft picture at the host's rate", -1, AuroraView::framesPerSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = shown({QColor(Qt::red), QColor(Qt::blue), QColor(Qt::green)}, 0.5);
        view->resize(400, 200);
        if (c.softRate != 0) {
            auto soft = halfSoft(2);
            soft.framesPerSecond = std::max(0, c.softRate);
            view->setSoftPicture(soft);
        }
        (void)drawnAlone(*view);
        int frames = 0;
        const auto repaints = view->repaintCount();
        for (double t = 0; t < 10; ++frames) {
            const double interval = std::max(clock->frameInterval(), 1.0 / 60);
            clock->advance(interval);
            t += interval;
            ASSERT_TRUE(clock->needsFrames()) << "the bands move for ever";
            ASSERT_GE(clock->frameInterval(), 1.0 / c.framesPerSecond - 1e-9) << "at " << t << " s";
        }
        EXPECT_LE(frames, 10 * c.framesPerSecond + 2);
        EXPECT_GE(view->repaintCount() - repaints, 10u) << "the bands' motion is shown";
    }
}

// A soft picture finished by a fade alone is laid straight into the window's image as it paints, scaled up and
// faded on the way: it gives the window exactly what copying its picture at the screen's size over it gives (after
// frames that repaint parts of it too, once the bands rest), and no picture at the screen's size is drawn or kept. A
// paint into anything else (a pixmap) draws and keeps that picture.
TEST_F(AuroraViewTest, AFadedSoftPictureIsLaidStraightIntoTheWindowAsItsPictureShowsThere) {
    platform::ScopedMotionPreference motion(true);
    QLinearGradient fade(0, 0, 0, 300);
    fade.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.35f));
    fade.setColorAt(0.5, QColor::fromRgbF(0, 0, 0, 0.05f));
    fade.setColorAt(1, Qt::transparent);
    // What lies under the view in the window: opaque, of every level, so each blend shows its rounding.
    const auto window = [](QSize size, QImage::Format format) { return everyLevel(size, format); };
    for (const auto format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        SCOPED_TRACE(format);
        auto view = shown({QColor::fromRgb(220, 60, 30), QColor::fromRgb(40, 90, 230)}, 0);
        view->resize(403, 300);  // not a whole number of small pixels across
        view->setSoftPicture(fadedSoftPicture(fade));
        QImage shown = window(view->size(), format);
        view->render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
        const auto fullDraws = view->fullPictureDraws();
        EXPECT_FALSE(view->keepsFullPicture());
        // The picture at the screen's size, as a paint into an image of another kind draws it, copied over the
        // same window.
        const auto copied = [&] {
            QImage picture(view->size(), QImage::Format_RGBA8888_Premultiplied);
            picture.fill(Qt::transparent);
            view->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
            QImage expected = window(view->size(), format);
            QPainter(&expected).drawImage(0, 0, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
            return expected;
        };
        EXPECT_EQ(shown, copied());
        EXPECT_TRUE(view->keepsFullPicture());
        EXPECT_GT(view->fullPictureDraws(), fullDraws);
        // Frames of new colours repaint a part of the view each (at once where the change shows, the rest once the
        // bands rest): each part is laid into the window as it comes.
        int parts = 0;  // repaints of a part of the view
        std::uint64_t repaints = view->repaintCount();
        const auto follow = [&] {
            if (view->repaintCount() == repaints) return;
            ASSERT_EQ(view->repaintCount(), repaints + 1);
            repaints = view->repaintCount();
            const QRect part = view->lastRepaint();
            if (part.height() * part.width() < view->width() * view->height()) ++parts;
            const auto draws = view->fullPictureDraws();
            // The window repaints what lies under the view there first.
            {
                QPainter under(&shown);
                under.setCompositionMode(QPainter::CompositionMode_Source);
                under.drawImage(part.topLeft(), window(view->size(), format), part);
            }
            view->render(&shown, part.topLeft(), QRegion(part), QWidget::RenderFlags());
            EXPECT_EQ(view->fullPictureDraws(), draws);
            EXPECT_FALSE(view->keepsFullPicture());
        };
        for (int level : {30, 60, 64, 140}) {
            SCOPED_TRACE(level);
            clock->advance(0.25);
            follow();
            view->setSpots({QColor::fromRgb(220 - level, 60, 30 + level / 2), QColor::fromRgb(40, 90 + level / 3, 230)});
            follow();
            for (int i = 0; i < 3; ++i) {
                clock->advance(0.1);
                follow();
            }
            // The bands rest: even where the change does not show in the small picture (the fade in the middle of
            // one of its rows), the window's pixels are the new picture's.
            EXPECT_EQ(largestDifference(shown, copied()), 0);
        }
        EXPECT_GE(parts, 2);
    }
}

// The bands stand upright: every row of the soft picture is alike, so one row is scaled across and every row of the
// window is that row as it is, faded, mixing nothing; the next repaint scales and mixes nothing again. A change that
// shows at the top only leaves the rows above and below it unlike: the window still comes out exactly as the picture
// at the screen's size copied over it, and once the bands rest the rows are alike again.
TEST_F(AuroraViewTest, RowsAlikeAreScaledAcrossOnceAndNoRowOfTheWindowMixesThem) {
    platform::ScopedMotionPreference motion(true);
    QLinearGradient fade(0, 0, 0, 300);
    fade.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.35f));
    fade.setColorAt(0.5, QColor::fromRgbF(0, 0, 0, 0.05f));
    fade.setColorAt(1, Qt::transparent);
    const auto window = [](QSize size) { return everyLevel(size); };
    // Eight pixels at a time where the processor can, and four: the same window.
    for (const bool eight : {true, false}) {
        SCOPED_TRACE(eight ? "eight pixels at a time" : "four pixels at a time");
        platform::KeptLayerPicture::setEightPixelsAtATime(eight);
        auto view = shown({QColor::fromRgb(220, 60, 30), QColor::fromRgb(40, 90, 230)}, 0);
        view->resize(403, 300);
        view->setSoftPicture(fadedSoftPicture(fade));
        QImage shown = window(view->size());
        // The picture at the screen's size (a paint into an image of another kind) over the same window.
        const auto copied = [&] {
            QImage picture(view->size(), QImage::Format_RGBA8888_Premultiplied);
            picture.fill(Qt::transparent);
            view->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
            QImage expected = window(view->size());
            QPainter(&expected).drawImage(0, 0, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
            return expected;
        };
        std::uint64_t repaints = view->repaintCount();
        const struct Step {
            const char* name;
            int levels;  // the first band's colour moves by this much first (0: nothing changes)
            double rest;  // then the clock runs this long
            bool rowsAlike;
            int scaled;  // rows scaled across for the paint (-1: some, as the change left them)
        } steps[] = {
            {"the first paint", 0, 0, true, 1},
            {"painted again, unchanged", 0, 0, true, 0},
            {"a change that shows at the top", 24, 0, false, -1},
            {"the rest shown once the bands rest", 0, 0.2, true, 1},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            if (step.levels) {
                clock->advance(0.25);  // the next frame is due
                view->setSpots({QColor::fromRgb(220 - step.levels, 60, 30), QColor::fromRgb(40, 90, 230)});
            }
            for (double t = 0; t < step.rest; t += 0.05) clock->advance(0.05);
            const QRect part = view->repaintCount() == repaints ? view->rect() : view->lastRepaint();
            repaints = view->repaintCount();
            const auto scaled = view->rowsScaledAcross(), mixed = view->rowsMixed();
            {
                QPainter under(&shown);
                under.setCompositionMode(QPainter::CompositionMode_Source);
                under.drawImage(part.topLeft(), window(view->size()), part);
            }
            view->render(&shown, part.topLeft(), QRegion(part), QWidget::RenderFlags());
            const auto scaledNow = view->rowsScaledAcross() - scaled, mixedNow = view->rowsMixed() - mixed;
            if (step.rowsAlike) {
                EXPECT_EQ(mixedNow, 0u);
            } else {
                EXPECT_LT(part.bottom(), view->height() - 1) << "the change shows at the top only";
                EXPECT_GT(mixedNow, 0u);
                EXPECT_GT(scaledNow, 1u);
            }
            if (step.scaled >= 0) {
                EXPECT_EQ(scaledNow, static_cast<std::uint64_t>(step.scaled));
            }
            EXPECT_EQ(shown, copied());
        }
    }
    platform::KeptLayerPicture::setEightPixelsAtATime(true);
}

// A fade whose light falls only between the centres of two rows of the small picture (each row stands for eight of
// the window's, its centre in their middle): faded at its own rows the small picture is clear, while the window's
// rows between those centres show the bands. A new colour then shows at the screen's size alone, and once the
// bands rest the window shows it as a picture drawn anew does.
TEST_F(AuroraViewTest, OnceTheBandsRestTheWindowShowsAChangeThatOnlyItsFullSizeShows) {
    platform::ScopedMotionPreference motion(true);
    QLinearGradient fade(0, 284, 0, 292);
    fade.setColorAt(0, Qt::transparent);
    fade.setColorAt(0.5, Qt::black);
    fade.setColorAt(1, Qt::transparent);
    const auto window = [](QSize size) { return everyLevel(size); };
    auto view = shown({QColor::fromRgb(220, 60, 30), QColor::fromRgb(40, 90, 230)}, 0);
    view->resize(403, 300);
    view->setSoftPicture(fadedSoftPicture(fade));
    QImage shown = window(view->size());
    view->render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
    const QImage& small = view->softPicture();
    ASSERT_EQ(small.size(), QSize(51, 38));
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) ASSERT_EQ(qAlpha(small.pixel(x, y)), 0) << x << ", " << y;
    const QImage before = shown;
    ASSERT_NE(before, window(view->size())) << "the window's rows between the small rows' centres show the bands";

    std::uint64_t repaints = view->repaintCount();
    const auto follow = [&] {
        if (view->repaintCount() == repaints) return;
        repaints = view->repaintCount();
        const QRect part = view->lastRepaint();
        // Only the rows the fade lets through (and a block of the small picture around them) can look different.
        EXPECT_GE(part.top(), 284 - 8);
        EXPECT_LE(part.bottom(), 292 + 8);
        {
            QPainter under(&shown);
            under.setCompositionMode(QPainter::CompositionMode_Source);
            under.drawImage(part.topLeft(), window(view->size()), part);
        }
        view->render(&shown, part.topLeft(), QRegion(part), QWidget::RenderFlags());
    };
    const std::uint64_t repaintsBefore = repaints;
    clock->advance(0.25);
    view->setSpots({QColor::fromRgb(130, 60, 30), QColor::fromRgb(40, 90, 230)});
    follow();
    for (int i = 0; i < 4; ++i) {
        clock->advance(0.05);  // the bands rest
        follow();
    }
    EXPECT_GT(view->repaintCount(), repaintsBefore);
    view->setSoftPicture(fadedSoftPicture(fade));  // drawn anew, of the new colours
    QImage anew = window(view->size());
    view->render(&anew, QPoint(), QRegion(), QWidget::RenderFlags());
    ASSERT_NE(anew, before) << "the new colour shows at the screen's size";
    EXPECT_EQ(shown, anew);
}

// Over what lies beneath it in the window (a picture of the background), a faded soft picture is laid as the
// window is written: each pixel of the window is written once from the two and none is read back, and the window
// comes out exactly as copying the background into it and laying the picture over that gives. Where the picture
// beneath stops short of the view, the rest is laid over what the window holds. A paint into anything else (a
// image of another kind) copies the background under its picture first.
TEST_F(AuroraViewTest, AFadedSoftPictureIsLaidOverWhatLiesBeneathWritingEachWindowPixelOnce) {
    platform::ScopedMotionPreference motion(true);
    QLinearGradient fade(0, 0, 0, 240);
    fade.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.35f));
    fade.setColorAt(0.5, QColor::fromRgbF(0, 0, 0, 0.05f));
    fade.setColorAt(1, Qt::transparent);
    const QSize viewSize(403, 300);  // the fade ends above the bottom: rows the picture leaves as they are
    // A background of every level, opaque, larger than the view.
    const QImage background = everyLevel(QSize(460, 340));
    struct Case {
        const char* name;
        QImage::Format window;
        QPoint origin;          // the view's top left in the background
        int beneathWidth;       // of the background, from its left
        bool inPlace;  // the window is an image the picture is laid into as it is written
    };
    const std::vector<Case> cases{
        {"all beneath, premultiplied window", QImage::Format_ARGB32_Premultiplied, {31, 17}, 460, true},
        {"all beneath, opaque window", QImage::Format_RGB32, {31, 17}, 460, true},
        {"beneath stops short", QImage::Format_RGB32, {31, 17}, 300, true},
        {"into an image of another kind", QImage::Format_RGBA8888_Premultiplied, {31, 17}, 460, false},
    };
    // Eight pixels at a time where the processor can, and four: the same window.
    for (const bool eight : {true, false}) {
        SCOPED_TRACE(eight ? "eight pixels at a time" : "four pixels at a time");
        platform::KeptLayerPicture::setEightPixelsAtATime(eight);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QImage beneath = background.copy(0, 0, c.beneathWidth, background.height());
            auto view = shown({QColor::fromRgb(220, 60, 30), QColor::fromRgb(40, 90, 230)}, 0);
            view->resize(viewSize);
            view->setSoftPicture(fadedSoftPicture(fade));
            // What the window holds before the paint: a colour of its own that must not show through.
            const auto window = [&] {
                QImage image(viewSize, c.window);
                image.fill(Qt::magenta);
                return image;
            };
            // Two passes: the background copied into the window where it lies, the picture laid over the window.
            const int coveredWidth = std::clamp(c.beneathWidth - c.origin.x(), 0, viewSize.width());
            QImage expected = window();
            {
                QPainter under(&expected);
                under.setCompositionMode(QPainter::CompositionMode_Source);
                under.drawImage(QPoint(0, 0), beneath, QRect(c.origin, QSize(coveredWidth, viewSize.height())));
            }
            view->render(&expected, QPoint(), QRegion(), QWidget::RenderFlags());
            const auto blendedAlone = view->windowPixelsBlended();
            EXPECT_EQ(blendedAlone > 0, c.inPlace);
            EXPECT_EQ(view->windowPixelsWritten(), 0u);

            view->setBeneath([&] { return platform::KeptLayerPicture::Beneath{&beneath, c.origin}; });
            EXPECT_TRUE(view->testAttribute(Qt::WA_OpaquePaintEvent));
            const int covered = coveredWidth * viewSize.height();
            QImage laid = window();
            view->render(&laid, QPoint(), QRegion(), QWidget::RenderFlags());
            EXPECT_EQ(laid, expected);
            if (c.inPlace) {
                EXPECT_EQ(view->windowPixelsWritten(), static_cast<std::uint64_t>(covered));
                if (covered == viewSize.width() * viewSize.height()) EXPECT_EQ(view->windowPixelsBlended(), blendedAlone);
                else EXPECT_GT(view->windowPixelsBlended(), blendedAlone);
            } else {
                EXPECT_EQ(view->windowPixelsWritten(), 0u);
            }
            view->setBeneath({});
            EXPECT_FALSE(view->testAttribute(Qt::WA_OpaquePaintEvent));
        }
    }
    platform::KeptLayerPicture::setEightPixelsAtATime(true);
}

}  // namespace
}  // namespace brenlow
