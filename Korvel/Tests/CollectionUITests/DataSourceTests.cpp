#include <gtest/gtest.h>

#include <map>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTest>

#include "CollectionTestSupport.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/OutlineViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/SupplementaryViews.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"

namespace korvel {
namespace {

using testing::applyAndWait;
using testing::section;
using testing::TextItem;
using testing::textCell;

class SpacerViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "SpacerViewItem";
    struct Model {
        double height = 10;
        bool operator==(const Model&) const = default;
    };
    void setup(const Model&) {}
};

class DataSourceTest : public testing::ShownListTest {
protected:
    std::vector<CellModelPtr> numbered(int count, const std::string& prefix = "row") {
        std::vector<CellModelPtr> out;
        for (int i = 0; i < count; ++i) out.push_back(textCell(prefix + std::to_string(i)));
        return out;
    }
    TextItem* itemAt(int section, int index) { return dynamic_cast<TextItem*>(view.item({section, index})); }

    void click(const IndexPath& path, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        auto frame = view.frameForItem(path);
        ASSERT_TRUE(frame);
        const QPoint at(static_cast<int>(frame->center().x()), static_cast<int>(frame->center().y() - view.scrollOffset()));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, at);
    }
};

// An apply made at once on the GUI thread is shown before it returns; an apply asked for earlier and still on its
// way is dropped when it arrives (the list never goes back to it), and its completion still runs.
TEST_F(DataSourceTest, AnApplyMadeAtOnceIsShownAndAnEarlierOneStillOnItsWayNeverTakesItBack) {
    bool earlierDone = false;
    dataSource.apply({section("s", numbered(3))}, false, [&] { earlierDone = true; });
    dataSource.applyNow({section("s", numbered(7))});
    ASSERT_NE(dataSource.currentSnapshot(), nullptr);
    EXPECT_EQ(dataSource.currentSnapshot()->numberOfItems(), 7);
    EXPECT_EQ(view.snapshot(), dataSource.currentSnapshot());
    ASSERT_TRUE(QTest::qWaitFor([&] { return earlierDone; }, 20000));
    EXPECT_EQ(dataSource.currentSnapshot()->numberOfItems(), 7);
    ASSERT_EQ(dataSource.sections().size(), 1u);
    EXPECT_EQ(dataSource.sections().front()->items.size(), 7u);

    // A later apply that goes the long way is shown as usual.
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", numbered(2))}));
    EXPECT_EQ(dataSource.currentSnapshot()->numberOfItems(), 2);
}

// Content that outgrows the list (or comes to fit it) brings the scroll bar (or takes it away) in the same turn, and
// the rows are laid at the width it leaves: Qt shows an as-needed bar on a later turn, and every row laid before
// that was laid again at the new width, a frame later or in the same frame's time.
TEST_F(DataSourceTest, AScrollBarThatContentBringsOrTakesAwayLeavesTheRowsTheirWidthInTheSameTurn) {
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", numbered(3))}));
    ASSERT_FALSE(view.verticalScrollBar()->isVisible()) << "three rows fit";
    const int wide = view.viewport()->width();
    const struct Step {
        const char* name;
        int rows;
        bool bar;
    } steps[] = {{"rows beyond the list's height", 12, true}, {"rows that fit again", 2, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        dataSource.applyNow({section("s", numbered(step.rows))});
        EXPECT_EQ(view.verticalScrollBar()->isVisible(), step.bar);
        EXPECT_EQ(view.viewport()->width() < wide, step.bar);
        for (int i = 0; i < step.rows; ++i) {
            if (auto* row = itemAt(0, i); row && row->isVisible()) {
                EXPECT_EQ(row->width(), view.viewport()->width()) << "row " << i;
            }
        }
        ASSERT_NE(itemAt(0, 0), nullptr);
    }
}

TEST_F(DataSourceTest, AppliesInOrderAndRunsEachCompletionAfterItsSnapshot) {
    std::vector<int> seen;
    dataSource.apply({section("s", numbered(3))}, false, [&] { seen.push_back(dataSource.currentSnapshot()->numberOfItems()); });
    dataSource.apply({section("s", numbered(5))}, false, [&] { seen.push_back(dataSource.currentSnapshot()->numberOfItems()); });
    dataSource.apply({}, false, [&] { seen.push_back(dataSource.currentSnapshot()->numberOfItems()); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 3; }, 20000));
    EXPECT_EQ(seen, (std::vector<int>{3, 5, 0}));
    EXPECT_TRUE(dataSource.sections().empty());
}

TEST_F(DataSourceTest, RealisesOnlyVisibleItemsAndReusesThemWhileScrolling) {
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", numbered(1000))}));
    // 300 points of 40-point rows: 8 rows touch the viewport.
    EXPECT_LE(view.indexPathsForVisibleItems().size(), 9u);
    EXPECT_EQ(itemAt(0, 0)->shown, "row0");
    for (double y = 0; y < view.contentHeight(); y += 150) view.setScrollOffset(y);
    EXPECT_LE(view.createdWidgetCount(), 20);
    view.scrollToItem({0, 500}, CollectionView::ScrollPosition::top);
    ASSERT_NE(itemAt(0, 500), nullptr);
    EXPECT_EQ(itemAt(0, 500)->shown, "row500");
    EXPECT_EQ(view.item({0, 0}), nullptr);
}

// A list made and told to bring its chosen row into view before it is laid out (the results pages choose their
// first group as they are built) scrolls once it has its own height: the scroll its provisional height asked for
// would leave the first rows under the top edge.
TEST(CollectionViewScroll, AnItemBroughtIntoViewBeforeTheListHasItsSizeIsBroughtThereAtItsSize) {
    testing::ensureApplication();
    struct Case {
        const char* name;
        int item;
        CollectionView::ScrollPosition position;
        double offset;  // once shown, 300 high, over rows of 56 (a group's row: higher than the provisional list)
    };
    const Case cases[] = {
        {"the first row, nearest", 0, CollectionView::ScrollPosition::nearest, 0},
        {"a row below the page, nearest", 20, CollectionView::ScrollPosition::nearest, 21 * 56 - 300},
        {"a row to the top", 5, CollectionView::ScrollPosition::top, 5 * 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new CollectionView(&window);  // a child's provisional size: 100 by 30
        CollectionViewDataSource dataSource;
        dataSource.setup(*view);
        std::vector<CellModelPtr> cells;
        for (int i = 0; i < 40; ++i) cells.push_back(textCell("row" + std::to_string(i), {}, 56));
        dataSource.applyNow({section("s", std::move(cells), testing::rows(56))});
        layout->addWidget(view);
        view->setCurrentItem({0, c.item});
        view->scrollToItem({0, c.item}, c.position);
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_EQ(view->viewport()->height(), 300);
        EXPECT_EQ(view->scrollOffset(), c.offset);
    }
}

TEST_F(DataSourceTest, AnimatedScrollsMoveStepByStepAndEndOnTheItem) {
    auto clock = std::make_shared<platform::TestAnimationClock>();
    platform::AnimationClock::setShared(clock);
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", numbered(200))}));
    view.scrollToItem({0, 100}, CollectionView::ScrollPosition::top, true);
    EXPECT_EQ(view.scrollOffset(), 0);
    clock->advance(0.15);
    EXPECT_GT(view.scrollOffset(), 0);
    EXPECT_LT(view.scrollOffset(), 4000);
    EXPECT_NE(view.item({0, static_cast<int>(view.scrollOffset() / 40)}), nullptr);  // each step realises
    clock->advance(0.2);
    EXPECT_EQ(view.scrollOffset(), 4000);
    ASSERT_NE(view.item({0, 100}), nullptr);
    platform::AnimationClock::setShared(nullptr);
}

TEST_F(DataSourceTest, KeptIdentifiersKeepTheirItemsAndShowTheirNewPayloads) {
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", {textCell("a", "old a"), textCell("b", "old b")})}));
    TextItem* a = itemAt(0, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", {textCell("new"), textCell("b", "new b"), textCell("a", "new a")})}));
    EXPECT_EQ(itemAt(0, 2), a);
    EXPECT_EQ(a->shown, "new a");
    EXPECT_EQ(itemAt(0, 0)->shown, "new");
    EXPECT_EQ(view.frameForItem({0, 2})->top(), 80);
}

TEST_F(DataSourceTest, AKeptItemSetUpFromANewModelIsDisplayedAgain) {
    // Pages give display-time state (a switch, a chosen option) in the display handler; a set-up from a new model
    // clears it, so the handler runs again. An item whose model object stayed is left alone.
    std::map<std::string, int> displayed;
    const auto cell = [&](const std::string& identifier, const std::string& text) {
        return CollectionViewCellModel::make<TextItem>(
            {.identifier = identifier,
             .data = {text, 40},
             .willDisplayHandler = [&displayed, identifier](CollectionView&, const IndexPath&, TextItem&) { ++displayed[identifier]; }});
    };
    auto kept = cell("kept", "kept");
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", {cell("a", "old a"), kept})}));
    EXPECT_EQ(displayed, (std::map<std::string, int>{{"a", 1}, {"kept", 1}}));
    TextItem* a = itemAt(0, 0);
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", {cell("a", "new a"), kept})}));
    EXPECT_EQ(itemAt(0, 0), a);
    EXPECT_EQ(a->shown, "new a");
    EXPECT_EQ(displayed, (std::map<std::string, int>{{"a", 2}, {"kept", 1}}));
}

// An item that shows its model and nothing else, as a card of live figures does.
class FigureItem : public TextItem {
public:
    static constexpr std::string_view reuseIdentifier = "FigureItem";
    bool showsOnlyItsModel() const override { return true; }
};

TEST_F(DataSourceTest, ARebuiltModelThatShowsTheSameLeavesItsItemAlone) {
    // A page built again from unchanged figures makes new model objects with equal payloads: items that show only
    // their model are not set up, displayed or drawn again. Another appearance sets them up again, as colours are
    // resolved then; an item with controls (the default) is set up again, to show the stored value.
    std::map<std::string, int> displayed;
    const auto cell = [&](const std::string& identifier, const std::string& text) {
        return CollectionViewCellModel::make<FigureItem>(
            {.identifier = identifier,
             .data = {text, 40},
             .willDisplayHandler = [&displayed, identifier](CollectionView&, const IndexPath&, FigureItem&) { ++displayed[identifier]; }});
    };
    const auto control = [](const std::string& text) {
        return CollectionViewCellModel::make<TextItem>({.identifier = "control", .data = {text, 40}});
    };
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", {cell("a", "a"), cell("b", "b"), control("on")})}));
    TextItem* a = itemAt(0, 0);
    TextItem* b = itemAt(0, 1);
    TextItem* c = itemAt(0, 2);
    ASSERT_NE(c, nullptr);
    const int setupsOfC = c->setupCount;
    const int setupsOfA = a->setupCount;
    const int setupsOfB = b->setupCount;
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", {cell("a", "a"), cell("b", "new b"), control("on")})}));
    EXPECT_EQ(itemAt(0, 0), a);
    EXPECT_EQ(a->setupCount, setupsOfA) << "the same payload: no set-up";
    EXPECT_EQ(c->setupCount, setupsOfC + 1) << "an item with controls is set up again";
    EXPECT_EQ(b->setupCount, setupsOfB + 1);
    EXPECT_EQ(b->shown, "new b");
    EXPECT_EQ(displayed, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
    {
        platform::AppearanceScope dark(platform::Appearance::darkAppearance());
        ASSERT_TRUE(applyAndWait(dataSource, {section("s", {cell("a", "a"), cell("b", "new b"), control("on")})}));
        EXPECT_EQ(a->setupCount, setupsOfA + 1) << "another appearance: set up again";
    }
}

TEST_F(DataSourceTest, AnimatedChangesMoveKeptItemsToTheirNewPlaces) {
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", {textCell("a"), textCell("b")})}));
    TextItem* a = itemAt(0, 0);
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", {textCell("b"), textCell("a")})}, true));
    EXPECT_EQ(itemAt(0, 1), a);
    EXPECT_EQ(a->geometry().top(), 40);
}

TEST_F(DataSourceTest, WithAnimationOffAListChangeEndsInTheSameTurn) {
    auto clock = std::make_shared<platform::TestAnimationClock>();  // time moves only when told
    platform::AnimationClock::setShared(clock);
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", {textCell("a"), textCell("b")})}));
    TextItem* a = itemAt(0, 0);
    struct Case {
        bool animations;
        std::vector<CellModelPtr> cells;
        int top;  // a's top when the apply returns
        bool done;
    };
    // The animated change completes after the loop, so each case's flag outlives it.
    std::vector<bool> done;
    for (const Case& c : {Case{false, {textCell("b"), textCell("a")}, 40, true},
                          Case{true, {textCell("a"), textCell("b")}, 40, false}}) {
        platform::ScopedMotionPreference motion(c.animations);
        const std::size_t index = done.size();
        done.push_back(false);
        view.applySnapshot(Snapshot::build({section("s", c.cells)}), true, [&done, index] { done[index] = true; });
        EXPECT_EQ(done[index], c.done) << c.animations;
        EXPECT_EQ(a->geometry().top(), c.top) << c.animations;  // moving it starts where it was shown
    }
    clock->advance(0.3);
    EXPECT_EQ(a->geometry().top(), 0);
    EXPECT_TRUE(done.back()) << "the animated change completes when its animation ends";
    platform::AnimationClock::setShared(nullptr);
}

TEST_F(DataSourceTest, MomentarySelectionRunsTheHandlerAndLeavesNothingSelected) {
    std::vector<std::string> selected;
    auto cell = CollectionViewCellModel::make<TextItem>(
        {.identifier = "tap", .data = {"tap", 40},
         .selectionHandler = [&](CollectionView&, const IndexPath&, TextItem& item) { selected.push_back(item.shown); }});
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", {textCell("first"), cell})}));
    click({0, 1});
    EXPECT_EQ(selected, std::vector<std::string>{"tap"});
    EXPECT_TRUE(view.selectionIndexPaths().empty());
}

TEST_F(DataSourceTest, LastingSelectionFollowsSingleAndMultipleRules) {
    dataSource.momentarySelection = false;
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", numbered(4))}));
    click({0, 0});
    click({0, 2});
    EXPECT_EQ(view.selectionIndexPaths(), (std::vector<IndexPath>{{0, 2}}));
    EXPECT_TRUE(itemAt(0, 2)->isSelected());
    EXPECT_FALSE(itemAt(0, 0)->isSelected());
    view.setAllowsMultipleSelection(true);
    click({0, 3});
    EXPECT_EQ(view.selectionIndexPaths(), (std::vector<IndexPath>{{0, 2}, {0, 3}}));
    click({0, 3});
    EXPECT_EQ(view.selectionIndexPaths(), (std::vector<IndexPath>{{0, 2}}));
    view.setAllowsEmptySelection(false);
    click({0, 2});
    EXPECT_EQ(view.selectionIndexPaths(), (std::vector<IndexPath>{{0, 2}}));
    // Selection is kept by identity: reordering carries it along; removal drops it.
    auto rows = numbered(4);
    std::reverse(rows.begin(), rows.end());
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows)}));
    EXPECT_EQ(view.selectionIndexPaths(), (std::vector<IndexPath>{{0, 1}}));
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", numbered(2))}));
    EXPECT_TRUE(view.selectionIndexPaths().empty());
}

TEST_F(DataSourceTest, DeselectingAScrolledOutItemSkipsItsHandler) {
    dataSource.momentarySelection = false;
    int deselected = 0;
    std::vector<CellModelPtr> rows = numbered(100);
    rows[0] = CollectionViewCellModel::make<TextItem>(
        {.identifier = "top", .deselectionHandler = [&](CollectionView&, const IndexPath&, TextItem&) { ++deselected; }});
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows)}));
    click({0, 0});
    view.scrollToItem({0, 90}, CollectionView::ScrollPosition::top);
    ASSERT_EQ(view.item({0, 0}), nullptr);
    click({0, 90});  // single selection: the first row is deselected while it is not realised
    EXPECT_EQ(view.selectionIndexPaths(), (std::vector<IndexPath>{{0, 90}}));
    EXPECT_EQ(deselected, 0);
}

TEST_F(DataSourceTest, SpacersAreNeverSelectedAndUnselectableRowsNeverHighlight) {
    int spacerSelections = 0;
    auto spacer = CollectionViewCellModel::make<SpacerViewItem>(
        {.identifier = "spacer", .selectionHandler = [&](CollectionView&, const IndexPath&, SpacerViewItem&) { ++spacerSelections; }});
    auto quiet = CollectionViewCellModel::make<TextItem>({.identifier = "quiet", .data = {"q", 40}, .itemIsSelectable = false});
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", {spacer, quiet})}));
    click({0, 0});
    EXPECT_EQ(spacerSelections, 0);
    const auto allowed = dataSource.shouldChangeItems(view, {{0, 1}}, CollectionViewItem::HighlightState::forSelection);
    EXPECT_TRUE(allowed.empty());
    EXPECT_EQ(dataSource.shouldChangeItems(view, {{0, 1}}, CollectionViewItem::HighlightState::forDeselection).size(), 1u);
}

TEST_F(DataSourceTest, ExpandingAnOutlineRowInsertsItsChildrenAndHandlersGetTheShownModel) {
    dataSource.momentarySelection = false;
    auto child = OutlineViewCellModel::make<TextItem>({.identifier = "child", .data = {"child", 40}});
    auto parent = OutlineViewCellModel::make<TextItem>({.identifier = "parent", .children = {child}, .data = {"parent", 40}});
    std::string handled;
    auto last = CollectionViewCellModel::make<TextItem>(
        {.identifier = "last", .data = {"last", 40},
         .selectionHandler = [&](CollectionView&, const IndexPath&, TextItem& item) { handled = item.shown; }});
    ASSERT_TRUE(applyAndWait(dataSource, {section("tree", {parent, last})}));
    EXPECT_EQ(dataSource.currentSnapshot()->numberOfItems(0), 2);
    bool done = false;
    dataSource.setExpanded(parent, true, false);
    dataSource.apply(dataSource.sections(), false, [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    ASSERT_EQ(dataSource.currentSnapshot()->numberOfItems(0), 3);
    EXPECT_EQ(itemAt(0, 1)->shown, "child");
    // The third displayed row is the section's second model, not its list's third entry.
    click({0, 2});
    EXPECT_EQ(handled, "last");
    EXPECT_EQ(dataSource.cellModel({0, 2}), last);
}

TEST_F(DataSourceTest, HeadersComeFromTheirModelsAndAreAbsentWithout) {
    auto withHeader = section("titled", numbered(1, "a"), std::make_shared<const FullWidthLayout>(40, true, std::nullopt, DirectionalInsets{}, 0));
    withHeader->header = CollectionHeaderFooterViewModel::make(
        CollectionHeaderFooterViewModel::Style::standardHeader, "titled", "Title", true);
    auto bare = section("bare", numbered(1, "b"), std::make_shared<const FullWidthLayout>(40, true, std::nullopt, DirectionalInsets{}, 0));
    ASSERT_TRUE(applyAndWait(dataSource, {withHeader, bare}));
    auto* header = dynamic_cast<CollectionHeaderView*>(view.supplementaryView("header", 0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleLabel->text(), "Title");
    EXPECT_EQ(view.supplementaryView("header", 1), nullptr);
    // A new snapshot with a new header model for the same section shows the new title.
    withHeader->header = CollectionHeaderFooterViewModel::make(
        CollectionHeaderFooterViewModel::Style::standardHeader, "titled", "Renamed", true);
    ASSERT_TRUE(applyAndWait(dataSource, {withHeader, bare}));
    header = dynamic_cast<CollectionHeaderView*>(view.supplementaryView("header", 0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleLabel->text(), "Renamed");
    view.registerSupplementary(ReusableViewKind::separator, "SeparatorSupplementaryView",
                               viewFactory<SeparatorSupplementaryView>());
    EXPECT_NE(dynamic_cast<SeparatorSupplementaryView*>(dataSource.provideSupplementaryForTesting(view, "separator", {1, 0})), nullptr);
    EXPECT_EQ(dataSource.provideSupplementaryForTesting(view, "sidebar", {0, 0}), nullptr);
}

TEST_F(DataSourceTest, WithoutReuseEachIdentifierKeepsItsOwnItemUntilTheCacheIsFlushed) {
    dataSource.setReuseEnabled(false);
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", numbered(100))}));
    TextItem* first = itemAt(0, 0);
    view.scrollToItem({0, 99}, CollectionView::ScrollPosition::top);
    view.setScrollOffset(0);
    EXPECT_EQ(itemAt(0, 0), first);
    dataSource.flushStaticCache = true;
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", numbered(100))}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(itemAt(0, 0), nullptr);
    EXPECT_FALSE(dataSource.flushStaticCache);
}

class RecordingDrops final : public CollectionViewDragDelegate {
public:
    bool canDragItems(CollectionView&, const std::vector<IndexPath>&) override { return true; }
    bool writeItem(CollectionView&, const IndexPath&, QMimeData&) override { return true; }
    bool acceptDrop(CollectionView&, const QDropEvent&, const IndexPath& path, DropOperation op) override {
        dropped.emplace_back(path, op);
        return true;
    }
    Qt::DropActions validateDrop(CollectionView&, const QDropEvent&, IndexPath& path, DropOperation& op) override {
        validated.emplace_back(path, op);
        return Qt::CopyAction;
    }
    void draggingSessionWillBegin(CollectionView&, const QPoint&, const std::vector<IndexPath>&) override {}
    void draggingSessionEnded(CollectionView&, const QPoint&, Qt::DropAction) override {}
    std::vector<std::pair<IndexPath, DropOperation>> validated, dropped;
};

TEST_F(DataSourceTest, TheEngineAsksTheDragDelegateItselfAndWithoutOneRefusesDrops) {
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", numbered(3))}));
    QMimeData data;
    data.setText("x");
    const QPoint onSecond(20, static_cast<int>(view.frameForItem({0, 1})->center().y()));
    auto enter = [&] {
        QDragEnterEvent event(onSecond, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(enter());

    auto drops = std::make_shared<RecordingDrops>();
    dataSource.setDragDelegate(drops);  // set after setup: handed to the engine at once
    EXPECT_EQ(view.dragDelegate(), drops);
    EXPECT_TRUE(enter());
    QDropEvent drop(QPointF(onSecond), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(drops->dropped.size(), 1u);
    EXPECT_EQ(drops->dropped[0], std::make_pair(IndexPath{0, 1}, DropOperation::on));

    drops.reset();  // held weakly
    EXPECT_FALSE(enter());
}

// The child of a death test re-runs the program: a forked copy of a process with threads (the update queue,
// Qt's) must not start threads of its own.
class DataSourceDeathTest : public DataSourceTest {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        DataSourceTest::SetUp();
    }
};
TEST_F(DataSourceDeathTest, ApplyingBeforeSetUpStopsTheProgram) {
    EXPECT_DEATH(
        {
            CollectionViewDataSource unset;
            unset.apply({});
        },
        "DataSource has not been set up");
}

TEST_F(DataSourceDeathTest, ACellKindSupplementaryStopsTheProgram) {
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", numbered(1))}));
    EXPECT_DEATH(dataSource.provideSupplementaryForTesting(view, "cell", {0, 0}), "Tried to instantiate invalid supplementary view");
}

}  // namespace
}  // namespace korvel
