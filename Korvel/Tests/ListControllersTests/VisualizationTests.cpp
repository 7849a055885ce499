/*
 * Drives a VisualizationViewController through its two visuals, prism and blocks, and compares the
 * pipelines, opacities, palette and blend values it reports, along with how its view animates and
 * paints. The constructor's second argument tells whether there is a device: with true a chosen
 * visual gets pipelines, with false pipelineKinds() stays empty though the opacities are still
 * set. setVisualization() and refresh() bring the controller's state up to date, and the getters
 * are read after them. The animation clock, the motion preference and the appearance are shared by
 * the whole process, so tests that swap one create and destroy their controller within the swap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>

#include <QApplication>
#include <QEvent>

#include "BrenlowCore/Color/ColorHelpers.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/VisualizationViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualView.hpp"
#include "Platform/UI/Animation/AnimationClock.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/AppearanceSource.hpp"

using namespace korvel;
using Visualization = VisualizationViewController::Visualization;
using Kind = VisualizationViewController::PipelineKind;

namespace {

// Widgets need a QApplication before the first one is built. GoogleTest runs SetUpTestSuite() once
// per suite, and the parameterised suite derived from this fixture runs it again, hence the check
// for an existing instance.
class VisualizationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so both
        // must outlast this function, which is why they are static.
        static int argc = 1;
        static char name[] = "list-controllers-tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

// Compares two palettes without regard to order. Duplicates still count: {a, a, b} differs from
// {a, b, b}. The vectors are taken by value because they are sorted in place.
bool samePalette(std::vector<QColor> a, std::vector<QColor> b) {
    // QColor has no operator<, so the packed ARGB value supplies an order for sorting; the
    // equality at the end compares the full colours.
    auto key = [](const QColor& c) { return c.rgba64().toArgb32(); };
    auto less = [&](const QColor& x, const QColor& y) { return key(x) < key(y); };
    std::sort(a.begin(), a.end(), less);
    std::sort(b.begin(), b.end(), less);
    return a == b;
}

TEST_F(VisualizationTest, SwitchingVisualsReplacesThePipelinesAndTheSameVisualKeepsThem) {
    VisualizationViewController controller(nullptr, true);
    EXPECT_TRUE(controller.pipelineKinds().empty());
    // Later checks are relative to this value, so the test doesn't depend on where the counter
    // begins.
    const auto start = controller.pipelineGeneration();

    controller.setVisualization(Visualization::prism);
    EXPECT_EQ(controller.pipelineKinds(), std::vector<Kind>{Kind::prism});
    EXPECT_EQ(controller.pipelineGeneration(), start + 1);
    controller.refresh();  // the same visual: kept, only the parameters change
    EXPECT_EQ(controller.pipelineGeneration(), start + 1);

    controller.setVisualization(Visualization::blocks);
    // The blocks visual needs a prism beneath it, and the vector lists the pipelines in that
    // order, so swapping them would fail here.
    EXPECT_EQ(controller.pipelineKinds(), (std::vector<Kind>{Kind::prism, Kind::blocks}));
    // The generation rises by one per switch, not per pipeline: two new pipelines still give start
    // + 2.
    EXPECT_EQ(controller.pipelineGeneration(), start + 2);  // a new prism and new blocks
    controller.refresh();
    EXPECT_EQ(controller.pipelineGeneration(), start + 2);

    controller.setVisualization(Visualization::prism);
    EXPECT_EQ(controller.pipelineKinds(), std::vector<Kind>{Kind::prism});
    EXPECT_EQ(controller.pipelineGeneration(), start + 3);  // both replaced by a single new prism

    const auto opacities = controller.currentOpacities();
    // An empty optional means no visual. It drops the pipelines but must leave the opacities as
    // the prism set them, so they are saved first and compared afterwards.
    controller.setVisualization(std::nullopt);
    EXPECT_TRUE(controller.pipelineKinds().empty());  // no pass drawn any more
    EXPECT_EQ(controller.currentOpacities(), opacities);  // the opacities keep their last values
}

// The prism alone is soft and slow: it moves ten times a second, drawn straight into the window (it replaces every
// pixel it covers). The blocks step 7.5 times a second, drawn in place too: over the prism they read it, not what
// lies below them, and set every pixel.
TEST_F(VisualizationTest, ThePrismAloneMovesTenTimesASecondAndIsDrawnInPlace) {
    struct Case {
        Visualization visualization;
        double framesPerSecond;
        bool inPlace;
    };
    VisualizationViewController controller(nullptr, true);  // one view, its visual switched
    // The prism comes a second time to show that switching back from blocks restores its rate, and
    // that nothing of the blocks' 7.5 steps lingers in the shared view.
    for (const Case& c : {Case{Visualization::prism, 10, true}, Case{Visualization::blocks, BlocksPipeline::stepsPerSecond, true},
                          Case{Visualization::prism, 10, true}}) {
        SCOPED_TRACE(c.visualization == Visualization::prism ? "prism" : "blocks");
        controller.setVisualization(c.visualization);
        EXPECT_EQ(controller.visualView()->framesPerSecondShown(), c.framesPerSecond);
        EXPECT_EQ(controller.visualView()->drawsInPlace(), c.inPlace);
    }
}

// The clock is asked for ten ticks a second, the prism's steps: each tick takes one step (or none, when nothing moved
// by a visible amount) and each step one paint of the view; a tick that takes no step paints nothing.
TEST_F(VisualizationTest, EachTickOfThePrismsClockIsAStepAndEachStepOnePaint) {
    // Time on this clock moves when advance() is called, which makes the steps independent of the
    // machine's speed. It is installed before the controller exists, and the inner block destroys
    // the controller before the shared clock is reset.
    const auto clock = std::make_shared<platform::TestAnimationClock>();
    platform::AnimationClock::setShared(clock);
    {
        // Holds the motion preference fixed for this block, so that the isAnimating() check below
        // doesn't depend on the desktop's own setting.
        platform::ScopedMotionPreference motion(true);
        VisualizationViewController controller(nullptr, true);
        controller.resize(640, 400);
        controller.setVisualization(Visualization::prism);
        struct PaintCount : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* event) override {
                // The comparison adds 1 for a paint event and 0 for any other. Returning false
                // afterwards lets the event go on to the view; true would swallow it and nothing
                // would be painted.
                paints += event->type() == QEvent::Paint;
                return false;
            }
        } count;
        VisualView* view = controller.visualView();
        view->installEventFilter(&count);
        int steps = 0;
        QObject::connect(view, &VisualView::changed, [&steps] { ++steps; });
        controller.show();
        // Lets the events of the first showing run now, so that the paint they cause falls before
        // the first paintsBefore is taken and isn't charged to tick 0.
        QCoreApplication::processEvents();
        ASSERT_TRUE(view->isAnimating());
        EXPECT_DOUBLE_EQ(clock->frameInterval(), 0.1) << "ten ticks a second";
        int ticks = 0, stepped = 0;
        for (; ticks < 40; ++ticks) {
            // Both totals are compared as differences over a single tick, since steps and paints
            // from before the loop would otherwise spoil the match.
            const int stepsBefore = steps, paintsBefore = count.paints;
            clock->advance(0.1);
            // QWidget::update() merely posts a paint, so the events must be processed before the
            // paints of this tick are counted.
            QCoreApplication::processEvents();
            EXPECT_LE(steps - stepsBefore, 1) << "tick " << ticks;
            EXPECT_EQ(count.paints - paintsBefore, steps - stepsBefore) << "tick " << ticks;
            stepped += steps - stepsBefore;
        }
        // ticks is 40 once the loop ends, so at least 21 of the ticks must have taken a step.
        // Without this bound, a prism that stood still would pass the checks in the loop with 0
        // steps and 0 paints each time.
        EXPECT_GT(stepped, ticks / 2) << "the prism moves at most of its ticks";
    }
    platform::AnimationClock::setShared(nullptr);
}

// A refresh may reorder the palette but must not change its colours. A single shuffle can land on
// the old order by chance, so the test refreshes until the order differs, up to 40 times. With
// five distinct colours and an even shuffle there are 120 orders, so one refresh repeats the first
// with a chance of 1 in 120, and 40 in a row practically never.
TEST_F(VisualizationTest, EveryRefreshShufflesTheAccentStepsAnew) {
    VisualizationViewController controller(nullptr, true);
    controller.setVisualization(Visualization::prism);
    ASSERT_EQ(controller.currentPalette().size(), 5u);
    const auto first = controller.currentPalette();
    bool reordered = false;
    for (int i = 0; i < 40 && !reordered; ++i) {
        controller.refresh();
        EXPECT_TRUE(samePalette(controller.currentPalette(), first));  // the same five colours
        reordered = controller.currentPalette() != first;
    }
    EXPECT_TRUE(reordered);
    EXPECT_EQ(controller.prismStyle(), PrismPipeline::Style::center);

    // A fixed seed keeps the call repeatable, but the result expected doesn't depend on it:
    // samePalette() ignores order, so whatever the shuffle does, the colours must be the five
    // brightness steps of the accent.
    std::mt19937 random(7);
    const QColor accent(0, 122, 255);
    EXPECT_TRUE(samePalette(VisualizationViewController::palette(accent, random), brenlow::brightnessSteps(accent, 5)));
}

// One visual in one appearance with the opacities expected for it; name becomes the last part of
// the test's name.
struct AppearanceCase {
    std::string name;
    Visualization visualization;
    bool dark;
    VisualizationViewController::Opacities opacities;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AppearanceCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const AppearanceCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter to a fixture that is already a testing::Test;
// TestWithParam would bring in a second Test base.
class VisualizationAppearance : public VisualizationTest, public ::testing::WithParamInterface<AppearanceCase> {};

// The getters are called after the appearance scope has closed, so the values must have been
// stored by setVisualization(); opacities worked out on reading would follow whatever appearance
// holds by then. The static opacities() must agree with the stored ones.
TEST_P(VisualizationAppearance, OpacitiesFollowTheAppearanceOfTheRefresh) {
    const auto& c = GetParam();
    VisualizationViewController controller(nullptr, false);  // no device: the opacities are still set
    platform::Appearance appearance = c.dark ? platform::Appearance::darkAppearance() : platform::Appearance::light();
    {
        platform::AppearanceScope scope(appearance);
        controller.setVisualization(c.visualization);
    }
    EXPECT_EQ(controller.currentOpacities(), c.opacities);
    EXPECT_TRUE(controller.pipelineKinds().empty());
    EXPECT_EQ(VisualizationViewController::opacities(c.visualization, c.dark), c.opacities);
}

// No two rows share the same pair, so mixing up the visual or the appearance shows. From dark to
// light the first opacity halves (0.04 to 0.02 for the prism) while the second grows (0.5 to 1.0).
INSTANTIATE_TEST_SUITE_P(
    Visuals, VisualizationAppearance,
    ::testing::Values(AppearanceCase{"BlocksDark", Visualization::blocks, true, {0.02, 0.2}},
                      AppearanceCase{"BlocksLight", Visualization::blocks, false, {0.01, 0.5}},
                      AppearanceCase{"PrismDark", Visualization::prism, true, {0.04, 0.5}},
                      AppearanceCase{"PrismLight", Visualization::prism, false, {0.02, 1.0}}),
    [](const ::testing::TestParamInfo<AppearanceCase>& info) { return info.param.name; });

// Follows one blocks visual through three sources of its values: a dark appearance, a refresh
// under a light one, and a configuration handed in by the caller.
TEST_F(VisualizationTest, BlocksTakeTheAppearancesBlendOrTheGivenValues) {
    VisualizationViewController controller(nullptr, true);
    {
        platform::AppearanceScope scope(platform::Appearance::darkAppearance());
        controller.setVisualization(Visualization::blocks);
    }
    // This is a copy, so it doesn't follow the controller and has to be read again after the
    // refresh below.
    auto blocks = controller.blocksConfiguration();
    ASSERT_TRUE(blocks.has_value());
    EXPECT_EQ(blocks->blendFactors, (std::array<BlendFactor, 4>{BlendFactor::blendColor, BlendFactor::destinationColor,
                                                                BlendFactor::sourceAlpha, BlendFactor::destinationAlpha}));
    EXPECT_EQ(blocks->color, (std::array<float, 3>{0.5f, 1.3f, 2.2f}));
    EXPECT_FLOAT_EQ(blocks->alpha, 0.5f);
    EXPECT_EQ(blocks->palette, controller.currentPalette());
    {
        platform::AppearanceScope scope(platform::Appearance::light());
        controller.refresh();  // the appearance counts from the next refresh on
    }
    blocks = controller.blocksConfiguration();
    EXPECT_EQ(blocks->blendFactors, (std::array<BlendFactor, 4>{BlendFactor::sourceColor, BlendFactor::sourceAlpha,
                                                                BlendFactor::destinationColor, BlendFactor::destinationAlpha}));
    EXPECT_EQ(blocks->color, (std::array<float, 3>{0.7f, 0.7f, 0.7f}));

    // Taken after the light refresh, so that any difference found below can come from
    // configureBlocks() alone.
    const auto opacities = controller.currentOpacities();
    const auto generation = controller.pipelineGeneration();
    // Each value differs from what the appearance gave, down to a palette of two colours instead
    // of five, so a field that was not taken over would show in the comparison.
    VisualizationViewController::BlocksConfiguration given{{Qt::red, Qt::green}, PrismPipeline::Style::left,
                                                           {BlendFactor::one, BlendFactor::one, BlendFactor::zero, BlendFactor::one},
                                                           {1, 2, 3}, 0.25f};
    controller.configureBlocks(given);
    EXPECT_EQ(controller.blocksConfiguration(), given);
    EXPECT_EQ(controller.prismStyle(), PrismPipeline::Style::left);
    EXPECT_EQ(controller.currentPalette(), given.palette);
    EXPECT_EQ(controller.pipelineGeneration(), generation);  // the blocks pipelines are reused
    EXPECT_EQ(controller.currentOpacities(), opacities);     // and no opacity changes
}

// The desktop turns dark while an intro's backdrop is shown: the backdrop follows at once, not when the page is
// shown again (the texts over it follow the switch, and white texts on a light backdrop would be unreadable).
TEST_F(VisualizationTest, TheShownBackdropFollowsADesktopSwitchAtOnce) {
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    // The service takes ownership of the source, so this raw pointer is kept to switch the desktop
    // later. It may be used only while the service that owns the source lives.
    platform::FixedAppearanceSource* desktop = source.get();
    desktop->set(platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    for (const auto visualization : {Visualization::prism, Visualization::blocks}) {
        SCOPED_TRACE(visualization == Visualization::prism ? "prism" : "blocks");
        desktop->set(platform::ColorSchemePreference::light);
        VisualizationViewController controller(nullptr, false);
        controller.resize(200, 150);
        controller.setVisualization(visualization);
        controller.show();
        ASSERT_EQ(controller.currentOpacities(), VisualizationViewController::opacities(visualization, false));
        // At a device pixel ratio of 1 this is the middle of the 200 by 150 view. Only the
        // lightness of the two pictures is compared, so the exact colours are free to change.
        const QColor light = controller.grab().toImage().pixelColor(100, 75);
        desktop->set(platform::ColorSchemePreference::dark);
        EXPECT_EQ(controller.currentOpacities(), VisualizationViewController::opacities(visualization, true));
        const QColor dark = controller.grab().toImage().pixelColor(100, 75);
        EXPECT_LT(dark.lightness(), light.lightness());
        controller.hide();
        // A hidden controller keeps its dark opacities although the desktop is light again; the
        // show() that follows must catch up with the change it missed.
        desktop->set(platform::ColorSchemePreference::light);  // hidden, it waits until it shows again
        EXPECT_EQ(controller.currentOpacities(), VisualizationViewController::opacities(visualization, true));
        controller.show();
        EXPECT_EQ(controller.currentOpacities(), VisualizationViewController::opacities(visualization, false));
    }
    platform::AppearanceService::setShared(nullptr);
}

TEST_F(VisualizationTest, WithoutADeviceNothingIsMadeAndTheViewStillShows) {
    VisualizationViewController controller(nullptr, false);
    controller.resize(400, 300);
    controller.setVisualization(Visualization::blocks);
    EXPECT_TRUE(controller.pipelineKinds().empty());
    // Without a device there are no blocks to configure: the call must be harmless and must not
    // leave a configuration behind for the getter to return.
    controller.configureBlocks({});
    EXPECT_FALSE(controller.blocksConfiguration().has_value());
    const QImage picture = controller.grab().toImage();
    EXPECT_FALSE(picture.isNull());  // paints its plain background and grain without OpenGL
}

}  // namespace
