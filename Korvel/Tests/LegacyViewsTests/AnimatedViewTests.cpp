// The speedometers, the fan, the shimmer and the icon grid on the test clock.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <utility>

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "Korvel/Legacy/LegacyUI/Views/AnimatingGridView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/BenchmarkSpeedometer.hpp"
#include "Korvel/Legacy/LegacyUI/Views/FanView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/ShimmerView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Speedometer.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualPipeline.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualView.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "Korvel/Tests/LegacyViewsTests/RasterPoolThreads.hpp"
#include "Korvel/Tests/LegacyViewsTests/TestSupport.hpp"
#include "Platform/UI/Animation/LayerAnimation.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/Transaction.hpp"
#include "Platform/UI/Layers/KeptLayerPicture.hpp"
#include "Platform/UI/Layers/ShapeLayer.hpp"
#include "Platform/UI/Layers/TextLayer.hpp"

namespace korvel {
namespace {

class AnimatedViewTest : public testing::ViewTest {
protected:
    /// Runs what views queued on the main queue.
    static void drain() { QCoreApplication::sendPostedEvents(); }
};

// ---- Speedometer -------------------------------------------------------------------------------------------------

TEST_F(AnimatedViewTest, SpeedometerScale) {
    for (const auto& [speed, fraction] : std::vector<std::pair<double, double>>{
             {0, 0}, {2000, 0.5}, {4000, 1}, {8000, 1}, {-5, 0}, {std::nan(""), 0}})
        EXPECT_DOUBLE_EQ(Speedometer::barFraction(speed), fraction) << speed;
    EXPECT_EQ(Speedometer::speedText(99.9), "99");
    EXPECT_EQ(Speedometer::speedText(-0.5), "0");
    EXPECT_EQ(Speedometer::speedText(INFINITY), QStringLiteral("\u2013"));
    Speedometer gauge;
    gauge.resize(200, 200);
    EXPECT_EQ(gauge.size(), QSize(290, 290));
    EXPECT_EQ(gauge.speedLabelText(), "0");
    gauge.setTitle(QString("Read"));
    EXPECT_EQ(gauge.titleLabel()->string(), "Read");
}

TEST_F(AnimatedViewTest, SpeedometerRisesThenSinks) {
    Speedometer gauge;
    gauge.setSpeed(2000);
    advance(0.125);
    EXPECT_GT(gauge.presentedFraction(), 0.1);
    EXPECT_LT(gauge.presentedFraction(), 0.4);
    advance(0.125);
    EXPECT_NEAR(gauge.presentedFraction(), 0.5, 1e-9);
    EXPECT_EQ(gauge.speedLabelText(), "2000");
    // A half bar sinks in 12 × 0.5 s, the number counting down with it.
    EXPECT_TRUE(gauge.isSinking());
    advance(3);
    EXPECT_GT(gauge.presentedFraction(), 0.05);
    EXPECT_LT(gauge.presentedFraction(), 0.5);
    EXPECT_NEAR(gauge.currentSpeed(), 1000, 1);
    advance(3);
    EXPECT_NEAR(gauge.presentedFraction(), 0, 1e-9);
    EXPECT_EQ(gauge.speedLabelText(), "0");
    EXPECT_FALSE(gauge.isSinking());

    gauge.setSpeed(8000);
    advance(0.25);
    EXPECT_NEAR(gauge.presentedFraction(), 1, 1e-9);
    EXPECT_EQ(gauge.speedLabelText(), "8000");
}

TEST_F(AnimatedViewTest, SpeedometerRiseEndsAtItsSpeedFrameByFrame) {
    // Frames of a 60 Hz display, which need not land on the rise's end.
    for (const double frame : {1.0 / 60, 1.0 / 144, 0.07}) {
        Speedometer gauge;
        gauge.setSpeed(2000);
        std::set<QString> shown;
        for (double t = 0; t < Speedometer::riseDuration + 0.2; t += frame) {
            advance(frame);
            shown.insert(gauge.speedLabelText());
        }
        EXPECT_TRUE(shown.count("2000")) << "frame " << frame;
    }
}

TEST_F(AnimatedViewTest, SpeedometerSecondSpeedStartsFromTheShownBar) {
    Speedometer gauge;
    gauge.setSpeed(4000);
    advance(0.1);
    const double shown = gauge.presentedFraction();
    gauge.setSpeed(1000);
    advance(0.001);
    EXPECT_NEAR(gauge.presentedFraction(), shown, 0.01);
    advance(0.2);
    EXPECT_FALSE(gauge.isSinking()) << "the first rise's stop starts no sinking";
    advance(0.05);
    EXPECT_NEAR(gauge.presentedFraction(), 0.25, 1e-9);
    EXPECT_TRUE(gauge.isSinking());
    advance(3);
    EXPECT_NEAR(gauge.presentedFraction(), 0, 1e-9);
}

TEST_F(AnimatedViewTest, SpeedometerHoldsAFinalSpeed) {
    Speedometer gauge;
    gauge.setSpeed(4000);
    advance(0.25 + 2);
    const double sinking = gauge.presentedFraction();
    ASSERT_GT(sinking, 0.5);
    gauge.animateBar(1500);
    advance(0.1);
    EXPECT_LT(gauge.barLayer()->presentation()->opacity(), 1);
    EXPECT_NEAR(gauge.presentedFraction(), sinking, 0.02) << "the bar stops where it is";
    advance(0.15);
    EXPECT_NEAR(gauge.presentedFraction(), 1500.0 / 4000, 1e-9);
    EXPECT_EQ(gauge.speedLabelText(), "1500") << "the number jumps";
    advance(0.95);
    EXPECT_DOUBLE_EQ(gauge.barLayer()->presentation()->opacity(), 1);
    advance(30);
    EXPECT_NEAR(gauge.presentedFraction(), 1500.0 / 4000, 1e-9) << "and stays";
}

TEST_F(AnimatedViewTest, SpeedometerSpeedDuringTheFadeWins) {
    Speedometer gauge;
    gauge.animateBar(3000);
    advance(0.1);
    gauge.setSpeed(1000);
    advance(0.25);
    EXPECT_NEAR(gauge.presentedFraction(), 0.25, 1e-9);
    EXPECT_DOUBLE_EQ(gauge.speedLabel()->presentation()->opacity(), 1) << "the number is not left faded out";
    EXPECT_EQ(gauge.speedLabelText(), "1000");
}

TEST_F(AnimatedViewTest, SpeedometerWithoutAnimationShowsAndHolds) {
    platform::ScopedMotionPreference still(false);
    Speedometer gauge;
    gauge.setSpeed(2000);
    EXPECT_NEAR(gauge.presentedFraction(), 0.5, 1e-9);
    EXPECT_EQ(gauge.speedLabelText(), "2000");
    advance(20);
    EXPECT_NEAR(gauge.presentedFraction(), 0.5, 1e-9);
    gauge.animateBar(1000);
    EXPECT_NEAR(gauge.presentedFraction(), 0.25, 1e-9);
    EXPECT_DOUBLE_EQ(gauge.barLayer()->presentation()->opacity(), 1);
}

// ---- benchmark panel ---------------------------------------------------------------------------------------------

TEST_F(AnimatedViewTest, BenchmarkPanelPlacesItsDecorations) {
    BenchmarkSpeedometer panel;
    panel.setFixedSize(300, 600);
    panel.show();
    EXPECT_DOUBLE_EQ(panel.topDecorationLayer()->frame().y(), 2 * 600.0 / 3 - 41.0 / 2 + 16);
    EXPECT_DOUBLE_EQ(panel.topDecorationLayer()->frame().y(), 395.5);
    EXPECT_DOUBLE_EQ(panel.loadingIndicatorBackgroundLayer()->frame().y(), 309);
    EXPECT_DOUBLE_EQ(panel.checkmarkBackgroundLayer()->frame().y(), (600 - 24) / 2.0 - 21);
    EXPECT_DOUBLE_EQ(panel.topDecorationLayer()->frame().x(), (300 - 74) / 2.0);
    EXPECT_EQ(panel.bottomDecorationLayer()->transform().m22(), -1);
    EXPECT_EQ(panel.loadingIndicator()->frame(), panel.loadingIndicatorBackgroundLayer()->frame());
}

TEST_F(AnimatedViewTest, BenchmarkPanelStates) {
    BenchmarkSpeedometer panel;
    EXPECT_EQ(panel.state(), BenchmarkSpeedometer::State::none);
    EXPECT_DOUBLE_EQ(panel.loadingIndicator()->opacity(), 0);
    EXPECT_DOUBLE_EQ(panel.checkmarkForegroundLayer()->opacity(), 0);
    panel.setState(BenchmarkSpeedometer::State::working);
    panel.setState(BenchmarkSpeedometer::State::working);
    EXPECT_EQ(panel.spinnerStarts(), 1);
    advance(0.1);
    EXPECT_GT(panel.loadingIndicator()->presentation()->opacity(), 0.2);
    advance(0.1);
    EXPECT_DOUBLE_EQ(panel.loadingIndicator()->presentation()->opacity(), 1);
    EXPECT_TRUE(panel.loadingIndicator()->isAnimating());
    panel.setState(BenchmarkSpeedometer::State::none);
    EXPECT_FALSE(panel.loadingIndicator()->isAnimating());
    advance(0.2);
    EXPECT_DOUBLE_EQ(panel.loadingIndicator()->presentation()->opacity(), 0);
    EXPECT_DOUBLE_EQ(panel.checkmarkForegroundLayer()->presentation()->opacity(), 0);
    panel.setState(BenchmarkSpeedometer::State::finished);
    advance(0.2);
    EXPECT_DOUBLE_EQ(panel.checkmarkForegroundLayer()->presentation()->opacity(), 1);
    panel.setState(BenchmarkSpeedometer::State::working);
    advance(0.2);
    EXPECT_DOUBLE_EQ(panel.checkmarkForegroundLayer()->presentation()->opacity(), 0);
    EXPECT_DOUBLE_EQ(panel.loadingIndicator()->presentation()->opacity(), 1);
    EXPECT_DOUBLE_EQ(panel.checkmarkBackgroundLayer()->opacity(), 1) << "the circle underneath always shows";
}

TEST_F(AnimatedViewTest, BenchmarkResultTint) {
    BenchmarkResultView result;
    result.setup({"Read", "2,400 MB/s", Qt::red});
    EXPECT_NEAR(result.background()->backgroundColor()->alphaF(), 0.15, 0.01);
    EXPECT_NEAR(result.background()->borderColor()->alphaF(), 0.75, 0.01);
    EXPECT_EQ(result.background()->cornerRadius(), 8);
    EXPECT_EQ(result.background()->borderWidth(), 1);
}

// ---- FanView -----------------------------------------------------------------------------------------------------

TEST_F(AnimatedViewTest, FanPeriodFollowsTheSpeed) {
    for (const auto& [rpm, period] : std::vector<std::pair<int, double>>{
             {1, 4.5}, {999, 4.5}, {1000, 4.5}, {-300, 4.5}, {2000, 3.5}, {3000, 2.5}, {4500, 1.0}, {10000, 1.0}})
        EXPECT_DOUBLE_EQ(FanView::turnDuration(rpm), period) << rpm;
}

TEST_F(AnimatedViewTest, FanTurnsAndStops) {
    FanView fan;
    EXPECT_EQ(fan.size(), QSize(90, 90));
    fan.animate(3000);
    EXPECT_FALSE(fan.isTurning()) << "applied on the main queue";
    drain();
    ASSERT_TRUE(fan.isTurning());
    EXPECT_DOUBLE_EQ(*fan.currentTurnDuration(), 2.5);
    advance(1);
    const double angle = fan.angle();
    EXPECT_NEAR(std::fmod(std::abs(angle), 2 * std::numbers::pi), 2 * std::numbers::pi * 0.4, 1e-6);
    fan.animate(4500);
    drain();
    EXPECT_NEAR(fan.angle(), angle, 1e-9) << "a new speed continues from the angle shown";
    EXPECT_EQ(fan.bladeLayer()->animationKeys().size(), 1u);
    EXPECT_EQ(fan.bladeMaskLayer()->animationKeys().size(), 1u);
    EXPECT_DOUBLE_EQ(*fan.currentTurnDuration(), 1.0);
    fan.animate(0);
    drain();
    EXPECT_FALSE(fan.isTurning());
    EXPECT_DOUBLE_EQ(fan.angle(), 0);
}

TEST_F(AnimatedViewTest, FanFollowsTheAppearanceWithoutStopping) {
    FanView fan;
    fan.show();
    EXPECT_EQ(fan.baseImage(), "fan-base-light");
    fan.animate(2000);
    drain();
    setDark(true);
    EXPECT_EQ(fan.baseImage(), "fan-base-dark");
    EXPECT_EQ(fan.bladeImage(), "fan-blades-dark");
    EXPECT_EQ(fan.coverImage(), "fan-cover-dark");
    EXPECT_DOUBLE_EQ(fan.bladeContainerLayer()->shadowOpacity(), 0.5);
    EXPECT_TRUE(fan.isTurning());
    setDark(false);
    FanView light;
    EXPECT_DOUBLE_EQ(light.bladeContainerLayer()->shadowOpacity(), 0.3);
    // The mask is the dark blades in both appearances.
    EXPECT_EQ(light.bladeMaskLayer()->contents(), ImageAsset{"fan-blades-dark"}.image(QSizeF(90, 90), 2));
}

TEST_F(AnimatedViewTest, FanRestsWithoutAnimation) {
    platform::ScopedMotionPreference still(false);
    FanView fan;
    fan.animate(3000);
    drain();
    advance(1.3);
    EXPECT_NEAR(std::fmod(fan.angle(), 2 * std::numbers::pi), 0, 1e-9);
}

// ---- shimmer -----------------------------------------------------------------------------------------------------

struct ShimmerFixture {
    std::shared_ptr<ShimmerLayer> shimmer = ShimmerLayer::make();
    std::shared_ptr<platform::Layer> content = platform::Layer::make();
    explicit ShimmerFixture(double width) {
        shimmer->setFrame(QRectF(0, 0, width, 20));
        shimmer->setContentLayer(content);
        shimmer->layoutIfNeeded();
    }
};

TEST_F(AnimatedViewTest, ShimmerGeometryAndPassTime) {
    ShimmerFixture f(100);
    f.shimmer->setShimmering(true);
    ASSERT_TRUE(f.shimmer->maskLayer());
    EXPECT_NEAR(f.shimmer->passDuration(), 100.0 / 230 + 0.4, 1e-12);
    const auto& mask = *f.shimmer->maskLayer();
    EXPECT_NEAR(mask.bounds().width(), 630.4, 1e-9);
    EXPECT_NEAR(mask.position().x(), -530.4, 1e-9);
    EXPECT_NEAR(mask.startPoint().x(), (330.4 + 100) / 630.4, 1e-12);
    EXPECT_NEAR(mask.endPoint().x(), 530.4 / 630.4, 1e-12);
    EXPECT_EQ(mask.locations(), (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(f.content->mask(), f.shimmer->maskLayer());
    const auto slide = mask.animation("slide");
    ASSERT_TRUE(slide);
    EXPECT_NEAR(slide->duration(), 100.0 / 230 + 0.4, 1e-12);
    EXPECT_GT(slide->speed(), 0);
    EXPECT_NEAR(slide->beginTime(), clock_->now() + 0.1, 1e-9) << "the sweep begins after the fade in";
    EXPECT_TRUE(mask.fadeLayer()->animation("fade"));
    f.shimmer->setShimmering(true);
    EXPECT_EQ(mask.fadeLayer()->animationKeys().size(), 1u) << "the same value again does nothing";
}

TEST_F(AnimatedViewTest, ShimmerDirectionsAndEmptyContent) {
    for (const auto direction : {ShimmerLayer::Direction::left, ShimmerLayer::Direction::up}) {
        ShimmerFixture f(100);
        f.shimmer->shimmeringDirection = direction;
        f.shimmer->setShimmering(true);
        EXPECT_LT(f.shimmer->maskLayer()->animation("slide")->speed(), 0);
    }
    ShimmerFixture empty(0);
    empty.shimmer->setShimmering(true);
    ASSERT_TRUE(empty.shimmer->maskLayer()) << "a mask, but no mask layout";
    EXPECT_EQ(empty.shimmer->maskLayer()->bounds(), QRectF());
}

TEST_F(AnimatedViewTest, ShimmerStopsAfterThePassInProgress) {
    ShimmerFixture f(100);
    f.shimmer->setShimmering(true);
    const double pass = f.shimmer->passDuration();
    advance(0.1 + pass * 1.5);  // halfway through the second pass
    f.shimmer->setShimmering(false);
    const auto last = f.shimmer->maskLayer()->animation("slide");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->repeatCount(), 0);
    EXPECT_NEAR(f.shimmer->shimmeringFadeTime, last->beginTime() + pass, 1e-9);
    EXPECT_NEAR(f.shimmer->shimmeringFadeTime - clock_->now(), pass / 2, 1e-6);
    advance(pass / 2 + 0.31);
    EXPECT_FALSE(f.shimmer->maskLayer()) << "the mask goes when the end fade has finished";
    EXPECT_EQ(f.content->mask(), nullptr);
}

TEST_F(AnimatedViewTest, AShimmerThatDoesNotMoveEndsWhenSwitchedOff) {
    for (const double speed : {0.0, -10.0}) {
        ShimmerFixture f(100);
        f.shimmer->shimmeringSpeed = speed;
        f.shimmer->setShimmering(true);
        ASSERT_TRUE(f.shimmer->maskLayer());
        EXPECT_FALSE(f.shimmer->maskLayer()->animation("slide")) << speed;
        advance(1);
        f.shimmer->setShimmering(false);
        advance(f.shimmer->shimmeringEndFadeDuration + 0.01);
        EXPECT_FALSE(f.shimmer->maskLayer()) << "the end fade ran at once, speed " << speed;
    }
}

TEST_F(AnimatedViewTest, ShimmerStopsAtOnceWithoutActions) {
    ShimmerFixture f(100);
    f.shimmer->setShimmering(true);
    f.shimmer->shimmeringOpacity = 0.7;
    EXPECT_DOUBLE_EQ(f.shimmer->maskLayer()->colors()[0].alphaF(), 1.0) << "colours only change with a new mask";
    {
        platform::Transaction::Scope transaction;
        platform::Transaction::setDisableActions(true);
        f.shimmer->setShimmering(false);
    }
    EXPECT_FALSE(f.shimmer->maskLayer());
    f.shimmer->setShimmering(true);
    EXPECT_NEAR(f.shimmer->maskLayer()->colors()[0].alphaF(), 0.7, 0.01);
}

TEST_F(AnimatedViewTest, ShimmerViewShowsItsContent) {
    ShimmerView view;
    view.resize(120, 40);
    auto* content = new QLabel("Loading");
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, Qt::red);
    content->setPalette(palette);
    view.setContentView(content);
    view.show();
    view.setShimmering(true);
    EXPECT_TRUE(view.isShimmering());
    advance(0.1);
    EXPECT_TRUE(view.renderLayers().pixelColor(60, 20).red() > 200);
    auto* replacement = new QLabel("Other");
    QPointer<QLabel> old(content);
    const auto oldMask = view.shimmerLayer().maskLayer();
    view.setContentView(replacement);
    EXPECT_TRUE(old.isNull());
    ASSERT_TRUE(view.shimmerLayer().maskLayer());
    EXPECT_NE(view.shimmerLayer().maskLayer(), oldMask) << "a new content starts with a mask of its own";
}

// Counts the paints a widget receives: each picture of a shimmer's content paints the content once.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

// A placeholder card is set up, laid out, shown and then resized into its place before the window's first frame:
// the picture of its content is taken when the view is drawn, once for all of that, and never for a view that
// is not drawn. Each later change (a resize, the appearance, a new content) costs one picture at the next paint.
TEST_F(AnimatedViewTest, AShimmerTakesThePictureOfItsContentOnceWhenItIsNextDrawn) {
    QWidget card;
    auto* layout = new QVBoxLayout(&card);
    layout->setContentsMargins(18, 18, 18, 18);
    auto* view = new ShimmerView(&card);
    layout->addWidget(view);
    auto* content = new QLabel("Loading");
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, Qt::red);
    content->setPalette(palette);
    PaintCounter pictures(content);
    view->setContentView(content);
    view->setShimmering(true);
    card.resize(200, 120);
    card.show();
    card.resize(340, 284);
    layout->activate();
    drain();
    EXPECT_EQ(pictures.paints, 0) << "nothing is drawn yet";

    struct Step {
        const char* name;
        std::function<void()> change;
        int pictures;  // taken in all once the card is drawn after the change
    };
    const std::vector<Step> steps = {
        {"the first frame", [] {}, 1},
        {"drawn again unchanged", [] {}, 1},
        {"resized", [&] { card.resize(300, 200); layout->activate(); }, 2},
        {"two changes before a frame", [&] { view->contentDidChange(); view->contentDidChange(); }, 3},
        {"the appearance turned", [&] { setDark(true); }, 4},
    };
    for (const Step& step : steps) {
        step.change();
        drain();
        card.grab();
        EXPECT_EQ(pictures.paints, step.pictures) << step.name;
    }
    // What is drawn is the content's picture at the view's size.
    const QImage drawn = view->grab().toImage();
    EXPECT_EQ(pictures.paints, 4) << "the view's own paint finds its picture current";
    EXPECT_GT(drawn.pixelColor(view->width() / 2, view->height() / 2).red(), 200);
    EXPECT_EQ(view->shimmerLayer().contentLayer()->contents().size(), view->size() * view->devicePixelRatioF());

    // Outside a paint, the layers rendered for a snapshot bring the picture up to date first.
    view->contentDidChange();
    EXPECT_GT(view->renderLayers().pixelColor(view->width() / 2, view->height() / 2).red(), 200);
    EXPECT_EQ(pictures.paints, 5);
}

// ---- icon grid ---------------------------------------------------------------------------------------------------

std::vector<QImage> icons(int count) {
    std::vector<QImage> result;
    for (int i = 0; i < count; ++i) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(i * 30 % 360, 200, 200));
        image.setText("index", QString::number(i));
        result.push_back(image);
    }
    return result;
}

TEST_F(AnimatedViewTest, GridTakesTenImagesAtATime) {
    AnimatingGridView grid;
    grid.setRandomSeed(7);
    grid.resize(240, 240);
    grid.show();
    const auto images = icons(11);
    grid.setupLayers(images);
    const auto columns = grid.columns();
    ASSERT_EQ(columns.size(), 3u);
    // The first column showed images 1 to 10; the queue then starts with image 11.
    const auto firstStack = columns[0]->stacks().front();
    // Each slot shows its icon (drawn with its shadow): its middle has the icon's colour.
    for (int k = 0; k < 10; ++k) {
        const QImage shown = firstStack->sublayers()[static_cast<std::size_t>(k)]->sublayers()[0]->contents();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), images[static_cast<std::size_t>(k)].pixelColor(4, 4)) << k;
    }
    EXPECT_EQ(grid.imageStack().size(), 11u);
    EXPECT_EQ(columns[0]->name(), "Column 0");
    EXPECT_EQ(columns[1]->itemHeight, 120);
    EXPECT_EQ(columns[1]->animationDuration, 85);
    EXPECT_TRUE(columns[2]->offset);

    AnimatingGridView few;
    few.setupLayers(icons(10));
    EXPECT_TRUE(few.nextImages().empty());
    const auto stack = few.columns()[1]->stacks().front();
    EXPECT_EQ(stack->sublayers().size(), 10u);
    EXPECT_TRUE(stack->sublayers()[0]->sublayers()[0]->contents().isNull()) << "empty slots still scroll";
}

TEST_F(AnimatedViewTest, GridStacksTravelAndFollowEachOther) {
    AnimatingGridView grid;
    grid.resize(240, 240);
    grid.show();
    grid.setupLayers(icons(30));
    auto middle = grid.columns()[1];
    const auto first = middle->stacks().front()->animation("position animation");
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->duration(), 85 / 2.0) << "the first stack goes half the way in half the time";
    advance(85 / 2.0 + 0.01);
    drain();
    EXPECT_EQ(middle->stacks().size(), 2u);
    const auto next = middle->stacks().back()->animation("position animation");
    ASSERT_TRUE(next);
    EXPECT_DOUBLE_EQ(next->duration(), 85);
    grid.stopAnimations();
    advance(200);
    drain();
    EXPECT_EQ(middle->stacks().size(), 2u) << "stopped: no further stack";
    EXPECT_FALSE(middle->isAnimating);
}

// A grid larger than the one its items are drawn for enlarges them with its width (up to twice) and stacks more of them
// in a taller one, so that each first stack runs through its height; a running grid is set up again at a new size,
// its stacks' pictures as wide as their columns (whole points, so that they are laid at whole pixels).
TEST_F(AnimatedViewTest, GridItemsAndStacksGrowWithItsSize) {
    const struct {
        QSize from, to;
        double scale;
        int outer, middle;  // images a stack
    } cases[] = {{{240, 240}, {240, 240}, 1, 10, 10},
                 {{240, 240}, {241, 508}, 241 / 240.0, 15, 10},
                 {{240, 240}, {814, 908}, 2, 13, 10},
                 {{600, 300}, {1774, 1348}, 2, 20, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.to.width()) + "x" + std::to_string(c.to.height()));
        AnimatingGridView grid;
        grid.resize(c.from);
        grid.show();
        grid.setupLayers(icons(30));
        grid.resize(c.to);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.setupPending(); }, 5000));
        EXPECT_DOUBLE_EQ(grid.itemScale(), c.scale);
        const auto columns = grid.columns();
        ASSERT_EQ(columns.size(), 3u);
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const auto& column = columns[k];
            EXPECT_EQ(column->stackSize, k == 1 ? c.middle : c.outer) << k;
            EXPECT_DOUBLE_EQ(column->itemHeight, (k == 1 ? 120 : 70) * c.scale) << k;
            EXPECT_GE(column->stackSize * column->itemHeight / 2, c.to.height()) << "the first stack covers the grid";
            EXPECT_EQ(column->frame().width(), std::round(column->frame().width())) << k;
            EXPECT_EQ(column->frame().x(), std::round(column->frame().x())) << k;
            const QImage picture = column->stacks().front()->contents();
            EXPECT_EQ(picture.width(), column->frame().width()) << k;
            EXPECT_EQ(picture.height(), std::lround(column->stackSize * column->itemHeight)) << k;
        }
        EXPECT_GT(grid.imageStack().size(), static_cast<std::size_t>(c.outer)) << "the queue fills the largest stack";
    }
}

TEST_F(AnimatedViewTest, GridSetUpBeforeItIsShownPaintsItsIcons) {
    AnimatingGridView grid;
    grid.setFixedSize(240, 240);
    std::vector<QImage> images;
    for (int i = 0; i < 24; ++i) {
        QImage icon(32, 32, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::red);
        images.push_back(icon);
    }
    grid.setup({images});
    grid.show();
    advance(1);
    const QImage shot = grid.renderLayers();
    int red = 0;
    for (int y = 60; y < 180; y += 4)
        for (int x = 0; x < 240; x += 4)
            if (shot.pixelColor(x, y).red() > 150 && shot.pixelColor(x, y).alpha() > 150) ++red;
    EXPECT_GT(red, 50) << "icons in the middle band, where the fade mask is opaque";
}

TEST_F(AnimatedViewTest, GridIsDrawnAtMostTwentyTimesASecondFromItsKeptPicture) {
    platform::ScopedMotionPreference motion(true);
    AnimatingGridView grid;
    grid.resize(240, 240);
    grid.show();
    grid.setupLayers(icons(30));
    advance(0.1);
    const auto before = grid.displayCount();
    for (int i = 0; i < 60; ++i) advance(1.0 / 60);  // the stacks move on every frame of the clock
    const auto displays = grid.displayCount() - before;
    EXPECT_LE(displays, static_cast<std::uint64_t>(AnimatingGridView::framesPerSecond) + 1);
    EXPECT_GE(displays, static_cast<std::uint64_t>(AnimatingGridView::framesPerSecond) - 2);

    // The picture shown is the layers', drawn again only after they changed.
    const QImage shot = grid.grab().toImage();
    const auto pictures = grid.pictureCount();
    (void)grid.grab();
    EXPECT_EQ(grid.pictureCount(), pictures);
    const QImage layers = grid.renderLayers();
    QImage over(layers.size(), QImage::Format_ARGB32_Premultiplied);
    over.fill(grid.palette().color(QPalette::Window));
    QPainter(&over).drawImage(0, 0, layers);
    EXPECT_EQ(shot.convertToFormat(QImage::Format_ARGB32_Premultiplied), over);
    advance(1.0 / AnimatingGridView::framesPerSecond);
    (void)grid.grab();
    EXPECT_EQ(grid.pictureCount(), pictures + 1);
}

// What lies under the grid repainting it draws the stacks' moves: the grid asks for a frame of its own only
// where those repaints leave a gap of a whole frame interval.
TEST_F(AnimatedViewTest, GridRepaintedFromBelowAsksForFramesOnlyInTheGaps) {
    platform::ScopedMotionPreference motion(true);
    const struct {
        const char* name;
        int ticksBetweenRepaints;  // of the 60 a second; 0: none from below
        std::uint64_t fewest, most;  // frames of its own in a second
    } cases[] = {
        {"nothing repaints it", 0, AnimatingGridView::framesPerSecond - 2, AnimatingGridView::framesPerSecond + 1},
        {"repainted 30 times a second", 2, 0, 1},
        {"repainted 10 times a second: it keeps its own rate", 6, AnimatingGridView::framesPerSecond - 2,
         AnimatingGridView::framesPerSecond + 1},
    };
    for (const auto& c : cases) {
        AnimatingGridView grid;
        grid.resize(240, 240);
        grid.show();
        grid.setupLayers(icons(30));
        advance(0.1);
        const auto displays = grid.displayCount(), pictures = grid.pictureCount();
        for (int i = 1; i <= 60; ++i) {
            advance(1.0 / 60);
            if (c.ticksBetweenRepaints > 0 && i % c.ticksBetweenRepaints == 0) (void)grid.grab();
        }
        EXPECT_GE(grid.displayCount() - displays, c.fewest) << c.name;
        EXPECT_LE(grid.displayCount() - displays, c.most) << c.name;
        if (c.ticksBetweenRepaints > 0) {
            EXPECT_GE(grid.pictureCount() - pictures, static_cast<std::uint64_t>(60 / c.ticksBetweenRepaints) - 1)
                << c.name << ": each repaint draws the stacks where they are";
        }
    }
}

// While the stacks move, the clock is asked for frames at the grid's own rate, not at every frame of the screen:
// a clock ticking at that rate draws the grid's moves at each of its ticks, also when the paint comes a little
// after the tick or a tick comes late and the next one on time.
TEST_F(AnimatedViewTest, GridAsksTheClockForFramesAtItsOwnRateAndIsDrawnAtEachOfThem) {
    platform::ScopedMotionPreference motion(true);
    constexpr double interval = 1.0 / AnimatingGridView::framesPerSecond;
    const struct {
        const char* name;
        double paintAfter;  // seconds from a tick to the paint it asked for
        double lateTick;    // every other tick comes this much late, the next one on time
    } cases[] = {
        {"ticks and paints on time", 0, 0},
        {"the paint 3 ms after its tick", 0.003, 0},
        {"every other tick 5 ms late", 0, 0.005},
        {"late ticks and late paints", 0.003, 0.005},
    };
    for (const auto& c : cases) {
        AnimatingGridView grid;
        grid.resize(240, 240);
        grid.show();
        grid.setupLayers(icons(30));
        advance(0.5);
        (void)grid.grab();
        EXPECT_NEAR(clock_->frameInterval(), interval, 1e-9) << c.name;
        int drawn = 0;
        double since = 0;  // the time since the last tick was due
        for (int i = 0; i < AnimatingGridView::framesPerSecond; ++i) {
            const double late = i % 2 == 0 ? c.lateTick : 0;
            const auto displays = grid.displayCount(), pictures = grid.pictureCount();
            advance(interval - since + late);  // the tick
            since = late;
            if (grid.displayCount() == displays) continue;  // nothing asked to be repainted
            if (c.paintAfter > 0) {
                advance(c.paintAfter);  // a tick of something else, before the paint
                since += c.paintAfter;
            }
            (void)grid.grab();  // the repaint asked for
            if (grid.pictureCount() > pictures) ++drawn;
        }
        EXPECT_EQ(drawn, AnimatingGridView::framesPerSecond) << c.name << ": a new picture at every tick";
    }
}

// The stacks' pictures are copied whole pixel for whole pixel: the raster engine has nothing to blend, so none
// of its pool's threads wake for a frame. Run in a process of its own (the pool's threads, once started, stay).
TEST_F(AnimatedViewTest, GridFramesAreDrawnWithoutTheRasterThreads) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::ScopedMotionPreference motion(true);
            AnimatingGridView grid;
            grid.resize(240, 240);
            grid.show();
            grid.setupLayers(icons(30));
            (void)grid.grab();
            // Making the stacks' pictures may use the pool (once a stack); their frames may not.
            const std::uint64_t pictures = grid.pictureCount();
            const std::uint64_t before = rasterPoolSwitches();
            for (int i = 0; i < 30; ++i) {
                advance(0.1);
                (void)grid.grab();
            }
            const std::uint64_t after = rasterPoolSwitches();
            std::fprintf(stderr, "pictures %llu, the pool's threads switched to %llu times\n",
                         static_cast<unsigned long long>(grid.pictureCount() - pictures),
                         static_cast<unsigned long long>(after - before));
            std::_Exit(grid.pictureCount() - pictures >= 25u && after == before ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A visual drawn in place, each pixel the colour of its place and of its generation: `generation` inside `stepped`,
// 0 elsewhere. It reports the part it is told has changed.
struct PlacePattern final : VisualPipeline {
    int generation = 0;
    QRect stepped, changed;
    static QRgb at(int x, int y, int generation) { return qRgb(x & 255, y & 255, 40 + generation * 60); }
    QRegion prepare(const QSize& pixels, double) override { return std::exchange(changed, QRect()) & QRect(QPoint(0, 0), pixels); }
    void render(QImage& target, const QRect& region) override {
        for (int y = region.top(); y <= region.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(target.scanLine(y));
            for (int x = region.left(); x <= region.right(); ++x) line[x] = at(x, y, stepped.contains(x, y) ? generation : 0);
        }
    }
    bool rendersInPlace() const override { return true; }
};

// A widget of the window that shades what lies beneath it.
class Shade final : public QWidget {
public:
    static constexpr QRgb colour = 0x64000000u;  // black, alpha 100
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgba(colour)); }
};

// A window with a visual drawing `PlacePattern` in place and the grid over it, keeping the visual's pixels as its
// backdrop; with `shaded`, a shade over a part of the grid, drawn after it.
struct GridOverPattern {
    QWidget window;
    VisualView* visual = new VisualView(&window);
    PlacePattern* pattern = nullptr;
    AnimatingGridView* grid = nullptr;
    Shade* shade = nullptr;
    std::function<void(double)> advance;

    explicit GridOverPattern(std::function<void(double)> advanceClock, QRect shaded = {}, bool translucent = false)
        : advance(std::move(advanceClock)) {
        window.setAttribute(Qt::WA_TranslucentBackground, translucent);
        window.resize(400, 300);
        visual->setGeometry(window.rect());
        visual->setOpaque(true);
        visual->setFramesPerSecond(10);
        visual->setPipelineFactory([this] {
            auto made = std::make_unique<PlacePattern>();
            pattern = made.get();
            std::vector<std::unique_ptr<VisualPipeline>> pipelines;
            pipelines.push_back(std::move(made));
            return pipelines;
        });
        auto* content = new QWidget(&window);  // the page's content over the visual, painting nothing itself
        content->setGeometry(window.rect());
        grid = new AnimatingGridView(content);
        grid->setGeometry(120, 30, 240, 240);
        grid->setBackdrop(visual);
        grid->setupLayers(icons(30));
        if (!shaded.isEmpty()) {
            shade = new Shade(&window);
            shade->setGeometry(shaded);
        }
        window.show();
    }
    void settle(double seconds) {
        advance(seconds);
        QApplication::processEvents();
    }
    // The window's pixels against the visual's pattern with the grid's stacks (as they are now) drawn over it, where
    // the visual shows generation `inside` in `changed` and `outside` elsewhere.
    void expectShown(const char* when, const QRect& changed, int inside, int outside) {
        SCOPED_TRACE(when);
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        QImage expected(window.size(), QImage::Format_RGB32);
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                expected.setPixel(x, y, PlacePattern::at(x, y, changed.contains(x, y) ? inside : outside));
        {
            QPainter painter(&expected);
            painter.drawImage(grid->geometry().topLeft(), grid->renderLayers());
            if (shade) painter.fillRect(shade->geometry(), QColor::fromRgba(Shade::colour));
        }
        int wrong = 0, largest = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
                const int difference = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                                 std::abs(qBlue(a) - qBlue(b))});
                largest = std::max(largest, difference);
                if (difference > 1) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "pixels more than a level off; the largest difference " << largest;
    }
};

// The grid over a visual that draws in place keeps the visual's pixels beneath it as an opaque backdrop: its frames
// between the visual's steps draw nothing of the visual again, a step under the grid is drawn there once, the
// stacks are laid over the backdrop straight into the window (no picture of them kept), and the window shows the
// grid's stacks, faded, over the visual as it is, also after the grid moved.
TEST_F(AnimatedViewTest, GridOverAVisualKeepsItsPixelsAndItsOwnFramesDrawNothingBeneath) {
    platform::ScopedMotionPreference motion(true);
    GridOverPattern scene([this](double seconds) { advance(seconds); });
    auto* visual = scene.visual;
    auto* grid = scene.grid;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
    const auto settle = [&](double seconds) { scene.settle(seconds); };
    const auto expectShown = [&](const char* when, const QRect& changed, int inside, int outside) {
        scene.expectShown(when, changed, inside, outside);
    };
    settle(0.5);
    EXPECT_TRUE(grid->showsBackdrop());
    expectShown("at first", {}, 0, 0);

    // Ten of the grid's frames over a still visual: the grid is drawn anew each time, nothing of the visual is.
    auto drawn = visual->pixelsDrawn();
    auto pictures = grid->pictureCount();
    for (int i = 0; i < 10; ++i) settle(1.0 / AnimatingGridView::framesPerSecond);
    EXPECT_GE(grid->pictureCount() - pictures, 9u);
    EXPECT_EQ(visual->pixelsDrawn() - drawn, 0u) << "pixels of the visual drawn again for the grid's frames";
    EXPECT_FALSE(grid->keepsPicture()) << "the stacks are laid over the backdrop straight into the window";
    expectShown("after the grid's frames", {}, 0, 0);

    // A step of the visual, partly under the grid: its part is drawn once, under the grid as elsewhere.
    const QRect step(60, 100, 120, 50);  // 60 points of it under the grid
    drawn = visual->pixelsDrawn();
    scene.pattern->generation = 1;
    scene.pattern->stepped = scene.pattern->changed = step;
    settle(0.1);
    EXPECT_EQ(visual->pixelsDrawn() - drawn, static_cast<std::uint64_t>(step.width() * step.height()));
    expectShown("after a step under the grid", step, 1, 0);
    drawn = visual->pixelsDrawn();
    for (int i = 0; i < 4; ++i) settle(1.0 / AnimatingGridView::framesPerSecond);
    EXPECT_EQ(visual->pixelsDrawn() - drawn, 0u);
    expectShown("after more of the grid's frames", step, 1, 0);

    // Moved, the grid takes the visual's pixels at its new place.
    grid->move(100, 40);
    settle(1.0 / AnimatingGridView::framesPerSecond);
    expectShown("moved", step, 1, 0);
}

// A frame of the clock repaints only the columns whose stacks moved by a device pixel: a column lying still is not
// repainted, and the window still shows every column over the visual, also after a step of the visual beneath.
TEST_F(AnimatedViewTest, GridFramesRepaintOnlyTheColumnsWhoseStacksMoved) {
    platform::ScopedMotionPreference motion(true);
    const struct {
        const char* name;
        std::vector<int> still;  // the columns whose stacks are stopped
    } cases[] = {
        {"every column moving", {}},
        {"the middle column still", {1}},
        {"the outer columns still", {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridOverPattern scene([this](double seconds) { advance(seconds); });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
        scene.settle(8);  // icons in every column
        ASSERT_TRUE(scene.grid->showsBackdrop());
        double moving = 0;  // the moving columns' widths
        for (std::size_t k = 0; k < 3; ++k) {
            const auto column = scene.grid->columns()[k];
            if (std::find(c.still.begin(), c.still.end(), static_cast<int>(k)) == c.still.end()) {
                moving += column->frame().width();
                continue;
            }
            column->isAnimating = false;  // no next stack
            for (const auto& stack : column->stacks()) stack->removeAllAnimations();
        }
        scene.settle(1.0 / AnimatingGridView::framesPerSecond);
        const auto repainted = scene.grid->pixelsRepainted(), pictures = scene.grid->pictureCount();
        const auto copied = scene.grid->backdropPixelsCopied();
        for (int i = 0; i < 10; ++i) scene.settle(1.0 / AnimatingGridView::framesPerSecond);
        const auto frames = scene.grid->pictureCount() - pictures;
        EXPECT_GE(frames, 7u) << "a column moves by a pixel at most frames";
        EXPECT_GT(scene.grid->pixelsRepainted() - repainted, 0u);
        EXPECT_LE(scene.grid->pixelsRepainted() - repainted, frames * static_cast<std::uint64_t>(moving * 240))
            << "pixels repainted beyond the moving columns";
        // Against the moving columns' whole heights: a frame repaints only where their stacks draw, and copies the
        // backdrop back only where they lay or lie.
        EXPECT_LE(scene.grid->backdropPixelsCopied() - copied, frames * static_cast<std::uint64_t>(moving * 240) * 3 / 4)
            << "the backdrop copied back beyond where the stacks lay";
        EXPECT_LE(scene.grid->backdropPixelsCopied() - copied, scene.grid->pixelsRepainted() - repainted);
        scene.expectShown("after ten frames", {}, 0, 0);
        // A step of the visual under all of the grid is shown in every column, still or not.
        const QRect step = scene.grid->geometry();
        scene.pattern->generation = 1;
        scene.pattern->stepped = scene.pattern->changed = step;
        scene.settle(0.1);
        scene.expectShown("after a step beneath the grid", step, 1, 0);
        for (int i = 0; i < 3; ++i) scene.settle(1.0 / AnimatingGridView::framesPerSecond);
        scene.expectShown("after more frames", step, 1, 0);
    }
}

// A frame repaints, of the columns that moved, only the tiles where their stacks' pictures draw anything, where the
// window showed them or where the frame lays them: the gaps between and beside the icons are not repainted (they
// show the backdrop in both frames), every rectangle holds a pixel a stack draws on, and the window shows the grid
// as it is.
TEST_F(AnimatedViewTest, GridFramesRepaintOnlyTheTilesTheirStacksDrawOn) {
    platform::ScopedMotionPreference motion(true);
    const struct {
        const char* name;
        std::vector<int> still;
    } cases[] = {
        {"every column moving", {}},
        {"the middle column still", {1}},
        {"the outer columns still", {0, 2}},
    };
    struct Regions final : QObject {
        QObject* grid = nullptr;
        std::vector<QRegion> painted;
        bool eventFilter(QObject* object, QEvent* event) override {
            if (object == grid && event->type() == QEvent::Paint) painted.push_back(static_cast<QPaintEvent*>(event)->region());
            return false;
        }
    };
    // The grid's points where its stacks' pictures (as the layers draw them now) are not clear.
    const auto drawnOn = [](AnimatingGridView& grid) {
        const QImage picture = grid.renderLayers().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QRegion drawn;
        for (int y = 0; y < picture.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                if (!line[x]) continue;
                int end = x;
                while (end + 1 < picture.width() && line[end + 1]) ++end;
                drawn += QRect(x, y, end - x + 1, 1);
                x = end;
            }
        }
        return drawn;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridOverPattern scene([this](double seconds) { advance(seconds); });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
        scene.settle(8);
        ASSERT_TRUE(scene.grid->showsBackdrop());
        std::uint64_t columns = 0;  // the moving columns' whole heights, as wide as their pictures draw
        for (std::size_t k = 0; k < 3; ++k) {
            const auto column = scene.grid->columns()[k];
            if (std::find(c.still.begin(), c.still.end(), static_cast<int>(k)) == c.still.end()) {
                columns += static_cast<std::uint64_t>(column->frame().width() * scene.grid->height());
                continue;
            }
            column->isAnimating = false;
            for (const auto& stack : column->stacks()) stack->removeAllAnimations();
        }
        scene.settle(1.0 / AnimatingGridView::framesPerSecond);
        Regions regions;
        regions.grid = scene.grid;
        scene.grid->installEventFilter(&regions);
        const auto repainted = scene.grid->pixelsRepainted();
        int frames = 0;
        for (int i = 0; i < 10; ++i) {
            const QRegion before = drawnOn(*scene.grid);
            regions.painted.clear();
            scene.settle(1.0 / AnimatingGridView::framesPerSecond);
            const QRegion after = drawnOn(*scene.grid);
            // Each 16-point tile of the grid (one device pixel a point here) that a frame repaints holds a pixel a
            // stack draws on, before or after it.
            const QRegion drawn = before + after;
            for (const QRegion& region : regions.painted) {
                ++frames;
                for (int y = 0; y < scene.grid->height(); y += 16)
                    for (int x = 0; x < scene.grid->width(); x += 16) {
                        const QRect tile(x, y, 16, 16);
                        if (region.intersects(tile)) {
                            EXPECT_TRUE(drawn.intersects(tile)) << "the tile at " << x << ", " << y << " repainted in frame " << i;
                        }
                    }
            }
        }
        scene.grid->removeEventFilter(&regions);
        EXPECT_GE(frames, 7);
        const auto pixels = scene.grid->pixelsRepainted() - repainted;
        EXPECT_GT(pixels, 0u);
        EXPECT_LT(pixels, static_cast<std::uint64_t>(frames) * columns) << "the moving columns repainted whole";
        scene.expectShown("after ten frames", {}, 0, 0);
    }
}

// Where nothing else of the window is drawn over the grid, its frames copy the visual's pixels back only where the
// stacks lay or lie; under a widget drawn after it (which the window holds over the grid's last frame), and in a
// window with alpha, the grid copies them back over all it repaints, and the window shows the widget over the grid
// once.
TEST_F(AnimatedViewTest, GridUnderAWidgetOfTheWindowCopiesItsBackdropBackWhole) {
    platform::ScopedMotionPreference motion(true);
    const struct {
        const char* name;
        QRect shaded;
        bool translucent;
        bool copiesAll;
    } cases[] = {
        {"nothing over the grid", {}, false, false},
        {"a shade beside the grid", {0, 0, 100, 300}, false, false},
        {"a shade over a part of the grid", {200, 0, 80, 300}, false, true},
        {"a window with alpha (cleared where it is repainted)", {}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridOverPattern scene([this](double seconds) { advance(seconds); }, c.shaded, c.translucent);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
        scene.settle(8);
        ASSERT_TRUE(scene.grid->showsBackdrop());
        const auto repainted = scene.grid->pixelsRepainted(), copied = scene.grid->backdropPixelsCopied();
        for (int i = 0; i < 10; ++i) scene.settle(1.0 / AnimatingGridView::framesPerSecond);
        const auto repaints = scene.grid->pixelsRepainted() - repainted, copies = scene.grid->backdropPixelsCopied() - copied;
        ASSERT_GT(repaints, 0u);
        if (c.copiesAll) EXPECT_EQ(copies, repaints);
        else EXPECT_LE(copies, repaints * 3 / 4);
        scene.expectShown("after ten frames", {}, 0, 0);
        const QRect step = scene.grid->geometry().adjusted(0, 60, 0, -60);
        scene.pattern->generation = 1;
        scene.pattern->stepped = scene.pattern->changed = step;
        scene.settle(0.1);
        for (int i = 0; i < 3; ++i) scene.settle(1.0 / AnimatingGridView::framesPerSecond);
        scene.expectShown("after a step beneath the grid and more frames", step, 1, 0);
    }
}

// The visual's steps (ten a second) and the grid's frames (twenty) come at ticks of one clock and are painted
// together: a second of the clock, the visual stepping under all of the grid at each of its steps, repaints the
// window at most twenty times, each of the two views painted at most once a tick.
TEST_F(AnimatedViewTest, TheVisualsStepsAndTheGridsFramesShareTheWindowsRepaints) {
    platform::ScopedMotionPreference motion(true);
    GridOverPattern scene([this](double seconds) { advance(seconds); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
    scene.settle(8);
    ASSERT_TRUE(scene.grid->showsBackdrop());
    struct Counter final : QObject {
        QObject* window = nullptr;
        QObject* handle = nullptr;
        QObject* visual = nullptr;
        QObject* grid = nullptr;
        int repaints = 0, visualPaints = 0, gridPaints = 0;
        bool eventFilter(QObject* object, QEvent* event) override {
            if (event->type() == QEvent::UpdateRequest && (object == window || object == handle)) ++repaints;
            if (event->type() == QEvent::Paint) visualPaints += object == visual, gridPaints += object == grid;
            return false;
        }
    } counter;
    counter.window = &scene.window;
    counter.handle = scene.window.windowHandle();
    counter.visual = scene.visual;
    counter.grid = scene.grid;
    const double interval = clock_->frameInterval();
    ASSERT_NEAR(interval, 1.0 / AnimatingGridView::framesPerSecond, 1e-9) << "the clock ticks at the grid's rate";
    const auto drawn = scene.visual->pixelsDrawn();
    const auto pictures = scene.grid->pictureCount();
    qApp->installEventFilter(&counter);
    for (int i = 0; i < AnimatingGridView::framesPerSecond; ++i) {
        scene.pattern->generation = i % 2;
        scene.pattern->stepped = scene.pattern->changed = scene.window.rect();
        scene.settle(interval);
    }
    qApp->removeEventFilter(&counter);
    EXPECT_GE(scene.visual->pixelsDrawn() - drawn, 9u * static_cast<std::uint64_t>(scene.grid->width() * scene.grid->height()))
        << "the visual stepped under the grid";
    EXPECT_GE(scene.grid->pictureCount() - pictures, 15u) << "the grid drew its frames";
    EXPECT_GT(counter.repaints, 0);
    EXPECT_LE(counter.repaints, AnimatingGridView::framesPerSecond);
    EXPECT_LE(counter.visualPaints, AnimatingGridView::framesPerSecond);
    EXPECT_LE(counter.gridPaints, AnimatingGridView::framesPerSecond);
}

// A frame of the grid writes each window pixel it lays once: where the stacks lie, their pixels laid over the
// backdrop as they are written (the backdrop is not copied there first), beside them the backdrop where it shows
// again; the window shows the same.
TEST_F(AnimatedViewTest, GridFramesWriteEachWindowPixelTheyLayOnce) {
    platform::ScopedMotionPreference motion(true);
    const struct {
        const char* name;
        QRect shaded;
        bool translucent;
    } cases[] = {
        {"nothing over the grid", {}, false},
        {"a shade over a part of the grid", {200, 0, 80, 300}, false},
        {"a window with alpha", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridOverPattern scene([this](double seconds) { advance(seconds); }, c.shaded, c.translucent);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
        scene.settle(8);
        ASSERT_TRUE(scene.grid->showsBackdrop());
        const auto copied = scene.grid->backdropPixelsCopied(), written = scene.grid->windowPixelsWritten();
        const auto repainted = scene.grid->pixelsRepainted();
        for (int i = 0; i < 10; ++i) scene.settle(1.0 / AnimatingGridView::framesPerSecond);
        const auto copies = scene.grid->backdropPixelsCopied() - copied, writes = scene.grid->windowPixelsWritten() - written;
        ASSERT_GT(copies, 0u);
        EXPECT_EQ(writes, copies) << "window pixels written again in the paint that wrote them from the backdrop";
        EXPECT_LE(writes, scene.grid->pixelsRepainted() - repainted);
        scene.expectShown("after ten frames", {}, 0, 0);
        const QRect step = scene.grid->geometry().adjusted(0, 60, 0, -60);
        scene.pattern->generation = 1;
        scene.pattern->stepped = scene.pattern->changed = step;
        scene.settle(0.1);
        for (int i = 0; i < 3; ++i) scene.settle(1.0 / AnimatingGridView::framesPerSecond);
        scene.expectShown("after a step beneath the grid and more frames", step, 1, 0);
    }
}

// Over the backdrop, the window's paints lay the grid's pixels without a painter on the grid (beginning one was a
// fifth of its paint), for its own frames and for the visual's steps beneath it, and the window shows the same
// pixels; a grab of the grid still paints it with a painter, over the backdrop it keeps.
TEST_F(AnimatedViewTest, GridFramesOverTheBackdropBeginNoPainter) {
    platform::ScopedMotionPreference motion(true);
    GridOverPattern scene([this](double seconds) { advance(seconds); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
    scene.settle(8);
    ASSERT_TRUE(scene.grid->showsBackdrop());
    const auto painters = scene.grid->paintersBegun(), repainted = scene.grid->pixelsRepainted();
    for (int i = 0; i < 10; ++i) scene.settle(1.0 / AnimatingGridView::framesPerSecond);
    const QRect step = scene.grid->geometry().adjusted(0, 60, 0, -60);
    scene.pattern->generation = 1;
    scene.pattern->stepped = scene.pattern->changed = step;
    scene.settle(0.1);
    EXPECT_GT(scene.grid->pixelsRepainted() - repainted, 0u) << "the grid was repainted";
    EXPECT_EQ(scene.grid->paintersBegun() - painters, 0u);
    scene.expectShown("after ten frames and a step beneath the grid", step, 1, 0);

    const QImage grabbed = scene.grid->grab().toImage();
    EXPECT_EQ(scene.grid->paintersBegun() - painters, 1u) << "a grab paints with a painter";
    const QImage shown = scene.window.screen()->grabWindow(scene.window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage part = shown.copy(scene.grid->geometry()), grid = grabbed.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(grid.size(), part.size());
    int wrong = 0;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) {
            const QRgb a = grid.pixel(x, y), b = part.pixel(x, y);
            if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > 1) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "pixels of the grab more than a level off what the window shows";
}

// A row fade set again replaces the alphas asked for before, also for a picture of the same size.
TEST_F(AnimatedViewTest, AKeptPicturesRowFadeSetAgainGivesTheNewAlphas) {
    platform::LayerHostWidget host;
    platform::KeptLayerPicture picture(host, 20);
    for (const int alpha : {255, 128, 0}) {
        picture.setRowFade([alpha](int rows, double) { return std::vector<std::uint8_t>(static_cast<std::size_t>(rows), alpha); });
        EXPECT_EQ(picture.rowFadeAlphas(4, 1), std::vector<std::uint8_t>(4, alpha)) << alpha;
    }
}

// Icons of four colours, each with a mark in one corner, so a slot drawn upside down or in the wrong place shows.
std::vector<QImage> markedIcons(int count) {
    std::vector<QImage> result;
    for (int i = 0; i < count; ++i) {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor::fromHsv(i * 90 % 360, 220, 230));
        QPainter(&image).fillRect(0, 0, 10, 10, Qt::black);
        result.push_back(image);
    }
    return result;
}

TEST_F(AnimatedViewTest, GridStacksAreMovedAsOnePictureThatShowsTheirSlots) {
    AnimatingGridView grid;
    grid.resize(240, 240);
    grid.show();
    grid.setupLayers(markedIcons(30));
    // The slots are not drawn one by one on every frame: each stack is a picture of its own.
    for (const auto& column : grid.columns()) {
        for (const auto& stack : column->stacks()) {
            ASSERT_FALSE(stack->contents().isNull()) << column->name().toStdString();
            for (const auto& slot : stack->sublayers()) EXPECT_TRUE(slot->isHidden());
        }
    }
    advance(7.5);  // the stacks part way through the view
    const QImage kept = grid.renderLayers();
    // The same grid with its slots drawn one by one, as the pictures stand for.
    for (const auto& column : grid.columns()) {
        for (const auto& stack : column->stacks()) {
            stack->setContents(QImage());
            for (const auto& slot : stack->sublayers()) slot->setHidden(false);
        }
    }
    const QImage oneByOne = grid.renderLayers();
    ASSERT_EQ(kept.size(), oneByOne.size());
    int coloured = 0, far = 0;
    for (int y = 0; y < kept.height(); ++y) {
        for (int x = 0; x < kept.width(); ++x) {
            const QRgb a = kept.pixel(x, y), b = oneByOne.pixel(x, y);
            if (qAlpha(a) > 200) ++coloured;
            // Edges land a fraction of a pixel apart (drawn once at the screen's scale, or scaled every frame).
            if (std::abs(qGray(a) - qGray(b)) > 24 || std::abs(qAlpha(a) - qAlpha(b)) > 24) ++far;
        }
    }
    EXPECT_GT(coloured, kept.width() * kept.height() / 10);
    EXPECT_LT(far, kept.width() * kept.height() / 100);
}

// A run of a stack's row is laid eight pixels at a time where the processor can, four at a time elsewhere: both write
// what Qt writes for the run faded row by row and drawn over the backdrop, and nothing past the run, over runs of
// every length around the eight-pixel step, of clear, opaque and partly clear pixels, whole groups of each and mixed,
// at fades from none to full.
TEST_F(AnimatedViewTest, GridRunsLaidEightOrFourPixelsAtATimeAreQtsSourceOverOfTheFadedRun) {
    const int counts[] = {1, 3, 4, 7, 8, 9, 12, 15, 16, 17, 33, 67};
    const std::uint32_t fades[] = {0, 1, 128, 254, 255};
    const struct {
        const char* name;
        QRgb (*pixel)(int x, std::mt19937& random);
    } patterns[] = {
        {"clear", [](int, std::mt19937&) { return QRgb(0); }},
        {"opaque", [](int, std::mt19937& random) { return QRgb(0xff000000u | (random() & 0xffffffu)); }},
        {"partly clear", [](int, std::mt19937& random) {
             return qPremultiply(qRgba(int(random() & 255), int(random() & 255), int(random() & 255), 1 + int(random() % 254)));
         }},
        {"groups of eight of each, then mixed", [](int x, std::mt19937& random) {
             const int kind = (x / 8) % 4 == 3 ? x % 3 : (x / 8) % 4;
             const QRgb colour = random() & 0xffffffu;
             return kind == 0 ? QRgb(0) : kind == 1 ? 0xff000000u | colour
                                                    : qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), 1 + int(random() % 254)));
         }},
    };
    const bool eightAvailable = AnimatingGridView::laysEightPixelsAtATime();
    std::mt19937 random(7);
    constexpr QRgb guard = 0x12345678u;
    for (const auto& pattern : patterns)
        for (const int count : counts)
            for (const std::uint32_t fade : fades) {
                SCOPED_TRACE(std::string(pattern.name) + ", " + std::to_string(count) + " pixels, fade " + std::to_string(fade));
                QImage run(count, 1, QImage::Format_ARGB32_Premultiplied), under(count, 1, QImage::Format_RGB32);
                auto* in = reinterpret_cast<QRgb*>(run.scanLine(0));
                auto* beneath = reinterpret_cast<QRgb*>(under.scanLine(0));
                for (int x = 0; x < count; ++x) in[x] = pattern.pixel(x, random), beneath[x] = 0xff000000u | (random() & 0xffffffu);
                // Qt's: the run faded as the kept picture's rows are, then drawn over the backdrop.
                QImage faded = run;
                platform::KeptLayerPicture::fadeRows(faded, {static_cast<std::uint8_t>(fade)}, faded.rect());
                QImage expected = under.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                QPainter(&expected).drawImage(0, 0, faded);
                const auto* wanted = reinterpret_cast<const QRgb*>(expected.constScanLine(0));
                for (const bool eight : {true, false}) {
                    if (eight && !eightAvailable) continue;
                    SCOPED_TRACE(eight ? "eight at a time" : "four at a time");
                    AnimatingGridView::setEightPixelsAtATime(eight);
                    std::vector<QRgb> out(static_cast<std::size_t>(count) + 8, guard);
                    AnimatingGridView::layFadedOver(out.data(), in, beneath, count, fade);
                    AnimatingGridView::setEightPixelsAtATime(true);
                    int wrong = 0;
                    for (int x = 0; x < count; ++x) wrong += out[static_cast<std::size_t>(x)] != wanted[x];
                    EXPECT_EQ(wrong, 0) << "pixels unlike Qt's";
                    EXPECT_TRUE(std::all_of(out.begin() + count, out.end(), [](QRgb p) { return p == guard; })) << "written past the run";
                }
            }
}

TEST_F(AnimatedViewTest, BenchmarkPanelHoldsItsResultsFrameByFrame) {
    BenchmarkSpeedometer panel;
    panel.leftSpeedometer()->animateBar(2870);
    for (int i = 0; i < 100; ++i) advance(1.0 / 60);
    EXPECT_NEAR(panel.leftSpeedometer()->presentedFraction(), 2870 / 4000.0, 1e-9);
    EXPECT_EQ(panel.leftSpeedometer()->speedLabelText(), "2870");
    EXPECT_DOUBLE_EQ(panel.leftSpeedometer()->speedLabel()->presentation()->opacity(), 1);
}

}  // namespace
}  // namespace korvel
