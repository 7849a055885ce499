#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "CollectionTestSupport.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionKeyboardSearch.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionSelection.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace korvel {
namespace {

using testing::applyAndWait;
using testing::section;
using testing::TextItem;

class KeyboardTest : public testing::ShownListTest {
protected:
    void SetUp() override {
        ShownListTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // A row per letter of `ids`, titled by `titles` (one word per row) when given; rows named in `fixed` cannot
    // be selected. Every selection handler run is recorded.
    CellModelPtr row(const std::string& id, const QString& title = {}, bool selectable = true) {
        return CollectionViewCellModel::make<TextItem>(
            {.identifier = id,
             .data = {id, 40},
             .itemIsSelectable = selectable,
             .selectionHandler = [this, id](CollectionView&, const IndexPath&, TextItem&) { selected.push_back(id); },
             .title = title.isEmpty() ? QString::fromStdString(id) : title});
    }
    std::vector<CellModelPtr> rows(const std::string& ids, const std::string& fixed = {}) {
        std::vector<CellModelPtr> out;
        for (char c : ids) out.push_back(row(std::string(1, c), {}, fixed.find(c) == std::string::npos));
        return out;
    }
    void focus() {
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        view.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(view.hasFocus());
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&view, key, modifiers); }
    std::optional<std::string> current() const {
        auto path = view.currentIndexPath();
        if (!path) return std::nullopt;
        return (*view.snapshot()->item(*path))->identifier;
    }
    std::vector<std::string> selection() const {
        std::vector<std::string> ids;
        for (const auto& path : view.selectionIndexPaths()) ids.push_back((*view.snapshot()->item(path))->identifier);
        return ids;
    }

    std::vector<std::string> selected;
};

struct MoveCase {
    const char* name;
    std::vector<Qt::Key> keys;
    std::optional<std::string> current;
};

class KeyboardMoveTest : public KeyboardTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(KeyboardMoveTest, KeysMoveTheCurrentItemOverWhatCanBeSelected) {
    ASSERT_TRUE(applyAndWait(dataSource, {section("one", rows("abc", "b")), section("two", rows("defghijklmnop"))}));
    focus();
    for (Qt::Key k : GetParam().keys) key(k);
    EXPECT_EQ(current(), GetParam().current);
    EXPECT_TRUE(selected.empty());  // moving selects nothing in a list whose selection does not follow
    EXPECT_TRUE(view.selectionIndexPaths().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardMoveTest,
    ::testing::Values(MoveCase{"FocusStartsOnTheFirst", {}, "a"},
                      MoveCase{"DownSkipsARowThatCannotBeSelected", {Qt::Key_Down}, "c"},
                      MoveCase{"DownCrossesSections", {Qt::Key_Down, Qt::Key_Down}, "d"},
                      MoveCase{"UpAtTheTopStays", {Qt::Key_Up}, "a"},
                      MoveCase{"EndAndHome", {Qt::Key_End}, "p"},
                      MoveCase{"HomeFromTheEnd", {Qt::Key_End, Qt::Key_Home}, "a"},
                      MoveCase{"LeftAndRightHaveNowhereToGoInAColumn", {Qt::Key_Down, Qt::Key_Right, Qt::Key_Left}, "c"},
                      // 40-point rows in a 300-point view: a page down goes to the last row starting within a page.
                      MoveCase{"PageDownMovesByAPage", {Qt::Key_PageDown}, "h"},
                      MoveCase{"PageUpComesBack", {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp}, "h"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, PageDownScrollsTheCurrentItemIntoView) {
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows("abcdefghijklmnopqrstuvwxyz"))}));
    focus();
    key(Qt::Key_PageDown);
    key(Qt::Key_PageDown);
    ASSERT_EQ(current(), "o");
    const QRectF frame = *view.frameForItem(*view.currentIndexPath());
    EXPECT_GE(frame.top(), view.scrollOffset());
    EXPECT_LE(frame.bottom(), view.scrollOffset() + view.viewport()->height());
}

TEST_F(KeyboardTest, ReturnAndSpaceActivateTheCurrentItemAsAClickDoes) {
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows("abc"))}));
    focus();
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(selected, std::vector<std::string>{"b"});
    key(Qt::Key_Down);
    key(Qt::Key_Space);
    EXPECT_EQ(selected, (std::vector<std::string>{"b", "c"}));
    // The data source's momentary selection cleared each one again.
    EXPECT_TRUE(view.selectionIndexPaths().empty());
}

TEST_F(KeyboardTest, ShiftExtendsFromTheAnchorCtrlMovesAloneAndCtrlSpaceToggles) {
    view.setAllowsMultipleSelection(true);
    dataSource.momentarySelection = false;
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows("abcdef", "c"))}));
    focus();
    key(Qt::Key_Down);  // b: the anchor
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (std::vector<std::string>{"b", "d", "e"}));  // c cannot be selected
    EXPECT_EQ(view.anchorIndexPath(), (IndexPath{0, 1}));
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (std::vector<std::string>{"b", "d"}));
    key(Qt::Key_Down, Qt::ControlModifier);
    key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(current(), "f");
    EXPECT_EQ(selection(), (std::vector<std::string>{"b", "d"}));
    key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(selection(), (std::vector<std::string>{"b", "d", "f"}));
    key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(selection(), (std::vector<std::string>{"b", "d"}));
    // The handlers heard of each row as it joined.
    EXPECT_EQ(selected, (std::vector<std::string>{"b", "d", "e", "f"}));
}

TEST_F(KeyboardTest, ExtendedClicksChooseOneAddWithCtrlAndTakeARangeWithShift) {
    view.setAllowsMultipleSelection(true);
    dataSource.momentarySelection = false;
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows("abcde"))}));
    auto click = [&](int row, Qt::KeyboardModifiers modifiers = {}) {
        view.layoutNow();
        const QPoint at = view.frameForItem({0, row})->center().toPoint();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, at);
    };
    // Off (the default): every click adds or removes its row.
    click(0);
    click(1);
    EXPECT_EQ(selection(), (std::vector<std::string>{"a", "b"}));
    view.setUsesExtendedSelection(true);
    click(3);  // a plain click chooses only its row
    EXPECT_EQ(selection(), std::vector<std::string>{"d"});
    click(1, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (std::vector<std::string>{"b", "c", "d"}));
    click(4, Qt::ControlModifier);
    click(2, Qt::ControlModifier);
    EXPECT_EQ(selection(), (std::vector<std::string>{"b", "d", "e"}));
    click(4);  // a chosen row clicked alone stays, the others go
    EXPECT_EQ(selection(), std::vector<std::string>{"e"});
}

TEST(KeyboardSearch, LettersWithinTheIntervalMakeAPrefixAndARepeatedLetterSteps) {
    struct Step {
        const char* text;
        std::uint64_t at;
        std::optional<QString> prefix;  // none: the key is not part of a search
        bool pastCurrent;
    };
    const std::vector<Step> steps = {
        {" ", 10, std::nullopt, false},   // a space starts nothing
        {"c", 20, "c", true},             // a new search looks past the current item
        {"p", 300, "cp", false},          // within the interval: a longer prefix may stay
        {" ", 400, "cp ", false},         // now a space belongs to the title
        {"d", 2000, "d", true},           // after the interval: a new search
        {"d", 2100, "d", true},           // one letter again steps on
        {"\x1b", 2200, std::nullopt, false},  // Escape types nothing
    };
    CollectionKeyboardSearch search;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        const auto query = search.type(QString::fromLatin1(step.text), Qt::NoModifier, step.at, 500);
        ASSERT_EQ(query.has_value(), step.prefix.has_value());
        if (!query) continue;
        EXPECT_EQ(query->prefix, *step.prefix);
        EXPECT_EQ(query->pastCurrent, step.pastCurrent);
    }
    EXPECT_FALSE(search.type("x", Qt::ControlModifier, 2300, 500)) << "a shortcut is not typed";
    search.clear();
    EXPECT_FALSE(search.isTyping());
}

TEST(Selection, ClicksFollowTheRulesOfTheChoiceAndSayWhatTheyChanged) {
    using Keys = std::vector<std::string>;
    struct Case {
        const char* name;
        bool multiple, allowsEmpty;
        Keys before;
        std::string clicked;
        bool extend, allowed;
        Keys added, removed, after;
    };
    const std::vector<Case> cases = {
        {"SingleReplaces", false, true, {"a"}, "b", false, true, {"b"}, {"a"}, {"b"}},
        {"SingleAgainChangesNothing", false, true, {"a"}, "a", false, true, {}, {}, {"a"}},
        {"SingleWithExtendGivesUp", false, true, {"a"}, "a", true, true, {}, {"a"}, {}},
        {"TheLastStaysWhereTheChoiceMayNotBeEmpty", true, false, {"a"}, "a", false, true, {}, {}, {"a"}},
        {"MultipleAdds", true, true, {"a"}, "b", false, true, {"b"}, {}, {"a", "b"}},
        {"MultipleRemoves", true, true, {"a", "b"}, "a", false, true, {}, {"a"}, {"b"}},
        {"RefusedByTheDelegate", false, true, {"a"}, "b", false, false, {}, {}, {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CollectionSelection selection;
        selection.multiple = c.multiple;
        selection.allowsEmpty = c.allowsEmpty;
        for (const auto& key : c.before) selection.add(key);
        const auto change = selection.click(c.clicked, c.extend, [&] { return c.allowed; });
        EXPECT_EQ(change.added, c.added);
        EXPECT_EQ(change.removed, c.removed);
        EXPECT_EQ(Keys(selection.keys().begin(), selection.keys().end()), c.after);
    }
    CollectionSelection range;
    range.add("a");
    range.add("b");
    const auto change = range.replace({"b", "c"});
    EXPECT_EQ(change.removed, Keys{"a"});
    EXPECT_EQ(change.added, Keys{"c"});
    range.retain([](const std::string& key) { return key != "c"; });
    EXPECT_EQ(Keys(range.keys().begin(), range.keys().end()), Keys{"b"});
}

TEST_F(KeyboardTest, ShiftInASingleSelectionListOnlyMoves) {
    dataSource.momentarySelection = false;
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows("abc"))}));
    focus();
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(current(), "b");
    EXPECT_TRUE(view.selectionIndexPaths().empty());
}

TEST_F(KeyboardTest, WhereTheSelectionFollowsTheKeysSelectAsTheyMove) {
    view.setSelectionFollowsCurrentItem(true);
    view.setAllowsEmptySelection(false);
    dataSource.momentarySelection = false;
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows("abc"))}));
    focus();
    key(Qt::Key_Down);
    EXPECT_EQ(selection(), std::vector<std::string>{"b"});
    key(Qt::Key_End);
    EXPECT_EQ(selection(), std::vector<std::string>{"c"});
    key(Qt::Key_Up, Qt::ControlModifier);  // Ctrl looks without choosing
    EXPECT_EQ(current(), "b");
    EXPECT_EQ(selection(), std::vector<std::string>{"c"});
    EXPECT_EQ(selected, (std::vector<std::string>{"b", "c"}));
}

TEST_F(KeyboardTest, ArrowsFollowTheGridAndStopAtItsEdges) {
    view.resize(760, 600);  // three tiles per row
    std::vector<CellModelPtr> tiles = rows("abcdefg");
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", tiles, std::make_shared<const GridThreeLayout>())}));
    ASSERT_EQ(GridThreeLayout::columns(view.viewport()->width()), 3);
    focus();
    key(Qt::Key_Right);
    EXPECT_EQ(current(), "b");
    key(Qt::Key_Down);
    EXPECT_EQ(current(), "e");
    key(Qt::Key_Down);
    EXPECT_EQ(current(), "g");  // the nearest tile of the short last row
    key(Qt::Key_Left);
    EXPECT_EQ(current(), "g");  // nothing left of it in its row
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    EXPECT_EQ(current(), "a");
}

TEST_F(KeyboardTest, TypingMovesToTheNextTitleThatStartsWithTheLetters) {
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", {row("1", "Apple"), row("2", "Banana"), row("3", "Blueberry"),
                                                        row("4", "cherry"), row("5", "Bilberry", false)})}));
    focus();
    auto type = [&](const QString& text, std::uint64_t time) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        event.setTimestamp(time);
        QApplication::sendEvent(&view, &event);
    };
    type("b", 1000);
    EXPECT_EQ(current(), "2");
    type("b", 1100);  // the same letter again: the next one
    EXPECT_EQ(current(), "3");
    type("b", 1200);  // and round again, past the one that cannot be selected
    EXPECT_EQ(current(), "2");
    type("C", 5000);  // after a pause a new search; case does not matter
    EXPECT_EQ(current(), "4");
    type("b", 9000);
    type("l", 9100);
    EXPECT_EQ(current(), "3");
    type("x", 9200);  // "blx" matches nothing: the current item stays
    EXPECT_EQ(current(), "3");
    EXPECT_TRUE(selected.empty());
}

TEST_F(KeyboardTest, CurrentAndAnchorFollowTheirIdentityAcrossApplies) {
    dataSource.momentarySelection = false;
    view.setAllowsMultipleSelection(true);
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows("abcd"))}));
    focus();
    key(Qt::Key_Down);
    key(Qt::Key_Down, Qt::ShiftModifier);  // anchor b, current c
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows("dcba"))}));
    EXPECT_EQ(current(), "c");
    EXPECT_EQ(view.anchorIndexPath(), (IndexPath{0, 2}));
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows("dba"))}));
    // The current item went with its row: the keys start again from the chosen row that stays, marked at once, and
    // Down moves on from it.
    EXPECT_EQ(current(), "b");
    key(Qt::Key_Down);
    EXPECT_EQ(current(), "a");
}

// From the moment the list has the focus, the row the keys act on wears the ring, and each Down moves one row:
// also where the rows come only after the focus (a results list filled when its scan ends), where the row the
// keys were on goes, or where the list's owner handles a key itself (Space ticking a group).
TEST_F(KeyboardTest, WhileTheListHasTheFocusTheRingMarksTheRowTheKeysActOnAndEachDownMovesOne) {
    struct Case {
        const char* name;
        std::function<void()> arrange;  // after the focus came from the keyboard
        std::string marked;                           // the row with the ring, before any key
        std::string afterDown;
    };
    const std::vector<Case> cases = {
        {"rows come after the focus",
         [this] { ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows("abc"))})); }, "a", "b"},
        {"the marked row goes",
         [this] {
             ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows("abc"))}));
             key(Qt::Key_Down);
             ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows("acd"))}));
         },
         "a", "c"},
        {"the rows are built again under new names",
         [this] {
             ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows("abc"))}));
             ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows("xyz"))}));
         },
         "x", "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.clearFocus();
        ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows("-", "-"))}));  // a list whose keys reach nothing yet
        view.setFocusPolicy(Qt::StrongFocus);
        focus();
        c.arrange();
        EXPECT_EQ(current(), c.marked);
        EXPECT_TRUE(view.isFocusRingVisible());
        key(Qt::Key_Down);
        EXPECT_EQ(current(), c.afterDown);
    }
    // A key the owner handles for the current row (it filters Space out) shows the ring on that row too.
    view.clearFocus();
    view.setFocus(Qt::MouseFocusReason);
    ASSERT_FALSE(view.isFocusRingVisible());
    view.keyboardUsed();
    EXPECT_TRUE(view.isFocusRingVisible());
    EXPECT_EQ(view.focusRing()->geometry(), view.item(*view.currentIndexPath())->geometry());
}

TEST_F(KeyboardTest, TheFocusRingShowsTheCurrentItemInTheAccentWhileFocusedFromTheKeyboard) {
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows("abc"))}));
    focus();
    key(Qt::Key_Down);
    ASSERT_TRUE(view.isFocusRingVisible());
    EXPECT_EQ(view.focusRing()->geometry(), view.item({0, 1})->geometry());
    const QImage image = view.viewport()->grab().toImage();
    const QPoint edge = view.focusRing()->geometry().topLeft() + QPoint(view.focusRing()->width() / 2, 1);
    const QColor accent = platform::AppearanceService::shared().appearance().accent;
    const QColor drawn = image.pixelColor(edge * image.devicePixelRatio());
    EXPECT_NEAR(drawn.redF(), accent.redF(), 0.1);
    EXPECT_NEAR(drawn.greenF(), accent.greenF(), 0.1);
    EXPECT_NEAR(drawn.blueF(), accent.blueF(), 0.1);

    // A press puts the ring away (the keys go on from the pressed row); leaving the list hides it too.
    const QPoint onC = view.item({0, 2})->geometry().center();
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, onC);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, onC);
    EXPECT_FALSE(view.isFocusRingVisible());
    EXPECT_EQ(current(), "c");
    key(Qt::Key_Up);
    EXPECT_EQ(current(), "b");
    EXPECT_TRUE(view.isFocusRingVisible());
    view.clearFocus();
    EXPECT_FALSE(view.isFocusRingVisible());
}

// The user goes back to the mouse where no row is (the list's empty space, a page beside it): the focus stays,
// the ring goes until the keys are used again.
TEST_F(KeyboardTest, APressWhereNoRowIsPutsTheRingAwayAndTheKeysBringItBack) {
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows("abc"))}));
    focus();
    key(Qt::Key_Down);
    ASSERT_TRUE(view.isFocusRingVisible());
    const QPoint below = view.viewport()->mapTo(&view, QPoint(5, view.viewport()->height() - 2));
    ASSERT_FALSE(view.indexPathForItem(view.viewport()->mapFrom(&view, below)));
    ASSERT_NE(view.windowHandle(), nullptr);
    QTest::mousePress(view.windowHandle(), Qt::LeftButton, {}, below);
    QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, {}, below);
    EXPECT_TRUE(view.hasFocus());
    EXPECT_FALSE(view.isFocusRingVisible());
    key(Qt::Key_Down);
    EXPECT_TRUE(view.isFocusRingVisible());
}

// An item with two text fields side by side under a title.
class FormItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "FormItem";
    struct Model {
        QString title;
        bool operator==(const Model&) const = default;
    };
    static double staticHeight() { return 60; }
    FormItem() {
        label = new QLabel(this);
        label->setGeometry(10, 4, 200, 20);
        // Made right to left so that creation order is not reading order.
        right = new QLineEdit(this);
        right->setGeometry(200, 30, 150, 24);
        left = new QLineEdit(this);
        left->setGeometry(10, 30, 150, 24);
    }
    void setup(const Model& model) { label->setText(model.title); }
    QLabel* label;
    QLineEdit* left;
    QLineEdit* right;
};

TEST_F(KeyboardTest, AListOfControlsTakesNoFocusAndTabGoesThroughThemInReadingOrder) {
    auto form = [](const std::string& id) {
        return CollectionViewCellModel::make<FormItem>({.identifier = id, .data = {QString::fromStdString(id)}, .itemIsSelectable = false});
    };
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", {form("one"), form("two")}, testing::rows(60))}));
    EXPECT_EQ(view.focusPolicy(), Qt::NoFocus);
    auto* first = dynamic_cast<FormItem*>(view.item({0, 0}));
    auto* second = dynamic_cast<FormItem*>(view.item({0, 1}));
    ASSERT_TRUE(first && second);
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    first->left->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> reached{QApplication::focusWidget()};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(reached, (std::vector<QWidget*>{first->left, first->right, second->left, second->right}));

    // Rows that can be selected give the list its focus back.
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", rows("ab"))}));
    EXPECT_EQ(view.focusPolicy(), Qt::StrongFocus);
}

TEST_F(KeyboardTest, ItemsAreNamedListItemsWithTheirStateForScreenReaders) {
    dataSource.momentarySelection = false;
    view.setAllowsMultipleSelection(true);
    auto untitled = CollectionViewCellModel::make<FormItem>({.identifier = "form", .data = {"Shown text"}, .itemIsSelectable = false});
    ASSERT_TRUE(applyAndWait(dataSource, {section("s", {row("a", "Processor"), row("b", "Memory"), untitled}, testing::rows(60))}));
    focus();
    key(Qt::Key_Down);
    key(Qt::Key_Space);

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_TRUE(list->state().multiSelectable);

    QAccessibleInterface* memory = QAccessible::queryAccessibleInterface(view.item({0, 1}));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->role(), QAccessible::ListItem);
    EXPECT_EQ(memory->text(QAccessible::Name), "Memory");
    EXPECT_TRUE(memory->state().selectable);
    EXPECT_TRUE(memory->state().selected);
    EXPECT_TRUE(memory->state().focused);

    QAccessibleInterface* processor = QAccessible::queryAccessibleInterface(view.item({0, 0}));
    EXPECT_EQ(processor->text(QAccessible::Name), "Processor");
    EXPECT_FALSE(processor->state().selected);
    EXPECT_FALSE(processor->state().focused);

    QAccessibleInterface* form = QAccessible::queryAccessibleInterface(view.item({0, 2}));
    EXPECT_EQ(form->role(), QAccessible::ListItem);
    EXPECT_EQ(form->text(QAccessible::Name), "Shown text");  // no title: what it shows
    EXPECT_FALSE(form->state().selectable);
}

}  // namespace
}  // namespace korvel
