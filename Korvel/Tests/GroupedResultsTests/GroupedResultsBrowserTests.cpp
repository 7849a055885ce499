#include <gtest/gtest.h>

#include <QAccessible>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include "GroupedFixture.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/FramingControllers.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/EntryPreviewWindow.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsEntriesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsListViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsRows.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ResultRowItems.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OutlineCellViews.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/LoginItemDeleteView.hpp"
#include "Korvel/LocalizedText/StoryboardScene.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

using namespace korvel;
using namespace korvel::testing;

namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "grouped-results-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    static auto executor = platform::QtMainExecutor::install();
}

/// Runs the event loop until the condition holds, with patience for a loaded machine.
bool waitUntil(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(20000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class GroupedResultsBrowser : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }

    void open(GroupedNodeList groups) {
        groups_ = groups;
        provider = std::make_shared<FixtureProvider>(std::move(groups));
        browser = std::make_unique<GroupedResultsViewController>();
        browser->resize(1100, 700);
        browser->setResultsProvider(provider);
        browser->show();
        QCoreApplication::processEvents();
    }
    GroupedResultsListViewController& list() { return *browser->groupListViewController(); }
    GroupedResultsEntriesViewController& entries() { return *browser->entriesListViewController(); }
    /// Clicks group row `row` of the list (1 is the first group).
    void highlight(int row) {
        CollectionView* groups = list().collectionView();
        groups->setCurrentItem({0, row - 1});
        groups->clickItem({0, row - 1});
        QCoreApplication::processEvents();
    }
    /// Clicks the check box of group row `row` (1 is the first group), brought into view first.
    void tickGroupRow(int row) {
        list().collectionView()->scrollToItem({0, row - 1});
        auto* item = list().groupRow(row - 1);
        ASSERT_NE(item, nullptr) << "group row " << row << " is not shown";
        item->checkButton()->click();
    }
    void tickEntryRow(int row) {
        entries().listView()->scrollToItem({0, row});
        auto* item = entries().entryRow(row);
        ASSERT_NE(item, nullptr) << "entry row " << row << " is not shown";
        item->checkButton()->click();
    }
    /// What group row `row` (0 is the first group) says: its title over its count.
    std::string groupRowText(int row) {
        auto* item = list().groupRow(row);
        return item ? (item->textField()->text() + "\n" + item->subtitleLabel()->text()).toStdString() : "<none>";
    }
    std::string groupRowSize(int row) {
        auto* item = list().groupRow(row);
        return item ? (item->valueLabel()->isHidden() ? std::string() : item->valueLabel()->text().toStdString()) : "<none>";
    }
    Qt::CheckState entryCheck(int row) {
        auto* item = entries().entryRow(row);
        return item ? item->checkButton()->checkState() : Qt::CheckState(-1);
    }
    int entryRowHeight(int row) {
        auto frame = entries().listView()->frameForItem({0, row});
        return frame ? static_cast<int>(frame->height()) : -1;
    }
    bool sheetShows() {
        return waitUntil([&] { return browser->isSheetPresented(); });
    }
    bool sheetGone() {
        return waitUntil([&] { return !browser->isSheetPresented(); });
    }

    GroupedNodeList groups_;
    std::shared_ptr<FixtureProvider> provider;
    std::unique_ptr<GroupedResultsViewController> browser;
};

TEST_F(GroupedResultsBrowser, BaseProviderShowsNoGroupAndNoSearch) {
    auto base = std::make_shared<GroupedResultsProvider>();
    GroupedResultsViewController view;
    view.setResultsProvider(base);
    EXPECT_EQ(base->resultsViewController, &view);
    EXPECT_EQ(view.entriesListViewController()->headerTitle()->text().toStdString(), "No group selected");
    EXPECT_EQ(view.entriesListViewController()->headerSubtitle()->text().toStdString(), "Choose a group in the list to the left.");
    EXPECT_EQ(view.groupListViewController()->rowCount(), 0);
    EXPECT_FALSE(view.groupListViewController()->searchField()->isEnabled());
    EXPECT_TRUE(view.groupListViewController()->searchField()->isHidden());
    EXPECT_EQ(view.entriesListViewController()->rowCount(), 0);
    view.cancelSelection();
    view.removeItems({});
    EXPECT_TRUE(view.selectedTopItems().empty());
}

// A group row counts its entries in words that fit the number; an empty group (a category with nothing found, a
// packaged application without support files) has nothing to count or weigh, and its detail says so instead of
// showing an empty box.
TEST_F(GroupedResultsBrowser, RowsCountInTheirOwnNumberAndAnEmptyGroupSaysItHasNothing) {
    GroupedNodeList groups;
    for (int entries : {0, 1, 2}) {
        auto group = std::make_shared<IconGroup>("Group " + std::to_string(entries), "");
        for (int e = 0; e < entries; ++e) {
            auto entry = std::make_shared<IconEntry>("e" + std::to_string(e), "/tmp/e" + std::to_string(e));
            entry->setSize(10);
            group->appendChild(entry);
        }
        settle(group);
        groups.push_back(group);
    }
    open(groups);
    const struct {
        int row;
        const char* text;
        const char* size;
    } rows[] = {{1, "Group 0\nNothing to delete", ""}, {2, "Group 1\n1 item", "10 bytes"}, {3, "Group 2\n2 items", "20 bytes"}};
    for (const auto& row : rows) {
        EXPECT_EQ(groupRowText(row.row - 1), row.text);
        EXPECT_EQ(groupRowSize(row.row - 1), row.size) << row.text;
    }
    highlight(1);
    EXPECT_TRUE(entries().emptyLabel()->isVisibleTo(&entries()));
    EXPECT_FALSE(entries().listView()->isVisibleTo(&entries()));
    EXPECT_EQ(entries().emptyLabel()->text().toStdString(), "Nothing to delete");
    highlight(2);
    EXPECT_FALSE(entries().emptyLabel()->isVisibleTo(&entries()));
    EXPECT_TRUE(entries().listView()->isVisibleTo(&entries()));
}

// With no group (after the last one was deleted) the heading keeps its help line right under it, in the page's
// own words.
TEST_F(GroupedResultsBrowser, WithoutAGroupTheHeadingSitsOnItsHelpLineInThePagesWords) {
    auto base = std::make_shared<GroupedResultsProvider>();
    base->noSelectionTitle = "No application selected";
    base->noSelectionDescription = "Choose an application in the list to the left.";
    GroupedResultsViewController view;
    view.resize(1100, 700);
    view.setResultsProvider(base);
    view.show();
    QCoreApplication::processEvents();
    QLabel* title = view.entriesListViewController()->headerTitle();
    QLabel* subtitle = view.entriesListViewController()->headerSubtitle();
    EXPECT_EQ(title->text().toStdString(), "No application selected");
    EXPECT_EQ(subtitle->text().toStdString(), "Choose an application in the list to the left.");
    // Neither label is stretched over the free space (its text would float in the middle of it).
    EXPECT_LT(subtitle->geometry().top() - title->geometry().bottom(), 20);
    EXPECT_LE(title->height(), title->sizeHint().height() + 4);
    EXPECT_LE(subtitle->height(), subtitle->heightForWidth(subtitle->width()) + 4);
}

TEST_F(GroupedResultsBrowser, ScenesInstantiateAndTheBrowserSceneConfiguresItsProvider) {
    auto base = std::make_shared<GroupedResultsProvider>();
    base->title = QStringLiteral("Results");
    auto browser = StoryboardScene::instantiate<StoryboardScene::GroupedResults>(base);
    EXPECT_EQ(base->resultsViewController, browser.get());
    EXPECT_EQ(browser->resultsProvider(), base);
    EXPECT_EQ(browser->windowTitle().toStdString(), "Results");
    EXPECT_NE(StoryboardScene::instantiate<StoryboardScene::GroupedResultsList>(), nullptr);
    EXPECT_NE(StoryboardScene::instantiate<StoryboardScene::GroupedResultsEntries>(), nullptr);
}

TEST_F(GroupedResultsBrowser, FiveThousandEntriesSearchTickUntickAndDeleteSheet) {
    open(makeFixture(40, 125));
    EXPECT_EQ(list().rowCount(), 40);
    EXPECT_TRUE(list().searchField()->isVisible());
    EXPECT_EQ(provider->state()->highlightedGroupIndex, 0);
    EXPECT_EQ(entries().headerTitle()->text().toStdString(), "No group selected");

    highlight(3);
    EXPECT_EQ(provider->state()->highlightedGroupIndex, 3);
    EXPECT_EQ(entries().headerTitle()->text().toStdString(), "Group 2");
    EXPECT_EQ(entries().rowCount(), 125);

    // One entry: the sheet appears with its size.
    tickEntryRow(1);
    ASSERT_EQ(browser->selectedTopItems().size(), 1u);
    ASSERT_TRUE(sheetShows());
    EXPECT_EQ(browser->deleteView()->titleLabel()->text().toStdString(),
              (resultSizeText(browser->selectedTopItems().front()->size()) + " selected").toStdString());
    EXPECT_EQ(groups_[2]->selectionState(), -1);

    // A click on the mixed group's box clears it; the next ticks every entry, the sheet refreshed in place.
    tickGroupRow(3);
    EXPECT_TRUE(browser->selectedTopItems().empty());
    EXPECT_EQ(groups_[2]->selectionState(), 0);
    tickGroupRow(3);
    EXPECT_EQ(browser->selectedTopItems().size(), 125u);
    EXPECT_TRUE(browser->isSheetPresented());
    EXPECT_TRUE(waitUntil([&] {
        return browser->deleteView()->titleLabel()->text() == resultSizeText(groups_[2]->size()) + " selected";
    }));
    EXPECT_EQ(entryCheck(0), Qt::Checked);

    // Unticked again: no selection, no sheet.
    tickGroupRow(3);
    EXPECT_TRUE(browser->selectedTopItems().empty());
    EXPECT_TRUE(sheetGone());

    // Search narrows the list to matching titles, ignoring case.
    QTest::keyClicks(list().searchField(), "group 1");
    EXPECT_EQ(provider->filter.toStdString(), "group 1");
    EXPECT_EQ(provider->filterCalls, 7);
    EXPECT_EQ(list().rowCount(), 11);  // 1 and 10-19
    EXPECT_EQ(provider->state()->allGroups.size(), 40u);
    list().searchField()->clear();
    EXPECT_TRUE(provider->filter.isEmpty());
    EXPECT_EQ(list().rowCount(), 40);
}

TEST_F(GroupedResultsBrowser, DeleteSheetIsTheBrowsersOneSheetAndATickWhileItLeavesKeepsIt) {
    auto clock = std::make_shared<platform::TestAnimationClock>();
    platform::AnimationClock::setShared(clock);
    struct ClockReset {
        ~ClockReset() { platform::AnimationClock::setShared(nullptr); }
    } reset;
    open(makeFixture(4, 3));
    EXPECT_EQ(browser->sheetViewController(), nullptr);  // made on first use
    tickGroupRow(2);
    ASSERT_TRUE(sheetShows());
    SheetViewController* sheet = browser->sheetViewController();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isAncestorOf(browser->deleteView()));
    clock->advance(1);
    EXPECT_EQ(sheet->parentWidget(), browser.get());
    EXPECT_EQ(sheet->geometry().bottom(), browser->rect().bottom());
    EXPECT_EQ(sheet->geometry().center().x(), browser->rect().center().x());
    // The panes' last rows stay above the sheet.
    EXPECT_TRUE(waitUntil([&] { return browser->splitView()->geometry().bottom() < sheet->geometry().top(); }));

    // Unticked, then ticked again before the sheet has gone: it stays, and no second sheet is made.
    tickGroupRow(2);
    ASSERT_TRUE(sheetGone());
    clock->advance(0.05);
    tickGroupRow(2);
    ASSERT_TRUE(sheetShows());
    clock->advance(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(browser->sheetViewController(), sheet);
    EXPECT_EQ(sheet->parentWidget(), browser.get());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->geometry().bottom(), browser->rect().bottom());

    tickGroupRow(2);
    ASSERT_TRUE(sheetGone());
    clock->advance(1);
    EXPECT_EQ(sheet->parentWidget(), nullptr);  // taken out, kept for the next tick
    EXPECT_TRUE(waitUntil([&] { return browser->splitView()->geometry().bottom() == browser->rect().bottom(); }));
}

TEST_F(GroupedResultsBrowser, CancelClearsTicksInGroupsASearchHides) {
    open(makeFixture(12, 6));
    highlight(6);
    tickEntryRow(2);
    tickGroupRow(3);
    ASSERT_TRUE(sheetShows());

    QTest::keyClicks(list().searchField(), "Group 1");  // Group 1, 10 and 11: the ticked groups are hidden
    ASSERT_EQ(list().rowCount(), 3);
    QTest::mouseClick(browser->deleteView()->cancelButton(), Qt::LeftButton);
    list().searchField()->clear();
    browser->updateSelectedTopItems();

    EXPECT_TRUE(browser->selectedTopItems().empty());
    for (const auto& group : groups_) {
        EXPECT_EQ(group->selectionState(), 0);
        for (const auto& node : group->descendants()) EXPECT_EQ(node->selectionState(), 0);
    }
    EXPECT_TRUE(sheetGone());
}

TEST_F(GroupedResultsBrowser, DeletionKeepsGroupsAndFoldersWhoseFilesFailed) {
    auto groups = makeFixture(3, 6);
    // Group 1's first folder holds a file that cannot be deleted.
    auto folder = groups[1]->children()[0];
    auto locked = addEntry(folder, "locked.db", 77);
    settle(groups[1]);
    open(groups);
    highlight(2);
    tickGroupRow(1);
    tickGroupRow(2);
    ASSERT_TRUE(sheetShows());

    QTest::mouseClick(browser->deleteView()->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(provider->deleteCalls, 1);
    const auto& state = *provider->state();
    ASSERT_EQ(state.groups.size(), 2u);  // Group 0 went whole
    EXPECT_EQ(state.groups[0], groups[1]);
    EXPECT_EQ(state.highlightedGroupIndex, 1);  // Group 1 keeps the highlight, one row up
    EXPECT_EQ(groups[1]->children(), GroupedNodeList{folder});
    EXPECT_EQ(folder->children(), GroupedNodeList{locked});
    EXPECT_EQ(groups[1]->size(), 77u);
    EXPECT_EQ(entries().rowCount(), 1);
    EXPECT_EQ(list().rowCount(), 2);
    // What failed is still ticked, ready for another try.
    EXPECT_EQ(browser->selectedTopItems(), GroupedNodeList{folder});
}

struct RemovalCase {
    const char* name;
    std::optional<int> highlighted;
    std::vector<int> removed;  // positions in groups
    std::optional<int> expected;
};

class HighlightAfterRemoval : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(HighlightAfterRemoval, FollowsTheHighlightedGroupOrTheNearestAboveIt) {
    const auto& c = GetParam();
    GroupedResultsState state({makeGroup("A"), makeGroup("B"), makeGroup("C"), makeGroup("D")});
    state.highlightedGroupIndex = c.highlighted;
    NodeSet removed;
    for (int position : c.removed) removed.insert(state.groups[static_cast<std::size_t>(position)]);
    EXPECT_EQ(GroupedResultsViewController::highlightedIndexAfterRemoval(state, removed), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HighlightAfterRemoval,
    ::testing::Values(RemovalCase{"RemovingAboveMovesUp", 3, {1}, 2}, RemovalCase{"RemovingItGoesAbove", 3, {2}, 2},
                      RemovalCase{"RemovingItAndBelow", 3, {2, 3}, 2}, RemovalCase{"RemovingAllAboveGoesToSearch", 3, {0, 1, 2}, 0},
                      RemovalCase{"RemovingBelowKeepsIt", 3, {3}, 3}, RemovalCase{"RemovingAllWithHighlight", 2, {0, 1, 2, 3}, 0},
                      RemovalCase{"RemovingAllWithoutHighlight", std::nullopt, {0, 1, 2, 3}, std::nullopt},
                      RemovalCase{"NoHighlightWithGroupsLeft", std::nullopt, {0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupedResultsBrowser, ContextMenusNeverKeepAnotherRowsItems) {
    open(makeFixture(12, 6));
    highlight(2);
    EXPECT_EQ(list().menuItems().size(), 1u);
    EXPECT_EQ(list().menuItems().front().title.toStdString(), "Forget Group 1");
    highlight(11);  // "Group 10" gives no menu: nothing of Group 1's stays
    EXPECT_TRUE(list().menuItems().empty());

    auto sub = addSubGroup(groups_[10], "Caches");
    addEntry(sub, "cache.bin", 10);
    browser->reload(true);
    const int subRow = entries().rowCount() - 1;
    EXPECT_TRUE(entries().menuItemsFor(subRow).empty());
    ASSERT_EQ(entries().menuItemsFor(1).size(), 1u);
    EXPECT_EQ(entries().menuItemsFor(1).front().title.toStdString(), "Reveal entry-10-1");
    EXPECT_TRUE(entries().menuItemsFor(std::nullopt).empty());
    EXPECT_EQ(entryRowHeight(subRow), 34);
    EXPECT_EQ(entryRowHeight(1), 40);
}

TEST_F(GroupedResultsBrowser, ExpansionSurvivesSwitchingGroups) {
    open(makeFixture(3, 6));
    highlight(1);
    // The folder's arrow opens it, as a click of the user does.
    ASSERT_NE(entries().entryRow(0), nullptr);
    entries().entryRow(0)->disclosureButton()->click();
    auto* entry = dynamic_cast<GroupedResultsItem*>(entries().nodeAt(0).get());
    EXPECT_TRUE(entry->isExpanded());

    highlight(2);
    highlight(1);
    EXPECT_TRUE(entries().isRowExpanded(0));
    entries().entryRow(0)->disclosureButton()->click();
    highlight(2);
    highlight(1);
    EXPECT_FALSE(entries().isRowExpanded(0));
    EXPECT_FALSE(entry->isExpanded());
}

TEST_F(GroupedResultsBrowser, SpaceOpensAndClosesThePreviewAndArrowsMoveThroughEntries) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("notes.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("first line\nsecond line\n");
    file.close();

    auto group = std::make_shared<IconGroup>("Texts");
    auto notes = std::make_shared<IconEntry>("notes.txt", file.fileName().toStdString());
    notes->setSize(23);
    group->appendChild(notes);
    auto missing = std::make_shared<IconEntry>("gone.txt", dir.filePath("gone.txt").toStdString());
    group->appendChild(missing);
    settle(group);
    open({group});
    highlight(1);

    auto* outline = entries().listView();
    entries().selectRow(0);
    QTest::keyClick(outline, Qt::Key_Space);
    auto* preview = entries().previewWindow();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    ASSERT_TRUE(waitUntil([&] { return preview->kind() == EntryPreviewWindow::Kind::text; }));
    EXPECT_TRUE(preview->textView()->toPlainText().startsWith("first line"));

    QTest::keyClick(preview, Qt::Key_Down);
    EXPECT_EQ(entries().selectedRow(), 1);
    ASSERT_TRUE(waitUntil([&] { return preview->kind() == EntryPreviewWindow::Kind::facts; }));
    EXPECT_TRUE(preview->factsLabel()->text().contains("no longer there"));

    QTest::keyClick(outline, Qt::Key_Space);
    EXPECT_FALSE(preview->isVisible());
}

// Space opens the preview over the window it came from, for the row the keys are on even before one is selected,
// and what Qt's own readers can read is shown: an image by its content, text by its type or by its content. A
// script is shown as text, never run.
TEST_F(GroupedResultsBrowser, ThePreviewOpensOverItsWindowAndShowsWhatQtCanRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return dir.filePath(name).toStdString();
    };
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(dir.filePath("thumbnail"), "PNG"));  // no suffix: known by its content
    const std::string marker = dir.filePath("ran").toStdString();
    struct Case {
        std::string name, path;
        EntryPreviewWindow::Kind kind;
    };
    const std::vector<Case> cases{
        {"thumbnail", dir.filePath("thumbnail").toStdString(), EntryPreviewWindow::Kind::image},
        {"settings.json", write("settings.json", R"({"volume": 3})"), EntryPreviewWindow::Kind::text},
        {"session", write("session", "last=2026-12-29\nwindow=main\n"), EntryPreviewWindow::Kind::text},
        {"clean.sh", write("clean.sh", QByteArray("#!/bin/sh\ntouch ") + marker.c_str() + "\n"),
         EntryPreviewWindow::Kind::text},
        {"cache.bin", write("cache.bin", QByteArray("\x00\x01\x02\xff\x00", 5)), EntryPreviewWindow::Kind::facts},
    };
    QFile::setPermissions(QString::fromStdString(cases[3].path), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto group = std::make_shared<IconGroup>("Files");
    for (const auto& c : cases) group->appendChild(std::make_shared<IconEntry>(c.name, c.path));
    settle(group);
    open({group});
    browser->resize(720, 540);  // the preview fits over it on the test screen
    browser->move(30, 20);
    highlight(1);

    auto* outline = entries().listView();
    outline->setCurrentItem({0, 0});
    ASSERT_FALSE(entries().selectedRow()) << "the row is meant to be current, not selected";
    QTest::keyClick(outline, Qt::Key_Space);
    auto* preview = entries().previewWindow();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->isVisible());
    EXPECT_LE((preview->geometry().center() - browser->window()->geometry().center()).manhattanLength(), 4)
        << "not over its window";
    EXPECT_TRUE(preview->isWindow());
    ASSERT_NE(preview->parentWidget(), nullptr) << "a window of no window: not kept above the one it came from";
    EXPECT_EQ(preview->parentWidget()->window(), browser->window());
    ASSERT_TRUE(waitUntil([&] { return preview->kind() == EntryPreviewWindow::Kind::image; })) << "the current row";

    for (std::size_t row = 0; row < cases.size(); ++row) {
        SCOPED_TRACE(cases[row].name);
        entries().selectRow(static_cast<int>(row));
        EXPECT_TRUE(waitUntil([&] {
            return preview->url().toLocalFile().toStdString() == cases[row].path &&
                   preview->kind() != EntryPreviewWindow::Kind::loading;
        }));
        EXPECT_EQ(preview->kind(), cases[row].kind);
    }
    entries().selectRow(3);
    ASSERT_TRUE(waitUntil([&] { return preview->kind() == EntryPreviewWindow::Kind::text; }));
    EXPECT_TRUE(preview->textView()->toPlainText().startsWith("#!/bin/sh"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(marker))) << "the script ran";
}

TEST_F(GroupedResultsBrowser, TheEntriesAreHeadedByTheGroupHeaderView) {
    auto group = std::make_shared<IconGroup>("Caches", QString("word ").repeated(200).toStdString());
    group->appendChild(std::make_shared<IconEntry>("file"));
    settle(group);
    open({group});
    GroupResultHeaderView* header = entries().headerView();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(entries().headerTitle(), header->titleLabel());
    EXPECT_EQ(entries().headerSubtitle(), header->descriptionLabel());
    EXPECT_EQ(header->titleLabel()->text(), "No group selected");
    highlight(1);
    EXPECT_EQ(header->titleLabel()->text(), "Caches");
    EXPECT_EQ(header->descriptionLabel()->maximumNumberOfLines(), 4) << "a long description takes at most four lines";
    EXPECT_LE(header->descriptionLabel()->displayedLineCount(), 4);
    EXPECT_EQ(header->separatorView()->height(), 1);
}

TEST_F(GroupedResultsBrowser, TheHeaderShowsAGroupsNamesAsTheyAreNotAsMarkup) {
    const std::string markup = "<font size=7 color=red>x</font>";
    auto group = std::make_shared<IconGroup>(markup, "<b>bold</b> &amp; more");
    group->appendChild(std::make_shared<IconEntry>("file"));
    settle(group);
    open({group});
    highlight(1);
    QLabel* title = entries().headerTitle();
    QLabel* subtitle = entries().headerSubtitle();
    EXPECT_EQ(title->text().toStdString(), markup);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(subtitle->textFormat(), Qt::PlainText);
    // Drawn as text, the title is as wide as its characters, not one big red "x".
    const QFontMetrics metrics(title->font());
    EXPECT_GE(title->sizeHint().width(), metrics.horizontalAdvance(QString::fromStdString(markup)));
}

// Both panes are lists of the one engine whose rows are known by their data: a group by its identifier, an entry
// by its path (the children of an open folder by theirs). Rebuilt from unchanged data, neither list changes (an
// empty diff, the same row widgets); a tick sets up again only the rows it changed, in place.
TEST_F(GroupedResultsBrowser, BothListsAreEngineListsKnownByTheirDataAndAnUnchangedRebuildChangesNothing) {
    open(makeFixture(4, 6));
    highlight(2);
    entries().setRowExpanded(0, true);
    ASSERT_EQ(entries().rowCount(), 9);

    struct Pane {
        const char* name;
        CollectionView* view;
        std::vector<std::string> identifiers;  // of the first rows
    };
    const Pane panes[] = {
        {"groups", list().collectionView(), {"group.Group 0", "group.Group 1", "group.Group 2"}},
        {"entries", entries().listView(),
         {"/tmp/results/entry-1-0", "/tmp/results/entry-1-0/0", "/tmp/results/entry-1-0/1", "/tmp/results/entry-1-0/2",
          "/tmp/results/entry-1-1"}},
    };
    std::vector<SnapshotPtr> before;
    std::vector<QPointer<CollectionViewItem>> widgets;
    for (const auto& pane : panes) {
        SCOPED_TRACE(pane.name);
        ASSERT_NE(pane.view->snapshot(), nullptr);
        for (std::size_t row = 0; row < pane.identifiers.size(); ++row) {
            const CellModelPtr* model = pane.view->snapshot()->item({0, static_cast<int>(row)});
            ASSERT_NE(model, nullptr);
            EXPECT_EQ((*model)->identifier, pane.identifiers[row]);
        }
        before.push_back(pane.view->snapshot());
        pane.view->layoutNow();
        widgets.emplace_back(pane.view->item({0, 1}));
    }

    // The folder's files sit one level in.
    EXPECT_EQ(entries().entryRow(0)->indentationLevel(), 0);
    EXPECT_EQ(entries().entryRow(1)->indentationLevel(), 1);
    EXPECT_EQ(entries().entryRow(4)->indentationLevel(), 0);

    browser->reload(true);
    for (std::size_t i = 0; i < std::size(panes); ++i) {
        SCOPED_TRACE(panes[i].name);
        ASSERT_NE(panes[i].view->snapshot(), before[i]) << "the list was built again";
        EXPECT_TRUE(diff(*before[i], *panes[i].view->snapshot()).isEmpty());
        panes[i].view->layoutNow();
        EXPECT_EQ(panes[i].view->item({0, 1}), widgets[i].data()) << "the row kept its widget";
    }

    // A tick of the folder's second file: that file, its folder and the group's row show their new state, and
    // nothing comes or goes.
    const SnapshotPtr entriesBefore = entries().listView()->snapshot();
    const SnapshotPtr groupsBefore = list().collectionView()->snapshot();
    tickEntryRow(2);
    const SnapshotDiff entriesChange = diff(*entriesBefore, *entries().listView()->snapshot());
    EXPECT_TRUE(entriesChange.insertedItems.empty() && entriesChange.deletedItems.empty() && entriesChange.movedItems.empty());
    EXPECT_EQ(entriesChange.replacedItems, (std::vector<IndexPath>{{0, 0}, {0, 2}}));
    const SnapshotDiff groupsChange = diff(*groupsBefore, *list().collectionView()->snapshot());
    EXPECT_EQ(groupsChange.replacedItems, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_EQ(groupsChange.changeCount(), 0u);
    EXPECT_EQ(entryCheck(2), Qt::Checked);
    EXPECT_EQ(entryCheck(0), Qt::PartiallyChecked);
}

// An entry's icon may come from disk (its file's type): only the rows on screen ask for theirs, each once, and a
// tick that builds the rows again asks for none.
TEST_F(GroupedResultsBrowser, OnlyTheRowsOnScreenAskForTheirIconsAndEachOnlyOnce) {
    static int asked = 0;
    class CountingEntry : public TestEntry {
    public:
        using TestEntry::TestEntry;
        std::optional<QIcon> icon() const override {
            ++asked;
            return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        }
    };
    auto group = std::make_shared<IconGroup>("Many");
    for (int i = 0; i < 2000; ++i) {
        auto entry = std::make_shared<CountingEntry>("e" + std::to_string(i), "/tmp/many/e" + std::to_string(i));
        entry->setSize(static_cast<std::uint64_t>(i + 1));
        group->appendChild(entry);
    }
    settle(group);
    open({group});
    asked = 0;
    highlight(1);
    ASSERT_EQ(entries().rowCount(), 2000);
    const int shown = static_cast<int>(entries().listView()->visibleItems().size());
    EXPECT_GT(asked, 0);
    EXPECT_LE(asked, shown);
    asked = 0;
    tickEntryRow(3);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(entryCheck(3), Qt::Checked);
}

// The keys work both lists as the desktop's lists do: Return chooses, the arrows move the highlighted group and
// the entries follow, Space ticks the group under the keys, Right opens an entry (then goes to its first child) and Left
// goes back to the parent, then closes it; the ring shows where the keys are.
TEST_F(GroupedResultsBrowser, TheKeysMoveTheHighlightTickAGroupAndOpenAndCloseEntries) {
    open(makeFixture(4, 6));
    CollectionView* groups = list().collectionView();
    groups->setFocus(Qt::TabFocusReason);
    struct Step {
        const char* name;
        Qt::Key key;
        const char* title;      // the entries' heading after the key
        int tickedGroup;        // the group whose state is then on, -1: none
    };
    // Tab puts the keys on the first group; Return chooses it as a click does.
    const Step steps[] = {{"return chooses the first group", Qt::Key_Return, "Group 0", -1},
                          {"down", Qt::Key_Down, "Group 1", -1},
                          {"space ticks it", Qt::Key_Space, "Group 1", 1},
                          {"up", Qt::Key_Up, "Group 0", 1},
                          {"space again elsewhere", Qt::Key_Space, "Group 0", 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        QTest::keyClick(groups, step.key);
        EXPECT_EQ(entries().headerTitle()->text().toStdString(), step.title);
        if (step.tickedGroup >= 0) {
            EXPECT_EQ(groups_[static_cast<std::size_t>(step.tickedGroup)]->selectionState(), 1);
        }
    }
    EXPECT_TRUE(groups->isFocusRingVisible());
    EXPECT_EQ(browser->selectedTopItems().size(), 12u);

    CollectionView* outline = entries().listView();
    entries().selectRow(0);
    outline->setFocus(Qt::TabFocusReason);
    struct Move {
        const char* name;
        Qt::Key key;
        int selected;
        int rows;
    };
    const Move moves[] = {{"right opens the folder", Qt::Key_Right, 0, 9},
                          {"right again goes in", Qt::Key_Right, 1, 9},
                          {"left goes back to the folder", Qt::Key_Left, 0, 9},
                          {"left closes it", Qt::Key_Left, 0, 6},
                          {"down to a file", Qt::Key_Down, 1, 6},
                          {"right on a file changes nothing", Qt::Key_Right, 1, 6}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move.name);
        QTest::keyClick(outline, move.key);
        EXPECT_EQ(entries().selectedRow(), move.selected);
        EXPECT_EQ(entries().rowCount(), move.rows);
    }
    EXPECT_FALSE(dynamic_cast<GroupedResultsItem*>(entries().nodeAt(0).get())->isExpanded());
}

// Space ticks the group that the ring marks: with the focus from the window, where no key has shown the ring yet,
// the key shows it on the group it ticks.
TEST_F(GroupedResultsBrowser, SpaceTicksTheGroupTheRingMarks) {
    open(makeFixture(3, 2));
    highlight(2);
    CollectionView* groups = list().collectionView();
    groups->setFocus(Qt::MouseFocusReason);
    ASSERT_FALSE(groups->isFocusRingVisible());
    QTest::keyClick(groups, Qt::Key_Space);
    EXPECT_EQ(groups_[1]->selectionState(), 1);
    EXPECT_EQ(groups_[0]->selectionState(), 0);
    ASSERT_TRUE(groups->isFocusRingVisible());
    EXPECT_EQ(groups->focusRing()->geometry(), groups->item({0, 1})->geometry());
}

// Screen readers hear two named lists whose rows are list items named by the group or the entry they show.
TEST_F(GroupedResultsBrowser, ScreenReadersHearTwoNamedListsOfNamedRows) {
    open(makeFixture(3, 4));
    highlight(1);
    struct Case {
        const char* name;
        CollectionView* view;
        const char* listName;
        const char* firstRow;
    };
    for (const Case& c : {Case{"groups", list().collectionView(), "Groups", "Group 0"},
                          Case{"entries", entries().listView(), "Entries", "entry-0-0"}}) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(c.view);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->role(), QAccessible::List);
        EXPECT_EQ(pane->text(QAccessible::Name).toStdString(), c.listName);
        c.view->layoutNow();
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(c.view->item({0, 0}));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->role(), QAccessible::ListItem);
        EXPECT_EQ(row->text(QAccessible::Name).toStdString(), c.firstRow);
    }
    // The search field above the groups is named too: its placeholder is no name.
    auto* search = list().findChild<QLineEdit*>("searchField");
    ASSERT_NE(search, nullptr);
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(search);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_EQ(field->text(QAccessible::Name).toStdString(), "Search");
}

struct DeleteIconsCase {
    const char* name;
    int icons;
    std::vector<int> missing;  // positions without an icon
    int shown;
    const char* more;  // the "+N" label, or "" without one
    friend void PrintTo(const DeleteIconsCase& c, std::ostream* out) { *out << c.name; }
};

class DeleteViewIcons : public ::testing::TestWithParam<DeleteIconsCase> {
protected:
    void SetUp() override { ensureApplication(); }
};

// Up to seven icons of 20 points, then "+" and the count of the icons not drawn; missing icons are neither.
TEST_P(DeleteViewIcons, ShowsSevenIconsThenTheCountOfTheRest) {
    const auto& c = GetParam();
    LoginItemDeleteView view;
    LoginItemDeleteView::Model model;
    model.title = QStringLiteral("3 MB selected");
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    for (int i = 0; i < c.icons; ++i)
        model.icons.push_back(std::find(c.missing.begin(), c.missing.end(), i) == c.missing.end() ? icon : QIcon());
    view.setup(model);
    EXPECT_EQ(view.iconCount(), c.shown);
    QString more;
    int drawn = 0;
    for (QLabel* label : view.findChildren<QLabel*>()) {
        if (label == view.titleLabel()) continue;
        if (!label->pixmap().isNull()) {
            ++drawn;
            EXPECT_EQ(label->size(), QSize(20, 20));
        } else {
            more = label->text();
        }
    }
    EXPECT_EQ(drawn, c.shown);
    EXPECT_EQ(more.toStdString(), c.more);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, DeleteViewIcons,
    ::testing::Values(DeleteIconsCase{"Three", 3, {}, 3, ""}, DeleteIconsCase{"Seven", 7, {}, 7, ""},
                      DeleteIconsCase{"Ten", 10, {}, 7, "+3"},
                      DeleteIconsCase{"SixWithTheFirstMissing", 6, {0}, 5, ""},
                      DeleteIconsCase{"NineWithTwoMissing", 9, {1, 4}, 7, ""},
                      DeleteIconsCase{"TwelveWithOneMissing", 12, {11}, 7, "+4"}),
    [](const ::testing::TestParamInfo<DeleteIconsCase>& info) { return std::string(info.param.name); });

}  // namespace
