#include <gtest/gtest.h>

#include <stdexcept>

#include <QScrollBar>
#include <QWheelEvent>

#include "ControllerTestSupport.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/CollectionViewController.hpp"

namespace korvel {
namespace {

using testing::PrintTo;
using Model = CollectionViewController::Model;
using Style = CollectionViewController::SelectionStyle;

class CollectionViewControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }

    void SetUp() override {
        controller.resize(400, 300);
        controller.setCallbacks({.emptyView = [this] { return emptyView = new QWidget; },
                                 .errorView = [this](std::exception_ptr) { return errorView = new QWidget; }});
    }

    int shownItems() const {
        const auto& snapshot = controller.collectionView()->snapshot();
        return snapshot ? snapshot->numberOfItems() : -1;
    }
    QWidget* overlay() const { return overlayView(controller.collectionView()); }
    static Model withSections(std::vector<SectionPtr> sections) { return {.sections = std::move(sections), .error = {}}; }
    static Model withError() { return {.sections = std::nullopt, .error = std::make_exception_ptr(std::runtime_error("no"))}; }

    CollectionViewController controller;
    QPointer<QWidget> emptyView;
    QPointer<QWidget> errorView;
};

TEST_F(CollectionViewControllerTest, OverlayFollowsTheModelAndNeverClearsTheLastItems) {
    controller.loadViewIfNeeded();
    controller.setModel(withSections({}));
    ASSERT_TRUE(emptyView);
    EXPECT_EQ(overlay(), emptyView.data());
    EXPECT_EQ(overlay()->geometry(), controller.collectionView()->rect());  // it fills the list

    controller.setModel(withSections({testing::rowsSection("s", {testing::row("a")})}));
    ASSERT_TRUE(testing::eventually([&] { return shownItems() == 1; }));
    EXPECT_EQ(overlay(), nullptr);

    // Sections and an error: the sections count, the error is ignored.
    controller.setModel({.sections = std::vector<SectionPtr>{testing::rowsSection("s", {testing::row("a"), testing::row("b")})},
                         .error = std::make_exception_ptr(std::runtime_error("ignored"))});
    ASSERT_TRUE(testing::eventually([&] { return shownItems() == 2; }));
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(errorView, nullptr);

    // A failure covers the list; a second failure keeps the view built for the first.
    controller.setModel(withError());
    ASSERT_TRUE(errorView);
    QWidget* first = errorView;
    EXPECT_EQ(overlay(), first);
    controller.setModel(withError());
    EXPECT_EQ(overlay(), first);

    // Neither sections nor error: loading, no overlay, the last items stay.
    controller.setModel({});
    EXPECT_EQ(overlay(), nullptr);
    testing::settle();
    EXPECT_EQ(shownItems(), 2);
    EXPECT_TRUE(std::holds_alternative<CollectionDataSourceCoordinator::Loading>(controller.dataSourceCoordinator().state()));
}

TEST_F(CollectionViewControllerTest, ModelsWrittenBeforeTheViewLoadsApplyOnceOnLoad) {
    int built = 0;
    controller.updateCallbacks([&](CollectionViewController::Callbacks& c) {
        c.emptyView = [&] {
            ++built;
            return new QWidget;
        };
    });
    controller.setModel(withSections({testing::rowsSection("s", {testing::row("a")})}));
    controller.setModel(withSections({}));
    testing::settle();
    EXPECT_FALSE(controller.isViewLoaded());
    EXPECT_EQ(built, 0);
    EXPECT_EQ(controller.collectionView()->snapshot(), nullptr);
    controller.show();  // loads the view
    EXPECT_TRUE(controller.isViewLoaded());
    EXPECT_EQ(built, 1);
    ASSERT_TRUE(testing::eventually([&] { return shownItems() == 0; }));
}

// The controller's scroll view is the pages' animating scroll view, and it is the list itself: a program scroll
// moves over its duration on the clock (at once with animation off), the items follow it, and the wheel moves
// at once, taking over from a running animation.
TEST_F(CollectionViewControllerTest, ItsScrollViewIsTheAnimatingScrollViewOfTheList) {
    auto clock = std::make_shared<platform::TestAnimationClock>();
    platform::AnimationClock::setShared(clock);
    struct ClockReset {
        ~ClockReset() { platform::AnimationClock::setShared(nullptr); }
    } reset;
    std::vector<CellModelPtr> rows;
    for (int i = 0; i < 100; ++i) rows.push_back(testing::row("row " + std::to_string(i)));
    controller.show();
    controller.setModel(withSections({testing::rowsSection("s", rows)}));
    ASSERT_TRUE(testing::eventually([&] { return shownItems() == 100; }));
    CollectionView* list = controller.collectionView();
    AnimatingScrollView* scroll = controller.scrollView();
    ASSERT_EQ(scroll, list);
    list->layoutNow();
    const auto offset = [&] { return scroll->verticalScrollBar()->value(); };
    const auto rowAtTop = [&] {
        auto path = list->indexPathForItem(QPoint(5, 5));
        return path ? path->item : -1;
    };

    struct Case {
        const char* name;
        bool motion;
        double seconds;
        int target;
        bool midway;  // half the duration in, the offset lies strictly between start and target
    };
    for (const Case& c : {Case{"animated", true, 0.5, 1600, true}, Case{"motion off", false, 0.5, 800, false},
                          Case{"no duration", true, 0, 2400, false}}) {
        SCOPED_TRACE(c.name);
        platform::ScopedMotionPreference motion(c.motion);
        const int start = offset();
        scroll->animateScroll(QPoint(0, c.target), c.seconds);
        clock->advance(c.seconds / 2);
        if (c.midway) {
            EXPECT_GT(offset(), std::min(start, c.target));
            EXPECT_LT(offset(), std::max(start, c.target));
            EXPECT_TRUE(scroll->isAnimatingScroll());
        } else {
            EXPECT_EQ(offset(), c.target);
        }
        clock->advance(c.seconds);
        EXPECT_EQ(offset(), c.target);
        EXPECT_FALSE(scroll->isAnimatingScroll());
        EXPECT_EQ(rowAtTop(), c.target / 40) << "the rows follow the scroll";
        EXPECT_NE(list->item({0, c.target / 40}), nullptr) << "the row at the top is realised";
    }

    // The wheel moves at once and ends a running program scroll where it is.
    platform::ScopedMotionPreference motion(true);
    scroll->animateScroll(QPoint(0, 0), 1);
    clock->advance(0.5);
    const int before = offset();
    ASSERT_GT(before, 0);
    QWheelEvent wheel(QPointF(50, 50), list->viewport()->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_FALSE(scroll->isAnimatingScroll());
    const int afterWheel = offset();
    EXPECT_GT(afterWheel, before);
    clock->advance(1);
    EXPECT_EQ(offset(), afterWheel);
}

TEST_F(CollectionViewControllerTest, LatestCallbacksBuildTheOverlays) {
    QPointer<QWidget> replacement;
    controller.updateCallbacks([&](CollectionViewController::Callbacks& c) {
        c.errorView = [&](std::exception_ptr) { return replacement = new QWidget; };
    });
    controller.loadViewIfNeeded();
    controller.setModel(withError());
    EXPECT_EQ(errorView, nullptr);
    ASSERT_TRUE(replacement);
    EXPECT_EQ(overlay(), replacement.data());
    // Without a builder the old overlay goes and none replaces it.
    controller.setCallbacks({});
    controller.setModel(withSections({}));
    EXPECT_EQ(overlay(), nullptr);
}

struct SelectionCase {
    const char* name;
    Style style;
    bool selectable;
    bool multiple;
    bool momentary;
    int selectedAfterTwoClicks;
};

class CollectionViewControllerSelectionTest : public CollectionViewControllerTest,
                                              public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(CollectionViewControllerSelectionTest, StyleIsAppliedOnceWhenTheViewLoads) {
    const auto& c = GetParam();
    int handled = 0;
    controller.setSettings({.selectionStyle = c.style});
    controller.setModel(withSections({testing::rowsSection(
        "s", {testing::row("a", [&](CollectionView&, const IndexPath&, testing::RowItem&) { ++handled; }),
              testing::row("b", [&](CollectionView&, const IndexPath&, testing::RowItem&) { ++handled; })})}));
    controller.show();
    ASSERT_TRUE(testing::eventually([&] { return shownItems() == 2; }));
    auto* view = controller.collectionView();
    EXPECT_EQ(view->isSelectable(), c.selectable);
    EXPECT_EQ(view->allowsMultipleSelection(), c.multiple);
    EXPECT_EQ(controller.dataSourceCoordinator().dataSource().momentarySelection, c.momentary);
    ASSERT_TRUE(testing::clickItem(*view, {0, 0}));
    ASSERT_TRUE(testing::clickItem(*view, {0, 1}));
    EXPECT_EQ(handled, c.selectable ? 2 : 0);
    EXPECT_EQ(static_cast<int>(view->selectionIndexPaths().size()), c.selectedAfterTwoClicks);
    // A later change of the settings is only stored.
    controller.setSettings({.selectionStyle = c.style == Style::none ? Style::multiple : Style::none});
    EXPECT_EQ(view->isSelectable(), c.selectable);
}

INSTANTIATE_TEST_SUITE_P(Styles, CollectionViewControllerSelectionTest,
                         ::testing::Values(SelectionCase{"Momentary", Style::momentary, true, false, true, 0},
                                           SelectionCase{"Single", Style::single, true, false, false, 1},
                                           SelectionCase{"Multiple", Style::multiple, true, true, false, 2},
                                           SelectionCase{"None", Style::none, false, false, true, 0}),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvel
