/*
 * Drives HoverDetail with two hand-run queues and checks which widget it marks, which linked panel
 * it presents and when it hides that panel again. A test hands in a pointer position or a hover
 * change, lets the work queue and then the main queue run, and compares the recorded effects with
 * the controller's own state. Time passes only when a test advances a queue, so the dismissal
 * delay is exact and nothing sleeps. The last part is a table of positions for detailOrigin, a
 * plain calculation that needs neither queue.
 */
#include <gtest/gtest.h>

#include <QRect>
#include <QSize>

#include "KorvelUI/Panel/PanelStore.hpp"
#include "MonitorController/HoverDetail.hpp"
#include "TestSupport.hpp"

namespace korvel {
namespace {

using testing_support::ManualQueue;
using Phase = HoverDetail::Phase;
using namespace std::chrono_literals;

// Three widgets with tops at 0, 120 and 240; the first and the last open a linked panel, the middle one none.
class HoverDetailTest : public testing::Test {
protected:
    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    UUID top = UUID::random(), middle = UUID::random(), bottom = UUID::random();
    std::shared_ptr<PanelItem> topLink = PanelItem::make(UUID::random(), PanelItemKind::cpuGpu, "", WidgetStore::make());
    std::shared_ptr<PanelItem> bottomLink =
        PanelItem::make(UUID::random(), PanelItemKind::memory, "", WidgetStore::make());

    // What reached the main thread.
    std::optional<UUID> hovered;
    int hoverMarks = 0;
    std::optional<UUID> presentedPanel;
    int presents = 0, hides = 0;

    // Must stay below the queues, ids and links: members are initialised in declaration order, and
    // make() is given both queues right here.
    std::shared_ptr<HoverDetail> detail = HoverDetail::make(queue, main, effects());

    // The callbacks hold the fixture by `this` and write straight into its fields, so they may run
    // only while the fixture lives.
    HoverDetail::Effects effects() {
        HoverDetail::Effects e;
        e.setHovered = [this](std::optional<UUID> id) {
            hovered = id;
            ++hoverMarks;
        };
        e.presentDetail = [this](std::shared_ptr<PanelItem> panel, UUID) {
            presentedPanel = panel->id();
            ++presents;
        };
        // Clears the mark together with the panel, so after a hide an empty `hovered` does not
        // show that setHovered was called as well.
        e.hideDetail = [this] {
            hovered.reset();
            presentedPanel.reset();
            ++hides;
        };
        return e;
    }

    // The frames are 110 high and 120 apart, which leaves gaps of 10 between widgets. Settling
    // here means each test starts with frames and links taken in and no work waiting.
    void SetUp() override {
        detail->updateFrames({{top, QRectF(0, 0, 200, 110)},
                              {middle, QRectF(0, 120, 200, 110)},
                              {bottom, QRectF(0, 240, 200, 110)}});
        detail->setLinks({{top, topLink}, {bottom, bottomLink}});
        settle();
    }
    // The work queue goes first, because its work is what hands the effects to the main queue; the
    // other way round, a test would look before they had arrived.
    void settle() {
        queue->run();
        main->run();
    }
    void move(double y) {
        detail->handlePanelHover(true, QPointF(20, y));
        settle();
    }
    void leavePanel() {
        detail->handlePanelHover(false, std::nullopt);
        settle();
    }
};

TEST_F(HoverDetailTest, ThePointerSelectsTheLowestWidgetWhoseTopIsAboveIt) {
    struct Case {
        double y;
        std::optional<Phase> phase;  // none: no widget found, nothing changes
        std::optional<UUID> lastHover;
    };
    const std::vector<Case> cases{
        {0, std::nullopt, std::nullopt},  // on the very top edge: above every widget
        {130, Phase::notShowing, middle},
        {120, Phase::showing, top},  // exactly on the middle widget's top: still the widget above
        {260, Phase::showing, bottom},
    };
    for (const auto& c : cases) {
        // A controller of its own for each row, so the last hover of one row cannot make the next
        // row's widget count as already known. The queues and the recorded effects are still the
        // fixture's.
        auto fresh = HoverDetail::make(queue, main, effects());
        fresh->updateFrames({{top, QRectF(0, 0, 200, 110)},
                             {middle, QRectF(0, 120, 200, 110)},
                             {bottom, QRectF(0, 240, 200, 110)}});
        fresh->setLinks({{top, topLink}, {bottom, bottomLink}});
        fresh->handlePanelHover(true, QPointF(500, c.y));  // x plays no part
        settle();
        // The phase alone cannot tell y 0 from y 130, as both end in notShowing. The last hover
        // does: at 0 no top lies strictly above the pointer, at 130 the middle widget is found but
        // has no link.
        EXPECT_EQ(fresh->lastHover(), c.lastHover) << "y " << c.y;
        EXPECT_EQ(fresh->state().phase, c.phase.value_or(Phase::notShowing)) << "y " << c.y;
    }
}

TEST_F(HoverDetailTest, AWidgetWithALinkedPanelIsMarkedAndItsPanelPresented) {
    move(10);
    EXPECT_EQ(detail->state(), (HoverDetail::State{Phase::showing, top}));
    EXPECT_EQ(hovered, top);
    EXPECT_EQ(presentedPanel, topLink->id());

    move(300);  // another widget with a link: the detail follows
    EXPECT_EQ(detail->state(), (HoverDetail::State{Phase::showing, bottom}));
    EXPECT_EQ(presentedPanel, bottomLink->id());
    EXPECT_EQ(hovered, bottom);

    // Both 300 and 310 lie below the top at 240, so the second move finds the bottom widget again
    // and must not present its panel twice.
    const int before = presents;
    move(310);  // the same widget: nothing happens
    EXPECT_EQ(presents, before);
}

TEST_F(HoverDetailTest, AWidgetWithoutAnEnabledLinkClosesTheDetail) {
    move(10);
    ASSERT_EQ(presentedPanel, topLink->id());
    // 150 lies below the middle widget's top at 120. No time is advanced here: moving onto a
    // widget without a link hides the detail at once, while leaving the panel waits for the delay.
    move(150);
    EXPECT_EQ(detail->state().phase, Phase::notShowing);
    EXPECT_FALSE(presentedPanel);
    EXPECT_FALSE(hovered);
    EXPECT_EQ(hides, 1);
}

TEST_F(HoverDetailTest, ReachingTheDetailWithinTheDelayKeepsItOpen) {
    move(10);
    leavePanel();
    // While dismissing, the state still names the widget, which lets the detail return to showing
    // it. The last hover is already forgotten.
    EXPECT_EQ(detail->state(), (HoverDetail::State{Phase::dismissing, top}));
    EXPECT_FALSE(detail->lastHover());
    detail->handleDetailHover(true);
    settle();
    // Both queues pass the delay, so a check still waiting on either of them would have run before
    // the state is read.
    main->advance(HoverDetail::dismissDelay);
    queue->advance(HoverDetail::dismissDelay);
    main->run();
    EXPECT_EQ(detail->state(), (HoverDetail::State{Phase::showing, top}));
    EXPECT_EQ(hides, 0);
    EXPECT_EQ(presentedPanel, topLink->id());

    detail->handleDetailHover(false);  // leaving the detail changes nothing
    settle();
    queue->advance(1s);
    main->run();
    EXPECT_EQ(hides, 0);
}

TEST_F(HoverDetailTest, TakingLongerThanTheDelayClosesTheDetailAndTheMark) {
    move(10);
    leavePanel();
    // Stops one millisecond short and then takes the last one, which pins the hide to the delay
    // itself and not merely to some time after it.
    queue->advance(HoverDetail::dismissDelay - 1ms);
    main->run();
    EXPECT_EQ(hides, 0) << "not before the delay";
    queue->advance(1ms);
    main->run();
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(hovered);
    EXPECT_EQ(detail->state(), (HoverDetail::State{Phase::dismissing, top})) << "stays dismissing";
    detail->handleDetailHover(true);  // too late: the check has run
    settle();
    EXPECT_FALSE(presentedPanel);
}

TEST_F(HoverDetailTest, MovingBackOntoTheShownWidgetOnlyMarksItAgain) {
    move(10);
    leavePanel();
    detail->handleDetailHover(true);  // kept open
    settle();
    // The state is back to showing the top widget by now, so its panel is still up and only the
    // mark has to be set.
    const int before = presents;
    move(20);  // lastHover was cleared, so the same widget is new again
    EXPECT_EQ(presents, before);
    EXPECT_EQ(hovered, top);
}

TEST_F(HoverDetailTest, LeavingWithoutADetailShownKeepsTheLastHover) {
    move(150);  // no link
    leavePanel();
    EXPECT_EQ(detail->state().phase, Phase::notShowing);
    EXPECT_EQ(detail->lastHover(), middle);
    // Without a detail on show there is nothing to dismiss, so no check may be left waiting after
    // a full second.
    queue->advance(1s);
    EXPECT_EQ(queue->pending(), 0u);
}

TEST_F(HoverDetailTest, EqualFramesDoNotReplaceThePositions) {
    const auto* before = &detail->sortedOrigins();
    const auto copy = *before;
    detail->updateFrames({{top, QRectF(0, 0, 200, 110)},
                          {middle, QRectF(0, 120, 200, 110)},
                          {bottom, QRectF(0, 240, 200, 110)}});
    // There is deliberately no settle() before this: running the queue would empty it and hide
    // work that had been handed over. Equal frames must be recognised within updateFrames itself.
    EXPECT_EQ(queue->pending(), 0u) << "nothing handed to the queue";
    EXPECT_EQ(detail->sortedOrigins(), copy);
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy[0].id, bottom);  // from the bottom of the panel to its top
    EXPECT_EQ(copy[2].id, top);
}

TEST_F(HoverDetailTest, ResetForgetsEverything) {
    move(10);
    detail->reset();
    settle();
    EXPECT_EQ(detail->state().phase, Phase::notShowing);
    EXPECT_FALSE(detail->lastHover());
    // The same position as before the reset. Had the last hover survived, this would count as the
    // same widget and nothing would be shown.
    move(10);  // shows again after the panel reopens
    EXPECT_EQ(detail->state().phase, Phase::showing);
}

TEST_F(HoverDetailTest, WorkForAControllerThatIsGoneDoesNothing) {
    move(10);
    leavePanel();
    // This drops the fixture's shared pointer, unlike detail->reset() in the test above. The
    // delayed check is still in the queue and comes due after its controller has gone, so it must
    // neither keep it alive nor call its effects.
    detail.reset();
    queue->advance(1s);
    main->run();
    EXPECT_EQ(hides, 0);
}

struct PlacementCase {
    std::string name;
    QRect panel;
    QRectF widget;
    QSize detail;
    QPoint expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlacementCase. Failures then show the row's name.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class DetailPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(DetailPlacement, BesideThePanelLevelWithTheWidget) {
    const auto& c = GetParam();
    const QRect screen(0, 0, 1440, 900);
    // Traced for the first row: x is 300 + 254 + 1 = 555 and y is 30 + 100 - 10 = 120. To the
    // left, x is 1140 - 1 - 254 = 885. The raised row would start at 400 + 440 - 10 = 830 and end
    // at 1130, so it moves up to 900 - 300 = 600. In the last row 900 - 600 = 300 lies above the
    // panel's top, so 700 wins.
    EXPECT_EQ(detailOrigin(c.panel, c.widget, 10, c.detail, screen), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    HoverDetail, DetailPlacement,
    testing::Values(
        // Room on the right: one point clear of the panel, ten above the widget's top.
        PlacementCase{"RightWhenThereIsRoom", QRect(300, 30, 254, 500), QRectF(0, 100, 254, 60), QSize(254, 200),
                      QPoint(555, 120)},
        // The panel's left edge 300 from the screen's right edge: 300 < 2 x 254 + 1, so the detail goes left.
        PlacementCase{"LeftNearTheRightEdge", QRect(1140, 30, 254, 500), QRectF(0, 100, 254, 60),
                      QSize(254, 200), QPoint(885, 120)},
        // Near the bottom of a low screen: raised to stay on it, but never above the panel's top.
        PlacementCase{"RaisedAboveTheScreensBottom", QRect(300, 400, 254, 480), QRectF(0, 440, 254, 30),
                      QSize(254, 300), QPoint(555, 600)},
        PlacementCase{"NeverAboveThePanelsTop", QRect(300, 700, 254, 190), QRectF(0, 100, 254, 30),
                      QSize(254, 600), QPoint(555, 700)}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvel
