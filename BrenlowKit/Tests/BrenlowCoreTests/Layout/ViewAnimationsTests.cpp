/*
 * Steps the ViewAnimations fades along a test clock and checks visibility, alpha, frame, parent
 * and completion calls. The fixture installs that clock before each test, so time moves when a
 * test advances it; fades of 0.2 are stepped by 0.25 to be past their end. Swapping two views
 * takes two such steps, as the new one is added after the old one has left. Tests about removal
 * also flush deferred deletions, which separates a view that was merely taken out from one that is
 * being destroyed.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QPointer>

#include "BrenlowCore/Animation/ViewAnimations.hpp"
#include "Platform/UI/Animation/AnimationEngine.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Animation/Transaction.hpp"
#include "Platform/UI/Layers/Layer.hpp"
#include "Platform/UI/Views/ViewAnimationContext.hpp"

namespace brenlow {
namespace {

using platform::ViewAnimationContext;

class ViewAnimationsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override {
        // Has to be in place before a test starts an animation. TearDown resets it so that this
        // test's clock is not left behind as the shared one.
        platform::AnimationClock::setShared(clock);
        container.resize(300, 200);
    }
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }
    std::shared_ptr<platform::TestAnimationClock> clock = std::make_shared<platform::TestAnimationClock>();
    QWidget container;
};

TEST_F(ViewAnimationsTest, SetHiddenAnimatedDoesNothingWhenAlreadySoAndHidesAtZeroAlpha) {
    auto* view = new QWidget(&container);
    int completions = 0;
    // The flag says whether the view should be visible, despite the method's name: true on a view
    // already showing changes nothing, false fades it out.
    ViewAnimations::setHiddenAnimated(view, true, 0.2, [&] { ++completions; });
    EXPECT_EQ(completions, 0);  // visible already: no animation, no completion
    ViewAnimations::setHiddenAnimated(view, false, 0.2, [&] { ++completions; });
    // isHidden() is used because the container is never shown, which makes isVisible() false for
    // its children throughout.
    EXPECT_FALSE(view->isHidden());  // shown while it fades
    clock->advance(0.25);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(view->isHidden());
    // Alpha stays at 0 once the view is hidden, so whatever shows it again has to raise alpha too.
    EXPECT_EQ(ViewAnimationContext::alpha(view), 0);
}

TEST_F(ViewAnimationsTest, AddFadingInPlacesByTheConstraintOrNot) {
    auto* loose = new QWidget;
    // Without a constraint the view keeps managing its own frame, so the flag stays on and nothing
    // is installed.
    ViewAnimations::addSubviewFadingIn(&container, loose, std::nullopt, 0.2);
    EXPECT_TRUE(ConstraintLayout::translatesAutoresizingMaskIntoConstraints(loose));
    EXPECT_TRUE(AutoLayout::allConstraints(loose).empty());
    auto* pinned = new QWidget;
    ViewAnimations::addSubviewFadingIn(&container, pinned, LayoutConstraint::pinToEdges, 0.2);
    EXPECT_EQ(AutoLayout::allConstraints(pinned).size(), 4u);
    // The fade starts from 0 straight away and reaches 1 when the clock has passed 0.2.
    EXPECT_EQ(ViewAnimationContext::presentedAlpha(pinned), 0);
    // Among sibling widgets the last child is the topmost, so the new view fades in above the
    // others.
    EXPECT_EQ(container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).last(), pinned);
    clock->advance(0.25);
    EXPECT_EQ(ViewAnimationContext::presentedAlpha(pinned), 1);
}

TEST_F(ViewAnimationsTest, FadeSlidesTheOldViewLeftByItsWidthThenAddsTheNewOne) {
    auto* oldView = new QWidget(&container);
    oldView->setGeometry(40, 10, 100, 50);
    auto* newView = new QWidget;
    QPointer<QWidget> watchOld(oldView);
    ViewAnimations::fade(&container, oldView, newView, LayoutConstraint::pinToEdges, true, 0.2);
    EXPECT_EQ(newView->parentWidget(), nullptr);  // not before the old one has gone
    // The target is 40 - 100 = -60, one view width to the left. It is reported at once, before the
    // clock has moved.
    EXPECT_EQ(ViewAnimationContext::frame(oldView), QRect(-60, 10, 100, 50));
    clock->advance(0.25);
    EXPECT_EQ(newView->parentWidget(), &container);
    // Had the old view been given to deleteLater(), it would die here and the QPointer would turn
    // null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Removed, not destroyed: the caller still has the old view.
    ASSERT_FALSE(watchOld.isNull());
    // The old view has lost its parent, so this pointer takes over its deletion. The new view
    // belongs to the container.
    std::unique_ptr<QWidget> kept(oldView);
    EXPECT_EQ(oldView->parentWidget(), nullptr);
    EXPECT_TRUE(oldView->isHidden());
}

// A caller that keeps the view it swapped out can swap it back in.
TEST_F(ViewAnimationsTest, ARemovedViewCanBeAddedAgain) {
    auto* first = new QWidget(&container);
    auto* second = new QWidget;
    ViewAnimations::fade(&container, first, second, LayoutConstraint::pinToEdges, false, 0.2);
    clock->advance(0.25);  // the old view leaves
    clock->advance(0.25);  // the new one arrives
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(second->parentWidget(), &container);
    // The first view comes back from an earlier removal that faded it out and hid it, so adding it
    // must undo both and build its edge constraints again.
    ViewAnimations::fade(&container, second, first, LayoutConstraint::pinToEdges, false, 0.2);
    clock->advance(0.25);
    clock->advance(0.25);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first->parentWidget(), &container);
    EXPECT_FALSE(first->isHidden());
    EXPECT_EQ(ViewAnimationContext::presentedAlpha(first), 1);
    EXPECT_EQ(first->geometry(), container.rect());  // pinned to the edges again

    QPointer<QWidget> watchSecond(second);
    int completions = 0;
    ViewAnimations::fadeOutAndRemove(first, [&] { ++completions; });
    clock->advance(0.25);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(first->parentWidget(), nullptr);
    // Taken out by the second swap and not used since: still alive after the flush, and still the
    // caller's.
    ASSERT_FALSE(watchSecond.isNull());
    // Neither view has a parent any more, so both are freed by hand.
    delete first;
    delete second;
}

TEST_F(ViewAnimationsTest, FadeOutBroughtBackByAFadeInNeitherHidesNorCompletes) {
    QWidget window;
    window.show();
    int completions = 0;
    ViewAnimations::fadeOut(&window, 1, platform::TimingFunction::linear(), [&] { ++completions; });
    // Half of the one second fade has run when the fade in takes over. The next step of 1 goes
    // past the end of both, so a completion that was still pending would have been counted.
    clock->advance(0.5);
    ViewAnimations::fadeIn(&window, 0.2, platform::TimingFunction::linear());
    clock->advance(1);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(window.isVisible());
    // After the interruption a fresh fade out must work as usual, hiding the window and completing
    // once.
    ViewAnimations::fadeOut(&window, 0.2, platform::TimingFunction::linear(), [&] { ++completions; });
    clock->advance(0.25);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ViewAnimationsTest, FadeInOnAVisibleWindowAtFullAlphaDoesNothing) {
    QWidget window;
    window.show();
    ViewAnimations::fadeIn(&window, 0.2, platform::TimingFunction::linear());
    // Nothing to change means nothing is started, rather than a fade from 1 to 1.
    EXPECT_FALSE(platform::AnimationEngine::shared().isRunning());
}

TEST_F(ViewAnimationsTest, LayersWithoutImplicitActionsMoveAtOnceWhileOpacityAnimates) {
    auto layer = platform::Layer::make();
    layer->disableImplicitActions();
    ViewAnimations::run(0.2, ViewAnimations::easeInOut(), [&] {
        platform::Transaction::Scope transaction;
        // Set before the two changes, since it is meant to let them animate. The layer's own
        // setting still wins for the position, which jumps, whereas opacity gets an animation.
        platform::Transaction::setAllowsImplicitAnimation(true);
        layer->setPosition(QPointF(50, 0));
        layer->setOpacity(0);
    });
    EXPECT_FALSE(layer->animation("position"));
    EXPECT_TRUE(layer->animation("opacity"));
}

}  // namespace
}  // namespace brenlow
