// The two settings mock-ups on the test clock: their layer trees, timelines and loops.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "Korvel/Legacy/LegacyUI/Views/MockupAnimationViews.hpp"
#include "Korvel/Tests/LegacyViewsTests/TestSupport.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"

namespace korvel {
namespace {

// The tests read layer->presentation(), the values in effect at the current clock time, and step
// time by amounts relative to the previous step, so the times to compare with a timeline are
// running sums.
class MockupTest : public testing::ViewTest {
protected:
    double opacityOf(const platform::LayerHostWidget&, const std::shared_ptr<platform::Layer>& layer) const {
        return layer->presentation()->opacity();
    }
};

// No restart() is called here: the constructor of this view already builds the tree and starts the
// first run, unlike the driver permission view below.
TEST_F(MockupTest, DiskAccessTreeAndSize) {
    DiskAccessAnimationView view;
    EXPECT_EQ(view.size(), QSize(680, 400));
    EXPECT_TRUE(view.isFlipped());
    ASSERT_EQ(view.layer().sublayers().size(), 1u);
    const auto stage = view.layer().sublayers()[0];
    EXPECT_EQ(stage->name(), "DiskAccessAnimationView");
    ASSERT_EQ(stage->sublayers().size(), 2u);
    EXPECT_EQ(stage->sublayers()[0]->name(), "diskaccess-bg");
    const auto window = view.layerNamed("diskaccess-window");
    ASSERT_TRUE(window);
    std::vector<QString> names;
    for (const auto& child : window->sublayers()) names.push_back(child->name());
    // Comparing whole vectors pins the order of the sublayers as well as their names, so inserting
    // or moving a layer in the window fails here.
    EXPECT_EQ(names, (std::vector<QString>{"diskaccess-lock", "diskaccess-auth", "diskaccess-korvel", "diskaccess-box", "cursor"}));
    // QPointF's == compares with a small relative tolerance, so rounding in the last digits of
    // these coordinates does not fail the test.
    EXPECT_EQ(view.layerNamed("diskaccess-box")->position(), QPointF(190.000161, 143.000086));
}

TEST_F(MockupTest, DiskAccessTimeline) {
    DiskAccessAnimationView view;
    const auto lock = view.layerNamed("diskaccess-lock");
    const auto entry = view.layerNamed("diskaccess-korvel");
    const auto box = view.layerNamed("diskaccess-box");
    const auto window = view.layerNamed("diskaccess-window");
    advance(0.45);
    // At 0.45 s the window is still fading in. The wide bounds prove that it is part of the way
    // there without fixing the easing curve.
    EXPECT_GT(window->presentation()->opacity(), 0.2);
    EXPECT_LT(window->presentation()->opacity(), 0.9);
    // Subtracting the 0.45 s already spent brings the clock to 4.0 s, just before the lock lights
    // up.
    advance(4.0 - 0.45);
    EXPECT_DOUBLE_EQ(lock->presentation()->opacity(), 0);
    advance(0.3);  // 4.3 s: the lock at its brightest
    EXPECT_NEAR(lock->presentation()->opacity(), 1, 1e-6);
    advance(0.3);  // 4.6 s: gone again
    EXPECT_DOUBLE_EQ(lock->presentation()->opacity(), 0);
    advance(12 - 4.6);
    EXPECT_DOUBLE_EQ(entry->presentation()->opacity(), 1);
    EXPECT_DOUBLE_EQ(box->presentation()->opacity(), 1);
    // The clock now stands at 13.5 s, still inside the first run of 14.700234 s, so the fade
    // belongs to the end of the run and not to the start of a new one.
    advance(1.5);  // the window fades out, the entry and the box stay with it
    EXPECT_DOUBLE_EQ(entry->presentation()->opacity(), 1);
    EXPECT_LT(window->presentation()->opacity(), 1);
}

TEST_F(MockupTest, DiskAccessLoopsWithOneTree) {
    DiskAccessAnimationView view;
    EXPECT_EQ(view.runs(), 1);
    // Stops 1 ms before the end of the run. The next step of 2 ms lands 1 ms past it, which
    // brackets the moment the second run starts.
    advance(DiskAccessAnimationView::runDuration - 0.001);
    EXPECT_EQ(view.runs(), 1);
    advance(0.002);
    EXPECT_EQ(view.runs(), 2) << "one run lasts 14.700234 s";
    // Each step is slightly longer than one run and so crosses one run boundary: run 2 becomes 3,
    // 4 and then 5.
    for (int i = 0; i < 3; ++i) advance(DiskAccessAnimationView::runDuration + 0.001);
    EXPECT_EQ(view.runs(), 5);
    EXPECT_EQ(view.layer().sublayers().size(), 1u);
    EXPECT_EQ(view.layerNameAt(QPointF(5, 5)), "diskaccess-bg");
}

TEST_F(MockupTest, ARestartReplacesTheTreeAndItsRun) {
    DiskAccessAnimationView disk;
    DriverPermissionAnimationView driver;
    // Evens out the counts: the disk view has made one run by being constructed and the driver
    // view makes its first one here. Four more restarts bring both to 5.
    driver.restart();
    for (int i = 0; i < 4; ++i) {
        // The pause gives every abandoned run a different end time, so a leftover end would show
        // up as an extra run in the final counts.
        advance(1);
        disk.restart();
        driver.restart();
    }
    EXPECT_EQ(disk.runs(), 5);
    EXPECT_EQ(driver.runs(), 5);
    EXPECT_EQ(disk.layer().sublayers().size(), 1u);
    EXPECT_EQ(driver.layer().sublayers().size(), 1u);
    // The replaced runs end with their trees: only the latest run starts the next one.
    advance(DriverPermissionAnimationView::runDuration + 0.01);
    // The step of about 17.71 s passes the end of both latest runs once. The disk view's following
    // run would need until about 29.4 s, so a count above 6 could come just from a replaced run.
    EXPECT_EQ(disk.runs(), 6);
    EXPECT_EQ(driver.runs(), 6);
    EXPECT_EQ(disk.layer().sublayers().size(), 1u);
    EXPECT_EQ(driver.layer().sublayers().size(), 1u);
}

TEST_F(MockupTest, DriverPermissionIsIdleUntilRestarted) {
    DriverPermissionAnimationView view;
    EXPECT_EQ(view.size(), QSize(592, 356));
    // Until restart() the view has its size but no layers at all, so looking up a layer by name is
    // of use only afterwards.
    EXPECT_TRUE(view.layer().sublayers().empty());
    view.restart();
    ASSERT_EQ(view.layer().sublayers().size(), 1u);
    const auto screen = view.layerNamed("Screen");
    ASSERT_TRUE(screen);
    // The screen layer has bounds of its own, wider than the view: 592 / 740 = 0.8.
    EXPECT_EQ(screen->bounds().size(), QSizeF(740, 444));
    EXPECT_TRUE(view.layerNamed("security-window")->isHidden());
    EXPECT_TRUE(view.layerNamed("Trash"));
    EXPECT_EQ(view.layerNamed("cursor")->position(), QPointF(381, 261));
    advance(3.0);  // zoomed onto the menu bar, the menu shown
    EXPECT_FALSE(view.layerNamed("menu")->presentation()->isHidden());
    // Together with the 3.0 s above this stops at runDuration - 0.001, and the next 2 ms cross the
    // end of the run.
    advance(DriverPermissionAnimationView::runDuration - 3.001);
    EXPECT_EQ(view.runs(), 1);
    advance(0.002);
    EXPECT_EQ(view.runs(), 2) << "one run lasts 17.700234 s";
    EXPECT_EQ(view.layer().sublayers().size(), 1u);
}

TEST_F(MockupTest, ApprovalViewPlacesTheAnimationOverItsTexts) {
    DriverInstallationApprovalView view;
    EXPECT_EQ(view.size(), QSize(624, 472));
    // The animation is centred across the view: 16 + 592 + 16 = 624.
    EXPECT_EQ(view.driverPermissionView()->geometry(), QRect(16, 0, 592, 356));
    EXPECT_EQ(view.titleLabel()->y(), 356 + 10);
    // QRect::bottom() is the last row inside the rectangle, y + height - 1, hence the + 1 before
    // the 6 point gap. The same holds for the button's bottom edge below.
    EXPECT_EQ(view.subtitleLabel()->y(), view.titleLabel()->geometry().bottom() + 1 + 6);
    EXPECT_GT(view.doneButton()->y(), view.subtitleLabel()->geometry().bottom());
    EXPECT_EQ(view.doneButton()->geometry().bottom() + 1, 472);
    EXPECT_EQ(view.doneButton()->text(), "Done");
    EXPECT_EQ(view.titleLabel()->text(), "Follow the steps above to complete the installation.");
    EXPECT_EQ(view.driverPermissionView()->runs(), 1) << "the approval view starts the loop";
    QTest::mouseClick(view.doneButton(), Qt::LeftButton);  // nothing installed: nothing happens
    int pressed = 0;
    view.donePressCallback = [&] { ++pressed; };
    QTest::mouseClick(view.doneButton(), Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
}

TEST_F(MockupTest, WithoutAnimationTheMockupsShowTheirLastStep) {
    // Must stand before the views, because the disk view starts its run in its constructor. Being
    // declared first, it is also destroyed last and covers their whole lifetime.
    platform::ScopedMotionPreference still(false);
    DiskAccessAnimationView disk;
    EXPECT_EQ(disk.runs(), 1) << "no loop";
    EXPECT_DOUBLE_EQ(disk.layerNamed("diskaccess-box")->presentation()->opacity(), 1);
    EXPECT_DOUBLE_EQ(disk.layerNamed("diskaccess-window")->presentation()->opacity(), 1);
    DriverPermissionAnimationView driver;
    driver.restart();
    // Longer than a whole run of either view, so a driver view that still looped would have
    // reached a second run by now.
    advance(30);
    EXPECT_EQ(driver.runs(), 1);
    // This window starts hidden, as the test of the idle view shows. Finding it visible means the
    // end state of the timeline was applied rather than its beginning.
    EXPECT_FALSE(driver.layerNamed("security-window")->presentation()->isHidden());
    EXPECT_FALSE(driver.layerNamed("allow-selected")->presentation()->isHidden());
}

}  // namespace
}  // namespace korvel
