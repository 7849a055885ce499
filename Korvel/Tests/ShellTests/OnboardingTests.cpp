/*
 * Checks daemon onboarding at three levels: the coordinator that decides whether its sheet is
 * queued, the model that turns daemon statuses into phases, and the view that draws and animates
 * those phases. The fixtures share FakeDaemon, whose status subject drives the code under test
 * just as a call to reinstall or updateStatus does. Time stands still unless a test moves it:
 * FakeScheduler runs the delays, debounces and polls, while TestAnimationClock runs the fades in
 * the transition tests. A test that changes a status therefore has to advance the scheduler before
 * it reads the phase, and the animation clock before it reads an opacity.
 */
#include <gtest/gtest.h>

#include "Korvel/Tests/ShellTests/ShellTestSupport.hpp"

#include <functional>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "BrenlowCore/Controls/ControlStyle.hpp"
#include "BrenlowCore/Sheets/SheetPresentation.hpp"
#include "Korvel/New/Coordinator/OnboardingCoordinator.hpp"
#include "Korvel/New/DaemonOnboarding/DaemonOnboardingModel.hpp"
#include "Korvel/New/DaemonOnboarding/DaemonOnboardingView.hpp"
#include "Korvel/Tests/ShellTests/FakeScheduler.hpp"
#include "KorvelKit/Daemon/DaemonInstallError.hpp"
#include "KorvelKit/Daemon/DaemonInstallTask.hpp"
#include "Platform/Core/Publishers/CurrentValueSubject.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Views/ViewFade.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace korvel {
namespace {

using test::PrintTo;

using test::FakeScheduler;
using Kind = DaemonOnboardingPhase::Kind;

/// A daemon manager whose status the test sets; a refresh applies the status queued for it.
class FakeDaemon final : public DaemonManaging {
public:
    DaemonStatus status() const override { return status_.value(); }
    platform::Publisher<DaemonStatus> statusPublisher() const override { return status_.publisher(); }
    // The task is complete before the caller gets it. On success the queued status is also sent
    // from inside this call, so subscribers hear of it before the caller can look at the task; on
    // failure the status stays as it was.
    std::shared_ptr<DaemonInstallTask> reinstall() override {
        ++reinstalls;
        auto task = std::make_shared<DaemonInstallTask>();
        task->complete(failInstall ? std::make_exception_ptr(std::runtime_error("polkit refused")) : nullptr);
        if (!failInstall && statusAfterInstall) set(*statusAfterInstall);
        return task;
    }
    // The queued status is not used up: each later refresh sends it again until the test resets
    // it. Without one, a refresh is only counted and the status stays.
    void updateStatus() override {
        ++refreshes;
        if (statusAfterRefresh) set(*statusAfterRefresh);
    }
    void uninstall() override {}
    void set(DaemonStatus s) { status_.send(s); }

    // Both subjects are public so that a fixture can hand their publishers straight to the
    // coordinator.
    platform::CurrentValueSubject<DaemonStatus> status_{DaemonStatus::loading};
    platform::CurrentValueSubject<bool> recovering{false};
    std::optional<DaemonStatus> statusAfterRefresh, statusAfterInstall;
    bool failInstall = false;
    int reinstalls = 0, refreshes = 0;
};

// Runs the real coordinator and sheet queue over a host widget that is never shown. The members
// are destroyed in reverse order, so the coordinator goes before the sheets it was built on, and
// those before their host.
class OnboardingCoordinatorTest : public testing::Test {
protected:
    void SetUp() override {
        host_ = std::make_unique<QWidget>();
        sheets_ = brenlow::SheetCoordinator::make(host_.get());
        // The coordinator takes no daemon object, only two publishers and three functions. Each
        // function holds its own shared pointer, so the fake lives as long as they do.
        OnboardingCoordinator::Daemon daemon{daemon_->status_.publisher(), daemon_->recovering.publisher(),
                                             [d = daemon_] { return d->status(); },
                                             [d = daemon_] { return d->recovering.value(); },
                                             [d = daemon_] { d->updateStatus(); }};
        coordinator_ = std::make_unique<OnboardingCoordinator>(*sheets_, daemon, clock_.make());
        coordinator_->start();
    }
    // Counts equal routes instead of looking for one, so that a sheet queued twice shows up as 2.
    // The sheet on screen is counted as well as those waiting.
    std::size_t queued(const brenlow::AnyRoute& route) const {
        const auto& routes = sheets_->navigator->routes();
        return std::count(routes.begin(), routes.end(), route);
    }
    const brenlow::AnyRoute onboarding{OnboardingRoute::daemon};
    FakeScheduler clock_;
    std::shared_ptr<FakeDaemon> daemon_ = std::make_shared<FakeDaemon>();
    std::unique_ptr<QWidget> host_;
    std::unique_ptr<brenlow::SheetCoordinator> sheets_;
    std::unique_ptr<OnboardingCoordinator> coordinator_;
};

TEST_F(OnboardingCoordinatorTest, AStatusThatStaysQueuesTheSheetOnceAfterTheCheck) {
    daemon_->set(DaemonStatus::requiresApproval);
    // 1.9 and then 2.1 seconds after the status lie on either side of the two second wait before
    // the check.
    clock_.advance(1.9);
    EXPECT_EQ(queued(onboarding), 0u);
    clock_.advance(0.2);
    // No status is queued for the refresh, so the check finds the daemon still unapproved and the
    // sheet is due.
    EXPECT_EQ(daemon_->refreshes, 1);
    EXPECT_EQ(queued(onboarding), 1u);
    daemon_->set(DaemonStatus::notFound);
    clock_.advance(3);
    EXPECT_EQ(queued(onboarding), 1u);  // never queued twice
}

TEST_F(OnboardingCoordinatorTest, ABriefStatusOrAFreshCheckThatIsGoodShowsNothing) {
    daemon_->set(DaemonStatus::requiresApproval);
    // The bad status lasts one second, half the wait, so the check never starts and refreshes
    // stays 0.
    clock_.advance(1);
    daemon_->set(DaemonStatus::connected);
    clock_.advance(5);
    EXPECT_EQ(queued(onboarding), 0u);
    EXPECT_EQ(daemon_->refreshes, 0);

    daemon_->statusAfterRefresh = DaemonStatus::connected;  // the check itself finds it running
    daemon_->set(DaemonStatus::notRegistered);
    clock_.advance(2.1);
    EXPECT_EQ(queued(onboarding), 0u);

    // With connected still queued, a check that was wrongly left running would find a good daemon
    // and show nothing, and the case below would pass for the wrong reason.
    daemon_->statusAfterRefresh.reset();
    daemon_->set(DaemonStatus::notFound);
    clock_.advance(1);
    daemon_->set(DaemonStatus::unavailable);  // cancels the pending check
    clock_.advance(5);
    EXPECT_EQ(queued(onboarding), 0u);
    EXPECT_FALSE(coordinator_->isVerifying());
}

TEST_F(OnboardingCoordinatorTest, ARecoveryDefersAndItsEndStartsTheCheck) {
    // The recovery begins before the status turns bad, so the five seconds that follow, well over
    // the usual wait, must queue nothing.
    daemon_->recovering.send(true);
    daemon_->set(DaemonStatus::notFound);
    clock_.advance(5);
    EXPECT_EQ(queued(onboarding), 0u);
    // No new status is sent after this: the end of the recovery alone has to start the wait, and
    // the full two seconds count from here.
    daemon_->recovering.send(false);
    clock_.advance(2.1);
    EXPECT_EQ(queued(onboarding), 1u);
}

TEST_F(OnboardingCoordinatorTest, ConnectingWithdrawsOnlyAWaitingSheet) {
    // Another sheet comes first, so that the onboarding sheet can only wait behind it.
    sheets_->show(brenlow::AnyRoute(std::string("other sheet")));
    daemon_->set(DaemonStatus::requiresApproval);
    clock_.advance(2.1);
    ASSERT_EQ(queued(onboarding), 1u);
    daemon_->set(DaemonStatus::connected);
    EXPECT_EQ(queued(onboarding), 0u);  // it waited behind another sheet

    // With the queue empty, the next onboarding sheet becomes the first route, which is the one on
    // screen.
    sheets_->dismissAll();
    daemon_->set(DaemonStatus::requiresApproval);
    clock_.advance(2.1);
    ASSERT_EQ(sheets_->navigator->first(), onboarding);
    daemon_->set(DaemonStatus::connected);
    EXPECT_EQ(queued(onboarding), 1u);  // on screen: it closes itself
}

class DaemonOnboardingModelTest : public testing::Test {
protected:
    // The status is set before the model is built, so the model starts from it and does not
    // receive it as a change. The completion callback counts its calls in the fixture.
    std::shared_ptr<DaemonOnboardingModel> make(DaemonStatus initial) {
        daemon_->set(initial);
        return std::make_shared<DaemonOnboardingModel>(daemon_, [this] { ++completions_; }, clock_.make());
    }
    FakeScheduler clock_;
    std::shared_ptr<FakeDaemon> daemon_ = std::make_shared<FakeDaemon>();
    int completions_ = 0;
};

// One row of the phase rule: the status received, whether Enable Now was pressed before it, and
// the phase expected then.
struct RuleCase {
    const char* name;
    DaemonStatus status;
    bool afterIntro;
    Kind phase;
};

class PhaseRuleTest : public DaemonOnboardingModelTest, public testing::WithParamInterface<RuleCase> {};

TEST_P(PhaseRuleTest, StatusGivesPhase) {
    const auto& c = GetParam();
    daemon_->failInstall = true;  // Enable Now only marks the intro as passed
    auto model = make(DaemonStatus::loading);
    model->appear();
    if (c.afterIntro) {
        // The failed registration leaves the daemon's status alone, and the second that follows is
        // longer than the pause after a failure, so the model is idle again when the statuses
        // arrive.
        model->enableNow();
        clock_.advance(1);
        // Each case that runs after the intro has a status other than unavailable, so that status
        // arrives as a real change.
        model->receiveStatus(DaemonStatus::unavailable);
    }
    // Hands the status to the model directly and so skips the debounce; the phase can be read at
    // once.
    model->receiveStatus(c.status);
    EXPECT_EQ(model->phase().kind, c.phase);
}

// requiresApproval is the status whose phase depends on the intro: needsInstall before it,
// awaitingApproval after it. Connected completes either way. The last argument turns each row's
// name into the test's suffix, so names must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, PhaseRuleTest,
    testing::Values(RuleCase{"LoadingKeepsIntro", DaemonStatus::loading, false, Kind::needsInstall},
                    RuleCase{"ApprovalBeforeIntroShowsIntro", DaemonStatus::requiresApproval, false, Kind::needsInstall},
                    RuleCase{"ApprovalAfterIntro", DaemonStatus::requiresApproval, true, Kind::awaitingApproval},
                    RuleCase{"ConnectedBeforeIntro", DaemonStatus::connected, false, Kind::completed},
                    RuleCase{"ConnectedAfterIntro", DaemonStatus::connected, true, Kind::completed},
                    RuleCase{"InsecureAfterIntroKeepsPhase", DaemonStatus::insecure, true, Kind::needsInstall},
                    RuleCase{"NotFoundAfterIntro", DaemonStatus::notFound, true, Kind::needsInstall}),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST_F(DaemonOnboardingModelTest, ConnectedOnAppearanceCompletesAfterThreeSeconds) {
    auto model = make(DaemonStatus::connected);
    model->appear();
    EXPECT_EQ(model->phase().kind, Kind::completed);
    // The completion is due three seconds after the appearance: none at 2.9, one at 3.1.
    clock_.advance(2.9);
    EXPECT_EQ(completions_, 0);
    model->disappear();  // leaving the screen does not cancel it
    clock_.advance(0.2);
    EXPECT_EQ(completions_, 1);
}

TEST_F(DaemonOnboardingModelTest, StatusBurstsReachTheScreenOnlyAsTheirLastValue) {
    auto model = make(DaemonStatus::notRegistered);
    model->appear();
    daemon_->set(DaemonStatus::connected);
    clock_.advance(0.3);
    daemon_->set(DaemonStatus::notFound);
    clock_.advance(0.3);
    EXPECT_EQ(model->status(), DaemonStatus::notRegistered);
    clock_.advance(0.3);
    EXPECT_EQ(model->status(), DaemonStatus::notFound);
    EXPECT_EQ(model->phase().kind, Kind::needsInstall);
    // Longer than the three seconds a completed phase waits, so a connected value that had slipped
    // through would have been counted by now.
    clock_.advance(5);
    EXPECT_EQ(completions_, 0);  // the connected value never arrived
}

// When approval is already pending, Enable Now skips the registration, goes straight to the
// approval step and begins to poll the daemon.
TEST_F(DaemonOnboardingModelTest, ApprovalShortcutRegistersNothingAndKeepsTheButtonUsable) {
    auto model = make(DaemonStatus::requiresApproval);
    model->appear();
    model->enableNow();
    EXPECT_EQ(model->phase().kind, Kind::awaitingApproval);
    EXPECT_EQ(daemon_->reinstalls, 0);
    EXPECT_FALSE(model->isInstalling());
    EXPECT_TRUE(model->isPolling());
    // The next poll calls updateStatus, which makes the fake send connected. The model reads the
    // manager itself to end the polling, but its phase waits for the debounced status.
    daemon_->statusAfterRefresh = DaemonStatus::connected;
    clock_.advance(1.1);  // one poll: the manager is connected now, so polling ends
    EXPECT_FALSE(model->isPolling());
    clock_.advance(0.5);  // the debounced status arrives
    EXPECT_EQ(model->phase().kind, Kind::completed);
    clock_.advance(3.1);
    EXPECT_EQ(completions_, 1);
}

// The registration fails inside enableNow, so the error is there at once. The button stays
// disabled for a short pause all the same, and a second press within it must not register again.
TEST_F(DaemonOnboardingModelTest, AFailedRegistrationShowsItsErrorAndReenablesTheButton) {
    daemon_->failInstall = true;
    auto model = make(DaemonStatus::notRegistered);
    model->appear();
    model->enableNow();
    EXPECT_EQ(daemon_->reinstalls, 1);
    ASSERT_EQ(model->phase().kind, Kind::needsInstall);
    ASSERT_TRUE(model->phase().message.has_value());
    EXPECT_EQ(model->phase().message->find("polkit refused"), std::string::npos) << "the internal text reaches the user";
    EXPECT_NE(model->phase().message->find("Choose Enable Now to try again"), std::string::npos);
    EXPECT_TRUE(model->isInstalling());
    model->enableNow();  // disabled while it runs
    EXPECT_EQ(daemon_->reinstalls, 1);
    // Just over the half second pause, after which the button can be used again.
    clock_.advance(0.6);
    EXPECT_FALSE(model->isInstalling());
}

// The fake sends connected while enableNow is still running, yet the phase follows only when the
// debounce has passed, and the completion three seconds later.
TEST_F(DaemonOnboardingModelTest, ASuccessfulRegistrationMovesOnThroughTheStatus) {
    daemon_->statusAfterInstall = DaemonStatus::connected;
    auto model = make(DaemonStatus::notRegistered);
    model->appear();
    model->enableNow();
    EXPECT_EQ(model->phase().kind, Kind::needsInstall);  // only the status changes the phase
    clock_.advance(0.6);
    EXPECT_EQ(model->phase().kind, Kind::completed);
    clock_.advance(3.1);
    EXPECT_EQ(completions_, 1);
}

// One way a registration can fail. An empty code stands for a failure that the service manager did
// not report, where the daemon's status alone must choose the words.
struct FailureCase {
    const char* name;
    DaemonStatus status;
    std::optional<platform::ServiceManagerErrorCode> code;
    const char* says;  // a part of what the user reads
};
class EnableFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(EnableFailureTest, SaysWhatFailedAndWhatToDoWithoutInternalText) {
    const auto& c = GetParam();
    // The same internal text goes in with every code, so the wording must come from the code and
    // the status. It also gives the search for "ServiceManagerError" below something to find if
    // the text leaked through.
    const auto registration = c.code ? std::optional<std::string>(
                                           "ServiceManagerError: domain=platform::ServiceManagerError; code=1")
                                     : std::nullopt;
    const auto message = DaemonOnboardingModel::enableFailureMessage(
        std::make_exception_ptr(DaemonInstallError(c.status, registration, c.code)));
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_EQ(message.find("ServiceManagerError"), std::string::npos) << message;
    EXPECT_EQ(message.find("Final status"), std::string::npos) << message;
    EXPECT_NE(message.find("Enable Now"), std::string::npos) << "what to do: " << message;
}

using platform::ServiceManagerErrorCode;
// notFound appears with two codes and must give two different texts, and so does notRegistered:
// where there is a code, the status alone does not decide the message.
INSTANTIATE_TEST_SUITE_P(
    Failures, EnableFailureTest,
    testing::Values(
        FailureCase{"Refused", DaemonStatus::notRegistered, ServiceManagerErrorCode::authorizationDenied,
                    "approval was refused or cancelled"},
        FailureCase{"NotInstalled", DaemonStatus::notFound, ServiceManagerErrorCode::notFound, "not installed"},
        FailureCase{"NoManager", DaemonStatus::notFound, ServiceManagerErrorCode::managerUnavailable,
                    "service manager could not be reached"},
        FailureCase{"DidNotStart", DaemonStatus::notRegistered, ServiceManagerErrorCode::launchFailed,
                    "could not be started"},
        FailureCase{"ForeignDaemon", DaemonStatus::insecure, std::nullopt, "not the one installed with Korvel"},
        FailureCase{"Silent", DaemonStatus::unavailable, std::nullopt, "does not answer"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The sheet's texts get the height they need at its width: no line is cut, the error included.
TEST(DaemonOnboardingViewTest, TheTextsGetTheirWholeHeight) {
    auto daemon = std::make_shared<FakeDaemon>();
    daemon->set(DaemonStatus::notRegistered);
    // Makes the click further down end in an error, which adds a second text to the sheet.
    daemon->failInstall = true;
    FakeScheduler clock;
    DaemonOnboardingView view(daemon, [] {}, clock.make());
    view.show();
    clock.advance(1);
    QCoreApplication::processEvents();
    view.grab();  // lays the sheet out at its size
    auto* message = view.findChild<QLabel*>("message");
    ASSERT_NE(message, nullptr);
    // heightForWidth gives the height the wrapped text needs at the label's present width; a label
    // lower than that would lose lines.
    EXPECT_GE(message->height(), message->heightForWidth(message->width())) << "the description is cut";
    QTest::mouseClick(view.findChild<QPushButton*>(), Qt::LeftButton);
    clock.advance(1);
    QCoreApplication::processEvents();
    view.grab();
    auto* error = view.findChild<QLabel*>("error");
    ASSERT_NE(error, nullptr);
    ASSERT_TRUE(error->isVisible());
    // With plain text, characters in the message that look like markup are shown as they are.
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    EXPECT_GE(error->height(), error->heightForWidth(error->width())) << "the error is cut";
    // Checked again because the error line takes room in the same sheet and must not squeeze the
    // description.
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    EXPECT_LE(error->geometry().bottom(), view.findChild<QPushButton*>()->geometry().top()) << "they overlap";
}

// The sheet as the program shows it: the onboarding in a sheet over a window, under the one control style, with
// a daemon that cannot be enabled.
class DaemonOnboardingSheetTest : public testing::Test {
protected:
    // The keyboard tests need a real active window, so this waits until the host is exposed and
    // the sheet is active; without that, focus and key events would not reach the button.
    void SetUp() override {
        // Only the name can be kept: the application deletes its old style object when a new one
        // is set.
        previousStyle_ = QApplication::style()->name();
        QApplication::setStyle(new brenlow::ControlStyle);
        daemon_->set(DaemonStatus::notRegistered);
        daemon_->failInstall = true;
        host_.resize(700, 500);
        host_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_));
        view_ = new DaemonOnboardingView(daemon_, [] {}, clock_.make());
        sheet_ = brenlow::presentSheet(&host_, view_, QString(), view_->sizeHint());
        ASSERT_NE(sheet_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet_));
        clock_.advance(1);
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // sheet_ is a QPointer and turns null if the sheet has already been deleted, so it is not
        // deleted twice.
        if (sheet_) delete sheet_.data();
        QApplication::setStyle(previousStyle_);
    }
    QPushButton& button() const { return *view_->actionButton(); }
    // A key as the window system hands it: to whatever has the focus, else to the sheet.
    void key(Qt::Key key) const { QTest::keyClick(sheet_->windowHandle(), key); }
    // The sheet as it is drawn, at a point `x` in from the button's left edge, half way down.
    QColor drawnAt(int x) const {
        // The picture covers the whole sheet, so the button's corner is first mapped into the
        // sheet's coordinates. Grabbing the sheet and not the button alone also shows what is
        // drawn behind and around it.
        const QImage image = sheet_->grab().toImage();
        const QPoint origin = button().mapTo(sheet_.data(), QPoint(0, 0));
        return image.pixelColor(origin.x() + x, origin.y() + button().height() / 2);
    }
    // Adds the differences of the three channels, from 0 for equal colours to 765 for black
    // against white. (0, 100, 200) and (10, 90, 205) give 10 + 10 + 5 = 25, which the tests take
    // as the same colour because it is under 30. Alpha is ignored.
    static int distance(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    }
    static QColor accent() { return platform::Appearance::current().accent; }
    bool ringShown() const {
        // A button for which no ring exists counts as one whose ring is not shown.
        const auto* ring = platform::KeyboardFocusRing::of(&button());
        return ring && ring->isShown();
    }

    test::FakeScheduler clock_;
    std::shared_ptr<FakeDaemon> daemon_ = std::make_shared<FakeDaemon>();
    QWidget host_;
    DaemonOnboardingView* view_ = nullptr;
    QPointer<brenlow::SheetWindow> sheet_;
    QString previousStyle_;
};

// After a registration that failed, the screen offers Enable Now again as its default action, in the accent,
// wherever the press came from: Return presses it, and so does the key that pressed it (it has the focus back).
TEST_F(DaemonOnboardingSheetTest, AfterAFailedEnableNowTheButtonIsStillTheDefaultAndTheKeysTryAgain) {
    // A way to press the button, and whether the ring must be there once the focus has come back
    // to it.
    struct Press {
        const char* name;
        std::function<void()> press;
        bool ring;  // the focus comes back with the keyboard's ring
    };
    const std::vector<Press> presses = {
        {"a click", [this] { QTest::mouseClick(&button(), Qt::LeftButton); }, false},
        {"Space after Tab",
         [this] {
             key(Qt::Key_Tab);
             key(Qt::Key_Space);
         },
         true},
    };
    // The expected total runs on through both rounds. Each round presses three times, by its own
    // way, by Return and by Space, so it is 3 after the first and 6 after the second.
    int reinstalls = 0;
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        p.press();
        ASSERT_EQ(daemon_->reinstalls, ++reinstalls);
        EXPECT_FALSE(button().isEnabled()) << "disabled while it runs";
        // The button is disabled as long as the pause lasts and a disabled widget loses the focus,
        // so the checks below also show that the focus was given back.
        clock_.advance(DaemonOnboardingModel::installPauseSeconds + 0.1);
        QCoreApplication::processEvents();
        ASSERT_TRUE(view_->findChild<QLabel*>("error")->isVisible());
        ASSERT_TRUE(button().isEnabled());
        EXPECT_TRUE(button().isDefault());
        // Eight pixels in lies past the ring and its gap, so the face is found there whether or
        // not the ring is shown.
        EXPECT_LT(distance(drawnAt(8), accent()), 30) << "the default button's accent face";
        EXPECT_TRUE(button().hasFocus()) << "the focus is back on the button";
        EXPECT_EQ(ringShown(), p.ring);

        key(Qt::Key_Return);
        EXPECT_EQ(daemon_->reinstalls, ++reinstalls) << "Return tries again";
        // Without this pause the button would still be disabled and Space would press nothing.
        clock_.advance(DaemonOnboardingModel::installPauseSeconds + 0.1);
        key(Qt::Key_Space);
        EXPECT_EQ(daemon_->reinstalls, ++reinstalls) << "Space tries again";
        clock_.advance(DaemonOnboardingModel::installPauseSeconds + 0.1);
        QTest::mouseClick(view_, Qt::LeftButton, {}, QPoint(10, 10));  // the pointer again: no ring
    }
}

// The sheet opens with the focus on its only control, given by the window and so without a ring; Tab keeps it
// there and shows the ring, apart from the accent face inside it.
TEST_F(DaemonOnboardingSheetTest, TabShowsTheKeyboardRingAroundTheButton) {
    ASSERT_TRUE(button().hasFocus());
    // The focus alone does not show the ring: here the button has it, but no key has been used
    // yet.
    EXPECT_FALSE(ringShown());
    EXPECT_LT(distance(drawnAt(2), accent()), 30) << "without the ring the face reaches the edge";
    key(Qt::Key_Tab);
    EXPECT_TRUE(button().hasFocus());
    ASSERT_TRUE(ringShown());
    // The three points run inward from the left edge: 0 is on the ring, 2 in the gap and 8 on the
    // face. The point at 2 had the accent before Tab, so the face must have drawn back to make
    // room for the ring.
    EXPECT_LT(distance(drawnAt(0), accent()), 40) << "the ring along the edge";
    EXPECT_GT(distance(drawnAt(2), accent()), 120) << "a gap between the ring and the face";
    EXPECT_LT(distance(drawnAt(8), accent()), 30) << "the face inside it";
}

// A change of phase at fixed times of the animation clock: the old phase's texts, artwork and button fade out
// where they are while the new ones fade in; a button that goes fades out and what lies above it moves down.
class DaemonOnboardingTransitionTest : public testing::Test {
protected:
    // The animation clock is installed before the view is built, so the view's fades run on it.
    // Both clocks then move one second, which leaves the model idle and the first screen fully
    // shown before a test begins.
    void SetUp() override {
        platform::AnimationClock::setShared(animation_);
        daemon_->set(DaemonStatus::requiresApproval);
        view_ = std::make_unique<DaemonOnboardingView>(daemon_, [] {}, clock_.make());
        view_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
        clock_.advance(1);
        animation_->advance(1);
    }
    void TearDown() override {
        // The view goes first, while the clock its animations use is still the shared one.
        view_.reset();
        platform::AnimationClock::setShared(nullptr);
    }
    // One second carries the running fades to their end. Widgets that faded out are released with
    // a deferred delete, which processEvents does not carry out here, so those events are sent by
    // hand; until then named() would still find them.
    void settle() {
        animation_->advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Gives null when no such widget is left, which is how the tests see that an outgoing one is
    // gone.
    QWidget* named(const char* name) const { return view_->findChild<QWidget*>(name); }
    static double shown(const QWidget* w) { return platform::ViewFade::shown(w); }

    // Keeps animation on for the whole fixture, so the fades do not depend on the preference in
    // force outside it.
    platform::ScopedMotionPreference motion_{true};
    std::shared_ptr<platform::TestAnimationClock> animation_ = std::make_shared<platform::TestAnimationClock>();
    test::FakeScheduler clock_;
    std::shared_ptr<FakeDaemon> daemon_ = std::make_shared<FakeDaemon>();
    std::unique_ptr<DaemonOnboardingView> view_;
};

TEST_F(DaemonOnboardingTransitionTest, TheTextsArtworkAndButtonFadeOverToTheNextPhase) {
    // Kept because artwork() returns the new picture as soon as the phase changes. The old one is
    // deleted in settle(), so this pointer must not be used after that.
    QWidget* shield = view_->artwork();
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->objectName(), "needsInstall artwork");
    view_->actionButton()->click();  // approval already pending: straight to the approval step
    ASSERT_EQ(view_->model().phase().kind, Kind::awaitingApproval);
    EXPECT_EQ(view_->artwork()->objectName(), "awaitingApproval artwork");
    QWidget* oldTexts = named("outgoing texts");
    QWidget* oldButton = named("outgoing button");
    ASSERT_NE(oldTexts, nullptr);
    ASSERT_NE(oldButton, nullptr);
    // The outgoing texts are placed in the view's own coordinates, so the block's corner is mapped
    // there before the two rectangles are compared.
    EXPECT_EQ(oldTexts->geometry(), QRect(view_->textBlock()->mapTo(view_.get(), QPoint()), view_->textBlock()->size()))
        << "the old texts fade where they were";
    // No animation time has passed since the click: the old widgets are still fully shown and the
    // new ones not at all.
    EXPECT_NEAR(shown(oldTexts), 1, 0.01);
    EXPECT_NEAR(shown(view_->textBlock()), 0, 0.01);
    EXPECT_NEAR(shown(view_->artwork()), 0, 0.01);
    EXPECT_NEAR(shown(shield), 1, 0.01);
    // Half way through, old and new must both be partly visible; the wide range from 0.2 to 0.8
    // leaves the shape of the fade open.
    animation_->advance(DaemonOnboardingView::fadeDuration / 2);
    for (const QWidget* w : {oldTexts, oldButton, view_->textBlock(), view_->artwork(),
                             static_cast<QWidget*>(view_->actionButton()), shield}) {
        EXPECT_GT(shown(w), 0.2) << w->objectName().toStdString();
        EXPECT_LT(shown(w), 0.8) << w->objectName().toStdString();
    }
    settle();
    EXPECT_EQ(named("outgoing texts"), nullptr);
    EXPECT_EQ(named("outgoing button"), nullptr);
    EXPECT_EQ(named("needsInstall artwork"), nullptr);
    EXPECT_DOUBLE_EQ(shown(view_->textBlock()), 1);
    EXPECT_DOUBLE_EQ(shown(view_->artwork()), 1);
    EXPECT_DOUBLE_EQ(shown(view_->actionButton()), 1);
    EXPECT_EQ(view_->actionButton()->text().toStdString(), "Approve");
}

TEST_F(DaemonOnboardingTransitionTest, AButtonThatGoesFadesOutAndTheRestMovesDown) {
    // Goes to the approval step and lets its fade end, so that the positions read next are at
    // rest.
    view_->actionButton()->click();
    settle();
    QCoreApplication::processEvents();
    const int textsBefore = view_->textBlock()->y();
    daemon_->set(DaemonStatus::connected);
    // Lets the debounced status through. The animation clock has not moved, so the phase is new
    // while the layout must still be the old one.
    clock_.advance(0.6);
    ASSERT_EQ(view_->model().phase().kind, Kind::completed);
    QCoreApplication::processEvents();
    EXPECT_EQ(view_->textBlock()->y(), textsBefore) << "nothing jumps";
    animation_->advance(DaemonOnboardingView::moveDuration / 2);
    QCoreApplication::processEvents();  // lays the screen out as it is now
    EXPECT_GT(view_->textBlock()->y(), textsBefore + 5);
    EXPECT_GT(shown(view_->actionButton()), 0.2);
    EXPECT_LT(shown(view_->actionButton()), 0.8);
    settle();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view_->actionButton()->isVisible());
    // The texts come to rest lower by the button's height and the 16 pixels of space that went
    // with it: with a button 30 high, 46 pixels down.
    EXPECT_EQ(view_->textBlock()->y(), textsBefore + 16 + view_->actionButton()->height());
}

TEST_F(DaemonOnboardingTransitionTest, TheErrorLineSaysErrorAndFadesIn) {
    daemon_->set(DaemonStatus::notRegistered);
    daemon_->failInstall = true;
    clock_.advance(1);
    // The fixture's view was built with an approval pending, where a click registers nothing. A
    // new one that starts from notRegistered is needed to get a registration that fails.
    view_ = std::make_unique<DaemonOnboardingView>(daemon_, [] {}, clock_.make());
    view_->show();
    view_->actionButton()->click();
    ASSERT_TRUE(view_->model().phase().message.has_value());
    EXPECT_EQ(view_->errorLabel()->text().toStdString(), "Error: " + *view_->model().phase().message);
    EXPECT_NEAR(shown(view_->errorLabel()), 0, 0.01);
    // The phase keeps its kind and only gains a message, so the title and description stay as they
    // are and no outgoing copy is made.
    EXPECT_EQ(named("outgoing texts"), nullptr) << "the same texts do not fade over themselves";
    settle();
    EXPECT_TRUE(view_->errorLabel()->isVisible());
    EXPECT_DOUBLE_EQ(shown(view_->errorLabel()), 1);
}

TEST_F(DaemonOnboardingTransitionTest, WithAnimationOffTheNextPhaseShowsAtOnce) {
    // Overrides the fixture's setting until the end of this test.
    platform::ScopedMotionPreference off(false);
    view_->actionButton()->click();
    // The animation clock is never moved in this test, so each check passes only if the change
    // needed no animation time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(named("outgoing texts"), nullptr);
    EXPECT_EQ(named("needsInstall artwork"), nullptr);
    EXPECT_DOUBLE_EQ(shown(view_->textBlock()), 1);
    EXPECT_DOUBLE_EQ(shown(view_->artwork()), 1);
    daemon_->set(DaemonStatus::connected);
    clock_.advance(0.6);
    EXPECT_FALSE(view_->actionButton()->isVisible());
}

TEST(DaemonOnboardingPhaseTest, AMessageMakesADifferentPhase) {
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_NE((DaemonOnboardingPhase{Kind::needsInstall, std::nullopt}),
              (DaemonOnboardingPhase{Kind::needsInstall, std::string("x")}));
    EXPECT_EQ((DaemonOnboardingPhase{Kind::needsInstall, std::string("x")}).description(), "needsInstall(x)");
}

}  // namespace
}  // namespace korvel
