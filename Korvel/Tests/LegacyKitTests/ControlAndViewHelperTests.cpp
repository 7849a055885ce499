/*
 * Checks the widget, layer and view helpers against real Qt objects, all sharing one application
 * object that the fixture creates on demand. Work that Qt or the helpers put off does not happen
 * by itself here, as no event loop runs: tests deliver deferred deletions or process events by
 * hand before they look at the result. Tests that install a process-wide animation clock or main
 * executor reset it to null at their end, so that it does not leak into later tests.
 */
#include <set>

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextCursor>
#include <QTreeView>
#include <QtTest/QTest>

#include "Korvel/Legacy/LegacyKit/Extensions/ActionTrampoline.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/LayerHelpers.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Layers/Layer.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace korvel {
namespace {

class HelperTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication keeps references to argc and argv for its whole life, so both are static.
        // The application is created only if none exists and is never deleted, which lets several
        // suites in one process share it.
        static int argc = 1;
        static char name[] = "helpers";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

TEST_F(HelperTest, ActionClosureRunsWithTheControlAndIsReplacedOrRemoved) {
    QPushButton button("Go");
    EXPECT_FALSE(actionClosure(&button));
    std::vector<std::string> calls;
    setActionClosure<QPushButton>(&button, [&](QPushButton& b) { calls.push_back("first " + b.text().toStdString()); });
    button.click();
    setActionClosure<QPushButton>(&button, [&](QPushButton&) { calls.push_back("second"); });
    button.click();
    ASSERT_TRUE(actionClosure(&button));
    // Calling the stored closure directly must have the same effect as a click. It accounts for
    // the second "second" in the expected list; the click after removal adds nothing.
    actionClosure(&button)(button);
    setActionClosure<QPushButton>(&button, {});
    button.click();
    EXPECT_FALSE(actionClosure(&button));
    EXPECT_EQ(calls, (std::vector<std::string>{"first Go", "second", "second"}));
}

TEST_F(HelperTest, ClosureMayReplaceItselfWhileRunning) {
    QPushButton button;
    int later = 0;
    setActionClosure<QPushButton>(&button, [&](QPushButton& b) {
        // Replaces the closure that is being executed, so the helper must keep the running one
        // alive until it returns. The first click only installs the counter and the second one
        // runs it, hence a count of 1.
        setActionClosure<QPushButton>(&b, [&](QPushButton&) { ++later; });
    });
    button.click();
    button.click();
    // Flushes objects released through deleteLater, so that a late destruction would show up
    // inside this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(later, 1);
}

TEST_F(HelperTest, ClosestSubviewPrefersTheFirstAmongEquals) {
    QWidget host;
    auto* a = new QWidget(&host);
    a->setGeometry(0, 0, 50, 50);
    auto* b = new QWidget(&host);
    b->setGeometry(20, 20, 50, 50);
    auto* far = new QWidget(&host);
    far->setGeometry(200, 200, 10, 10);
    // The point lies inside both a and b, so both are equally close and the earlier child wins.
    EXPECT_EQ(closestSubview(&host, QPoint(30, 30)), a);
    EXPECT_EQ(closestSubview(&host, QPoint(190, 190)), far);
    QWidget empty;
    EXPECT_EQ(closestSubview(&empty, QPoint()), nullptr);
    // The nearest point of the rectangle is its corner (3, 4), so the distance is the square root
    // of 9 + 16.
    EXPECT_DOUBLE_EQ(distance(QPoint(0, 0), QRect(3, 4, 10, 10)), 5);
}

TEST_F(HelperTest, OverlayReplacesTheOldOneAndIgnoresTheSameOne) {
    QWidget host;
    host.resize(120, 80);
    host.show();
    auto* first = new QWidget;
    setOverlayView(&host, first);
    EXPECT_EQ(overlayView(&host), first);
    EXPECT_TRUE(first->geometry() == host.rect());
    // Setting the current overlay again must be a no-op. Treating it as a replacement would
    // schedule the deletion of the widget that stays in use.
    setOverlayView(&host, first);
    EXPECT_EQ(overlayView(&host), first);
    // QPointer turns null when its widget is destroyed, which makes the deletion of the replaced
    // overlay observable without touching freed memory.
    QPointer<QWidget> gone = first;
    setOverlayView(&host, new QWidget);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    setOverlayView(&host, nullptr);
    EXPECT_EQ(overlayView(&host), nullptr);
}

TEST_F(HelperTest, OpacityAnimatesFromWhatIsShownAndNotToWhereItIs) {
    auto clock = std::make_shared<platform::TestAnimationClock>();
    // Has to be in place before the animations start, so that time moves only when the test
    // advances it.
    platform::AnimationClock::setShared(clock);
    auto layer = platform::Layer::make();
    animateValue(*layer, 1.0, 0.5);  // already opaque
    EXPECT_EQ(layer->animation("opacity"), nullptr);
    animateValue(*layer, 0.0, 0.5);
    ASSERT_NE(layer->animation("opacity"), nullptr);
    // The layer's own value jumps to the target at once; only the presentation layer passes
    // through the values between.
    EXPECT_DOUBLE_EQ(layer->opacity(), 0.0);
    // Half of the 0.5 second duration. The checks only require a value strictly between the end
    // points, so they hold for different timing curves.
    clock->advance(0.25);
    const double halfway = std::get<double>(*layer->presentation()->value("opacity"));
    EXPECT_GT(halfway, 0.0);
    EXPECT_LT(halfway, 1.0);
    animateColor(*layer, "backgroundColor", QColor(255, 0, 0), 0.2);
    ASSERT_NE(layer->animation("backgroundColor"), nullptr);
    EXPECT_EQ(std::get<QColor>(*layer->value("backgroundColor")), QColor(255, 0, 0));
    platform::AnimationClock::setShared(nullptr);
}

TEST_F(HelperTest, FactoriesMakeSizedViewsAndAlerts) {
    std::unique_ptr<QWidget> view(makeSized<QWidget>(120, 40));
    EXPECT_EQ(view->width(), 120);
    auto alert = makeAlert("Quit?", std::nullopt, QMessageBox::Warning);
    EXPECT_EQ(alert->text(), "Quit?");
    // A missing informative text ends up as an empty string.
    EXPECT_EQ(alert->informativeText(), "");
    EXPECT_EQ(alert->icon(), QMessageBox::Warning);
}

TEST_F(HelperTest, YesNoTexts) {
    EXPECT_EQ(localizedYesNo(true), "Yes");
    EXPECT_EQ(localizedYesNo(false), "No");
    EXPECT_EQ(intValue(true), 1);
}

// The rows a view shows as selected, each once, in order.
std::vector<int> selectedRows(const QAbstractItemView& view) {
    // The set drops repeats and sorts: a row selected across three columns yields three indexes
    // but a single entry.
    std::set<int> rows;
    for (const QModelIndex& index : view.selectionModel()->selectedIndexes()) rows.insert(index.row());
    return {rows.begin(), rows.end()};
}

struct KeptSelectionCase {
    const char* name;
    QAbstractItemView::SelectionBehavior behavior;
    std::vector<std::pair<int, int>> chosenCells;  // row, column
    std::vector<int> rowsAfter;
    // GoogleTest finds this by argument-dependent lookup and prints the case name in failure
    // messages instead of raw bytes.
    friend void PrintTo(const KeptSelectionCase& c, std::ostream* os) { *os << c.name; }
};

class KeptSelectionTest : public HelperTest, public ::testing::WithParamInterface<KeptSelectionCase> {};

TEST_P(KeptSelectionTest, ReloadSelectsTheSameRowsAgain) {
    QStandardItemModel model(5, 3);
    QTableView table;
    table.setModel(&model);
    // Several rows can be selected at once in this mode, which the two-row cases need after the
    // reload.
    table.setSelectionMode(QAbstractItemView::MultiSelection);
    table.setSelectionBehavior(GetParam().behavior);
    // As a click chooses: the whole row where the view selects rows, the one cell where it selects cells.
    const auto how = GetParam().behavior == QAbstractItemView::SelectRows ? QItemSelectionModel::Select | QItemSelectionModel::Rows
                                                                          : QItemSelectionModel::Select;
    for (auto [row, column] : GetParam().chosenCells) table.selectionModel()->select(model.index(row, column), how);
    // Only rows are compared afterwards. In the SingleCells case the cells (2, 1) and (4, 2) must
    // come back as rows 2 and 4, whatever columns are selected.
    reloadDataKeepingSelection(&table);
    EXPECT_EQ(selectedRows(table), GetParam().rowsAfter);
}

// The last argument names each test after its case, so names must be unique and consist of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptSelectionTest,
    ::testing::Values(KeptSelectionCase{"Nothing", QAbstractItemView::SelectRows, {}, {}},
                      KeptSelectionCase{"WholeRows", QAbstractItemView::SelectRows, {{1, 0}, {3, 0}}, {1, 3}},
                      KeptSelectionCase{"SingleCells", QAbstractItemView::SelectItems, {{2, 1}, {4, 2}}, {2, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelperTest, ReloadKeepsTheRootTheViewShows) {
    QStandardItemModel model;
    auto* folder = new QStandardItem("folder");
    for (const char* name : {"a", "b", "c"}) folder->appendRow(new QStandardItem(name));
    model.appendRow(folder);
    model.appendRow(new QStandardItem("other"));
    QTreeView tree;
    tree.setModel(&model);
    tree.setRootIndex(folder->index());
    // Row 1 under the folder is "b", while row 1 at the top level is "other". A reload that
    // restored the row number under the wrong parent would therefore be caught.
    tree.selectionModel()->select(model.index(1, 0, folder->index()), QItemSelectionModel::Select);
    reloadDataKeepingSelection(&tree);
    // A plain view reset clears the root index, so the helper has to put it back.
    EXPECT_EQ(tree.rootIndex(), folder->index());
    const QModelIndexList chosen = tree.selectionModel()->selectedIndexes();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.front().data().toString(), "b");
}

TEST_F(HelperTest, AppendedLinesShowTheEndAndSkipAViewThatIsGone) {
    auto executor = platform::QtMainExecutor::install();
    QPlainTextEdit view;
    view.resize(200, 60);
    view.show();
    // The suffix holds a two-byte and a four-byte UTF-8 sequence; the latter takes two QChar
    // units, so a wrong conversion or length would spoil the text. Forty lines are far more than a
    // 60 pixel high view can show, which forces scrolling.
    for (int i = 0; i < 40; ++i) appendLine(&view, "line " + std::to_string(i) + " \xc3\xa4\xf0\x9f\x99\x82");
    auto* gone = new QPlainTextEdit;
    appendLine(gone, "never");
    // Deleted before events are processed, so an append still waiting for this view must notice
    // that it is gone.
    delete gone;
    // Several rounds leave room for work that is itself posted while an earlier round runs.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    EXPECT_TRUE(view.toPlainText().endsWith(QString::fromUtf8("line 39 \xc3\xa4\xf0\x9f\x99\x82\n")));
    EXPECT_GT(view.verticalScrollBar()->value(), 0);  // scrolled down from the top
    QTextCursor end(view.document());
    end.movePosition(QTextCursor::End);
    // cursorRect is given in viewport coordinates, so containment means that the end of the text,
    // after the final newline, is really visible.
    EXPECT_TRUE(view.viewport()->rect().contains(view.cursorRect(end)));
    // Unregisters the executor while the local variable still holds it.
    platform::DispatchQueue::setMainExecutor(nullptr);
}

}  // namespace
}  // namespace korvel
