/*
 * Steps a test clock by hand and reads a sheet widget's geometry, parent and visibility to check
 * the sheet, slide-up and simple presentation animators. The fixture shares its clock with the
 * animation code before each test, and advance() moves the time and then runs one frame on it. A
 * finished dismissal takes the sheet out of its container, so the parent widget tells whether a
 * dismissal ended, went stale or was abandoned with its animator. The application object has to
 * exist before the fixture is constructed, because the container is one of its members.
 */
#include <memory>

#include <QApplication>
#include <gtest/gtest.h>

#include "Korvel/Legacy/LegacyUI/Views/PresentationAnimators.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"

namespace korvel {
namespace {

class PresentationAnimatorTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance()) {
            // QApplication keeps a reference to argc and uses argv for as long as it lives, so
            // both need static storage here.
            static int argc = 1;
            static char name[] = "PresentationAnimatorTests";
            static char* argv[] = {name, nullptr};
            // Never destroyed: widgets and input devices may outlive the tests until exit.
            new QApplication(argc, argv);
        }
    }
    void SetUp() override {
        platform::AnimationClock::setShared(clock_);
        container_.resize(400, 300);
        container_.show();
        // Starts without a parent, so that a parent seen later was set by the animator or by the
        // test itself.
        sheet_ = new QWidget;
        sheet_->resize(200, 100);
    }
    void TearDown() override {
        // Runs before container_ is destroyed with the fixture. Deleting the sheet removes it from
        // its parent; if it were still a child when the container goes, the container would delete
        // it as well.
        delete sheet_;
        platform::AnimationClock::setShared(nullptr);
    }
    void advance(double seconds) {
        // Time moves first, so that the frame is computed for the new time.
        clock_->advance(seconds);
        clock_->frame();
    }

    std::shared_ptr<platform::TestAnimationClock> clock_ = std::make_shared<platform::TestAnimationClock>();
    QWidget container_;
    QWidget* sheet_ = nullptr;  // deleted by the test, whoever parents it
};

TEST_F(PresentationAnimatorTest, ASheetRisesFromTheBottomEdgeCentred) {
    SheetAnimator animator;
    animator.animatePresentation(sheet_, &container_);
    EXPECT_EQ(sheet_->parentWidget(), &container_);
    // Centred across the container: (400 - 200) / 2 = 100.
    EXPECT_EQ(sheet_->pos(), QPoint(100, 300));  // wholly below the bottom edge
    advance(0.075);
    EXPECT_GT(sheet_->y(), 200);
    EXPECT_LT(sheet_->y(), 300);
    advance(0.1);
    // At rest the sheet stands on the bottom edge: 300 - 100 = 200.
    EXPECT_EQ(sheet_->pos(), QPoint(100, 200));
    // No clock step follows, so the resize itself must move the sheet: x = (600 - 200) / 2 = 200
    // and y = 500 - 100 = 400.
    container_.resize(600, 500);  // stays at the bottom centre
    EXPECT_EQ(sheet_->pos(), QPoint(200, 400));
    // A second presentation starts again from below.
    animator.animatePresentation(sheet_, &container_);
    EXPECT_EQ(sheet_->pos(), QPoint(200, 500));
    advance(0.2);
    EXPECT_EQ(sheet_->pos(), QPoint(200, 400));
}

TEST_F(PresentationAnimatorTest, OnlyTheLatestDismissalRemovesTheSheet) {
    SheetAnimator animator;
    animator.animatePresentation(sheet_, &container_);
    advance(0.2);
    animator.animateDismissal(sheet_, &container_);
    advance(0.05);
    animator.animateDismissal(sheet_, &container_);  // the first one's end is now stale
    EXPECT_EQ(sheet_->parentWidget(), &container_);
    // Passes the end of both dismissals. The sheet must leave through the second one, and the
    // animator then gives up its hold on the placement.
    advance(0.25);
    EXPECT_EQ(sheet_->parentWidget(), nullptr);
    EXPECT_FALSE(sheet_->isVisible());
    EXPECT_FALSE(animator.holdsPlacement());
}

TEST_F(PresentationAnimatorTest, ASheetPresentedAgainWhileLeavingStays) {
    SheetAnimator animator;
    animator.animatePresentation(sheet_, &container_);
    advance(0.2);
    animator.animateDismissal(sheet_, &container_);
    advance(0.1);
    animator.animatePresentation(sheet_, &container_);
    // Long enough for the interrupted dismissal to have ended too. Its end must not take away a
    // sheet that has been presented again.
    advance(0.5);
    EXPECT_EQ(sheet_->parentWidget(), &container_);
    EXPECT_EQ(sheet_->pos(), QPoint(100, 200));
    EXPECT_TRUE(animator.holdsPlacement());
}

TEST_F(PresentationAnimatorTest, AReleasedAnimatorLeavesTheViewWhereItWas) {
    auto animator = std::make_unique<SheetAnimator>();
    animator->animatePresentation(sheet_, &container_);
    advance(0.2);
    animator->animateDismissal(sheet_, &container_);
    advance(0.1);
    // Taken in the middle of the dismissal, so both a jump to an end position and a further slide
    // would show.
    const QPoint where = sheet_->pos();
    animator.reset();
    advance(0.5);
    EXPECT_EQ(sheet_->parentWidget(), &container_);
    EXPECT_EQ(sheet_->pos(), where);
}

TEST_F(PresentationAnimatorTest, SlideUpCoversTheContainerFromAbove) {
    SlideUpAnimator animator;
    animator.animatePresentation(sheet_, &container_);
    // The sheet's own size of 200 by 100 gives way to the container's, and it starts one container
    // height above the top edge.
    EXPECT_EQ(sheet_->geometry(), QRect(0, -300, 400, 300));
    advance(0.5);
    EXPECT_EQ(sheet_->geometry(), QRect(0, 0, 400, 300));
    animator.animateDismissal(sheet_, &container_);
    advance(0.2);
    EXPECT_LT(sheet_->y(), 0);
    advance(0.3);
    EXPECT_EQ(sheet_->parentWidget(), nullptr);
}

TEST_F(PresentationAnimatorTest, SlideUpDismissesAViewItNeverPresented) {
    sheet_->setParent(&container_);
    // A geometry unlike the container's, so that the pinning checked below cannot pass by chance.
    sheet_->setGeometry(30, 40, 50, 60);
    sheet_->show();
    SlideUpAnimator animator;
    animator.animateDismissal(sheet_, &container_);
    EXPECT_EQ(sheet_->geometry(), QRect(0, 0, 400, 300));  // pinned over the container first
    advance(0.5);
    EXPECT_EQ(sheet_->parentWidget(), nullptr);
}

TEST_F(PresentationAnimatorTest, TheSimpleAnimatorOnlyRunsItsCompletion) {
    int runs = 0;
    SimplePresentationAnimator animator([&] { ++runs; });
    animator.animatePresentation(sheet_, &container_);
    animator.animateDismissal(sheet_, &container_);
    // One run for each call, presentation and dismissal alike, without any clock step.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(sheet_->parentWidget(), nullptr);
    // With an empty completion both calls must still return normally.
    SimplePresentationAnimator silent({});
    silent.animatePresentation(sheet_, &container_);
    silent.animateDismissal(sheet_, &container_);
}

}  // namespace
}  // namespace korvel
