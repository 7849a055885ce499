/*
 * Drives a WidgetBuilder through drags, clicks, hovers and key steps and checks the widget lists,
 * the drag state and the cursor that result. The fixture holds a and b in the status row and p in
 * the panel, plus a clock advanced by hand, so a debounced change lands only when a test lets time
 * pass. A drag runs through beginDragging, draggingEntered, draggingUpdated and endDragging, with
 * draggingExited once the pointer leaves. Points are matched against frames the tests set, so
 * frames must be laid out again after a list changes. Calls to handleEvent and the key methods
 * take effect without the clock.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.hpp"
#include "KorvelUI/Editor/WidgetBuilder.hpp"

namespace korvel {
namespace {

using namespace editor_testing;

// Lays the lists out the way the editor's areas do: status widgets 60 wide in a row from x 100 at y 4..30, the
// panel area at (22, 56) 274 wide, its widgets 80 high stacked 10 apart from y 66.
void layOut(WidgetBuilder& builder) {
    // Old frames go first because the helper runs again after each list change; a leftover entry
    // would still offer a widget at a place it has left.
    builder.statusWidgetFrames.clear();
    builder.panelWidgetFrames.clear();
    const auto& store = builder.panel()->widgetStore();
    // With the fixture's lists a spans x 100 to 160 and b spans 162 to 222, so their middles are
    // 130 and 192. The points used in the tests are chosen around these two numbers.
    double x = 100;
    for (const auto& widget : store->statusWidgets()->items()) {
        builder.statusWidgetFrames.emplace_back(widget->id(), QRectF(x, 4, 60, 26));
        x += 62;
    }
    // The first panel widget spans y 66 to 146 with its middle at 106; a second one would start at
    // 156.
    double y = 66;
    for (const auto& widget : store->panelWidgets()->items()) {
        builder.panelWidgetFrames.emplace_back(widget->id(), QRectF(32, y, 254, 80));
        y += 90;
    }
    // With one widget y ends at 156 and the area is 100 high; with two it ends at 246 and the area
    // is 190 high. The minimum of 100 keeps an empty panel a usable drop target, where y - 56
    // would give only 10.
    builder.panelBuilderFrame = QRectF(22, 56, 274, std::max(100.0, y - 56));
}

// gtest builds a new fixture for each test, so no test sees another's widgets or clock. The
// members initialise in the order they are declared: the clock and the widgets must stay above the
// panel and the builder that take them.
class WidgetBuilderTest : public testing::Test {
protected:
    void SetUp() override { ensureApplication(); }

    std::shared_ptr<ManualEditorScheduler> clock = std::make_shared<ManualEditorScheduler>();
    std::shared_ptr<BaseWidget> a = inStatus(cpu());
    std::shared_ptr<BaseWidget> b = inStatus(gpu());
    std::shared_ptr<BaseWidget> p = makeLibraryWidget(WidgetLibraryItem::ramUsage);
    std::shared_ptr<PanelItem> panel = panelWith({a, b}, {p});
    std::shared_ptr<WidgetBuilder> builder = WidgetBuilder::make(panel, clock);

    // Both accessors read the fixture's own panel, not builder->panel(), so they keep showing the
    // first panel after setPanel has given the builder another one.
    const WidgetStore::Widgets& status() const { return *panel->widgetStore()->statusWidgets(); }
    const WidgetStore::Widgets& panelList() const { return *panel->widgetStore()->panelWidgets(); }

    // Moves over the builder to a point and lets the pointer rest there long enough for the layout to follow.
    DragOperation restAt(QPointF point) {
        // The order matters: the update schedules the event, the advance lets it fire, and only
        // then can the frames follow the changed lists. The returned operation is the one answered
        // before the change was applied.
        const auto operation = builder->draggingUpdated(point);
        clock->advance(WidgetBuilder::debounceSeconds);
        layOut(*builder);
        return operation;
    }
    void startDrag(const std::shared_ptr<BaseWidget>& widget, QPointF start) {
        layOut(*builder);
        // An ASSERT that fails here leaves only this helper, not the calling test, which then goes
        // on without a running drag. The empty callback stands in for the one the builder calls
        // when a drag ends.
        ASSERT_TRUE(builder->beginDragging(widget, start, [] {}).started);
        builder->draggingEntered();
    }
};

// -- Geometry

struct InsertionCase {
    // Becomes part of the gtest name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    WidgetContext context;
    QPointF point;
    int index;
};
// gtest finds this overload through the argument's namespace and prints the case name on failure
// instead of the raw bytes of the struct.
void PrintTo(const InsertionCase& c, std::ostream* os) { *os << c.name; }

class InsertionIndexTest : public WidgetBuilderTest, public testing::WithParamInterface<InsertionCase> {};

// The index counts gaps, not widgets: 0 is before the first and 2 is after the second of two. The
// nearest frame is picked first, then the side of its middle decides between its own index and the
// next.
TEST_P(InsertionIndexTest, FollowsTheNearestFrameAndItsMiddle) {
    layOut(*builder);
    EXPECT_EQ(builder->insertionIndex(GetParam().context, GetParam().point), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertionIndexTest,
    testing::Values(InsertionCase{"statusMiddleOfFirstGoesBeforeIt", WidgetContext::status, {130, 10}, 0},
                    InsertionCase{"statusJustPastTheMiddleGoesAfter", WidgetContext::status, {130.5, 10}, 1},
                    InsertionCase{"statusRightOfTheRowGoesLast", WidgetContext::status, {400, 10}, 2},
                    InsertionCase{"statusLeftOfTheRowGoesFirst", WidgetContext::status, {10, 20}, 0},
                    InsertionCase{"panelTopHalfGoesBefore", WidgetContext::panel, {100, 80}, 0},
                    InsertionCase{"panelBottomHalfGoesAfter", WidgetContext::panel, {100, 140}, 1},
                    InsertionCase{"panelFarBelowGoesAfterTheLast", WidgetContext::panel, {100, 900}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// No layOut here, so both frame lists are empty, as before a first layout. The answer is a valid
// index although the status row already holds two widgets.
TEST_F(WidgetBuilderTest, InsertionIndexWithoutFramesIsZero) {
    EXPECT_EQ(builder->insertionIndex(WidgetContext::status, {130, 10}), 0);
    EXPECT_EQ(builder->insertionIndex(WidgetContext::panel, {100, 100}), 0);
}

TEST_F(WidgetBuilderTest, HitTestSplitsTheStatusRowAndThePanelAt34) {
    layOut(*builder);
    builder->panelBuilderFrame = QRectF(22, 0, 274, 400);  // the panel frame reaching up into the status band
    // The two widget frames overlap on purpose: at y 33.9 the point lies in both p's and a's
    // frame, so only the split at 34 can decide for the status row.
    builder->panelWidgetFrames = {{p->id(), QRectF(22, 0, 274, 100)}};
    builder->statusWidgetFrames = {{a->id(), QRectF(22, 0, 274, 34)}};
    auto above = builder->widgetHit({50, 33.9});
    ASSERT_TRUE(above);
    EXPECT_EQ(above->context, WidgetContext::status);
    auto at = builder->widgetHit({50, 34});
    ASSERT_TRUE(at);
    EXPECT_EQ(at->context, WidgetContext::panel);
    EXPECT_FALSE(builder->widgetHit({500, 50})) << "outside the panel area nothing is hit";
    // The frame starts at x 22 and is 274 wide, so 296 is its right edge. QRectF::contains counts
    // points on an edge as inside, so a hit test resting on it alone would fail this check.
    EXPECT_FALSE(builder->widgetHit({296, 60})) << "the maximum edge does not belong to a frame";
}

// -- The debounced pipeline

TEST_F(WidgetBuilderTest, LibraryWidgetIsAddedOnceThePointerRestsThenMoves) {
    auto added = cpu();
    startDrag(added, {0, 0});
    EXPECT_EQ(builder->dragState(), DragState::adding);
    // x 250 is nearest to b and past its middle at 192, so the waiting add has index 2, the end of
    // the row.
    EXPECT_EQ(builder->draggingUpdated({250, 15}), DragOperation::copy);
    EXPECT_EQ(builder->cursor(), DragCursor::dragCopy);
    clock->advance(0.04);
    EXPECT_EQ(status().count(), 2u) << "nothing changes before the pointer rested 0.05 s";
    // Brings the total to exactly 0.05 s, which shows that the event fires on the boundary and not
    // after it.
    clock->advance(0.01);
    // The added widget needs a frame of its own, x 224 to 284, before the next point is judged.
    layOut(*builder);
    ASSERT_EQ(status().count(), 3u);
    EXPECT_EQ(status().items()[2]->id(), added->id());
    EXPECT_EQ(added->context(), WidgetContext::status);
    EXPECT_FALSE(builder->isAdding());

    // Once the add is applied the same drag goes on as a move: x 110 lies before a's middle, so
    // the widget goes from index 2 to 0.
    EXPECT_EQ(restAt({110, 10}), DragOperation::move);
    EXPECT_EQ(builder->dragState(), DragState::moving);
    EXPECT_EQ(ids(status()), (std::vector<UUID>{added->id(), a->id(), b->id()}));
}

TEST_F(WidgetBuilderTest, OfABurstOnlyTheLastEventIsApplied) {
    startDrag(a, {110, 10});
    // At y 100 the point is above p's middle at 106, so this event alone would put a before p; the
    // next one, at 140, puts it after.
    builder->draggingUpdated({100, 100});  // panel, before p
    clock->advance(0.02);
    builder->draggingUpdated({100, 140});  // panel, after p
    clock->advance(0.02);
    EXPECT_EQ(panelList().count(), 1u);
    // Only 0.02 s of the second event's wait had passed, so this goes beyond its end. The order p,
    // a shows that the second event was applied and not the first.
    clock->advance(0.05);
    EXPECT_EQ(ids(panelList()), (std::vector<UUID>{p->id(), a->id()}));
    // The replaced event must leave nothing scheduled; a leftover task would show up here as
    // pending.
    EXPECT_EQ(clock->pending(), 0u);
}

TEST_F(WidgetBuilderTest, DraggingOntoItsOwnPositionSendsNothing) {
    startDrag(b, {180, 10});
    // x 175 is before b's middle at 192, so the target is index 1, where b already stands. The
    // answer is still move, since the drop is allowed, but no event is queued.
    EXPECT_EQ(builder->draggingUpdated({175, 10}), DragOperation::move);  // b's own place (index 1)
    EXPECT_FALSE(builder->hasPendingEvent());
    EXPECT_EQ(builder->draggingUpdated({175, 10}), DragOperation::none) << "an unchanged location answers at once";
}

// The filter of equal events started afresh with each drag: the second widget dragged along the first one's path
// used to stay where it was.
TEST_F(WidgetBuilderTest, SecondWidgetDraggedAlongTheSamePathMoves) {
    // The first drag has to be ended before the second starts, because the filter is renewed per
    // drag.
    startDrag(a, {110, 10});
    restAt({100, 80});  // top half of p: move(status 0 -> panel 0)
    builder->endDragging(false);
    ASSERT_EQ(ids(panelList()), (std::vector<UUID>{a->id(), p->id()}));
    ASSERT_EQ(ids(status()), (std::vector<UUID>{b->id()}));

    // b is now first in the status row: the same path computes the same positions.
    startDrag(b, {110, 10});
    // startDrag laid the frames out again, so a is now the top panel widget and spans y 66 to 146.
    // Point 80 is in its top half and again gives panel index 0.
    restAt({100, 80});
    builder->endDragging(false);
    EXPECT_EQ(ids(panelList()), (std::vector<UUID>{b->id(), a->id(), p->id()}));
    EXPECT_EQ(status().count(), 0u);
}

// A move still waiting when the widget is deleted directly no longer lands on another widget or past the end.
TEST_F(WidgetBuilderTest, PendingMoveDoesNotOutliveADirectDelete) {
    startDrag(b, {180, 10});
    builder->draggingUpdated({110, 10});  // move(status 1 -> status 0), pending
    ASSERT_TRUE(builder->hasPendingEvent());
    builder->draggingExited();
    // The point lies outside both areas, which turns the drag into a removal; endDragging then
    // deletes b without waiting for the debounce.
    builder->draggingUpdated({900, 900});
    EXPECT_EQ(builder->dragState(), DragState::removing);
    builder->endDragging(false);
    // Far longer than the 0.05 s wait, so a move that had survived the delete would have fired by
    // now.
    clock->advance(1);
    EXPECT_EQ(ids(status()), (std::vector<UUID>{a->id()}));
    EXPECT_EQ(ids(panelList()), (std::vector<UUID>{p->id()}));
}

// An event carries the widget's id along with its positions, and the id decides. The list may have
// changed between queueing and applying, so the from-index is only a hint.
TEST_F(WidgetBuilderTest, StaleEventsFindTheirWidgetOrAreIgnored) {
    // Positions out of range, or naming a widget that is gone, change nothing and never crash.
    EXPECT_FALSE(builder->handleEvent(BuilderEvent::move(UUID::random(), WidgetContext::status, 7,
                                                         WidgetContext::panel, 0)));
    EXPECT_FALSE(builder->handleEvent(BuilderEvent::remove(UUID::random(), WidgetContext::panel, 5)));
    // A stale from-index: the widget is found where it is now, the target index is clamped.
    EXPECT_TRUE(builder->handleEvent(BuilderEvent::move(a->id(), WidgetContext::status, 9, WidgetContext::panel, 42)));
    // Target 42 in a panel of one widget is cut down to the end, so a lands after p.
    EXPECT_EQ(ids(panelList()), (std::vector<UUID>{p->id(), a->id()}));
    EXPECT_EQ(ids(status()), (std::vector<UUID>{b->id()}));
    EXPECT_FALSE(builder->handleEvent(BuilderEvent::add(a, WidgetContext::status, 0))) << "already in the panel";
}

TEST_F(WidgetBuilderTest, ReplacingThePanelDropsItsPendingEvent) {
    startDrag(a, {110, 10});
    builder->draggingUpdated({100, 80});
    // The waiting move names a, which the new empty panel does not hold. Applied late, it must
    // change neither this panel nor the old one, and both are checked below.
    builder->setPanel(panelWith({}, {}));
    clock->advance(1);
    EXPECT_EQ(ids(status()), (std::vector<UUID>{a->id(), b->id()}));
    EXPECT_EQ(builder->panel()->widgetStore()->allWidgets().size(), 0u);
}

// A drag whose payload cannot be written never starts and leaves nothing half-set.
TEST_F(WidgetBuilderTest, FailedDragStartLeavesTheBuilderAtRest) {
    layOut(*builder);
    int ended = 0;
    // The last argument replaces the payload writer; an empty optional is how it reports failure.
    // The end callback still runs, exactly once, so a caller that set something up for the drag
    // can undo it there.
    auto start = builder->beginDragging(a, {110, 10}, [&] { ++ended; },
                                        [](const BaseWidget&) { return std::optional<std::string>(); });
    EXPECT_FALSE(start.started);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(builder->dragState(), DragState::none);
    EXPECT_FALSE(builder->isAdding());
    EXPECT_EQ(builder->interactionState()->draggedWidget(), nullptr) << "the widget is no longer drawn faded";

    // The same failure with a widget the panel does not hold: this path sets the adding state,
    // which must be taken back as well.
    auto fresh = cpu();
    builder->beginDragging(fresh, {0, 0}, [&] { ++ended; },
                           [](const BaseWidget&) { return std::optional<std::string>(); });
    EXPECT_FALSE(builder->isAdding());
    EXPECT_EQ(builder->dragState(), DragState::none);
}

TEST_F(WidgetBuilderTest, DragStartOffersTheWidgetBoxAndStartsAtItsFrame) {
    layOut(*builder);
    auto start = builder->beginDragging(b, {170, 12}, [] {});
    ASSERT_TRUE(start.started);
    // The origin is the top-left corner of b's frame, not the press point (170, 12), so the
    // dragged picture starts exactly over the widget.
    EXPECT_EQ(start.origin, QPointF(162, 4));
    const auto box = JSON::parse(start.payload);
    EXPECT_EQ(box.at("kind"), "gpuUsage");
}

// -- Leaving the builder

struct ReleaseCase {
    const char* name;
    QPointF releasePoint;
    // Decides between two releases outside the areas: while the pointer is still over the view the
    // widget stays, even though the drag state already says removing.
    bool insideView;  // the pointer is still over the builder's view
    bool escape;
    bool deleted;
};
void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class ReleaseTest : public WidgetBuilderTest, public testing::WithParamInterface<ReleaseCase> {};

// The state and cursor checks are the same for all cases; only the release tells them apart. A
// widget is deleted when the pointer has left the view and Escape was not pressed.
TEST_P(ReleaseTest, PlacedWidgetIsDeletedOnlyWhenReleasedOutsideTheView) {
    startDrag(p, {100, 100});
    builder->draggingUpdated(GetParam().releasePoint);
    // Leaving the view is reported by the exit, and after it the source's own movement callback is
    // what keeps the state up to date.
    if (!GetParam().insideView) {
        builder->draggingExited();
        builder->sourceMoved();
    }
    EXPECT_EQ(builder->dragState(), DragState::removing);
    EXPECT_EQ(builder->cursor(), DragCursor::disappearingItem);
    builder->endDragging(GetParam().escape);
    EXPECT_EQ(panelList().count(), GetParam().deleted ? 0u : 1u);
    EXPECT_EQ(builder->dragState(), DragState::none);
}

// The point (500, 200) is right of the panel area, which ends at x 296, and below the status band,
// which ends at y 34, so it belongs to neither.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReleaseTest,
    testing::Values(ReleaseCase{"outsideTheWindow", {900, 900}, false, false, true},
                    ReleaseCase{"outsideCancelledWithEscape", {900, 900}, false, true, false},
                    ReleaseCase{"inTheGapBelowTheStatusRow", {500, 200}, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetBuilderTest, DeletingTheSelectedWidgetClearsTheSelectionOthersKeepIt) {
    layOut(*builder);
    builder->selectWidget({100, 100});
    ASSERT_EQ(builder->selectionState()->widget(), p);
    // handleEvent applies the removal directly, with no drag and no wait. Removing a must leave
    // the selection on p.
    builder->handleEvent(BuilderEvent::remove(a->id(), WidgetContext::status, 0));
    EXPECT_EQ(builder->selectionState()->widget(), p);
    builder->handleEvent(BuilderEvent::remove(p->id(), WidgetContext::panel, 0));
    EXPECT_EQ(builder->selectionState()->widget(), nullptr);
}

TEST_F(WidgetBuilderTest, LibraryWidgetOutsideTheAreasKeepsCopyAndAddsNothing) {
    auto added = cpu();
    startDrag(added, {0, 0});
    EXPECT_EQ(builder->draggingUpdated({500, 300}), DragOperation::copy);
    builder->draggingExited();
    builder->sourceMoved();
    EXPECT_EQ(builder->dragState(), DragState::adding) << "a new widget never becomes removing";
    EXPECT_TRUE(builder->slidesBackOnCancel());
    builder->endDragging(false);
    clock->advance(1);
    // Still a, b and p: the new widget was never over an area, so ending the drag has nothing to
    // apply.
    EXPECT_EQ(panel->widgetStore()->allWidgets().size(), 3u);
}

TEST_F(WidgetBuilderTest, KindThatCannotShowInTheStatusRowIsForbiddenThere) {
    auto interface = makeLibraryWidget(WidgetLibraryItem::networkInterface);
    startDrag(interface, {0, 0});
    // The refusal has to come before an event is queued; otherwise resting here would put the
    // widget into the row despite the forbidden cursor.
    EXPECT_EQ(builder->draggingUpdated({130, 10}), DragOperation::none);
    EXPECT_EQ(builder->dragState(), DragState::forbidden);
    EXPECT_EQ(builder->cursor(), DragCursor::operationNotAllowed);
    EXPECT_TRUE(builder->slidesBackOnCancel());
    EXPECT_FALSE(builder->hasPendingEvent());
    // The refusal belongs to the point, not to the drag. y 140 is past p's middle at 106, so the
    // widget is added after p.
    EXPECT_EQ(builder->draggingUpdated({100, 140}), DragOperation::copy) << "allowed again over the panel";
    clock->advance(0.05);
    EXPECT_EQ(ids(panelList()), (std::vector<UUID>{p->id(), interface->id()}));
}

TEST_F(WidgetBuilderTest, DraggedBackInsideTurnsRemovingIntoMoving) {
    // p is already placed, so leaving the view offers to remove it. Coming back must undo that
    // offer, or a later release inside would delete the widget.
    startDrag(p, {100, 100});
    builder->draggingExited();
    builder->sourceMoved();
    EXPECT_EQ(builder->dragState(), DragState::removing);
    builder->draggingEntered();
    EXPECT_EQ(builder->dragState(), DragState::moving);
}

// -- Clicks and hover

TEST_F(WidgetBuilderTest, ClicksSelectKeepAndClear) {
    layOut(*builder);
    // Counts change notices, not clicks: a click that leaves the selection as it was must not make
    // the views redraw.
    int announcements = 0;
    auto watch = builder->selectionState()->objectWillChange().publisher().sink([&](platform::Void) { ++announcements; });
    builder->selectWidget({500, 300});
    EXPECT_EQ(announcements, 0) << "empty space with nothing selected";
    builder->selectWidget({130, 10});
    EXPECT_EQ(builder->selectionState()->widget(), a);
    builder->selectWidget({131, 11});
    EXPECT_EQ(announcements, 1) << "the selected widget again";
    builder->selectWidget({500, 300});
    EXPECT_EQ(builder->selectionState()->widget(), nullptr);
}

TEST_F(WidgetBuilderTest, HoverPointRunsFromTheEdgesAndClearsOnce) {
    layOut(*builder);
    builder->updateHover({100, 4});  // top-left corner of a
    EXPECT_EQ(builder->interactionState()->hoveredWidget(), a->id());
    // The hover point is measured from the frame's centre in fractions of its size, with y growing
    // upwards: the top-left corner is (-0.5, 0.5) and the centre (130, 17) is (0, 0).
    EXPECT_EQ(builder->interactionState()->hoverPoint(), QPointF(-0.5, 0.5));
    builder->updateHover({130, 17});
    EXPECT_EQ(builder->interactionState()->hoverPoint(), QPointF(0, 0));
    int announcements = 0;
    auto watch =
        builder->interactionState()->objectWillChange().publisher().sink([&](platform::Void) { ++announcements; });
    // Inside a the point becomes (0.25, 0.5), since 45 of 60 is 0.75, less 0.5. That is one
    // notice; leaving a adds one for the widget and one for the point, and the second miss adds
    // none.
    builder->updateHover({145, 4});
    builder->updateHover({500, 300});
    builder->updateHover({501, 300});
    EXPECT_EQ(builder->interactionState()->hoveredWidget(), std::nullopt);
    EXPECT_EQ(builder->interactionState()->hoverPoint(), QPointF(0, 0));
    EXPECT_EQ(announcements, 3) << "one point change, then the widget and the point cleared once";
}

// -- Keys

TEST_F(WidgetBuilderTest, KeysSelectInReadingOrderAndStopAtTheEnds) {
    const auto selected = [&] { return builder->selectionState()->widget(); };
    // The key methods walk the lists themselves, so no frames are laid out in this test.
    EXPECT_TRUE(builder->selectAdjacent(1));
    EXPECT_EQ(selected(), a) << "nothing selected: a forward step takes the first of the status row";
    EXPECT_TRUE(builder->selectAdjacent(1));
    EXPECT_EQ(selected(), b);
    EXPECT_TRUE(builder->selectAdjacent(1));
    EXPECT_EQ(selected(), p) << "after the status row, the panel";
    EXPECT_FALSE(builder->selectAdjacent(1)) << "the last stays";
    EXPECT_EQ(selected(), p);
    // A step far past the start stops at the first widget, and the result is true because the
    // selection did change from p to a.
    EXPECT_TRUE(builder->selectAdjacent(-100));
    EXPECT_EQ(selected(), a);
    builder->selectionState()->setWidget(nullptr);
    EXPECT_TRUE(builder->selectAdjacent(-1));
    EXPECT_EQ(selected(), p) << "nothing selected: a backward step takes the last";
}

// The row and the panel act as one sequence: the end of the row is followed by the top of the
// panel. The result tells whether the widget really moved.
TEST_F(WidgetBuilderTest, KeysMoveTheSelectedWidgetAcrossTheRowAndThePanel) {
    builder->selectionState()->setWidget(a);
    EXPECT_TRUE(builder->moveSelected(1));
    EXPECT_EQ(ids(status()), (std::vector<UUID>{b->id(), a->id()}));
    EXPECT_TRUE(builder->moveSelected(1));
    EXPECT_EQ(ids(status()), (std::vector<UUID>{b->id()}));
    EXPECT_EQ(ids(panelList()), (std::vector<UUID>{a->id(), p->id()})) << "the end of the row leads to the panel's top";
    EXPECT_EQ(a->context(), WidgetContext::panel);
    // From the top of the panel a step back leads to the end of the status row, the exact reverse
    // of the step before.
    EXPECT_TRUE(builder->moveSelected(-1));
    EXPECT_EQ(ids(status()), (std::vector<UUID>{b->id(), a->id()}));
    EXPECT_EQ(a->context(), WidgetContext::status);
    EXPECT_FALSE(builder->hasPendingEvent()) << "applied at once";

    auto interface = makeLibraryWidget(WidgetLibraryItem::networkInterface);
    ASSERT_TRUE(builder->addWidget(interface));
    EXPECT_EQ(ids(panelList()), (std::vector<UUID>{p->id(), interface->id()})) << "added at the panel's foot";
    EXPECT_EQ(builder->selectionState()->widget(), interface);
    // The widget goes from index 1 to 0. From there the next step back would enter the status row,
    // so it is refused and the order stays.
    EXPECT_TRUE(builder->moveSelected(-1));
    EXPECT_FALSE(builder->moveSelected(-1)) << "a panel-only kind does not go into the status row";
    EXPECT_EQ(ids(panelList()), (std::vector<UUID>{interface->id(), p->id()}));
    EXPECT_FALSE(builder->addWidget(interface)) << "a widget the panel holds is not added again";

    EXPECT_TRUE(builder->deleteSelected());
    EXPECT_EQ(ids(panelList()), (std::vector<UUID>{p->id()}));
    EXPECT_EQ(builder->selectionState()->widget(), nullptr);
    EXPECT_FALSE(builder->deleteSelected()) << "nothing selected, nothing deleted";
    EXPECT_FALSE(builder->moveSelected(1));
}

}  // namespace
}  // namespace korvel
