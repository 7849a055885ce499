/*
 * Checks the parts inside the feedback screens: topic rows, request rows, the vote button, the
 * text label and the card that shows one topic. Most tests build a widget from the manager's
 * sample state, act on it, and compare both the widget and the manager. Votes and comments go to a
 * scripted test server whose replies are used up in order, so a script must also allow for
 * requests the widget makes by itself. Changes made at once are checked before the event loop
 * runs, and the effect of a reply is waited for after it.
 */
#include <functional>

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include "BrenlowKit/Tests/BrenlowProductTests/FeedbackUI/FeedbackScreenTest.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackBadge.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackControls.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackItemRow.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackLabel.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackSpinner.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackStyle.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTopicDetailView.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTopicRow.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackVoteButton.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace brenlow {
namespace {

using testing::fixtureItem;
using testing::fixtureTopic;
using platform::SystemColor;

// Adds nothing to the base; it gives these tests their own suite name.
class FeedbackRowsTest : public testing::FeedbackScreenTest {};

// The spinner and the vote button share one place: a pending topic shows the spinner, and the
// others show the button, which is enabled for open topics alone. Rejected and completed topics
// therefore still show their count.
TEST_F(FeedbackRowsTest, TopicRowShowsItsVotePartAndBadgesByStatusAndCategory) {
    struct Case {
        FeedbackStatus status;
        std::optional<FeedbackCategory> category;
        bool spinner;
        bool voteEnabled;
        std::vector<QString> badges;  // left to right
        SystemColor statusTint;
    };
    const std::vector<Case> cases = {
        {FeedbackStatus::open, FeedbackCategory::feature, false, true, {"FEATURE", "ACTIVE"}, SystemColor::systemBlue},
        {FeedbackStatus::pending, FeedbackCategory::bug, true, false, {"BUG", "PENDING"}, SystemColor::systemOrange},
        {FeedbackStatus::completed, std::nullopt, false, false, {"COMPLETED"}, SystemColor::systemGreen},
        {FeedbackStatus::rejected, FeedbackCategory::spam, false, false, {"REJECTED"}, SystemColor::systemRed},
    };
    for (const auto& c : cases) {
        FeedbackTopicRow row(fixtureTopic("t", "A topic", c.status, c.category, 5, 1));
        row.resize(600, 100);
        row.show();
        EXPECT_EQ(row.spinner()->isVisible(), c.spinner);
        EXPECT_EQ(row.voteButton()->isVisible(), !c.spinner);
        EXPECT_EQ(row.voteButton()->isEnabled(), c.voteEnabled);
        std::vector<QString> badges;
        if (row.categoryBadge()) badges.push_back(row.categoryBadge()->text());
        badges.push_back(row.statusBadge()->text());
        EXPECT_EQ(badges, c.badges);
        EXPECT_EQ(row.statusBadge()->tint(), platform::systemcolor::resolve(c.statusTint));
        // Without a category badge the left side is -1, so the check passes for any status badge
        // at x 0 or further right.
        EXPECT_LT(row.categoryBadge() ? row.categoryBadge()->x() : -1, row.statusBadge()->x());
    }
    EXPECT_EQ(makeCategoryBadge(FeedbackCategory::feature)->tint(),
              platform::systemcolor::resolve(SystemColor::systemPurple));
}

TEST_F(FeedbackRowsTest, RequestCountsTakeThePluralExceptForOne) {
    // Zero takes the plural, so the test has to be for exactly one and not for more than one.
    for (const auto& [count, text] : std::vector<std::pair<int, QString>>{
             {0, "0 requests"}, {1, "1 request"}, {2, "2 requests"}}) {
        FeedbackTopicRow row(fixtureTopic("t", "A topic", FeedbackStatus::open, std::nullopt, 0, count));
        EXPECT_EQ(row.requestCountLabel()->text(), text);
    }
}

TEST_F(FeedbackRowsTest, TitleTakesOneLineSummaryTwoAndAnEmptySummaryNone) {
    // Both texts are far wider than a 500 pixel row, so the line counts come from the caps of one
    // and two lines and not from short content.
    FeedbackTopicRow row(fixtureTopic("t", std::string(300, 'w'), FeedbackStatus::open, std::nullopt, 0, 0,
                                      std::string(20, ' ') + std::string(600, 's') + " end"));
    row.resize(500, 120);
    row.show();
    EXPECT_EQ(row.titleLabel()->lineCount(row.titleLabel()->width()), 1);
    EXPECT_EQ(row.summaryLabel()->lineCount(row.summaryLabel()->width()), 2);
    FeedbackTopicRow bare(fixtureTopic("b", "Bare", FeedbackStatus::open));
    bare.show();
    EXPECT_FALSE(bare.summaryLabel()->isVisible());
}

TEST_F(FeedbackRowsTest, AClickOnTheCardSelectsAndAClickOnTheVoteButtonVotesOnly) {
    int selected = 0;
    std::vector<bool> hovers;
    // The first callback is the selection, the second reports the pointer entering or leaving.
    // Both are optional, as the plain row further down shows.
    FeedbackTopicRow row(manager().topics().front(), [&] { ++selected; }, [&](bool over) { hovers.push_back(over); });
    row.resize(600, 100);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(400, 50));
    EXPECT_EQ(selected, 1);
    // The button sits inside the clickable row, so its click must not reach the row as well: the
    // selection count stays at 1 while the vote is recorded.
    QTest::mouseClick(row.voteButton(), Qt::LeftButton);
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(manager().votedTopicIds().count("t-fan"));
    // Return opens the card from the keyboard, as a click does.
    row.setFocus();
    QTest::keyClick(&row, Qt::Key_Return);
    EXPECT_EQ(selected, 2);
    // A row built without a selection callback also stays out of the keyboard focus order, since
    // Return would have nothing to open.
    FeedbackTopicRow plain(manager().topics().front());
    plain.resize(600, 100);
    plain.show();
    QTest::mouseClick(&plain, Qt::LeftButton, {}, QPoint(400, 50));  // no action set: nothing happens
    EXPECT_EQ(plain.focusPolicy(), Qt::NoFocus);
}

TEST_F(FeedbackRowsTest, ATopicVoteShowsAtOnceAndIsUndoneWhenTheBackendRefusesIt) {
    // One refusal for the single vote request below. The count goes 42, 43 and back to 42.
    server.script = {{.status = 500, .body = "down"}};
    FeedbackTopicRow row(manager().topics().front());
    row.show();
    row.vote();
    // Optimistic: the voted set and the manager's count change before any answer.
    EXPECT_TRUE(row.hasVoted());
    EXPECT_EQ(manager().topics().front().voteCount, 43);
    EXPECT_EQ(row.voteButton()->labelColor(), feedbackstyle::accent());
    // The reply arrives through the event loop, so the checks above see the state before it and
    // those below see the state after the undo.
    waitFor([&] { return !row.hasVoted(); });
    EXPECT_EQ(manager().topics().front().voteCount, 42);
    EXPECT_EQ(row.voteButton()->countColor(), feedbackstyle::primary());
    ASSERT_EQ(requestsTo("voteFeedbackTopic").size(), 1u);
    EXPECT_NE(requestsTo("voteFeedbackTopic")[0].body.find("\"topicId\":\"t-fan\""), std::string::npos);
}

TEST_F(FeedbackRowsTest, TwoQuickTopicVotesEachUndoOnlyThemselves) {
    // The replies match the two presses in order: the first is accepted at 43 and the second is
    // refused.
    server.script = {{.status = 200, .body = R"({"voted":true,"voteCount":43})"}, {.status = 500, .body = "down"}};
    FeedbackTopicRow row(manager().topics().front());
    row.vote();          // 42 -> 43, voted
    // The row holds its own copy of the topic, so it is given the manager's updated one before the
    // second press. That press then starts from 43 and voted, which is what its undo has to
    // restore; going back to 42 would also throw away the first, accepted vote.
    row.setTopic(manager().topics().front());
    row.vote();          // 43 -> 42, not voted; refused: back to what this press saw
    // The request count is part of the condition so that the wait cannot end before the second
    // press has reached the server.
    waitFor([&] { return requestsTo("voteFeedbackTopic").size() == 2 && row.hasVoted(); });
    waitFor([&] { return manager().topics().front().voteCount == 43; });
    EXPECT_TRUE(manager().votedTopicIds().count("t-fan"));
}

TEST_F(FeedbackRowsTest, ItemRowVotesOnlyOpenRequestsAndSizesItsDescriptionByTheTitle) {
    const auto& items = manager().state.get().topicItems.at("t-fan");
    FeedbackItemRow titled(items[0]);
    FeedbackItemRow untitled(items[1]);
    FeedbackItemRow done(items[2]);
    // The description is one pixel larger when there is no title, as it is then the main text of
    // the row.
    EXPECT_EQ(titled.descriptionLabel()->font().pixelSize(), 12);
    EXPECT_EQ(untitled.descriptionLabel()->font().pixelSize(), 13);
    untitled.show();
    EXPECT_FALSE(untitled.titleLabel()->isVisible());
    EXPECT_TRUE(titled.voteButton()->isEnabled());
    EXPECT_FALSE(done.voteButton()->isEnabled());
    EXPECT_TRUE(titled.hasVoted());  // "i-1" is in the fixture's voted set

    server.script = {{.status = 500, .body = "down"}};
    // Request "i-2" starts at 3 votes, shows 4 at once, and returns to 3 when the server refuses.
    // The manager's copy is checked, not just the row, because other views read from it.
    untitled.vote();
    EXPECT_TRUE(untitled.hasVoted());
    EXPECT_EQ(manager().items("t-fan")[1].votes, 4);
    waitFor([&] { return !untitled.hasVoted(); });
    EXPECT_EQ(manager().items("t-fan")[1].votes, 3);
    EXPECT_NE(requestsTo("voteFeedbackItem").at(0).body.find("\"itemId\":\"i-2\""), std::string::npos);
}

TEST_F(FeedbackRowsTest, TheVoteButtonIsTintedOnlyUnderThePointerInRows) {
    FeedbackVoteButton row(FeedbackVoteButton::topicRowStyle());
    FeedbackVoteButton card(FeedbackVoteButton::detailStyle());
    // Stays in force until the end of the test, so it covers the enter event below and the tint
    // can be read straight after it.
    platform::ScopedMotionPreference still(false);
    EXPECT_EQ(row.tintOpacity(), 0);
    EXPECT_DOUBLE_EQ(card.tintOpacity(), 0.12);
    // The event is made by hand and sent directly, so the result does not depend on where the real
    // pointer is. The row's tint goes from 0 to 0.12, the value the card's button has from the
    // start.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&row, &enter);
    EXPECT_DOUBLE_EQ(row.tintOpacity(), 0.12);
    EXPECT_EQ(row.sizeHint().width(), 40);
    EXPECT_EQ(FeedbackVoteButton(FeedbackVoteButton::itemRowStyle()).sizeHint().width(), 36);
}

// A label under the moving glow repaints a few times a second: its lines are laid out again only when what they
// depend on changes, and then show the change.
TEST_F(FeedbackRowsTest, ALabelLaysItsLinesOutOnlyWhenItsTextFontWidthOrCapChange) {
    FeedbackLabel label("Submit your own ideas, and vote for the features that matter most to you.",
                        QFont(QApplication::font().family(), 13), [] { return QColor(Qt::black); });
    label.resize(200, 120);
    (void)label.grab();
    // Each entry must really differ from the state the earlier ones left, or no new layout would
    // be due. The cap comes last because it cuts the text to one line, which the final check
    // reads.
    const struct Change {
        const char* what;
        std::function<void()> make;
    } changes[] = {
        {"the text", [&] { label.setText("Another text, long enough to wrap onto a second line here."); }},
        {"the font", [&] { label.setFont(QFont(QApplication::font().family(), 17)); }},
        {"the width", [&] { label.resize(140, 120); }},
        {"the cap", [&] { label.setMaximumLines(1); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Grabbing renders the label into a pixmap and so forces a paint. Three paints with
        // nothing changed must leave the counter as it is.
        const auto before = label.layoutCount();
        for (int i = 0; i < 3; ++i) (void)label.grab();
        EXPECT_EQ(label.layoutCount(), before) << "repaints of the same lines";
        change.make();
        (void)label.grab();
        // Exactly one more: an unchanged counter would mean old lines are still drawn, and a
        // higher one that the layout is done more than once for a single change.
        EXPECT_EQ(label.layoutCount(), before + 1);
    }
    EXPECT_EQ(label.lineCount(label.width()), 1) << "the cap is shown";
}

// Gives the tests of the topic card their own suite name, on the same base as the row tests.
class FeedbackDetailTest : public testing::FeedbackScreenTest {};

TEST_F(FeedbackDetailTest, CountsTheLoadedRequestsNotTheTopicsItemCount) {
    // The topic claims 3 requests while the manager holds none for it, so the card's "0 requests"
    // can only come from the loaded list.
    auto topic = fixtureTopic("t-new", "New topic", FeedbackStatus::open, FeedbackCategory::bug, 5, 3, "");
    manager().setTopics({topic});
    FeedbackTopicDetailView card(topic, {});
    card.show();
    EXPECT_EQ(card.requestCountLabel()->text(), "0 requests");
    EXPECT_TRUE(card.emptyLabel()->isVisible());
    EXPECT_EQ(card.emptyLabel()->text(), "No requests yet");
    EXPECT_FALSE(card.summaryLabel()->isVisible());
    // Changes the shared state while the card is open. The card has to follow without being
    // rebuilt, going from the empty note to one row and a singular count.
    manager().state.modify([&](FeedbackState& s) { s.topicItems["t-new"] = {fixtureItem("i-7", "t-new", "One", "")}; });
    EXPECT_EQ(card.requestCountLabel()->text(), "1 request");
    EXPECT_FALSE(card.emptyLabel()->isVisible());
    ASSERT_EQ(card.itemRows().size(), 1u);
    // The status badge stands before the category's on the card.
    std::vector<FeedbackBadge*> badges;
    for (auto* child : card.badgesRow()->findChildren<QWidget*>())
        if (auto* badge = dynamic_cast<FeedbackBadge*>(child)) badges.push_back(badge);
    // Child order says nothing about position, so the badges are sorted by x before the text is
    // compared from left to right.
    std::sort(badges.begin(), badges.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    ASSERT_EQ(badges.size(), 2u);
    EXPECT_EQ(badges[0]->text(), "ACTIVE");
    EXPECT_EQ(badges[1]->text(), "BUG");
}

TEST_F(FeedbackDetailTest, TheCountAndPermissionFollowTheManagerWhileTitleAndBadgesStay) {
    const auto opened = manager().topics().front();
    FeedbackTopicDetailView card(opened, {});
    card.show();
    EXPECT_TRUE(card.voteButton()->isEnabled());
    auto renamed = opened;
    renamed.title = "Renamed";
    renamed.status = FeedbackStatus::completed;
    renamed.voteCount = 50;
    // The same id now has another title, status and count. The card takes the count and the right
    // to vote from the manager's topic, but keeps the title it was opened with, so the heading
    // does not change while someone reads.
    manager().setTopics({renamed});
    EXPECT_EQ(card.voteButton()->count(), 50);
    EXPECT_FALSE(card.voteButton()->isEnabled());
    EXPECT_EQ(card.titleLabel()->text(), "Fan curves per profile");
    manager().setTopics({});  // gone from the manager: the topic it opened with again
    EXPECT_EQ(card.voteButton()->count(), 42);
    EXPECT_TRUE(card.voteButton()->isEnabled());
}

TEST_F(FeedbackDetailTest, ACommentNeedsTenCharactersAndKeepsItsTextWhenSendingFails) {
    server.script = {{}, {.status = 503, .body = "busy"}};  // the card's fetch of its requests, then the comment
    FeedbackTopicDetailView card(manager().topics().front(), {});
    card.show();
    // The length is taken after trimming: 13 characters are typed, but 9 remain, one short of the
    // ten needed.
    card.setCommentText("  123456789 \n");
    EXPECT_FALSE(card.canSubmit());
    EXPECT_FALSE(card.sendButton()->isEnabled());
    card.setCommentText("\n  Please add hysteresis  \n");
    EXPECT_TRUE(card.canSubmit());
    EXPECT_EQ(card.sendButton()->currentColor(), feedbackstyle::accent());
    card.submitComment();
    // Submitting is set before any reply, and the send button is off during that time, which keeps
    // a second press from sending the comment twice.
    EXPECT_TRUE(card.isSubmitting());
    EXPECT_FALSE(card.sendButton()->isEnabled());
    waitFor([&] { return !card.isSubmitting(); });
    // The typed text is still there to send again, with the reason above it.
    EXPECT_EQ(card.commentText(), "\n  Please add hysteresis  \n");
    ASSERT_TRUE(card.errorMessage());
    EXPECT_EQ(card.errorLabel()->text().toStdString(), *card.errorMessage());
    EXPECT_TRUE(card.errorLabel()->isVisible());
    const auto sent = requestsTo("createFeedback");
    ASSERT_EQ(sent.size(), 1u);
    // The trimmed text is what goes out, while the field keeps the text as typed, with its spaces
    // and line breaks.
    EXPECT_NE(sent[0].body.find("\"description\":\"Please add hysteresis\""), std::string::npos);
    EXPECT_NE(sent[0].body.find("\"topicId\":\"t-fan\""), std::string::npos);
}

TEST_F(FeedbackDetailTest, ASentCommentEmptiesTheFieldAndClearsTheError) {
    const std::string stored = R"({"item":{"id":"i-50","productId":"korvel","topicId":"t-fan","title":"",)"
                               R"("description":"Please add hysteresis","status":"pending","votes":0,)"
                               R"("createdAt":"2025-12-20T10:00:00Z","updatedAt":"2025-12-20T10:00:00Z"}})";
    // The empty first entry answers the card's own fetch of its requests. Without it that fetch
    // would use up the failure, and the comment would get the wrong reply.
    server.script = {{}, {.status = 500, .body = "down"}, {.status = 200, .body = stored}};
    FeedbackTopicDetailView card(manager().topics().front(), {});
    card.show();
    card.setCommentText("Please add hysteresis");
    card.submitComment();
    waitFor([&] { return !card.isSubmitting(); });
    ASSERT_TRUE(card.errorMessage());
    card.submitComment();
    // The old error goes away as soon as the new attempt starts, before its reply, so it is not
    // shown beside a comment on its way.
    EXPECT_FALSE(card.errorMessage());
    waitFor([&] { return !card.isSubmitting(); });
    EXPECT_EQ(card.commentText(), "");
    EXPECT_FALSE(card.errorLabel()->isVisible());
    const auto items = manager().items("t-fan");
    // The stored request from the reply is added to the manager's list for the topic even though
    // its status is pending, so the sender sees it without another fetch.
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const FeedbackItem& i) { return i.id == "i-50"; }));
}

TEST_F(FeedbackDetailTest, ATopicWaitingForReviewIsReadOnlyAndNeverAskedForAtTheBackend) {
    const auto pending = manager().topics()[2];
    // Guards the index above: if the sample topics were reordered, the test would stop here
    // instead of checking an ordinary topic.
    ASSERT_EQ(pending.id, "pending-i-9");
    FeedbackTopicDetailView card(pending, {});
    card.show();
    // Gives a fetch on opening time to reach the server, so that the empty request list at the end
    // means something.
    QTest::qWait(50);
    EXPECT_TRUE(card.isReadOnly());
    EXPECT_FALSE(card.commentBar()->isVisible());
    EXPECT_TRUE(card.readOnlyNote()->isVisible());
    EXPECT_FALSE(card.voteButton()->isEnabled());
    card.setCommentText("A comment long enough to send");
    EXPECT_FALSE(card.canSubmit());
    // Both methods are called directly, past the hidden bar and the disabled button, so they must
    // refuse by themselves and not rely on the controls.
    card.submitComment();
    card.vote();
    // Its one local request stays on the card.
    ASSERT_EQ(card.itemRows().size(), 1u);
    EXPECT_EQ(card.itemRows()[0]->item().id, "i-9");
    QTest::qWait(50);
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(FeedbackDetailTest, APastedCommentIsCutToAThousandCharacters) {
    FeedbackTopicDetailView card(manager().topics().front(), {});
    // Inserting the text in one step stands for a paste. The first 1000 characters are kept and
    // the other 500 dropped; the insertion is not refused as a whole.
    card.commentField()->insertPlainText(QString(1500, u'x'));
    EXPECT_EQ(card.commentText().size(), 1000);
}

TEST_F(FeedbackDetailTest, TheCloseButtonAsksThePresenter) {
    int dismissed = 0;
    // The card does not decide how it is closed: it calls this callback once and leaves the rest
    // to whoever shows it. The other card tests pass an empty one because they do not close the
    // card.
    FeedbackTopicDetailView card(manager().topics().front(), [&] { ++dismissed; });
    card.show();
    QTest::mouseClick(card.closeButton(), Qt::LeftButton);
    EXPECT_EQ(dismissed, 1);
    // The accessible name is what a screen reader announces for the button, so it is fixed here as
    // well.
    EXPECT_EQ(card.closeButton()->accessibleName(), "Close");
}

}  // namespace
}  // namespace brenlow
