/*
 * Drives the clean tool's results page, intro page and sidebar row with real widgets in one
 * QApplication. In the fixture a finished scan's groups go from the scanner through the provider
 * into a shared stored state, which the browser shows; deleting takes the ticked entries through
 * confirm, background, deleteFiles and alert. Those steps are callbacks in an Environment handed
 * to the provider on creation, so a test replaces them before it calls show(). The stored state
 * outlives pages and providers, which is why it is cleared around each fixture test. Effects that
 * arrive through the event loop are awaited with waitUntil.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ResultRowItems.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/FadeAnimators.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsListViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/LoginItemDeleteView.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/ResultDeletion.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/OverlayPresentation.hpp"
#include "Korvel/Legacy/LegacyUI/Views/KorvelButtonView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OutlineCellViews.hpp"
#include "Korvel/Modules/Clean/CleanIntroProvider.hpp"
#include "Korvel/Modules/Clean/CleanResultNodes.hpp"
#include "Korvel/Modules/Clean/CleanResultsProvider.hpp"
#include "Korvel/New/ContentView.hpp"
#include "Korvel/New/PageFactory.hpp"
#include "Korvel/New/Sidebar.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/Core/Publishers/CurrentValueSubject.hpp"
#include "Platform/TestSupport/MessageBoxes.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"
#include "Platform/UI/Views/ViewFade.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace korvel {
namespace {

using Outcome = PrivilegedFileDeleteOutcome;

// QApplication keeps referring to argc and argv for as long as it lives, so both are static. The
// application is created once per process and deliberately not deleted here, since later tests
// reuse it. The executor is installed after it and is static too, so repeated calls do not install
// another.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "clean-pages-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    static auto executor = platform::QtMainExecutor::install();
}

// Polls until the condition holds or 20 seconds have passed. qWait runs the event loop between
// checks, and posted work and timers need that to make progress; a plain sleep would block what is
// being waited for. A condition that is already true returns without a turn of the loop.
bool waitUntil(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(20000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(10);
    }
    return true;
}

// The size is taken as given and not summed from the children, so a test states it for a folder
// and for its contents separately. An entry with children becomes a directory node, one without a
// plain file.
CleanScanItemPtr file(const std::string& path, std::int64_t size, std::vector<CleanScanItemPtr> children = {}) {
    return CleanScanItem::make(FileNode::make(path, nullptr, size, children.empty() ? NodeType::file : NodeType::directory),
                               std::move(children));
}

CleanScanItemSet set(std::vector<CleanScanItemPtr> items) { return CleanScanItemSet(items.begin(), items.end()); }

// The page against a fake daemon: every confirmation says yes, background work runs at once, and the daemon
// deletes every path except those with "locked" in them, refusing a request of more than 200 paths as the real
// one does.
class CleanPagesTests : public testing::Test {
protected:
    // The application must exist before widgets are made, and the stored state is cleared so that
    // no earlier test's groups show up. The callbacks run inline, so a deletion gets as far as the
    // answer within deleteAction unless a test replaces one of them.
    CleanPagesTests() {
        ensureApplication();
        CleanResultsProvider::sharedState().reset();
        scanner_ = std::make_shared<CleanScanner>(CleanScanner::Locations{}, [](std::function<void()> work) { work(); });
        // Answers before it returns. The reply is a callback, so an answer may also come later;
        // tests that hold the question open store it and call it themselves.
        environment_.confirm = [this](QWidget*, int count, std::function<void(bool)> answer) {
            confirmed.push_back(count);
            answer(true);
        };
        // Title and message are joined with ": " for comparison as one string. The dismissal is
        // reported at once, because after a partial deletion the page waits for it before it
        // changes the list.
        environment_.alert = [this](QWidget*, const QString& title, const QString& message,
                                    std::function<void()> dismissed) {
            alerts.push_back((title + ": " + message).toStdString());
            if (dismissed) dismissed();
        };
        environment_.background = [](std::function<void()> work) { work(); };
        // Gives one outcome per path in the order asked, since the caller pairs them by position.
        // Each request is recorded before it is judged, so an oversized one would show in requests
        // as well.
        environment_.deleteFiles = [this](const std::vector<std::string>& paths) {
            requests.push_back(paths);
            // With 201 paths the starting outcome is failed for the whole request; with 200 it is
            // deleted. A path containing "locked" is then overwritten with noPermission in either
            // case.
            std::vector<Outcome> outcomes(paths.size(), paths.size() <= 200 ? Outcome::deleted : Outcome::failed);
            for (std::size_t i = 0; i < paths.size(); ++i)
                if (paths[i].find("locked") != std::string::npos) outcomes[i] = Outcome::noPermission;
            return outcomes;
        };
        environment_.reveal = [this](const QString& path) { revealed.push_back(path.toStdString()); };
        environment_.open = [this](const QString& path) { opened.push_back(path.toStdString()); };
        // Work scheduled for later on an overlay is dropped, so an overlay does not change by
        // timer while a test looks at it.
        environment_.overlayScheduler = [](double, std::function<void()>) {};
    }
    // The state is static and would otherwise carry this test's groups into whichever test runs
    // next.
    ~CleanPagesTests() override { CleanResultsProvider::sharedState().reset(); }

    /// A browser showing `groups` as a finished scan.
    void show(CleanScanGroups groups) {
        // The environment is handed over here, so a test puts its own callbacks in place first.
        // Calling this again replaces both provider and browser while the scanner stays the same.
        provider_ = CleanResultsProvider::make(scanner_, environment_);
        browser_ = std::make_unique<GroupedResultsViewController>();
        browser_->resize(1100, 700);
        browser_->setResultsProvider(provider_);
        // The browser is attached before the finish is announced, so it is there to receive the
        // results. The groups have to be in the scanner by then, because scannerDidFinish takes
        // them from it.
        scanner_->setGroups(std::move(groups));
        provider_->scannerDidFinish();
        browser_->show();
    }

    // Looks the group up in the stored state on each call instead of keeping a node, so a check
    // after a deletion sees the current list. Null means the group has left the list. A stored
    // state must exist.
    GroupedNodePtr group(CleanScanGroup category) {
        for (const auto& node : CleanResultsProvider::sharedState()->allGroups)
            if (auto* g = dynamic_cast<CleanScanResultGroup*>(node.get()); g && g->category() == category) return node;
        return nullptr;
    }
    // Searches the group's descendants, so a file nested in a folder or sub-group is found as
    // well. Null covers both a missing group and a missing path; a check that an entry is gone
    // passes either way.
    GroupedNodePtr entry(CleanScanGroup category, const std::string& path) {
        auto g = group(category);
        if (!g) return nullptr;
        for (const auto& node : g->descendants())
            if (auto* item = dynamic_cast<CleanScanResultItem*>(node.get()); item && item->path() == path) return node;
        return nullptr;
    }

    std::shared_ptr<CleanScanner> scanner_;
    CleanResultsProvider::Environment environment_;
    std::shared_ptr<CleanResultsProvider> provider_;
    std::unique_ptr<GroupedResultsViewController> browser_;
    // What the callbacks were told, one element per call in call order. requests keeps the batches
    // apart, so both the number of requests and their sizes can be checked.
    std::vector<int> confirmed;
    std::vector<std::string> alerts, revealed, opened;
    std::vector<std::vector<std::string>> requests;
};

TEST_F(CleanPagesTests, GroupsAreSortedLargestFirstAndTheFirstIsHighlighted) {
    show({{CleanScanGroup::downloads, set({file("/h/Downloads/a", 10)})},
          {CleanScanGroup::userCache, set({file("/h/.cache/x", 30), file("/h/.cache/y", 5)})},
          {CleanScanGroup::developer, {}}});
    const auto state = CleanResultsProvider::sharedState();
    ASSERT_TRUE(state);
    ASSERT_EQ(state->groups.size(), 3u);
    // The caches add up to 30 + 5 = 35 and pass the downloads' 10, although they were given
    // second. The empty developer group is kept and comes last with size 0.
    EXPECT_EQ(dynamic_cast<CleanScanResultGroup*>(state->groups[0].get())->category(), CleanScanGroup::userCache);
    EXPECT_EQ(state->groups[0]->size(), 35u);
    EXPECT_EQ(state->groups[2]->size(), 0u);
    EXPECT_EQ(state->highlightedGroupIndex, 1);
    // Finishing moves the groups out of the scanner, which leaves the stored state as their one
    // holder.
    EXPECT_TRUE(scanner_->groups().empty());
}

TEST_F(CleanPagesTests, SubGroupsFollowFilesOfTheSameSize) {
    // A sub-group has no file of its own: the node is null and the name is passed instead. Its two
    // copies of 5 add up to 10, the same as solo.png, so the size cannot decide the order and the
    // tie rule does.
    auto copies = CleanScanItem::make(nullptr, {file("/m/1/r.pdf", 5), file("/m/2/r.pdf", 5)}, std::string("r.pdf (2 copies)"));
    show({{CleanScanGroup::mailAttachments, set({copies, file("/m/solo.png", 10)})}});
    const auto children = group(CleanScanGroup::mailAttachments)->children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_NE(dynamic_cast<CleanScanResultItem*>(children[0].get()), nullptr);
    auto* sub = dynamic_cast<CleanScanResultSubGroupItem*>(children[1].get());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->name(), "r.pdf (2 copies)");
    // With no file of its own, the sub-group previews its first copy.
    EXPECT_EQ(sub->previewURL(), QUrl::fromLocalFile("/m/1/r.pdf"));
}

// More than 200 entries are sent in requests of at most 200 and every one is deleted.
TEST_F(CleanPagesTests, ManyEntriesAreDeletedInBatches) {
    std::vector<CleanScanItemPtr> items;
    // Starting at 1000 gives all 250 names the same length, so sorting them as text and as numbers
    // agrees.
    for (int i = 0; i < 250; ++i) items.push_back(file("/h/Downloads/f" + std::to_string(1000 + i), 1));
    show({{CleanScanGroup::downloads, set(items)}});
    browser_->setSelection(group(CleanScanGroup::downloads), true);
    provider_->deleteAction();
    // An emptied group may either be removed or remain without children; both count as done here.
    ASSERT_TRUE(waitUntil([&] { return !group(CleanScanGroup::downloads) || group(CleanScanGroup::downloads)->children().empty(); }));
    // The question is put once for the whole selection of 250, while the sending is split into 200
    // and 50.
    EXPECT_EQ(confirmed, std::vector<int>{250});
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].size(), 200u);
    EXPECT_EQ(requests[1].size(), 50u);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(CleanPagesTests, BatchesMergeAnswersAndStopAtAnError) {
    std::vector<std::string> paths;
    for (int i = 0; i < 450; ++i) paths.push_back("/p" + std::to_string(i));
    int calls = 0;
    std::vector<std::size_t> answered;
    std::exception_ptr error;
    // The 450 paths go out as 200, 200 and 50. The first batch is answered in full, the second
    // lacks its last outcome and the third throws, so one run covers a short answer and an error.
    auto outcomes = ResultDeletion::deleteInBatches(paths, [&](const std::vector<std::string>& batch) {
        ++calls;
        if (calls == 2) return std::vector<Outcome>(batch.size() - 1, Outcome::deleted);  // one outcome short
        if (calls == 3) throw std::runtime_error("gone");
        return std::vector<Outcome>(batch.size(), Outcome::deleted);
    }, error, [&](std::size_t count) { answered.push_back(count); });
    EXPECT_EQ(calls, 3);
    // Progress is told after an answer, as a running total: 200, then 400. The short second batch
    // counts in full, and the third, which threw, is not reported.
    EXPECT_EQ(answered, (std::vector<std::size_t>{200, 400})) << "each answered request is told";
    // The exception is handed back through the parameter and not thrown, so the outcomes gathered
    // before it are kept.
    EXPECT_TRUE(error);
    // 200 from the first batch and 199 from the second make 399. Index 399 is the path that got no
    // outcome and 449 lies in the batch that threw; both read as failed, so a path nobody answered
    // for is not taken as deleted.
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), Outcome::deleted), 399);
    EXPECT_EQ(outcomes[399], Outcome::failed);
    EXPECT_EQ(outcomes[449], Outcome::failed);
}

// A file listed in two groups, and a file inside a selected folder, go to the daemon once; the size is counted
// once; after the deletion the file leaves both groups.
TEST_F(CleanPagesTests, APathIsDeletedOnceAndLeavesEveryGroup) {
    show({{CleanScanGroup::downloads, set({file("/h/Downloads/film.mkv", 1000)})},
          {CleanScanGroup::largeFiles, set({file("/h/Downloads/film.mkv", 1000), file("/h/big.bin", 500)})},
          {CleanScanGroup::userCache, set({file("/h/.cache/app", 70, {file("/h/.cache/app/blob", 70)})})}});
    // The film is listed as two separate nodes with the same path, one per group, and both are
    // ticked. Ticking the folder stands for the blob inside it.
    browser_->setSelection(entry(CleanScanGroup::downloads, "/h/Downloads/film.mkv"), true);
    browser_->setSelection(entry(CleanScanGroup::largeFiles, "/h/Downloads/film.mkv"), true);
    browser_->setSelection(entry(CleanScanGroup::userCache, "/h/.cache/app"), true);
    // Brings selectedTopItems up to date by hand, as the event loop has not turned since the ticks
    // were set.
    browser_->updateSelectedTopItems();
    EXPECT_EQ(ResultDeletion::deletionPaths(browser_->selectedTopItems()),
              (std::vector<std::string>{"/h/.cache/app", "/h/Downloads/film.mkv"}));
    const auto summary = provider_->deleteViewModel();
    ASSERT_TRUE(summary.has_value());
    EXPECT_TRUE(summary->title.startsWith("1")) << summary->title.toStdString();  // 1,070 bytes, not 2,070

    provider_->deleteAction();
    ASSERT_TRUE(waitUntil([&] { return entry(CleanScanGroup::largeFiles, "/h/Downloads/film.mkv") == nullptr; }));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (std::vector<std::string>{"/h/.cache/app", "/h/Downloads/film.mkv"}));
    EXPECT_EQ(group(CleanScanGroup::downloads), nullptr);  // emptied, so gone from the list
    EXPECT_NE(entry(CleanScanGroup::largeFiles, "/h/big.bin"), nullptr);
    EXPECT_TRUE(alerts.empty());
}

// A sibling whose name sorts between a folder and its child ("a-old", "a.x", "a x", "a!" before "a/x") does not
// let the child through: it lies inside a chosen folder, so only the folder and the sibling are sent.
TEST_F(CleanPagesTests, APathInsideAChosenFolderIsNotSentWhateverSortsBetween) {
    // Space, "!", "-" and "." all sort below "/" in ASCII, so the sorted order is /h/a, /h/a-old,
    // /h/a/x. Comparing a path with just the one before it would miss that /h/a/x lies in /h/a.
    for (const std::string sibling : {"/h/a-old", "/h/a.x", "/h/a x", "/h/a!"}) {
        SCOPED_TRACE(sibling);
        const GroupedNodeList entries{CleanScanResultItem::make(file("/h/a/x", 1)),
                                      CleanScanResultItem::make(file(sibling, 1)),
                                      CleanScanResultItem::make(file("/h/a", 2, {file("/h/a/x", 1)}))};
        // The child is given first and the folder last, yet the result comes out sorted and
        // without the child, so the input order does not matter.
        EXPECT_EQ(ResultDeletion::deletionPaths(entries), (std::vector<std::string>{"/h/a", sibling}));
    }
}

TEST_F(CleanPagesTests, RefusedEntriesStayAndAreCounted) {
    show({{CleanScanGroup::userLogs, set({file("/h/log/a.log", 1), file("/h/log/locked.log", 2)})}});
    browser_->setSelection(group(CleanScanGroup::userLogs), true);
    provider_->deleteAction();
    ASSERT_TRUE(waitUntil([&] { return entry(CleanScanGroup::userLogs, "/h/log/a.log") == nullptr; }));
    ASSERT_EQ(alerts.size(), 1u);
    // The total comes first, then a line for each reason that occurred, then the hint. The count
    // is in the singular for one item.
    EXPECT_EQ(alerts[0], "Unable to delete items: 1 item could not be deleted.\n\nNo permission to delete: 1\n\n"
                         "They stay in the list. To see why, choose Show in File Manager from an item's menu.");
    EXPECT_NE(entry(CleanScanGroup::userLogs, "/h/log/locked.log"), nullptr);
}

TEST_F(CleanPagesTests, TheScanProgressIsOneOverlayNamedByWhatItShows) {
    QWidget page;
    page.resize(600, 400);
    page.show();
    // The first call has no status text yet, as at the start of a scan. The overlay it presents is
    // the one later calls are compared with.
    presentScanProgress(&page, {}, 0.0);
    OverlayViewController* overlay = presentedOverlay(&page);
    ASSERT_NE(overlay, nullptr);
    QWidget* view = overlay->shownView();
    EXPECT_EQ(overlay->presentingOverlayIdentifier, "clean scan progress");
    // A second call must update the overlay on screen. The controller and its view are compared by
    // pointer, so a new overlay that merely looks the same would fail.
    presentScanProgress(&page, "Looking in ~/.cache", 0.4);
    EXPECT_EQ(presentedOverlay(&page), overlay);
    EXPECT_EQ(overlay->shownView(), view) << "the status arrives in the overlay already shown";
    EXPECT_EQ(overlay->presentingOverlayIdentifier, "clean scan progress");
    // Dismissal goes by the overlay's identifier, which is why the identifier must stay the same
    // while the status changes.
    dismissOverlay(&page, std::string(scanProgressOverlay));
    EXPECT_EQ(presentedOverlay(&page), nullptr);
}

TEST_F(CleanPagesTests, TheProgramsQuestionAndAlertAreWindowModalAndAnswerOnce) {
    // Takes the callbacks the program itself uses in place of the fixture's, so real message boxes
    // open here.
    const auto program = CleanResultsProvider::programEnvironment();
    QWidget window;
    window.resize(500, 400);
    window.show();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        std::vector<bool> answers;
        // The call has to come back with the box still open, which rules out a nested event loop.
        // The answer arrives later through the callback, so answers is still empty before the key
        // press.
        EXPECT_TRUE(testsupport::returnsWithoutWaiting(
            [&] { program.confirm(&window, 3, [&](bool yes) { answers.push_back(yes); }); }));
        auto* box = window.findChild<QMessageBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(answers.empty());
        QTest::keyClick(box, key);
        // A closed box is destroyed by a deferred delete, which waits for the event loop.
        // Delivering it by hand makes sure that the next findChild does not pick up the old box.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(answers, std::vector<bool>{false}) << "Return and Escape both keep the files";
    }

    int dismissed = 0;
    EXPECT_TRUE(testsupport::returnsWithoutWaiting(
        [&] { program.alert(&window, "Unable to delete items", "1 item could not be deleted.", [&] { ++dismissed; }); }));
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->windowTitle(), "Unable to delete items");
    EXPECT_EQ(box->text(), "Unable to delete items") << "the box says its title, which a title bar may cut";
    EXPECT_EQ(box->informativeText(), "1 item could not be deleted.");
    // Plain text keeps a message that happens to contain tags from being rendered as rich text.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(dismissed, 0);
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Counted rather than flagged, so a dismissal reported twice, on the key press and again on
    // destruction, would show as 2.
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(window.findChild<QMessageBox*>(), nullptr);
}

// The alert says why each kind of path stayed; a path that is gone already is no failure: it leaves the list.
TEST_F(CleanPagesTests, TheAlertSaysWhyForEachKindOfRefusalAndWhatIsGoneLeaves) {
    const std::vector<std::pair<std::string, Outcome>> answers{
        {"/h/log/a.log", Outcome::deleted},          {"/h/log/b.log", Outcome::alreadyGone},
        {"/h/log/c.log", Outcome::outsideHome},      {"/h/log/d.log", Outcome::outsideHome},
        {"/h/log/e.log", Outcome::protectedFolder},  {"/h/log/f.log", Outcome::noPermission},
        {"/h/log/g.log", Outcome::otherFileSystem},  {"/h/log/h.log", Outcome::interrupted},
        {"/h/log/i.log", Outcome::failed}};
    // Looks each path up in the table, so the outcomes follow the order of the request whatever it
    // is. Each path occurs once in the table, which keeps it at one outcome per path.
    environment_.deleteFiles = [&](const std::vector<std::string>& paths) {
        std::vector<Outcome> outcomes;
        for (const auto& path : paths)
            for (const auto& [answered, outcome] : answers)
                if (path == answered) outcomes.push_back(outcome);
        return outcomes;
    };
    std::vector<CleanScanItemPtr> items;
    for (const auto& answer : answers) items.push_back(file(answer.first, 1));
    show({{CleanScanGroup::userLogs, set(items)}});
    browser_->setSelection(group(CleanScanGroup::userLogs), true);
    provider_->deleteAction();
    ASSERT_TRUE(waitUntil([&] { return !alerts.empty(); }));
    // Of nine answers, deleted and alreadyGone do not count as failures, which leaves seven: two
    // outside the home folder and one for each of the five other reasons.
    EXPECT_EQ(alerts[0], "Unable to delete items: 7 items could not be deleted.\n\n"
                         "Outside your home folder: 2\nIn a protected folder: 1\nNo permission to delete: 1\n"
                         "On another file system: 1\nStopped because the helper quit: 1\nOther errors: 1\n\n"
                         "They stay in the list. To see why, choose Show in File Manager from an item's menu.");
    EXPECT_EQ(entry(CleanScanGroup::userLogs, "/h/log/a.log"), nullptr);
    EXPECT_EQ(entry(CleanScanGroup::userLogs, "/h/log/b.log"), nullptr);
    // The letters c to i are exactly the seven refused files.
    for (char name = 'c'; name <= 'i'; ++name)
        EXPECT_NE(entry(CleanScanGroup::userLogs, std::string("/h/log/") + name + ".log"), nullptr) << name;
}

// After a partial deletion the alert comes first: the list and the success message change only once it is
// dismissed.
TEST_F(CleanPagesTests, TheListChangesOnlyAfterTheAlertIsDismissed) {
    std::function<void()> dismiss;
    // Keeps the dismissal callback without running it, which holds the page in the moment when the
    // alert is open.
    environment_.alert = [&](QWidget*, const QString&, const QString&, std::function<void()> dismissed) {
        dismiss = std::move(dismissed);
    };
    show({{CleanScanGroup::userLogs, set({file("/h/log/a.log", 1), file("/h/log/locked.log", 2)})}});
    browser_->setSelection(group(CleanScanGroup::userLogs), true);
    provider_->deleteAction();
    ASSERT_TRUE(waitUntil([&] { return static_cast<bool>(dismiss); }));
    // Gives queued updates 50 ms to run. Without this wait a list that changed a little too early
    // would go unnoticed.
    QTest::qWait(50);
    EXPECT_NE(entry(CleanScanGroup::userLogs, "/h/log/a.log"), nullptr) << "the list changed under the alert";
    EXPECT_FALSE(presentedOverlay(browser_.get())) << "a success message under the alert";
    // The list and the success message are expected as soon as this returns, without another turn
    // of the event loop.
    dismiss();
    EXPECT_EQ(entry(CleanScanGroup::userLogs, "/h/log/a.log"), nullptr);
    EXPECT_NE(entry(CleanScanGroup::userLogs, "/h/log/locked.log"), nullptr);
    EXPECT_TRUE(presentedOverlay(browser_.get()));
}

// From the press of Delete until the daemon's answer, another press sends nothing (neither through the provider
// nor through the sheet's button), the sheet's buttons are off and the page says that it is deleting; a declined
// confirmation ends that state at once.
TEST_F(CleanPagesTests, WhileADeletionRunsDeleteSendsNothingMoreAndThePageSaysSo) {
    std::vector<std::function<void()>> pending;
    // Stores the work without running it, so the deletion stays under way until the test runs the
    // stored function.
    environment_.background = [&](std::function<void()> work) { pending.push_back(std::move(work)); };
    // The confirm callback captures this by reference; changing it later turns the same callback
    // from declining into accepting.
    bool accept = false;
    environment_.confirm = [&](QWidget*, int count, std::function<void(bool)> answer) {
        confirmed.push_back(count);
        answer(accept);
    };
    show({{CleanScanGroup::userLogs, set({file("/h/log/a.log", 1), file("/h/log/b.log", 2)})}});
    browser_->setSelection(group(CleanScanGroup::userLogs), true);
    // The sheet comes up through the event loop after the tick, and its buttons can be used once
    // it is presented.
    ASSERT_TRUE(waitUntil([&] { return browser_->deleteView() && browser_->isSheetPresented(); }));
    provider_->deleteAction();
    EXPECT_FALSE(provider_->isDeleting()) << "a declined confirmation ends the deletion";
    EXPECT_FALSE(browser_->deleteView()->isBusy());

    accept = true;
    browser_->deleteView()->deleteButton()->click();
    // One question for the declined press and one for the accepted press, each for the two files.
    ASSERT_EQ(confirmed, (std::vector<int>{2, 2}));
    EXPECT_TRUE(provider_->isDeleting());
    EXPECT_TRUE(browser_->deleteView()->isBusy());
    EXPECT_FALSE(browser_->deleteView()->deleteButton()->isEnabled());
    EXPECT_FALSE(browser_->deleteView()->cancelButton()->isEnabled());
    EXPECT_EQ(browser_->deleteView()->deleteButton()->text(), "Deleting…");
    OverlayViewController* overlay = presentedOverlay(browser_.get());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->presentingOverlayIdentifier, deletionProgressOverlay);
    auto* progress = dynamic_cast<LoadingOverlayView*>(overlay->shownView());
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->titleLabel()->text(), "Deleting…");
    EXPECT_EQ(progress->messageLabel()->text(), "2 items");

    // Three ways to press again: through the provider, through the button, which ignores click()
    // while disabled, and through deletePress, which goes past the button's enabled state. The
    // last one shows that the guard does not rest on the button being off.
    provider_->deleteAction();
    browser_->deleteView()->deleteButton()->click();
    browser_->deleteView()->deletePress();
    EXPECT_EQ(confirmed.size(), 2u) << "a second press asked again";
    ASSERT_EQ(pending.size(), 1u) << "a second press sent a second request";

    // Runs the held work. Its answer still has to travel through the event loop to the page, hence
    // the wait on isDeleting.
    pending.front()();
    ASSERT_TRUE(waitUntil([&] { return !provider_->isDeleting(); }));
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_FALSE(browser_->isDeleting());
    EXPECT_FALSE(browser_->deleteView()->isBusy());
    EXPECT_EQ(browser_->deleteView()->deleteButton()->text(), "Delete");
    // By now there may be no overlay or one with a success message; what must be gone is the
    // progress overlay.
    const auto* shown = presentedOverlay(browser_.get());
    EXPECT_TRUE(!shown || shown->presentingOverlayIdentifier != deletionProgressOverlay) << "still deleting on screen";
    EXPECT_EQ(group(CleanScanGroup::userLogs), nullptr);
}

// The page left and opened again while a deletion runs is a new page: it shows the deletion, sends nothing on a
// press of Delete, and takes the answer.
TEST_F(CleanPagesTests, APageOpenedAgainWhileADeletionRunsShowsItAndTakesItsAnswer) {
    std::vector<std::function<void()>> pending;
    environment_.background = [&](std::function<void()> work) { pending.push_back(std::move(work)); };
    show({{CleanScanGroup::userLogs, set({file("/h/log/a.log", 1), file("/h/log/b.log", 2)})}});
    browser_->setSelection(group(CleanScanGroup::userLogs), true);
    provider_->deleteAction();
    ASSERT_EQ(pending.size(), 1u);

    // The page goes first and its provider is replaced after it, while the deletion's work is
    // still waiting in pending. The scanner and the stored results live on.
    browser_.reset();
    provider_ = CleanResultsProvider::make(scanner_, environment_);
    browser_ = std::make_unique<GroupedResultsViewController>();
    browser_->resize(1100, 700);
    // No groups are set and no finish is announced this time: the page fills itself from the
    // stored results and finds the running deletion there without being told.
    browser_->setResultsProvider(provider_);
    browser_->show();
    EXPECT_TRUE(provider_->isDeleting());
    const auto* overlay = presentedOverlay(browser_.get());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->presentingOverlayIdentifier, deletionProgressOverlay);
    ASSERT_TRUE(waitUntil([&] { return browser_->deleteView() && browser_->isSheetPresented(); }));
    EXPECT_TRUE(browser_->deleteView()->isBusy());
    provider_->deleteAction();
    EXPECT_EQ(confirmed.size(), 1u);
    // The count stays at one although the new provider has its own callbacks: the guard against a
    // second request must hold across providers.
    EXPECT_EQ(pending.size(), 1u) << "the page opened again sent the paths again";

    // This work was queued by the provider that has been replaced, yet its answer must end the
    // deletion on the new page.
    pending.front()();
    ASSERT_TRUE(waitUntil([&] { return !provider_->isDeleting(); }));
    EXPECT_EQ(group(CleanScanGroup::userLogs), nullptr) << "the answer did not reach the page opened again";
    EXPECT_FALSE(browser_->isDeleting());
}

// The page left while a deletion runs, and none opened again: the answer still reaches the tool's stored results.
// The page opened afterwards lists neither the deleted entries nor their ticks, its Delete sends only what stayed,
// and what stayed is said over the window.
TEST_F(CleanPagesTests, ADeletionsAnswerReachesTheStoredResultsWhenNoPageShowsThem) {
    std::vector<std::function<void()>> pending;
    environment_.background = [&](std::function<void()> work) { pending.push_back(std::move(work)); };
    show({{CleanScanGroup::userLogs, set({file("/h/log/a.log", 1), file("/h/log/locked.log", 2)})},
          {CleanScanGroup::downloads, set({file("/h/Downloads/kept", 1)})}});
    browser_->setSelection(group(CleanScanGroup::userLogs), true);
    provider_->deleteAction();
    ASSERT_EQ(pending.size(), 1u);

    // Both the page and the test's hold on its provider are dropped before the answer comes, so
    // the work must not rely on either of them.
    browser_.reset();
    provider_.reset();
    pending.front()();
    ASSERT_TRUE(waitUntil([&] { return !alerts.empty(); }));
    EXPECT_EQ(alerts[0], "Unable to delete items: 1 item could not be deleted.\n\nNo permission to delete: 1\n\n"
                         "They stay in the list. To see why, choose Show in File Manager from an item's menu.");
    EXPECT_EQ(entry(CleanScanGroup::userLogs, "/h/log/a.log"), nullptr) << "the deleted entry is still stored";
    ASSERT_NE(entry(CleanScanGroup::userLogs, "/h/log/locked.log"), nullptr);
    // A selection state of 1 means ticked, 0 unticked. The tick belongs to the stored node, so the
    // next page finds it without any selection being made there.
    EXPECT_EQ(entry(CleanScanGroup::userLogs, "/h/log/locked.log")->selectionState(), 1) << "what stayed stays ticked";

    provider_ = CleanResultsProvider::make(scanner_, environment_);
    browser_ = std::make_unique<GroupedResultsViewController>();
    browser_->setResultsProvider(provider_);
    browser_->show();
    EXPECT_FALSE(provider_->isDeleting());
    EXPECT_EQ(ResultDeletion::deletionPaths(browser_->selectedTopItems()), std::vector<std::string>{"/h/log/locked.log"});
    provider_->deleteAction();
    // The first work has already run but stays in the vector, so the second deletion makes two,
    // and back() is the new one.
    ASSERT_EQ(pending.size(), 2u);
    pending.back()();
    ASSERT_TRUE(waitUntil([&] { return !provider_->isDeleting(); }));
    ASSERT_EQ(requests.size(), 2u);
    // The first request held both files. The second must leave out a.log, which would otherwise be
    // asked for again after it was deleted.
    EXPECT_EQ(requests[1], std::vector<std::string>{"/h/log/locked.log"});
}

// While the question is open nothing is being deleted: the sheet's buttons stay on and read "Delete", and no
// progress shows; a second press asks nothing more. The page is busy once the answer is yes.
TEST_F(CleanPagesTests, ThePageIsBusyOnlyOnceTheQuestionIsAnsweredYes) {
    std::vector<std::function<void()>> pending;
    environment_.background = [&](std::function<void()> work) { pending.push_back(std::move(work)); };
    std::function<void(bool)> answer;
    // Keeps the reply, so the question stays open until the test answers it.
    environment_.confirm = [&](QWidget*, int count, std::function<void(bool)> reply) {
        confirmed.push_back(count);
        answer = std::move(reply);
    };
    show({{CleanScanGroup::userLogs, set({file("/h/log/a.log", 1), file("/h/log/b.log", 2)})}});
    browser_->setSelection(group(CleanScanGroup::userLogs), true);
    ASSERT_TRUE(waitUntil([&] { return browser_->deleteView() && browser_->isSheetPresented(); }));
    browser_->deleteView()->deleteButton()->click();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(browser_->deleteView()->isBusy());
    EXPECT_TRUE(browser_->deleteView()->deleteButton()->isEnabled());
    EXPECT_EQ(browser_->deleteView()->deleteButton()->text(), "Delete");
    EXPECT_FALSE(presentedOverlay(browser_.get())) << "deleting shows while the question is open";
    // Although nothing is being deleted yet, the open question alone must block a second one.
    provider_->deleteAction();
    EXPECT_EQ(confirmed.size(), 1u) << "a second press asked again";

    // The page turns busy within this call, so the checks that follow need no wait.
    answer(true);
    EXPECT_TRUE(browser_->deleteView()->isBusy());
    EXPECT_EQ(browser_->deleteView()->deleteButton()->text(), "Deleting…");
    ASSERT_NE(presentedOverlay(browser_.get()), nullptr);
    EXPECT_EQ(presentedOverlay(browser_.get())->presentingOverlayIdentifier, deletionProgressOverlay);
    ASSERT_EQ(pending.size(), 1u);
    // Lets the deletion finish so that it is not still running when the fixture is torn down.
    pending.front()();
    ASSERT_TRUE(waitUntil([&] { return !provider_->isDeleting(); }));
}

// The focus goes back to the control that asked once the question has closed; while the sheet's buttons are off
// it stays in the page, never passed on to the window's next control (the sidebar, whose Space leaves the page).
TEST_F(CleanPagesTests, TheFocusStaysInThePageThroughTheQuestionAndTheDeletion) {
    std::vector<std::function<void()>> pending;
    environment_.background = [&](std::function<void()> work) { pending.push_back(std::move(work)); };
    std::function<void(bool)> answer;
    environment_.confirm = [&](QWidget*, int, std::function<void(bool)> reply) { answer = std::move(reply); };
    QWidget window;
    window.resize(1300, 700);
    auto* row = new QHBoxLayout(&window);
    // A neighbour outside the page that can take the focus. The fixture's browser has no such
    // sibling, so this test builds its own window around another one.
    auto* elsewhere = new QPushButton("Elsewhere", &window);
    auto* browser = new GroupedResultsViewController(&window);
    row->addWidget(elsewhere);
    row->addWidget(browser, 1);
    auto provider = CleanResultsProvider::make(scanner_, environment_);
    browser->setResultsProvider(provider);
    scanner_->setGroups({{CleanScanGroup::userLogs, set({file("/h/log/a.log", 1), file("/h/log/locked.log", 2)})}});
    provider->scannerDidFinish();
    window.show();
    window.activateWindow();
    // Keyboard focus is given in an active window, so the focus checks mean nothing before this
    // holds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    browser->setSelection(CleanResultsProvider::sharedState()->allGroups.front(), true);
    ASSERT_TRUE(waitUntil([&] { return browser->deleteView() && browser->isSheetPresented(); }));
    QPushButton* remove = browser->deleteView()->deleteButton();
    remove->setFocus(Qt::TabFocusReason);

    remove->click();
    ASSERT_TRUE(answer);
    // std::exchange empties answer before the reply runs. The ASSERT_TRUE after the next click
    // therefore shows that a new question came and not that the old reply was still stored.
    std::exchange(answer, {})(false);
    EXPECT_EQ(window.focusWidget(), remove) << "declined: the focus is not back on Delete";

    remove->click();
    ASSERT_TRUE(answer);
    std::exchange(answer, {})(true);
    // When the focused widget is disabled Qt moves the focus on to the next one in the tab order,
    // which could be the neighbour. The page has to keep hold of it, and the checks below accept
    // any widget inside the page.
    ASSERT_FALSE(remove->isEnabled());
    ASSERT_NE(window.focusWidget(), nullptr);
    EXPECT_TRUE(browser->isAncestorOf(window.focusWidget())) << "the focus left the page while it deletes";
    EXPECT_NE(window.focusWidget(), elsewhere);

    ASSERT_EQ(pending.size(), 1u);
    pending.front()();
    ASSERT_TRUE(waitUntil([&] { return !provider->isDeleting(); }));
    // Checked again after the answer, because the deletion rebuilds the list and changes the
    // sheet, either of which could drop the focus.
    ASSERT_NE(window.focusWidget(), nullptr);
    EXPECT_TRUE(browser->isAncestorOf(window.focusWidget()));
}

// Notes, for every result row put into the list, whether the scan's overlay was already on its way out.
class RowArrivals final : public QObject {
public:
    // A filter on the application object sees the events of the main thread's objects, so rows are
    // noticed whichever widget they are added to. It is taken off in the destructor, which limits
    // the watching to the object's scope.
    explicit RowArrivals(QPointer<QWidget> overlay) : overlay_(std::move(overlay)) { qApp->installEventFilter(this); }
    ~RowArrivals() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded)
            if (dynamic_cast<items::GroupResultViewItem*>(static_cast<QChildEvent*>(event)->child()))
                overlayLeaving.push_back(!overlay_ || !overlay_->isVisible() || platform::ViewFade::target(overlay_) == 0);
        // Returning false lets the event continue to its receiver, so watching changes nothing.
        return false;
    }
    // One flag per row in order of arrival. True means that the overlay was gone, hidden, or
    // already fading towards 0 when the row came.
    std::vector<bool> overlayLeaving;

private:
    // Becomes null if the overlay is deleted meanwhile, which the filter counts as having left.
    QPointer<QWidget> overlay_;
};

// The scan's end starts the overlay's fade-out at once: the list's reload of the results runs inside the fade,
// not before it, and the rows are in the list under the overlay before its first see-through frame.
TEST_F(CleanPagesTests, TheScansEndStartsTheFadeOutAndTheRowsAreThereBeforeItsFirstFrame) {
    // With this clock shared, animations move when the test advances it, so the state at a given
    // frame can be checked exactly.
    auto clock = std::make_shared<platform::TestAnimationClock>();
    platform::AnimationClock::setShared(clock);
    // Takes the test clock off again on any way out, including the early return of a failed
    // ASSERT. Left in place, it would leave later tests on a clock that nobody advances.
    struct RestoreClock {
        ~RestoreClock() { platform::AnimationClock::setShared(nullptr); }
    } restore;
    provider_ = CleanResultsProvider::make(scanner_, environment_);
    browser_ = std::make_unique<GroupedResultsViewController>();
    browser_->resize(1100, 700);
    browser_->setResultsProvider(provider_);
    // An earlier scan's (empty) results keep the page from starting a scan of its own when it appears: this one
    // is told its start and end by hand.
    CleanResultsProvider::sharedState() = std::make_shared<GroupedResultsState>(GroupedNodeList{});
    browser_->show();
    provider_->scannerDidStart();
    // A full second, long enough for the fade-in to finish. The opacity of 1 checked below is the
    // starting point for seeing the fade-out begin.
    clock->advance(1);
    QPointer<QWidget> overlay = presentedOverlay(browser_.get());
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(FadePresentationAnimator::opacity(overlay), 1.0);

    scanner_->setGroups({{CleanScanGroup::downloads, set({file("/h/Downloads/a", 10)})},
                         {CleanScanGroup::userCache, set({file("/h/.cache/x", 30)})}});
    // Noted before the finish is announced, as the fade is timed from here. Once the first frame
    // of 1/60 s has passed, the second advance adds the rest, so the two together are exactly
    // fadeOutDuration.
    const double end = clock->now();
    {
        // The watcher lives in this block alone, so it notes just the rows that scannerDidFinish
        // puts in and not later ones.
        RowArrivals arrivals(overlay);
        provider_->scannerDidFinish();
        // With no arrivals the loop below would check nothing and pass, so an empty record is a
        // failure in itself.
        ASSERT_FALSE(arrivals.overlayLeaving.empty()) << "the finish put no rows into the list";
        for (bool leaving : arrivals.overlayLeaving) EXPECT_TRUE(leaving) << "the rows came before the fade-out began";
    }
    // The page no longer counts the overlay as presented, even though its widget may still be
    // visible while it fades.
    EXPECT_EQ(presentedOverlay(browser_.get()), nullptr);
    auto* list = browser_->groupListViewController();
    ASSERT_NE(list->groupRow(0), nullptr);
    ASSERT_NE(list->groupRow(1), nullptr);
    if (overlay && overlay->isVisible()) {
        // The first frame after the scan's end: see-through already, over the rows.
        clock->advance(1.0 / 60);
        EXPECT_LT(FadePresentationAnimator::opacity(overlay), 1.0);
        EXPECT_NE(list->groupRow(1), nullptr);
        // At rest at the scan's end plus the fade-out, on the clock that began at the scan's end.
        clock->advance(end + OverlayAnimator::fadeOutDuration - clock->now());
    }
    EXPECT_TRUE(!overlay || !overlay->isVisible()) << "the overlay is still over the results";
}

// A group with nothing in it takes no tick: neither from the browser nor from its box, which is off.
TEST_F(CleanPagesTests, AGroupWithNothingInItTakesNoTick) {
    show({{CleanScanGroup::downloads, set({file("/h/Downloads/a", 10)})}, {CleanScanGroup::developer, {}}});
    const auto empty = group(CleanScanGroup::developer);
    ASSERT_NE(empty, nullptr);
    // Asks for the tick in code, which the disabled box cannot prevent, so the refusal must lie in
    // the selection itself.
    browser_->setSelection(empty, true);
    EXPECT_EQ(empty->selectionState(), 0);
    browser_->updateSelectedTopItems();
    EXPECT_TRUE(browser_->selectedTopItems().empty());
    auto* list = browser_->groupListViewController();
    // Groups are sorted by size, so the empty one stands in row 1, below the downloads.
    ASSERT_EQ(list->groupAt(1), empty);
    ASSERT_NE(list->groupRow(1), nullptr);
    EXPECT_FALSE(list->groupRow(1)->checkButton()->isEnabled()) << "the empty group's box takes clicks";
    EXPECT_TRUE(list->groupRow(0)->checkButton()->isEnabled());
    // The click goes to the disabled box directly, to show that it does not reach the selection
    // either.
    QTest::mouseClick(list->groupRow(1)->checkButton(), Qt::LeftButton);
    EXPECT_EQ(empty->selectionState(), 0);
}

// The filled "Show N Items" button wears the keyboard's ring apart from its face: the accent face steps inside the
// ring, which would otherwise lie on a face of its own colour.
TEST(CleanIntroButtonTests, TheFilledButtonsFaceStepsInsideItsFocusRing) {
    ensureApplication();
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    // A starting point for the Tab key. The ring belongs to focus that arrives by keyboard, so
    // giving the button the focus directly would not be the same test.
    auto* before = new QPushButton("New Scan", &window);
    auto* button = new KorvelButtonView(&window);
    button->setTitle(QString("Show 2 Items"));
    button->setStyle(KorvelButtonView::Style::primary);
    button->resize(160, 30);
    row->addWidget(before);
    row->addWidget(button);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    ASSERT_TRUE(platform::KeyboardFocusRing::of(button) && platform::KeyboardFocusRing::of(button)->isShown());
    QImage drawn(button->rect().size(), QImage::Format_ARGB32_Premultiplied);
    // Starting from transparent lets the alpha of a pixel tell whether anything was painted there.
    drawn.fill(Qt::transparent);
    // Passing DrawChildren alone leaves out the window background, which would otherwise fill the
    // gap and hide it.
    button->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    // Halfway down, the left edge is straight; nearer the top or bottom a rounded corner could
    // leave these columns empty.
    const int middle = button->height() / 2;
    // Read from the left edge inwards: column 1 is the ring, column 2 the empty gap and column 6
    // the face.
    EXPECT_GT(drawn.pixelColor(1, middle).alpha(), 200) << "the ring";
    EXPECT_EQ(drawn.pixelColor(2, middle).alpha(), 0) << "no gap between the ring and the face";
    EXPECT_GT(drawn.pixelColor(6, middle).alpha(), 200) << "the face";
}

TEST_F(CleanPagesTests, ADaemonErrorIsShownAndNothingLeaves) {
    // An exception stands for the whole request, so no path has an outcome. The alert then carries
    // the error's text after a fixed prefix instead of counts by reason, and the list stays as it
    // was.
    environment_.deleteFiles = [](const std::vector<std::string>&) -> std::vector<Outcome> {
        throw std::runtime_error("The helper is not connected.");
    };
    show({{CleanScanGroup::userLogs, set({file("/h/log/a.log", 1)})}});
    browser_->setSelection(group(CleanScanGroup::userLogs), true);
    provider_->deleteAction();
    ASSERT_TRUE(waitUntil([&] { return !alerts.empty(); }));
    EXPECT_EQ(alerts[0], "Unable to delete items: Helper returned error: The helper is not connected.");
    EXPECT_NE(entry(CleanScanGroup::userLogs, "/h/log/a.log"), nullptr);
}

TEST_F(CleanPagesTests, ShortcutsMatchKeyCodesWithShiftHeld) {
    show({{CleanScanGroup::downloads, set({file("/h/Downloads/a", 10)})}});
    const auto node = entry(CleanScanGroup::downloads, "/h/Downloads/a");
    // With Shift held the event's text is a capital "F". The shortcut must go by the key code and
    // the modifiers, not by comparing the text with "f".
    QKeyEvent reveal(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, "F");
    provider_->keyDown(&reveal, node);
    QKeyEvent open(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier, "O");
    provider_->keyDown(&open, node);
    // The same key without Shift must do nothing, which is why revealed still holds a single path
    // afterwards.
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier, "f");
    provider_->keyDown(&plain, node);
    EXPECT_EQ(revealed, std::vector<std::string>{"/h/Downloads/a"});
    EXPECT_EQ(opened, std::vector<std::string>{"/h/Downloads/a"});

    QKeyEvent select(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier, "\r");
    provider_->keyDown(&select, node);
    EXPECT_EQ(node->selectionState(), 1);
    // The same event sent twice shows that it toggles: the first ticks the entry, the second
    // unticks it.
    provider_->keyDown(&select, node);
    EXPECT_EQ(node->selectionState(), 0);
}

TEST_F(CleanPagesTests, EntryMenusAndTheirSelectTitle) {
    auto copies = CleanScanItem::make(nullptr, {file("/m/1/r.pdf", 5), file("/m/2/r.pdf", 5)}, std::string("r.pdf (2 copies)"));
    show({{CleanScanGroup::mailAttachments, set({copies, file("/m/solo.png", 10)})}});
    const auto solo = entry(CleanScanGroup::mailAttachments, "/m/solo.png");
    auto menu = provider_->entryMenuItems(solo);
    ASSERT_TRUE(menu.has_value());
    // Five places including the separator at index 1: showing the file is at 0, opening it at 2
    // and selecting it at 4.
    ASSERT_EQ(menu->size(), 5u);
    EXPECT_TRUE((*menu)[1].separator);
    EXPECT_TRUE((*menu)[2].title.startsWith("Open \"solo.png\""));
    EXPECT_TRUE((*menu)[4].title.startsWith("Select"));
    (*menu)[4].action();
    // Titles are fixed when a menu is built, so the change to "Deselect" shows in a menu asked for
    // afresh. The actions of the earlier menu still work, as the next call on it shows.
    EXPECT_TRUE(provider_->entryMenuItems(solo)->at(4).title.startsWith("Deselect"));
    (*menu)[0].action();
    EXPECT_EQ(revealed, std::vector<std::string>{"/m/solo.png"});
    // The copies tie with solo.png at 10 and come after it, so index 1 is the sub-group. It has no
    // file of its own to open or show and therefore no menu.
    EXPECT_FALSE(provider_->entryMenuItems(group(CleanScanGroup::mailAttachments)->children()[1]).has_value());
}

TEST_F(CleanPagesTests, IntroButtonsFollowTheStoredResults) {
    int opens = 0;
    auto intro = CleanIntroProvider::make([&] { ++opens; });
    // Without stored results there is a single button, and it is the primary one. Once results
    // exist the primary style moves to the button that shows them, and "New Scan" becomes a
    // standard one.
    auto actions = intro->actions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].title, "View Items");
    EXPECT_EQ(actions[0].style, KorvelButtonView::Style::primary);

    auto sub = CleanScanItem::make(nullptr, {file("/m/1/a", 1), file("/m/2/a", 1)}, std::string("a (2 copies)"));
    show({{CleanScanGroup::downloads, set({file("/d/1", 1), file("/d/2", 1), file("/d/3", 1)})},
          {CleanScanGroup::mailAttachments, set({sub})}});
    actions = intro->actions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].title, "New Scan");
    EXPECT_EQ(actions[0].style, KorvelButtonView::Style::standard);
    // The sub-group counts as well as its files: three downloads, one sub-group and its two copies
    // make 6. The two groups themselves are not counted.
    EXPECT_EQ(actions[1].title, "Show 6 Items");

    IntroViewController page;
    page.setIntroProvider(intro);
    actions[0].didPerformCallback();
    // The stored results go within the callback, whereas the page opens later through the event
    // loop, so the one is checked directly and the other awaited.
    EXPECT_FALSE(CleanResultsProvider::sharedState());
    ASSERT_TRUE(waitUntil([&] { return opens == 1; }));

    show({{CleanScanGroup::downloads, set({file("/d/1", 1)})}});
    actions = intro->actions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[1].title, "Show 1 Item") << "in its own number";
}

// The window's page column builds the results page on "View Items" and deletes it on Back; "New Scan" then builds
// another. The scan that page starts reaches it: its rows arrive, with what the home holds now.
TEST_F(CleanPagesTests, ANewScanFillsTheResultsPageOpenedAfterThePageBeforeWent) {
    // The scanned locations all lie in these two folders, so the result depends on what the test
    // writes and not on the files of whoever runs it.
    testsupport::TemporaryFolder home("korvel-clean-pages-home"), system("korvel-clean-pages-system");
    home.write("Downloads/first.txt", "1");
    CleanScanner::Locations locations;
    locations.home = home.path();
    locations.caches = home / ".cache";
    locations.stateHome = home / ".local/state";
    locations.logs = home / ".local/state/log";
    locations.dataHome = home / ".local/share";
    locations.downloads = home / "Downloads";
    locations.desktop = home / "Desktop";
    locations.systemLogs = system / "log";
    locations.packageCache = system / "archives";
    locations.applicationFolders = std::vector<std::filesystem::path>{system / "applications"};
    // Unlike the fixture's scanner, this one has real locations and is not given the inline
    // runner, so its rows have to be awaited.
    auto scanner = std::make_shared<CleanScanner>(locations);

    Router router([](std::function<void(bool)>) { return std::function<void()>([] {}); });
    PageFactory factory;
    factory.registerPage(AppRoute::clean, {[&router] {
                                               auto* page = new IntroViewController;
                                               page->setIntroProvider(CleanIntroProvider::make(
                                                   [&router] { router.push({SubRoute::Kind::cleanResults, {}}); }));
                                               return static_cast<QWidget*>(page);
                                           },
                                           "Clean"});
    // A new browser and a new provider are built for each visit, but they share one scanner. The
    // second scan therefore has to find its way to the newer page.
    factory.registerSubRoutePage(SubRoute::Kind::cleanResults, [&](const SubRoute&) -> QWidget* {
        auto* browser = new GroupedResultsViewController;
        browser->setResultsProvider(CleanResultsProvider::make(scanner, environment_));
        return browser;
    });
    ContentView content(router, factory);
    content.resize(1100, 700);
    content.show();
    router.navigate(AppRoute::clean);

    // Finds the button by its title on the page now shown and clicks it. An ASSERT that fails in
    // here returns from the lambda alone, and the test goes on to its next step.
    const auto press = [&](const QString& title) {
        auto* intro = dynamic_cast<IntroViewController*>(content.currentPage());
        ASSERT_NE(intro, nullptr);
        KorvelButtonView* button = nullptr;
        // The buttons are looked up afresh on each try, because the page may set them up again
        // while this waits.
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget* view : IntroViewController::arrangedSubviews(intro->actionStackView()))
                if (auto* shown = dynamic_cast<KorvelButtonView*>(view); shown && shown->title() == title) button = shown;
            return button != nullptr;
        })) << title.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // The shown results page lists a group of `count` entries, its scan's overlay gone.
    const auto listsGroupOf = [&](const QString& count) {
        auto* browser = dynamic_cast<GroupedResultsViewController*>(content.currentPage());
        // An overlay still present means that the scan has not finished on screen, so rows seen
        // under it do not count yet.
        if (!browser || presentedOverlay(browser)) return false;
        auto* list = browser->groupListViewController();
        for (int row = 0; row < list->rowCount(); ++row)
            if (auto* item = list->groupRow(row); item && item->data() && item->data()->subtitle == count) return true;
        return false;
    };

    press("View Items");
    ASSERT_TRUE(waitUntil([&] { return listsGroupOf("1 item"); })) << "the first scan's rows";
    router.pop();
    ASSERT_NE(dynamic_cast<IntroViewController*>(content.currentPage()), nullptr);
    // Written between the scans, so "2 items" can come from nothing but the second scan; leftover
    // rows would still say "1 item".
    home.write("Downloads/second.txt", "2");
    press("New Scan");
    EXPECT_TRUE(waitUntil([&] { return listsGroupOf("2 items"); })) << "the new scan's rows never reached its page";
}

// When the daemon's approval arrives the intro sets its buttons up again on the next turn: results stored while it
// was shown appear on them. The approval arrives also through a slow start (waiting, unavailable, connected). Any
// other arrival of the connection leaves them, and a page gone by then is no matter.
TEST_F(CleanPagesTests, TheDaemonsApprovalArrivingSetsTheIntroButtonsUpAgainOnTheNextTurn) {
    struct Case {
        const char* name;
        DaemonStatus before;
        std::vector<DaemonStatus> between;  // sent before the connection
        // When false, the page is destroyed before the statuses are sent. There are then no titles
        // to read, and the case passes if the late arrival does no harm.
        bool pageStays;
        std::vector<QString> buttons;  // the page's button titles after the connection and a turn
    };
    // Results are stored after the page has set up its buttons, so a page that is left alone keeps
    // showing "View Items". Any other titles prove that the buttons were set up again, which is
    // how the cases are told apart.
    const Case cases[] = {
        {"approval arrives", DaemonStatus::requiresApproval, {}, true, {"New Scan", "Show 2 Items"}},
        {"approval arrives through a slow start", DaemonStatus::requiresApproval, {DaemonStatus::unavailable}, true,
         {"New Scan", "Show 2 Items"}},
        {"the first check ends connected", DaemonStatus::loading, {}, true, {"View Items"}},
        {"a daemon that was away comes back", DaemonStatus::loading, {DaemonStatus::unavailable}, true, {"View Items"}},
        {"approval arrives after the page went", DaemonStatus::requiresApproval, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must begin without results; those stored by the case before would give the
        // page two buttons from the start.
        CleanResultsProvider::sharedState().reset();
        const platform::CurrentValueSubject<DaemonStatus> daemon(c.before);
        auto intro = CleanIntroProvider::make([] {}, daemon.publisher());
        auto page = std::make_unique<IntroViewController>();
        page->setIntroProvider(intro);
        page->resize(900, 600);
        page->show();
        QApplication::processEvents();
        const auto titles = [&] {
            std::vector<QString> shown;
            if (!page) return shown;
            for (QWidget* button : IntroViewController::arrangedSubviews(page->actionStackView()))
                if (auto* view = dynamic_cast<KorvelButtonView*>(button)) shown.push_back(view->title().value_or(QString()));
            return shown;
        };
        ASSERT_EQ(titles(), std::vector<QString>{"View Items"});
        show({{CleanScanGroup::downloads, set({file("/d/1", 1), file("/d/2", 1)})}});
        if (!c.pageStays) page.reset();
        // The event loop turns after each status, so the page sees them one by one and not just
        // the last.
        for (const DaemonStatus status : c.between) {
            daemon.send(status);
            QApplication::processEvents();
        }
        daemon.send(DaemonStatus::connected);
        // Two turns: one for the status to arrive and one for the work that it puts off to the
        // next turn.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(titles(), c.buttons);
    }
}

// The artwork lies over the visual, whose frames repaint it wherever they pass under it: it is the cleaner's
// symbol in the accent colour, drawn once and copied at each repaint.
TEST_F(CleanPagesTests, TheIntroArtworkIsTheCleanersSymbolDrawnOnceForItsRepaints) {
    auto intro = CleanIntroProvider::make([] {});
    auto* artwork = dynamic_cast<IntroArtworkView*>(intro->artworkView.get());
    ASSERT_NE(artwork, nullptr);
    EXPECT_EQ(artwork->kind(), IntroArtworkView::Kind::asset);
    EXPECT_EQ(artwork->size(), QSize(240, 240));
    artwork->show();
    QApplication::processEvents();
    artwork->repaint();
    const auto drawn = artwork->drawCount();
    EXPECT_GE(drawn, 1u);
    // Small repaints inside the artwork, like those caused by the visual underneath. The count
    // must not move, which shows that they copy the stored picture.
    for (int i = 0; i < 5; ++i) artwork->repaint(QRect(60, 60, 100, 100));
    EXPECT_EQ(artwork->drawCount(), drawn);
    QImage shown(artwork->size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    artwork->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage symbol(artwork->size(), QImage::Format_ARGB32_Premultiplied);
    symbol.fill(Qt::transparent);
    {
        QPainter painter(&symbol);
        painter.setRenderHint(QPainter::Antialiasing);
        // Draws the expected picture: a symbol of 200 with a margin of 20 on each side fills the
        // artwork's 240. Size, colour and smoothing must all agree, because the images are
        // compared pixel by pixel.
        ImageAsset{"clean"}.paintTemplate(painter, QRectF(20, 20, 200, 200),
                                          platform::systemcolor::resolve(platform::SystemColor::controlAccent));
    }
    EXPECT_EQ(shown, symbol);
    // Rendering into the image must use the stored picture too, so the count is checked once more.
    EXPECT_EQ(artwork->drawCount(), drawn);
    artwork->hide();
}

// A group's icon is drawn once for each pair of colours (the accent on the list, the selection's text on a
// selected row) and again when they change.
TEST(CleanGroupIconTests, DrawnOnceForItsColoursAndAgainInOthers) {
    ensureApplication();
    // The palette belongs to the whole application, so it is put back at the end for the tests
    // that follow.
    const QPalette kept = QApplication::palette();
    // The colour of the selected state's fully covered pixels.
    auto selectedInk = [](const QIcon& icon) {
        // Looks for the first pixel with full alpha, since smoothed edges mix the colour with
        // transparency. An icon without such a pixel gives an invalid colour, which matches
        // neither ink.
        const QImage image = icon.pixmap(QSize(32, 32), 1.0, QIcon::Selected).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255) return QColor(image.pixel(x, y));
        return QColor();
    };
    for (const QColor ink : {QColor(Qt::darkRed), QColor(Qt::darkBlue)}) {
        SCOPED_TRACE(ink.name().toStdString());
        QPalette palette = kept;
        palette.setColor(QPalette::HighlightedText, ink);
        QApplication::setPalette(palette);
        const QIcon icon = groupIcon(CleanScanGroup::downloads);
        EXPECT_EQ(selectedInk(icon), ink);
        // Equal cache keys mean that the same icon was handed out again rather than drawn anew.
        // The line below shows that the store is also kept apart by group.
        EXPECT_EQ(groupIcon(CleanScanGroup::downloads).cacheKey(), icon.cacheKey());
        EXPECT_NE(groupIcon(CleanScanGroup::packages).cacheKey(), icon.cacheKey());
    }
    QApplication::setPalette(kept);
}

TEST(CleanFileKindTests, TypeDescriptionOfExistingFilesOnly) {
    ensureApplication();
    testsupport::TemporaryFolder folder("korvel-clean-kind");
    const auto text = folder.write("notes.txt", "plain words\n");
    EXPECT_FALSE(fileKind(text.string()).isEmpty());
    EXPECT_TRUE(fileKind((folder / "missing.txt").string()).isEmpty());
}

// The sidebar lists Clean (its page exists) and a click on the row shows the intro page.
TEST(CleanSidebarTests, TheCleanRowOpensTheIntroPage) {
    ensureApplication();
    // Stored results from another test would change what the intro page offers, so this test
    // starts without them.
    CleanResultsProvider::sharedState().reset();
    Router router([](std::function<void(bool)>) { return std::function<void()>([] {}); });
    PageFactory factory;
    registerPages(factory);
    // The settings go to a temporary folder, so the test neither reads nor changes those of the
    // user.
    testsupport::TemporaryFolder settings("korvel-clean-settings");
    auto defaults = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel.clean-tests", settings.path());
    AppNavigationView window(router, factory, defaults);
    window.resize(1200, 800);
    window.show();
    SidebarItemView* row = nullptr;
    // The row is created as the window settles. The condition stores it on each try, so the
    // pointer is valid once the wait succeeds.
    ASSERT_TRUE(waitUntil([&] { return (row = window.sidebar()->row(AppRoute::clean)) != nullptr; }));
    EXPECT_EQ(row->title(), "Clean");
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    EXPECT_EQ(router.route.get(), AppRoute::clean);
    auto* intro = dynamic_cast<IntroViewController*>(window.content()->currentPage());
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->title(), "Clean");
    EXPECT_TRUE(factory.hasSubRoutePage(SubRoute::Kind::cleanResults));

    // By keyboard: from another page, the sidebar's list takes the focus and type-ahead reaches Clean.
    router.navigate(AppRoute::settings);
    // Makes sure that the intro page was really left; otherwise the check at the end would pass
    // without the keyboard doing anything.
    ASSERT_EQ(dynamic_cast<IntroViewController*>(window.content()->currentPage()), nullptr);
    CollectionView* list = window.sidebar()->collectionView();
    list->setFocus();
    // Typing alone moves the selection and opens the page; no Return is needed.
    QTest::keyClicks(list, "cl");
    EXPECT_EQ(router.route.get(), AppRoute::clean);
    EXPECT_NE(dynamic_cast<IntroViewController*>(window.content()->currentPage()), nullptr);
}

}  // namespace
}  // namespace korvel
