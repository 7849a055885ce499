/*
 * Drives the feedback screen with synthetic mouse and key events over the shared manager and a
 * loopback backend, then checks its rows, overlay, keyboard focus, polling and painting. The
 * fixture builds its window lazily, so whatever a test does to the manager, the server's script or
 * the settings before the first call of view() decides what the screen starts with. Showing the
 * window also sends a fetch, which takes the first scripted answer. Tests that follow an answer
 * run the event loop through waitFor, since replies arrive only there.
 */
#include <algorithm>
#include <cstdlib>
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include "BrenlowKit/Tests/BrenlowProductTests/FeedbackUI/FeedbackScreenTest.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackControls.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackLabel.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTexts.hpp"
#include "BrenlowProduct/AuroraView/AuroraView.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackGlow.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackHeading.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackOverlay.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackSpinner.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTopicDetailView.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTopicRow.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackView.hpp"
#include "Platform/UI/Views/ViewFade.hpp"

namespace brenlow {
namespace {

using testing::fixtureTopic;

std::vector<std::string> ids(const std::vector<FeedbackTopic>& topics) {
    std::vector<std::string> result;
    for (const auto& t : topics) result.push_back(t.id);
    return result;
}

// Holds one window per test. It is destroyed before the members of the base fixture, so the
// loopback server outlives the view that talks to it, and TearDown has by then waited for the
// answers still on their way.
class FeedbackViewTest : public testing::FeedbackScreenTest {
protected:
    // The first call creates and shows the window and waits until it is exposed; later calls
    // return the same one. A failed wait is recorded with EXPECT because the ASSERT macros need a
    // function returning void.
    FeedbackView& view() {
        if (!view_) {
            view_ = std::make_unique<FeedbackView>(std::vector<QColor>{Qt::blue, Qt::cyan}, 0);
            view_->resize(900, 700);
            view_->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
        }
        return *view_;
    }
    // Reads the ids from the row widgets and not from the manager, so a comparison covers what the
    // screen really laid out. It goes through view() and therefore opens the window if none exists
    // yet.
    std::vector<std::string> rowIds() {
        std::vector<std::string> result;
        for (auto* row : view().rows()) result.push_back(row->topic().id);
        return result;
    }
    // Resetting this pointer inside a test makes the next call of view() build a fresh window with
    // the settings of that moment.
    std::unique_ptr<FeedbackView> view_;
};

TEST_F(FeedbackViewTest, TheFiltersSplitTheTopicsInTheManagersOrder) {
    const auto topics = manager().topics();
    EXPECT_EQ(ids(filteredTopics(topics, FeedbackFilter::active)),
              (std::vector<std::string>{"t-fan", "t-gpu", "pending-i-9", "t-widgets"}));
    EXPECT_EQ(ids(filteredTopics(topics, FeedbackFilter::completed)), std::vector<std::string>{"t-dark"});
    EXPECT_EQ(segmentLabel(FeedbackFilter::active), "Active");
    EXPECT_EQ(segmentLabel(FeedbackFilter::completed), "Completed");

    // These rows are read before any click, which also fixes that the screen opens on the active
    // filter. The pending topic counts as active.
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"t-fan", "t-gpu", "pending-i-9", "t-widgets"}));
    QTest::mouseClick(view().filterButton(FeedbackFilter::completed), Qt::LeftButton);
    EXPECT_EQ(view().selectedFilter(), FeedbackFilter::completed);
    EXPECT_EQ(rowIds(), std::vector<std::string>{"t-dark"});
    // A rejected topic passes neither filter, so the empty state shows under both although the
    // manager holds one topic.
    manager().setTopics({fixtureTopic("t-x", "Only rejected", FeedbackStatus::rejected)});
    EXPECT_TRUE(view().emptyState()->isVisible());
    view().setSelectedFilter(FeedbackFilter::active);
    EXPECT_TRUE(view().emptyState()->isVisible());
}

TEST_F(FeedbackViewTest, LoadingShowsTheIndicatorOnlyWithoutCachedTopics) {
    manager().isLoading = true;
    view();
    EXPECT_FALSE(view().loadingIndicator()->isVisible());  // the cached topics show instead
    EXPECT_EQ(view().rows().size(), 4u);
    // With the topics gone and loading still on, the indicator takes over. The empty state has to
    // wait until loading ends, or the page would claim there is nothing before the answer is in.
    manager().setTopics({});
    EXPECT_TRUE(view().loadingIndicator()->isVisible());
    EXPECT_FALSE(view().emptyState()->isVisible());
    manager().isLoading = false;
    EXPECT_FALSE(view().loadingIndicator()->isVisible());
    EXPECT_TRUE(view().emptyState()->isVisible());
}

TEST_F(FeedbackViewTest, ShowingTheScreenFetchesEveryTopic) {
    // The script has to be in place before view(), because showing the window is what starts the
    // fetch.
    server.script = {{.status = 200,
                      .body = testing::topicListReply({fixtureTopic("t-new", "From the backend", FeedbackStatus::open)})}};
    view();
    waitFor([&] { return rowIds() == std::vector<std::string>{"t-new"}; });
    const auto sent = requestsTo("listFeedbackTopics");
    ASSERT_EQ(sent.size(), 1u);
    // The request names no status, so topics of every status are asked for and the split into
    // filters is left to the screen.
    EXPECT_FALSE(nlohmann::json::parse(sent[0].body).contains("status"));
}

TEST_F(FeedbackViewTest, ARowOpensItsCardWhichEscapeTheBackdropAndItsButtonClose) {
    // Motion is off for this scope, so the modes and the shown values can be checked right after
    // each event instead of after a transition.
    platform::ScopedMotionPreference still(false);
    auto* row = view().rows().front();
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 80, row->height() / 2));
    ASSERT_TRUE(view().overlayMode().detail());
    EXPECT_EQ(view().overlayMode().detail()->id, "t-fan");
    EXPECT_TRUE(view().overlay()->isVisible());
    EXPECT_EQ(platform::ViewFade::shown(row), 0);  // the card stands where the row was
    auto* card = dynamic_cast<FeedbackTopicDetailView*>(view().overlay()->content());
    ASSERT_NE(card, nullptr);
    EXPECT_LE(card->width(), FeedbackTopicDetailView::maxWidth);

    // A click inside the card keeps it; Escape closes it.
    const QPoint inside = view().overlay()->card()->geometry().center();
    // The click goes to the overlay widget itself, which tells the card from the dimmed area by
    // position: the card's centre keeps it open, while the point (5, 5) further down closes it.
    QTest::mouseClick(view().overlay(), Qt::LeftButton, {}, inside);
    EXPECT_FALSE(view().overlayMode().isNone());
    QTest::keyClick(card, Qt::Key_Escape);
    EXPECT_TRUE(view().overlayMode().isNone());
    EXPECT_EQ(platform::ViewFade::shown(row), 1);
    QTest::qWait(20);
    EXPECT_FALSE(view().overlay()->isVisible());

    // Again, closed by a click on the dimmed area.
    view().openDetail(manager().topics()[1]);
    QTest::mouseClick(view().overlay(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(view().overlayMode().isNone());
    view().openDetail(manager().topics()[1]);
    auto* second = dynamic_cast<FeedbackTopicDetailView*>(view().overlay()->content());
    ASSERT_NE(second, nullptr);
    QApplication::processEvents();  // its layout runs on the next turn, as in the program
    QTest::mouseClick(second->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(view().overlayMode().isNone());
}

// By keyboard: Return on a row opens its card with the focus inside it, the card named as its topic for a screen
// reader; whatever closes it, the focus comes back to the row it grew out of.
TEST_F(FeedbackViewTest, TheKeyboardGoesIntoTheCardAndBackToItsRow) {
    enum class Close { escape, closeButton, backdrop };
    const std::vector<std::pair<const char*, Close>> cases = {
        {"Escape", Close::escape}, {"its close button", Close::closeButton}, {"the backdrop", Close::backdrop}};
    platform::ScopedMotionPreference still(false);
    // A widget reports focus only while its window is the active one, so without this step the
    // focus checks below would fail whatever the screen does.
    QApplication::setActiveWindow(&view());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view()));
    for (const auto& [name, close] : cases) {
        SCOPED_TRACE(name);
        // The row is looked up anew on each pass, so a case does not depend on the widgets of the
        // one before.
        auto* row = view().rows().front();
        row->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(row->hasFocus());
        QTest::keyClick(row, Qt::Key_Return);
        ASSERT_TRUE(view().overlayMode().detail());
        auto* card = dynamic_cast<FeedbackTopicDetailView*>(view().overlay()->content());
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(view().overlay()->card()->accessibleName().toStdString(), row->topic().title);
        // isAncestorOf is false for the card itself, so the focus has to sit on a widget inside
        // the card and not on the card as a whole.
        QWidget* focused = QApplication::focusWidget();
        EXPECT_TRUE(focused && card->isAncestorOf(focused)) << (focused ? focused->metaObject()->className() : "none");
        QApplication::processEvents();  // the card's layout runs on the next turn, as in the program
        switch (close) {
            // The key goes to whichever widget holds the focus, so Escape must also work from a
            // control deep inside the card. The mouse cases send their click straight to the
            // target.
            case Close::escape: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
            case Close::closeButton: QTest::mouseClick(card->closeButton(), Qt::LeftButton); break;
            case Close::backdrop: QTest::mouseClick(view().overlay(), Qt::LeftButton, {}, QPoint(5, 5)); break;
        }
        EXPECT_TRUE(view().overlayMode().isNone());
        // The pointer was taken before the card opened, so this also requires that the same row
        // widget survives the opening and closing. A row rebuilt in between would lose the focus.
        EXPECT_TRUE(row->hasFocus());
        EXPECT_FALSE(view().overlay()->isVisible());
    }
}

// Whatever the Tab key reaches on the screen, in an open card and in the form is heard by a name: the scroll areas
// take the focus to scroll by keys, and a screen reader said nothing for them.
TEST_F(FeedbackViewTest, EveryControlTheTabKeyReachesHasAName) {
    platform::ScopedMotionPreference still(false);
    // Walks all descendants and returns the class names of those that Tab can reach but that have
    // no accessible interface or only a blank name. Returning names instead of a count lets a
    // failure say which kind of widget is mute. It runs three times because the overlay changes
    // which widgets exist.
    const auto unnamed = [](QWidget& root) {
        std::vector<std::string> found;
        for (auto* widget : root.findChildren<QWidget*>()) {
            // Visibility is judged relative to the root, so widgets on hidden pages are skipped.
            // Disabled ones are skipped too, since Tab passes over them.
            if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(&root) || !widget->isEnabled()) continue;
            QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(widget);
            if (!heard || heard->text(QAccessible::Name).trimmed().isEmpty())
                found.push_back(widget->metaObject()->className());
        }
        return found;
    };
    EXPECT_EQ(unnamed(view()), std::vector<std::string>{}) << "the screen";
    view().openDetail(manager().topics().front());
    QApplication::processEvents();
    EXPECT_EQ(unnamed(view()), std::vector<std::string>{}) << "an open card";
    QTest::mouseClick(view().submitButton(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(view().overlayMode().isCreate());
    EXPECT_EQ(unnamed(view()), std::vector<std::string>{}) << "the form";
}

TEST_F(FeedbackViewTest, SubmitOpensTheFormOverAnOpenCard) {
    view().openDetail(manager().topics().front());
    // The click is delivered straight to the button, so this covers the change of the overlay's
    // content from card to form, not whether the overlay covers the button on screen.
    QTest::mouseClick(view().submitButton(), Qt::LeftButton);
    EXPECT_TRUE(view().overlayMode().isCreate());
    EXPECT_NE(dynamic_cast<CreateFeedbackView*>(view().overlay()->content()), nullptr);
}

TEST_F(FeedbackViewTest, ALateSuccessOfAClosedFormLeavesTheCardOpenedSinceAlone) {
    const std::string stored =
        R"({"item":{"id":"i-81","productId":"korvel","title":"Crash","description":"","status":"pending","votes":0,)"
        R"("createdAt":"2025-12-20T10:00:00Z","updatedAt":"2025-12-20T10:00:00Z"}})";
    server.script = {{}, {.status = 200, .body = stored}};  // the fetch on showing, then the report
    view().openCreate();
    auto* form = dynamic_cast<CreateFeedbackView*>(view().overlay()->content());
    ASSERT_NE(form, nullptr);
    form->titleField()->setText("Crash");
    form->submit();
    // The form is closed before waitFor below runs the event loop for the answer, so the success
    // arrives for a form that is no longer open.
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    view().openDetail(manager().topics()[1]);
    // Waits on the manager and not on the screen: the stored item i-81 appears as pending-i-81,
    // which proves that the report went through although its form is gone.
    waitFor([&] {
        const auto& topics = manager().topics();
        return std::any_of(topics.begin(), topics.end(), [](const FeedbackTopic& t) { return t.id == "pending-i-81"; });
    });
    // The topic may be in the manager before the form's own completion has run. These 50 ms give a
    // late completion the chance to close the overlay, so that the checks below would notice it.
    QTest::qWait(50);
    ASSERT_TRUE(view().overlayMode().detail());
    EXPECT_EQ(view().overlayMode().detail()->id, "t-gpu");
    EXPECT_NE(dynamic_cast<FeedbackTopicDetailView*>(view().overlay()->content()), nullptr);
}

TEST_F(FeedbackViewTest, ASuccessfulReportClosesItsFormAndShowsTheNewTopicFirst) {
    const std::string stored =
        R"({"item":{"id":"i-82","productId":"korvel","title":"Crash","description":"","status":"pending","votes":0,)"
        R"("createdAt":"2025-12-20T10:00:00Z","updatedAt":"2025-12-20T10:00:00Z"}})";
    // The empty first entry answers the fetch made on showing. Without it that fetch would use up
    // the stored item, and the report would find no scripted answer.
    server.script = {{}, {.status = 200, .body = stored}};
    view().openCreate();
    auto* form = dynamic_cast<CreateFeedbackView*>(view().overlay()->content());
    form->titleField()->setText("Crash");
    form->submit();
    // The closing of the form and the new first row are awaited one after the other, so the test
    // holds even if the list is rebuilt only after the form has closed.
    waitFor([&] { return view().overlayMode().isNone(); });
    waitFor([&] { return !rowIds().empty() && rowIds().front() == "pending-i-82"; });
}

TEST_F(FeedbackViewTest, PollsWhileATopicWaitsForReviewAndOnlyWhileShown) {
    view();
    EXPECT_TRUE(view().isPolling());  // the fixture holds a pending topic
    // Only t-fan remains, which is not waiting for review, so there is nothing left to poll for.
    manager().setTopics({manager().topics().front()});
    EXPECT_FALSE(view().isPolling());
    manager().setTopics({fixtureTopic("pending-i-1", "New", FeedbackStatus::pending)});
    EXPECT_TRUE(view().isPolling());
    // The pending topic is still in the list here, so the hiding alone has to stop the polling.
    // Showing the window again must resume it without any change of the topics.
    view().hide();
    EXPECT_FALSE(view().isPolling());
    view().show();
    EXPECT_TRUE(view().isPolling());
}

TEST_F(FeedbackViewTest, WithoutAServiceThePageSaysSoAndOffersNoSubmit) {
    EXPECT_TRUE(view().submitButton()->isVisible());
    // The old window goes first, so that the next call of view() builds a screen that meets the
    // missing service from the start.
    view_.reset();
    API::setSettings({});  // a build without a backend address
    FeedbackManager::shared()->state = FeedbackState{};
    EXPECT_FALSE(view().submitButton()->isVisible());
    ASSERT_TRUE(view().emptyState()->isVisible());
    bool said = false;
    // Every label of the empty state is searched, so the test does not depend on where in it the
    // sentence stands.
    for (auto* label : view().emptyState()->findChildren<QLabel*>())
        said = said || label->text().toStdString() == FeedbackTexts::shared().notSetUp;
    EXPECT_TRUE(said) << "the page does not say that feedback is not set up";
}

TEST_F(FeedbackViewTest, TheGlowFadesInItsOwnPictureAndTheHeadingIsCopiedWhenTheGlowRepaints) {
    auto& page = view();
    FeedbackGlow* glow = page.glow();
    // No effect draws the glow off screen on every frame: its strength and fade are in the aurora's picture.
    EXPECT_EQ(glow->graphicsEffect(), nullptr);
    QImage shot(page.size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    // Renders the glow alone, children included, so the aurora has painted by the time its soft
    // picture is read below.
    glow->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    const QImage& soft = glow->aurora()->softPicture();
    ASSERT_FALSE(soft.isNull());
    // The strongest alpha is taken across the top row and across the row at half height, while
    // each pixel of the bottom row must be fully transparent. Together they describe a glow fading
    // downwards.
    int top = 0, middle = 0;
    for (int x = 0; x < soft.width(); ++x) {
        top = std::max(top, qAlpha(soft.pixel(x, 0)));
        middle = std::max(middle, qAlpha(soft.pixel(x, soft.height() / 2)));
        EXPECT_EQ(qAlpha(soft.pixel(x, soft.height() - 1)), 0) << x;
    }
    // Alpha runs from 0 to 255, and the small additions allow for rounding. At half height at most
    // 15 percent of the strength may be left: for an opacity of 1 that would be 38 + 2 = 40.
    EXPECT_LE(top, static_cast<int>(FeedbackGlow::opacity * 255) + 1);
    // The lower bound keeps an empty picture from passing, as it would satisfy both upper limits.
    EXPECT_GT(top, 20);
    EXPECT_LE(middle, static_cast<int>(FeedbackGlow::opacity * 0.15 * 255) + 2);

    // The glow repainting under the heading copies its picture; new colours draw it anew.
    FeedbackHeading* heading = page.headingTitle();
    (void)page.grab();
    // Showing the window may already have painted the heading, so the checks below compare with
    // this count instead of expecting fixed numbers.
    const auto pictures = heading->pictureCount();
    EXPECT_GE(pictures, 1u);
    glow->aurora()->repaint();
    (void)page.grab();
    EXPECT_EQ(heading->pictureCount(), pictures);
    page.setColors({Qt::red, Qt::green});
    (void)page.grab();
    EXPECT_EQ(heading->pictureCount(), pictures + 1);
}

// The glow repaints the texts that lie over it a few times a second: each keeps its drawing, drawn once, and lays it
// over the glow as it would draw itself there.
TEST_F(FeedbackViewTest, TheTextsOverTheGlowAreDrawnOnceForItsRepaintsAsTheyDrawThemselves) {
    API::setSettings({});  // no service: nothing loads, and the empty state says so under the heading
    FeedbackManager::shared()->state = FeedbackState{};
    auto& page = view();
    ASSERT_TRUE(page.emptyState()->isVisible());
    ASSERT_FALSE(page.loadingIndicator()->isVisible());
    std::vector<FeedbackLabel*> labels;
    for (auto* label : page.headingView()->findChildren<FeedbackLabel*>()) labels.push_back(label);
    for (auto* label : page.emptyState()->findChildren<FeedbackLabel*>()) labels.push_back(label);
    ASSERT_GE(labels.size(), 2u);
    std::vector<FeedbackSegmentButton*> segments;
    for (const FeedbackFilter filter : allFeedbackFilters)
        segments.push_back(dynamic_cast<FeedbackSegmentButton*>(page.filterButton(filter)));
    for (auto* segment : segments) ASSERT_NE(segment, nullptr);
    // The order is fixed: all labels first, then the segments. With n labels, index n is therefore
    // the first segment and n + 1 the second, which the last checks rely on.
    const auto counts = [&] {
        std::vector<std::uint64_t> drawn;
        for (auto* label : labels) drawn.push_back(label->drawCount());
        for (auto* segment : segments) drawn.push_back(segment->textDrawCount());
        return drawn;
    };
    // This grab makes sure that each text has been drawn at least once. The counts taken after it
    // are the baseline, so it must come before them.
    const QImage first = page.grab().toImage();
    const auto before = counts();
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_GE(before[i], 1u) << i;
    }
    for (int frame = 0; frame < 3; ++frame) {
        page.glow()->aurora()->repaint();
        (void)page.grab();
    }
    EXPECT_EQ(counts(), before) << "the glow's repaints draw no text again";
    EXPECT_TRUE(page.grab().toImage() == first);

    // Drawn by each label itself, the page looks the same: but where two glyphs cover one pixel, which the label's
    // own drawing blends over the glow one after the other and the kept drawing first over each other (a level of
    // rounding apart at most).
    for (auto* label : labels) label->setKeepsDrawing(false);
    // Only the labels draw directly here; the segments keep their drawing. This grab therefore
    // adds one to each label's count and nothing to the segments, which matters for the sums at
    // the end.
    const QImage drawnDirectly = page.grab().toImage();
    for (auto* label : labels) label->setKeepsDrawing(true);
    // Counts the pixels that differ and keeps the largest gap in any colour channel: red 120
    // against 121 gives one differing pixel with a gap of 1. At most eight may differ, out of
    // 630,000 for a 900 by 700 window at scale one.
    int differing = 0, largest = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QRgb a = first.pixel(x, y), b = drawnDirectly.pixel(x, y);
            if (a == b) continue;
            ++differing;
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(differing, 8);
    EXPECT_LE(largest, 1);

    // A new text, and the other segment checked, draw anew once.
    labels.front()->setText("Another description");
    // Checking the second segment changes the first as well, so both are expected to draw once
    // more. Their kept drawing was never switched off, hence + 1 here and not + 2 as for the
    // label.
    segments[1]->setChecked(true);
    (void)page.grab();
    const auto after = counts();
    EXPECT_EQ(after.front(), before.front() + 2) << "once without the kept drawing above, once for the new text";
    EXPECT_EQ(after[labels.size()], before[labels.size()] + 1);
    EXPECT_EQ(after[labels.size() + 1], before[labels.size() + 1] + 1);
}

TEST_F(FeedbackViewTest, TheHeadingNamesTheProductOrApp) {
    // The settings are shared by the whole process, so the test starts from the defaults and not
    // from what ran before it.
    FeedbackScreenSettings::setShared({});
    FeedbackView plain({Qt::blue}, 0);
    EXPECT_EQ(plain.title(), "Be part of shaping your App experience.");
    EXPECT_EQ(plain.description(),
              std::vector<std::string>{"Submit your own ideas, and vote for the features that matter most to you."});
    // These windows are never shown, so isVisible() would be false in any case. isVisibleTo asks
    // whether the button would appear if its window did.
    EXPECT_FALSE(plain.communityButton()->isVisibleTo(&plain));
    FeedbackScreenSettings settings;
    settings.productName = "Korvel";
    std::vector<QUrl> opened;
    settings.communityAddress = "https://chat.example.org/invite";
    // Records the address instead of opening it. The function refers to the local vector, so it
    // must not stay in the shared settings after this test.
    settings.openURL = [&](const QUrl& url) { opened.push_back(url); };
    FeedbackScreenSettings::setShared(settings);
    FeedbackView named({Qt::blue, Qt::cyan}, 0);
    EXPECT_EQ(named.title(), "Be part of shaping your Korvel experience.");
    auto* heading = named.headingTitle();
    ASSERT_NE(heading, nullptr);
    // Two colours go in and the heading's gradient holds three, so its list is not simply the one
    // passed to the view.
    EXPECT_EQ(heading->gradientColors().size(), 3u);
    EXPECT_TRUE(named.communityButton()->isVisibleTo(&named));
    named.openCommunity();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString().toStdString(),
              "https://chat.example.org/invite?utm_source=app&utm_medium=in_app&utm_campaign=feedback");
    // An empty description given explicitly stays empty; the default sentence is not put in its
    // place.
    FeedbackView untold("Title", {}, {}, 0);
    EXPECT_TRUE(untold.description().empty());
    // Drops the function that refers to the local vector before that vector goes out of scope, and
    // gives later tests the default name again.
    FeedbackScreenSettings::setShared({});
}

}  // namespace
}  // namespace brenlow
