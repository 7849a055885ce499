/*
 * Renders a panel holding one CPU cores widget and measures its bar to check how a new reading is
 * animated. feed() pushes a reading through the provider and runs pending events, then a test
 * moves the shared test clock by hand. The expected picture usually comes from a second view with
 * animation off, built over the same panel and provider, so the two can be compared pixel by
 * pixel.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "KorvelUI/Core/MonitorWidget.hpp"
#include "KorvelUI/Panel/PanelView.hpp"
#include "KorvelUI/Panel/WidgetStore.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"

namespace korvel {
namespace {

using S = WidgetStatistic;

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Returning false lets the event go on to the widget; true would swallow the paint being
    // counted.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// A panel of one CPU cores widget over a provider that gets nothing but the one core's readings, so the
// provider itself never announces a change after the core's object exists: only the object does.
class PanelAnimationTest : public testing::Test {
protected:
    // QApplication keeps references to argc and argv, so they are static to outlive this function.
    // An existing application is reused because Qt allows only one at a time.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    // The shared clock outlives the fixture, so TearDown has to clear it or the next user would
    // get this test's clock.
    void SetUp() override { platform::AnimationClock::setShared(clock); }
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }

    std::shared_ptr<platform::TestAnimationClock> clock = std::make_shared<platform::TestAnimationClock>();
    // Work handed to this callback runs at once on the calling thread, so feed() has no background
    // thread to wait for.
    std::shared_ptr<WidgetDataProvider> provider =
        std::make_shared<WidgetDataProvider>([](std::function<void()> work) { work(); });
    std::shared_ptr<PanelItem> panel = PanelItem::make(UUID::random(), PanelItemKind::custom, "Cores",
                                                       WidgetStore::make({Widgets::fallback(WidgetKind::cpuCores)}));
    // Gives every reading a timestamp one second after the previous one, even when the fraction
    // repeats.
    int step = 0;

    void feed(double fraction) {
        StatsUpdateBatch batch;
        batch.services = {DaemonService::cpu};
        batch.values.push_back({S::cpuCore, 0, fraction, fraction, std::nullopt, Date::fromUnixTime(1'700'000'000 + ++step)});
        provider->apply(batch, {S::cpuCore}, {});
        QCoreApplication::processEvents();
    }

    std::unique_ptr<PanelView> viewWith(bool animate) {
        auto style = PanelStyle::make();
        style->setAppearance({PanelAppearance::Theme::macOS, PanelAppearance::Mode::light});
        style->setAnimate(animate);
        auto view = std::make_unique<PanelView>(std::make_shared<PanelViewModel>(panel, style, provider));
        view->layoutNow();
        return view;
    }

    // The length of the bar's fill: the accent-coloured pixels along the middle of the core's row.
    static int fillLength(const QImage& image, const QRectF& tile) {
        // Taking the longest row finds the bar without knowing its height within the tile.
        int longest = 0;
        for (int y = static_cast<int>(tile.top()); y < static_cast<int>(tile.bottom()); ++y) {
            int count = 0;
            for (int x = static_cast<int>(tile.left()); x < static_cast<int>(tile.right()); ++x) {
                const QColor c = QColor::fromRgba(qUnpremultiply(image.pixel(x, y)));
                // Only clearly blue, nearly opaque pixels count: (0, 122, 255) differs by 255 and
                // passes, while any grey differs by 0.
                if (c.alpha() > 200 && c.blue() - c.red() > 60) ++count;
            }
            longest = std::max(longest, count);
        }
        return longest;
    }
    // Returns -1 when no widget is laid out, which differs from 0, a bar without coloured pixels.
    static int fillLength(PanelView& view) {
        const QImage image = view.render();
        return view.widgetFrames().empty() ? -1 : fillLength(image, view.widgetFrames().front().second);
    }
};

TEST_F(PanelAnimationTest, ANewReadingEasesFromTheOldBarToTheNewOneAndThenStopsAskingForFrames) {
    feed(0.2);
    auto animated = viewWith(true);
    auto still = viewWith(false);
    const int from = fillLength(*animated);
    ASSERT_GT(from, 0);
    EXPECT_EQ(fillLength(*still), from);

    PaintCounter counter;
    animated->installEventFilter(&counter);
    animated->show();
    QCoreApplication::processEvents();

    feed(0.8);
    // Without animation the bar jumps to the new reading; with it the first frame still shows the old one.
    const int to = fillLength(*still);
    // The 30 pixel margin keeps a slight change at the bar's edge from passing as a jump.
    EXPECT_GT(to, from + 30);
    EXPECT_EQ(fillLength(*animated), from);
    EXPECT_TRUE(animated->animations().isAnimating());

    clock->advance(0.175);
    QCoreApplication::processEvents();
    const int middle = fillLength(*animated);
    EXPECT_GT(middle, from);
    EXPECT_LT(middle, to);
    EXPECT_GT(counter.paints, 0);  // the frame asked the panel to repaint

    // The clock is now 0.375 past the new reading, beyond the end of the animation.
    clock->advance(0.2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(animated->animations().isAnimating());
    EXPECT_EQ(animated->render(), still->render());  // the last frame is the new reading exactly

    // Further ticks must cause no paint at all, so a finished animation costs an idle panel
    // nothing.
    const int paintsAtTheEnd = counter.paints;
    for (int frame = 0; frame < 5; ++frame) {
        clock->advance(0.1);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, paintsAtTheEnd);
    EXPECT_FALSE(clock->needsFrames());
}

TEST_F(PanelAnimationTest, ANewReadingReachesTheBarsWhenOnlyItsDataObjectAnnouncesIt) {
    feed(0.2);
    auto view = viewWith(false);
    const int before = fillLength(*view);
    feed(0.8);  // the provider announces nothing: the core's object already exists
    EXPECT_GT(fillLength(*view), before + 30);
}

TEST_F(PanelAnimationTest, ANewReadingInTheMiddleOfAnAnimationStartsFromWhatIsShown) {
    feed(0.1);
    auto animated = viewWith(true);
    feed(0.9);
    animated->render();
    clock->advance(0.175);
    const int middle = fillLength(*animated);
    feed(0.5);
    // The clock stands still between the two measurements, so they must match exactly.
    EXPECT_EQ(fillLength(*animated), middle);  // no jump to either end
    // The second reading starts a new run, so this step has to cover a whole animation and not
    // just the remainder of the first.
    clock->advance(0.4);
    auto still = viewWith(false);
    EXPECT_EQ(animated->render(), still->render());
}

TEST_F(PanelAnimationTest, SwitchingAnimationOffShowsTheReadingAtOnceAndForgetsTheState) {
    feed(0.2);
    auto view = viewWith(true);
    view->render();
    feed(0.8);
    view->render();
    EXPECT_TRUE(view->animations().isAnimating());
    // The clock is not advanced in this test, so the match below cannot come from the animation
    // having run out.
    view->model()->style()->setAnimate(false);
    QCoreApplication::processEvents();
    auto still = viewWith(false);
    EXPECT_EQ(view->render(), still->render());
    EXPECT_EQ(view->animations().count(), 0u);
}

TEST_F(PanelAnimationTest, AHiddenPanelShowsTheLatestReadingWhenShownAgain) {
    feed(0.2);
    auto view = viewWith(true);
    view->show();
    QCoreApplication::processEvents();
    view->render();
    view->hide();
    // Arrives while the view is hidden. With no clock step afterwards, the final match means the
    // bar does not ease from 0.2 on return.
    feed(0.8);
    view->show();
    QCoreApplication::processEvents();
    auto still = viewWith(false);
    EXPECT_EQ(view->render(), still->render());
}

}  // namespace
}  // namespace korvel
