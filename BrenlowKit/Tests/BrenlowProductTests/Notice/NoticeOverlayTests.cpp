/*
 * Checks the notice card by itself, then the modifier that lays it over a host widget and follows
 * a NoticeManager. The card tests build a NoticeView directly with their own callbacks. The others
 * fetch notices through a loopback server; where they click the real buttons, the click goes to
 * the manager and comes back to the modifier as a change of state, which takes one card down and
 * puts the next one up. Motion is switched off throughout, but a removed overlay is still deleted
 * later, so the event loop has to settle before overlays are counted.
 */
#include "BrenlowProduct/Notice/NoticeOverlay.hpp"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "BrenlowCore/Overlay/OverlayView.hpp"
#include "BrenlowProduct/Notice/NoticeManager.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/Network/Tests/LoopbackHttpServer.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"

namespace brenlow {
namespace {

using korvel::testsupport::TemporaryFolder;

// Gives a notice with neither symbol nor button caption and with priority 1. Tests that depend on
// an order raise the priority themselves.
Notice makeNotice(std::string id) {
    Notice notice;
    notice.id = std::move(id);
    notice.title = "Korvel 2.1 is here";
    notice.message = "Faster scans, a new battery page and many small improvements.";
    notice.priority = 1;
    return notice;
}

class NoticeOverlayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication keeps references to argc and argv for as long as it lives, so these are
        // static. It is made only if no other suite in the process has made one, and it is never
        // deleted here.
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
        static auto executor = platform::QtMainExecutor::install();
    }
    void SetUp() override {
        // The backend settings are shared by the whole process, so the old ones are kept and put
        // back in TearDown. Otherwise later tests would go on addressing this test's server.
        saved_ = API::settings();
        API::setSettings({.baseURL = server.url("/backend")});
        host.resize(800, 600);
        host.show();
    }
    void TearDown() override { API::setSettings(saved_); }

    /// Has the manager fetch and offer these notices.
    void offer(const std::vector<Notice>& notices) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& notice : notices) {
            nlohmann::json item;
            to_json(item, notice);
            list.push_back(item);
        }
        server.script.push_back({200, nlohmann::json{{"notices", list}}.dump()});
        bool done = false;
        manager.fetchAndShowNotice(API::prod, "korvel", std::nullopt, [&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    }
    /// Lets fades end and deleted overlays go.
    static void settle() {
        // Deferred deletions are sent by hand because the test does not run inside app.exec(),
        // which would otherwise handle them. Several rounds let work that one round sets off
        // finish in the next.
        for (int i = 0; i < 3; ++i) {
            QTest::qWait(10);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    /// Overlays that are children of the host (OverlayView has no meta-object of its own: findChildren cannot tell).
    int overlaysOnHost() const {
        int count = 0;
        // Looks at direct children only, so an overlay nested deeper would not be counted.
        for (QObject* child : host.children()) count += dynamic_cast<OverlayView*>(child) != nullptr;
        return count;
    }

    // First among the members, so motion is already off while the others are built and until they
    // are gone.
    platform::ScopedMotionPreference noMotion{false};
    platform::testing::LoopbackHttpServer server;
    TemporaryFolder folder{"korvel-notice-overlay"};
    std::vector<std::string> opened;
    // Needs the folder and the list of opened addresses, which is why both are declared above it.
    NoticeManager manager{{.defaults = std::make_shared<platform::UserDefaults>("org.brenlow.OverlayTests", folder.path()),
                           .openUrl = [this](const QUrl& url) { opened.push_back(url.toString().toStdString()); },
                           .checkForUpdates = [] {}}};
    QWidget host;

private:
    BackendSettings saved_;
};

// A symbol name that the view cannot draw counts as no symbol: the third notice has one set, yet
// the table expects none. A missing caption takes away both buttons, "Not Now" included, and not
// just the action button.
TEST_F(NoticeOverlayTest, TheCardShowsOnlyThePartsTheNoticeHas) {
    auto full = makeNotice("full");
    full.symbol = "megaphone";
    full.buttonTitle = "Read More";
    full.buttonUrl = "https://korvel.brenlow.org/2.1";
    auto unknownSymbol = makeNotice("unknown");
    unknownSymbol.symbol = "sparkles.rectangle.stack";
    struct Case {
        Notice notice;
        bool symbol;
        bool buttons;
    };
    for (const auto& c : std::vector<Case>{{full, true, true}, {makeNotice("bare"), false, false},
                                           {unknownSymbol, false, false}}) {
        NoticeView view(c.notice, [] {}, [] {});
        EXPECT_EQ(view.width(), NoticeView::cardWidth) << c.notice.id;
        EXPECT_EQ(view.symbolView() != nullptr, c.symbol) << c.notice.id;
        EXPECT_EQ(view.actionButton() != nullptr, c.buttons) << c.notice.id;
        EXPECT_EQ(view.notNowButton() != nullptr, c.buttons) << c.notice.id;
        EXPECT_EQ(view.titleLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(view.messageLabel()->textFormat(), Qt::PlainText);
        // Without a symbol the title is the first thing inside the padding.
        view.show();
        QCoreApplication::processEvents();
        if (!c.symbol) EXPECT_EQ(view.titleLabel()->y(), NoticeView::padding) << c.notice.id;
        else EXPECT_GT(view.titleLabel()->y(), view.symbolView()->geometry().bottom() + NoticeView::spacing);
        // Every line of the wrapped message fits: the label has the height its width needs.
        EXPECT_GE(view.messageLabel()->height(), view.messageLabel()->heightForWidth(view.messageLabel()->width()));
    }
    NoticeView view(full, [] {}, [] {});
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.actionButton()->text(), "Read More");
    EXPECT_EQ(view.notNowButton()->text(), "Not Now");
    // The card's width less the padding on both sides, with one pixel of leeway.
    EXPECT_GE(view.actionButton()->width(), NoticeView::cardWidth - 2 * NoticeView::padding - 1) << "full width";
}

// Qt presses a focused button on Space by itself. Outside a dialog a plain QPushButton does not
// react to Return or Enter unless it is made to, so those keys need their own rows. Each row also
// checks that the other button's callback stays silent.
TEST_F(NoticeOverlayTest, ReturnPressesTheFocusedButton) {
    auto notice = makeNotice("keys");
    notice.buttonTitle = "Read More";
    struct Case {
        const char* focused;
        Qt::Key key;
        int dismissed, acted;
    };
    for (const Case& c : {Case{"action", Qt::Key_Return, 0, 1}, Case{"Not Now", Qt::Key_Return, 1, 0},
                          Case{"Not Now", Qt::Key_Enter, 1, 0}, Case{"Not Now", Qt::Key_Space, 1, 0}}) {
        SCOPED_TRACE(c.focused);
        int dismissed = 0, acted = 0;
        NoticeView view(notice, [&] { ++dismissed; }, [&] { ++acted; });
        view.show();
        view.activateWindow();
        // A widget has the keyboard focus only while its window is active, so this wait must come
        // before setFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        QPushButton* button = std::string(c.focused) == "action" ? view.actionButton() : view.notNowButton();
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        QTest::keyClick(button, c.key);
        EXPECT_EQ(dismissed, c.dismissed);
        EXPECT_EQ(acted, c.acted);
    }
}

TEST_F(NoticeOverlayTest, TextFromTheServerIsNeverMarkup) {
    auto notice = makeNotice("markup");
    notice.title = "<b>Bold</b> & <i>more</i>";
    NoticeView view(notice, [] {}, [] {});
    // The label holds the text exactly as sent, with nothing escaped. It is the plain-text format
    // that keeps the tags from taking effect; with QLabel's default format Qt would detect them
    // and draw bold text.
    EXPECT_EQ(view.titleLabel()->text(), "<b>Bold</b> & <i>more</i>");
    EXPECT_EQ(view.titleLabel()->textFormat(), Qt::PlainText);
}

TEST_F(NoticeOverlayTest, FollowsTheManagerAndItsButtonsDismiss) {
    NoticeOverlayModifier modifier(&host, manager);
    EXPECT_EQ(modifier.overlay(), nullptr);
    auto first = makeNotice("first");
    first.priority = 3;
    first.buttonTitle = "Open";  // no action and no address: the button only dismisses
    auto second = makeNotice("second");
    second.priority = 2;
    second.buttonTitle = "Go";
    second.buttonUrl = "https://korvel.brenlow.org";
    auto third = makeNotice("third");
    // Handed over in the reverse of their order: priorities 3, 2 and 1 must bring up "first",
    // "second" and "third".
    offer({third, second, first});
    ASSERT_NE(modifier.overlay(), nullptr);
    EXPECT_EQ(modifier.noticeView()->notice().id, "first");
    EXPECT_EQ(modifier.overlay()->geometry(), host.rect()) << "the overlay covers its host";

    QTest::mouseClick(modifier.noticeView()->actionButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(opened.empty());
    ASSERT_NE(modifier.overlay(), nullptr);
    EXPECT_EQ(modifier.noticeView()->notice().id, "second");
    // Counted on the host as well, because the modifier tells only of its current overlay and not
    // of an old one left behind.
    EXPECT_EQ(overlaysOnHost(), 1) << "the first card is gone";

    QTest::mouseClick(modifier.noticeView()->notNowButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(opened.empty()) << "Not Now opens nothing";
    ASSERT_NE(modifier.overlay(), nullptr);
    EXPECT_EQ(modifier.noticeView()->notice().id, "third");

    // A notice without a button caption: the card's close button is the only way.
    EXPECT_EQ(modifier.noticeView()->actionButton(), nullptr);
    ASSERT_NE(modifier.overlay()->closeButton(), nullptr);
    QTest::mouseClick(modifier.overlay()->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(modifier.overlay(), nullptr);
    EXPECT_EQ(overlaysOnHost(), 0);
    EXPECT_FALSE(manager.showNotice.get());
}

// Writing equal values must neither raise the modifier's count of writes nor replace the overlay.
// Comparing the pointers shows that the same object stays, not just one that looks alike.
TEST_F(NoticeOverlayTest, AnEqualNoticeWritesNothingAndNoNoticeShowsNothing) {
    NoticeOverlayModifier modifier(&host, manager);
    offer({makeNotice("same")});
    const int writes = modifier.stateWrites();
    OverlayView* overlay = modifier.overlay();
    // Built afresh, while the current notice was decoded from JSON. The comparison is therefore by
    // value, and the trip through JSON must not change a field that it looks at.
    manager.currentNotice = makeNotice("same");
    manager.showNotice = true;
    EXPECT_EQ(modifier.stateWrites(), writes);
    EXPECT_EQ(modifier.overlay(), overlay) << "the same card stays";

    // Only the notice is taken away and the flag stays true, so an overlay needs both of them.
    manager.currentNotice = std::nullopt;
    settle();
    EXPECT_TRUE(manager.showNotice.get());
    EXPECT_EQ(modifier.overlay(), nullptr) << "showing with no notice shows nothing";
}

// No change follows once the modifier is built, so it has to read the manager's present state when
// attached and not wait for the next event.
TEST_F(NoticeOverlayTest, ANoticeAlreadyOfferedShowsAsSoonAsTheModifierIsAttached) {
    offer({makeNotice("early")});
    NoticeOverlayModifier modifier(&host, manager);
    ASSERT_NE(modifier.overlay(), nullptr);
    EXPECT_EQ(modifier.noticeView()->notice().id, "early");
}

}  // namespace
}  // namespace brenlow
