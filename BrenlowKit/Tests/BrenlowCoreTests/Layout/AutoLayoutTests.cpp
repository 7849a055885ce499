/*
 * Checks how AutoLayout builds, installs, finds and removes constraints, and how it embeds one
 * widget in another, on real widget trees. A group is applied to a view that already has its
 * parent; the edge and centre constraints are then looked up on the container, the size
 * constraints on the view itself, and the resulting geometry is read back. The later tests cover
 * the search for related constraints, the bookkeeping between parent and child controllers, and
 * the fatal stop when a superview is missing.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "BrenlowCore/Layout/AutoLayout.hpp"

namespace brenlow {
namespace {

class AutoLayoutTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static because QApplication refers to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

TEST_F(AutoLayoutTest, FillPinsTheFourEdgesAndFollowsTheContainer) {
    QWidget container;
    container.resize(300, 200);
    auto* view = new QWidget(&container);
    AutoLayout::applyConstraints(view, ConstraintsSet::fillSuperview);
    // Applying a group also switches this flag off for the view; the constraints decide its frame
    // from here on.
    EXPECT_FALSE(ConstraintLayout::translatesAutoresizingMaskIntoConstraints(view));
    const auto installed = ConstraintLayout::constraints(&container);
    ASSERT_EQ(installed.size(), 4u);
    // The order in which the group is installed is part of what is checked, so reordering the
    // edges fails this test.
    const LayoutAttribute order[] = {LayoutAttribute::top, LayoutAttribute::left, LayoutAttribute::right, LayoutAttribute::bottom};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(installed[i]->firstItem(), view);
        EXPECT_EQ(installed[i]->secondItem(), &container);
        EXPECT_EQ(installed[i]->firstAttribute(), order[i]);
        EXPECT_TRUE(installed[i]->isActive());
    }
    // Holds before anything is shown: applying the group lays the view out at once.
    EXPECT_EQ(view->geometry(), container.rect());
    container.resize(500, 120);
    // Qt holds back the resize event of a hidden widget until it is shown, so the view can follow
    // the new size only after show() and a round of event processing.
    container.show();
    QApplication::processEvents();
    EXPECT_EQ(view->geometry(), QRect(0, 0, 500, 120));
}

TEST_F(AutoLayoutTest, PinToSizeKeepsTheSizeItWasBuiltWith) {
    QWidget container;
    auto* view = new QWidget(&container);
    // The size at the moment of applying becomes the two constants, 120 and 40.
    view->resize(120, 40);
    AutoLayout::applyConstraints(view, ConstraintsSet::pinToSize);
    const auto own = ConstraintLayout::constraints(view);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0]->firstAttribute(), LayoutAttribute::width);
    EXPECT_EQ(own[0]->constant(), 120);
    EXPECT_EQ(own[1]->constant(), 40);
    // A plain resize gets through at first; it is the explicit layout pass that puts the pinned
    // size back.
    view->resize(300, 300);
    ConstraintLayout::apply(view);
    EXPECT_EQ(view->size(), QSize(120, 40));
    // Without a superview the size group still builds.
    QWidget alone;
    EXPECT_EQ(AutoLayout::pinToSizeConstraints(&alone).size(), 2u);
}

TEST_F(AutoLayoutTest, CentreAndRemoval) {
    QWidget container;
    container.resize(200, 100);
    auto* view = new QWidget(&container);
    view->resize(50, 20);
    AutoLayout::applyConstraints(view, ConstraintsSet::centerInSuperview);
    // The 50 by 20 view lands at ((200 - 50) / 2, (100 - 20) / 2) = (75, 40). QRect::center()
    // rounds to whole numbers, and both rectangles give (99, 49).
    EXPECT_EQ(view->geometry().center(), container.rect().center());
    // Removal is asked for by group, without the constraint objects, so the installed ones have to
    // be found again.
    AutoLayout::removeConstraints(view, ConstraintsSet::centerInSuperview);
    EXPECT_TRUE(ConstraintLayout::constraints(&container).empty());
    EXPECT_FALSE(ConstraintLayout::translatesAutoresizingMaskIntoConstraints(view));  // left as it was
}

TEST_F(AutoLayoutTest, RelatedConstraintsWalkUpAndSkipSiblingConstraints) {
    QWidget container;
    container.resize(100, 100);
    auto* view = new QWidget(&container);
    auto* sibling = new QWidget(&container);
    view->resize(30, 30);
    auto width = std::make_shared<Constraint>(view, LayoutAttribute::width, 30);
    width->setActive(true);
    AutoLayout::applyConstraints(view, ConstraintsSet::fillSuperview);
    auto between = std::make_shared<Constraint>(sibling, LayoutAttribute::left, &container, LayoutAttribute::left);
    between->setActive(true);
    const auto related = AutoLayout::relatedConstraints(view);
    // The view's own width comes first, then the four edges found on the container. The sibling's
    // constraint lives on the container too but does not involve the view.
    ASSERT_EQ(related.size(), 5u);
    EXPECT_EQ(related[0], width);
    for (const auto& c : related) EXPECT_NE(c, between);
    EXPECT_EQ(AutoLayout::allConstraints(view).size(), 5u);
    QWidget alone;
    EXPECT_TRUE(AutoLayout::allConstraints(&alone).empty());
}

TEST_F(AutoLayoutTest, EmbeddingIsIdempotentAndMovesBetweenParents) {
    QWidget first, second;
    first.resize(200, 100);
    second.resize(80, 60);
    auto* child = new QWidget;
    AutoLayout::embedChild(&first, child);
    // Repeating the call must not add a second entry for the same child.
    AutoLayout::embedChild(&first, child);
    EXPECT_EQ(AutoLayout::childControllers(&first).size(), 1u);
    EXPECT_EQ(child->parentWidget(), &first);
    EXPECT_EQ(child->geometry(), first.rect());
    // No detach comes first: embedding elsewhere has to take the child out of the old parent's
    // list as well.
    AutoLayout::embedChild(&second, child);
    EXPECT_EQ(child->parentWidget(), &second);
    EXPECT_TRUE(AutoLayout::childControllers(&first).empty());
    EXPECT_EQ(child->geometry(), second.rect());
    AutoLayout::detachFromParent(child);
    EXPECT_EQ(child->parentWidget(), nullptr);
    EXPECT_EQ(AutoLayout::parentController(child), nullptr);
    // Without a parent controller a detach leaves the view where it is.
    QWidget holder;
    auto* loose = new QWidget(&holder);
    AutoLayout::detachFromParent(loose);
    EXPECT_EQ(loose->parentWidget(), &holder);
    // Detached above, so no parent is left to delete it.
    delete child;
}

TEST_F(AutoLayoutTest, SuperviewConstraintsWithoutASuperviewStopTheProgram) {
    // The block runs in a child process, so its end does not stop the test run; the text is
    // matched against what it wrote to stderr.
    EXPECT_DEATH(
        {
            QWidget alone;
            AutoLayout::fillSuperviewConstraints(&alone);
        },
        "Must have a super view to construct constraints");
}

}  // namespace
}  // namespace brenlow
