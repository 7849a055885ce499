/*
 * Checks how fades behave when presentations and dismissals overlap, when the container is resized
 * and when the animator is destroyed in mid-fade. Time moves by hand: the fixture installs a test
 * clock as the shared one, and a test starts a fade, advances the clock to a chosen point and then
 * reads the view's parent, hidden state, geometry or opacity. The shared clock is cleared again in
 * TearDown, so the next test begins with its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include <QApplication>

#include "Korvel/Legacy/LegacyUI/Controllers/FadeAnimators.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"

using namespace korvel;

// Rectangles print as their geometry.
void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

class FadeAnimators : public ::testing::Test {
protected:
    void SetUp() override {
        // QApplication refers to argc and argv for as long as it lives, so they are static; the
        // application outlives this test and is reused by the next one.
        static int argc = 1;
        static char name[] = "list-controllers-tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        clock = std::make_shared<platform::TestAnimationClock>();
        platform::AnimationClock::setShared(clock);
        containerOwner = std::make_unique<QWidget>();
        containerOwner->resize(800, 600);
        containerOwner->show();  // a hidden widget gets its resize events only when shown
        presented = new QWidget;
        presented->resize(200, 100);
    }
    void TearDown() override {
        // A completed dismissal leaves the view without a parent, so the fixture has to delete it.
        // Had the container deleted it first, the QPointer would be null and this line would do
        // nothing.
        delete presented;
        containerOwner.reset();
        platform::AnimationClock::setShared(nullptr);
    }
    // Being a child is not enough: a view can stay in the container and still be hidden, as after
    // a fade-out whose animator is gone.
    bool shown() { return presented->parentWidget() == &container() && !presented->isHidden(); }

    std::shared_ptr<platform::TestAnimationClock> clock;
    std::unique_ptr<QWidget> containerOwner;
    QWidget& container() { return *containerOwner; }
    QPointer<QWidget> presented;
};

TEST_F(FadeAnimators, PresentingAgainDuringTheFadeOutKeepsTheView) {
    OverlayAnimator animator;
    animator.animatePresentation(presented, &container());
    clock->advance(1);
    animator.animateDismissal(presented, &container());
    clock->advance(OverlayAnimator::fadeOutDuration / 2);
    animator.animatePresentation(presented, &container());
    clock->advance(1);
    EXPECT_TRUE(shown());
    EXPECT_DOUBLE_EQ(FadePresentationAnimator::opacity(presented), 1.0);
}

TEST_F(FadeAnimators, OnlyTheLatestOfTwoDismissalsRemovesTheView) {
    FadeAnimator animator;
    animator.animatePresentation(presented, &container());
    clock->advance(1);
    animator.animateDismissal(presented, &container());
    clock->advance(FadeAnimator::fadeOutDuration / 2);
    animator.animateDismissal(presented, &container());
    // The second fade-out is just past its half here, so a removal at this point could come from
    // the first one alone.
    clock->advance(FadeAnimator::fadeOutDuration / 2 + 0.01);  // the first fade-out's end has passed
    EXPECT_TRUE(shown());
    clock->advance(1);
    EXPECT_FALSE(shown());
    EXPECT_EQ(presented->parentWidget(), nullptr);
}

TEST_F(FadeAnimators, PresentationStartsTransparentAndPlacesByKind) {
    // The view is already a visible child of the container, yet its opacity must still start at 0.
    presented->setParent(&container());
    presented->show();
    OverlayAnimator overlay;
    overlay.animatePresentation(presented, &container());
    EXPECT_DOUBLE_EQ(FadePresentationAnimator::opacity(presented), 0.0);
    clock->advance(OverlayAnimator::fadeInDuration + 0.01);
    EXPECT_DOUBLE_EQ(FadePresentationAnimator::opacity(presented), 1.0);
    // Centred at its own size: (800 - 200) / 2 = 300 and (600 - 100) / 2 = 250.
    EXPECT_EQ(presented->geometry(), QRect(300, 250, 200, 100));
    container().resize(1000, 700);
    EXPECT_EQ(presented->geometry(), QRect(400, 300, 200, 100));  // same size, centred again

    auto other = std::make_unique<QWidget>();
    FadeAnimator fade;
    fade.animatePresentation(other.get(), &container());
    EXPECT_EQ(other->geometry(), container().rect());
    container().resize(640, 480);
    EXPECT_EQ(other->geometry(), QRect(0, 0, 640, 480));
}

TEST_F(FadeAnimators, ViewStaysWhenTheAnimatorIsGoneBeforeTheFadeOutEnds) {
    auto animator = std::make_unique<FadeAnimator>();
    animator->animatePresentation(presented, &container());
    clock->advance(1);
    animator->animateDismissal(presented, &container());
    clock->advance(0.1);
    animator.reset();
    clock->advance(1);
    // The parent is checked directly because shown() also demands a view that is not hidden.
    // Taking the view out needs a living animator; the fade itself does not.
    EXPECT_EQ(presented->parentWidget(), &container());
    // The fade-out ran to its end: the view stays, fully transparent (and takes no clicks).
    EXPECT_TRUE(presented->isHidden());
    EXPECT_DOUBLE_EQ(FadePresentationAnimator::opacity(presented), 0.0);
}

TEST_F(FadeAnimators, ViewStaysOpaqueWhenTheAnimatorIsGoneDuringTheFadeIn) {
    auto animator = std::make_unique<OverlayAnimator>();
    animator->animatePresentation(presented, &container());
    clock->advance(OverlayAnimator::fadeInDuration / 2);
    // Half of the fade-in is still to come, and the view must not be left half transparent.
    animator.reset();
    clock->advance(1);
    EXPECT_TRUE(shown());
    EXPECT_DOUBLE_EQ(FadePresentationAnimator::opacity(presented), 1.0);
}

}  // namespace
