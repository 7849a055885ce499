/*
 * Checks that, with the motion preference set to false, fades, pushes, list changes and repeating
 * views reach their resting state without waiting for animation frames. The first fixture installs
 * a test clock that stands still, so the end state must already be there when the call or its
 * queued events are done. The second runs on the real clock, where repeating views are started,
 * left alone for a while and checked for new runs. Both hold the preference in a member, so it
 * covers the whole test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "BrenlowCore/Navigation/StackNavigationController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewDataSource.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/FadeAnimators.hpp"
#include "Korvel/Legacy/LegacyUI/Views/AnimatingGridView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/MockupAnimationViews.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OverlayViews.hpp"
#include "Korvel/Legacy/LegacyUI/Views/ShimmerView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualView.hpp"
#include "Platform/UI/Animation/AnimationEngine.hpp"
#include "Korvel/Tests/CollectionUITests/CollectionTestSupport.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"

namespace korvel {
namespace {

// The clock never moves in these tests: whatever still waited for it would never end.
class ReducedMotion : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }
    // The shared clock is global to the process; passing null afterwards puts the real one back,
    // so that later tests do not inherit a clock that stands still.
    void SetUp() override { platform::AnimationClock::setShared(clock); }
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }
    // Handling one event can post another, hence several rounds. Qt does not deliver deleteLater()
    // requests from a bare processEvents() outside a running event loop, so they are sent
    // explicitly; the null receiver means all objects.
    static void drain() {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    std::shared_ptr<platform::TestAnimationClock> clock = std::make_shared<platform::TestAnimationClock>();
    platform::ScopedMotionPreference off{false};
};

TEST_F(ReducedMotion, AFadeInAndOutEndInTheSameTurn) {
    QWidget container;
    container.resize(400, 300);
    container.show();
    // A QPointer turns null if the widget is deleted, so the test can follow the widget through
    // both transitions without holding a dangling pointer.
    QPointer<QWidget> presented = new QWidget;
    FadeAnimator animator;
    animator.animatePresentation(presented, &container);
    EXPECT_DOUBLE_EQ(FadePresentationAnimator::opacity(presented), 1.0);
    EXPECT_EQ(presented->parentWidget(), &container);
    animator.animateDismissal(presented, &container);
    // Dismissal leaves the widget alive but without a parent, so the container no longer deletes
    // it and the test has to do so at the end.
    EXPECT_EQ(presented->parentWidget(), nullptr);
    EXPECT_TRUE(presented->isHidden());
    EXPECT_FALSE(clock->needsFrames());
    delete presented.data();
}

TEST_F(ReducedMotion, APushShowsTheNewScreenInPlaceWithoutAShade) {
    QWidget window;
    window.resize(400, 300);
    // The path starts with "A", and the callback registers how a string on the path becomes a
    // screen. The window title carries the string, which lets the test tell the screens apart
    // later.
    brenlow::StackNavigationCoordinator c({std::string("A")}, [](brenlow::NavigationRouter& router) {
        router.navigationDestination<std::string>(brenlow::NavigationRouter::viewControllerForm,
                                                  [](const std::string& name) {
                                                      auto* screen = new QWidget;
                                                      screen->setWindowTitle(QString::fromStdString(name));
                                                      return screen;
                                                  });
    });
    c.controller->setParent(&window);
    c.controller->setGeometry(window.rect());
    window.show();
    c.push(std::string("B"));
    drain();  // route lists reach the controller on the main queue
    ASSERT_EQ(c.controller->wrappers().size(), 2u);
    auto* a = c.controller->wrappers()[0];
    auto* b = c.controller->wrappers()[1];
    // The new screen already stands at its final position, and the one below it has no shade left
    // over from a transition.
    EXPECT_EQ(b->x(), 0);
    EXPECT_EQ(a->shadeOpacity(), 0);
    std::vector<QString> onScreen;
    // The search covers direct children only, so wrappers nested deeper inside a screen are not
    // counted. Both wrappers stay in the stack, but A's must be hidden, which leaves just "B".
    for (auto* child : c.controller->findChildren<brenlow::StackWrapperViewController*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isHidden()) onScreen.push_back(child->viewController()->windowTitle());
    EXPECT_EQ(onScreen, std::vector<QString>{"B"});
    EXPECT_FALSE(clock->needsFrames());
}

TEST_F(ReducedMotion, AnAnimatedListChangePutsTheKeptItemsInPlaceAtOnce) {
    CollectionView view;
    CollectionViewDataSource dataSource;
    view.resize(400, 300);
    dataSource.setup(view);
    view.show();
    // The first list is applied without the animation flag and only sets the starting order; the
    // second apply below passes true and swaps the two items.
    ASSERT_TRUE(testing::applyAndWait(dataSource, {testing::section("s", {testing::textCell("a"), testing::textCell("b")})}));
    QWidget* a = view.item({0, 0});
    ASSERT_NE(a, nullptr);
    // The completion comes after the change's animation: with the clock standing still it comes only if the
    // change did not wait for it.
    ASSERT_TRUE(testing::applyAndWait(dataSource, {testing::section("s", {testing::textCell("b"), testing::textCell("a")})},
                                      true));
    // The same widget pointer at index 1 shows that the item was moved rather than built anew, and
    // its top of 40 is read right after the completion, with no time for a slide.
    EXPECT_EQ(view.item({0, 1}), a);
    EXPECT_EQ(a->geometry().top(), 40);
    EXPECT_FALSE(clock->needsFrames());
}

// On the real clock time moves between any two readings, so nothing can tell a run that took no time by the
// clock: what repeats must rest after one still run however the clock reads.
class ReducedMotionOnTheRealClock : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }
    void SetUp() override { platform::AnimationClock::setShared(nullptr); }

    platform::ScopedMotionPreference off{false};
};

TEST_F(ReducedMotionOnTheRealClock, WhatRepeatsShowsItsStillPictureOnceAndAsksForNoFrames) {
    // Works in two steps: start builds the view once, and the function it returns is called before
    // and after the wait. That function captures a bare pointer to a view owned by the host, so it
    // is valid only while the host lives.
    struct Case {
        const char* name;
        // Makes the view in `host`, starts what it repeats and answers how many runs it has started so far.
        std::function<std::function<int()>(QWidget& host)> start;
    };
    const auto icons = [] {
        std::vector<QImage> images;
        for (int i = 0; i < 24; ++i) {
            QImage icon(32, 32, QImage::Format_ARGB32_Premultiplied);
            // Hues run from 0 to 345 in steps of 15, within Qt's limit of 359, so the 24 icons all
            // differ.
            icon.fill(QColor::fromHsv(i * 15, 200, 200));
            images.push_back(icon);
        }
        return images;
    };
    const std::vector<Case> cases = {
        {"the scan's radar", [](QWidget& host) -> std::function<int()> {
             auto* view = new LoadingOverlayView(&host);
             view->setup({"Scanning…", std::nullopt, KorvelAnimationKind::radar, std::nullopt});
             return [view] { return static_cast<int>(view->animationView()->playCount()); };
         }},
        {"the ripple", [](QWidget& host) -> std::function<int()> {
             auto* view = new OverlayAnimationView(&host);
             view->play(KorvelAnimationKind::rippleLoading);
             // These expectations run at both readings, so the view must be at its end picture
             // straight after being shown and still be there after the wait, while it counts as
             // playing throughout.
             return [view] {
                 EXPECT_TRUE(view->isPlaying()) << "it rests, and stops only when told";
                 EXPECT_DOUBLE_EQ(view->progress(), 1.0) << "at its end picture";
                 return static_cast<int>(view->playCount());
             };
         }},
        {"the disk access mock-up", [](QWidget& host) -> std::function<int()> {
             auto* view = new DiskAccessAnimationView(&host);
             return [view] { return view->runs(); };
         }},
        {"the approval mock-up", [](QWidget& host) -> std::function<int()> {
             auto* view = new DriverInstallationApprovalView(&host);
             return [view] { return view->driverPermissionView()->runs(); };
         }},
        {"the shimmer", [](QWidget& host) -> std::function<int()> {
             auto* view = new ShimmerView(&host);
             view->resize(200, 40);
             view->setContentView(new QWidget);
             view->setShimmering(true);
             return [] { return 0; };  // its passes are one endless layer animation: the clock's frames tell
         }},
        {"the icon grid", [icons](QWidget& host) -> std::function<int()> {
             auto* view = new AnimatingGridView(&host);
             view->resize(240, 240);
             view->setupLayers(icons());
             // Counts the stacks over all columns; a column that went on adding stacks would raise
             // the sum between the two readings.
             return [view] {
                 int stacks = 0;
                 for (const auto& column : view->columns()) stacks += static_cast<int>(column->stacks().size());
                 return stacks;
             };
         }},
        {"the intro's prism", [](QWidget& host) -> std::function<int()> {
             auto* view = new PrismView(&host);
             view->resize(300, 200);
             // There is no run counter here, so the animating state stands in as 0 or 1, and a
             // change during the wait shows up as a difference.
             return [view] { return view->visual()->isAnimating() ? 1 : 0; };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.resize(700, 500);
        const auto runs = c.start(host);
        host.show();
        // Read after show(), so that a run begun by becoming visible belongs to the baseline and
        // is not mistaken for a repeat.
        const int started = runs();
        // qWait keeps processing events while it waits, so timers and frames could fire; a plain
        // sleep would block them and prove nothing.
        QTest::qWait(120);  // several frames of the clock, had anything asked for them
        EXPECT_EQ(runs(), started) << "no run starts another";
        // The engine is shared by all cases. Each host is destroyed at the end of its turn and
        // takes its view with it, so the next case starts without the previous view.
        EXPECT_FALSE(platform::AnimationEngine::shared().isRunning());
    }
}

}  // namespace
}  // namespace korvel
