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
#include "Platform/UI/Appearance/Appearance.hpp"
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
    std::shared_ptr<DaemonInstallTask> reinstall() override {
        ++reinstalls;
        auto task = std::make_shared<DaemonInstallTask>();
        task->complete(failInstall ? std::make_exception_ptr(std::runtime_error("polkit refused")) : nullptr);
        if (!failInstall && statusAfterInstall) set(*statusAfterInstall);
        return task;
    }
    void updateStatus() override {
        ++refreshes;
        if (statusAfterRefresh) set(*statusAfterRefresh);
    }
    void uninstall() override {}
    void set(DaemonStatus s) { status_.send(s); }

    platform::CurrentValueSubject<DaemonStatus> status_{DaemonStatus::loading};
    platform::CurrentValueSubject<bool> recovering{false};
    std::optional<DaemonStatus> statusAfterRefresh, statusAfterInstall;
    bool failInstall = false;
    int reinstalls = 0, refreshes = 0;
};

class OnboardingCoordinatorTest : public testing::Test {
protected:
    void SetUp() override {
        host_ = std::make_unique<QWidget>();
        sheets_ = brenlow::SheetCoordinator::make(host_.get());
        OnboardingCoordinator::Daemon daemon{daemon_->status_.publisher(), daemon_->recovering.publisher(),
                                             [d = daemon_] { return d->status(); },
                                             [d = daemon_] { return d->recovering.value(); },
                                             [d = daemon_] { d->updateStatus(); }};
        coordinator_ = std::make_unique<OnboardingCoordinator>(*sheets_, daemon, clock_.make());
        coordinator_->start();
    }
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
    clock_.advance(1.9);
    EXPECT_EQ(queued(onboarding), 0u);
    clock_.advance(0.2);
    EXPECT_EQ(daemon_->refreshes, 1);
    EXPECT_EQ(queued(onboarding), 1u);
    daemon_->set(DaemonStatus::notFound);
    clock_.advance(3);
    EXPECT_EQ(queued(onboarding), 1u);  // never queued twice
}

TEST_F(OnboardingCoordinatorTest, ABriefStatusOrAFreshCheckThatIsGoodShowsNothing) {
    daemon_->set(DaemonStatus::requiresApproval);
    clock_.advance(1);
    daemon_->set(DaemonStatus::connected);
    clock_.advance(5);
    EXPECT_EQ(queued(onboarding), 0u);
    EXPECT_EQ(daemon_->refreshes, 0);

    daemon_->statusAfterRefresh = DaemonStatus::connected;  // the check itself finds it running
    daemon_->set(DaemonStatus::notRegistered);
    clock_.advance(2.1);
    EXPECT_EQ(queued(onboarding), 0u);

    daemon_->statusAfterRefresh.reset();
    daemon_->set(DaemonStatus::notFound);
    clock_.advance(1);
    daemon_->set(DaemonStatus::unavailable);  // cancels the pending check
    clock_.advance(5);
    EXPECT_EQ(queued(onboarding), 0u);
    EXPECT_FALSE(coordinator_->isVerifying());
}

TEST_F(OnboardingCoordinatorTest, ARecoveryDefersAndItsEndStartsTheCheck) {
    daemon_->recovering.send(true);
    daemon_->set(DaemonStatus::notFound);
    clock_.advance(5);
    EXPECT_EQ(queued(onboarding), 0u);
    daemon_->recovering.send(false);
    clock_.advance(2.1);
    EXPECT_EQ(queued(onboarding), 1u);
}

TEST_F(OnboardingCoordinatorTest, ConnectingWithdrawsOnlyAWaitingSheet) {
    sheets_->show(brenlow::AnyRoute(std::string("other sheet")));
    daemon_->set(DaemonStatus::requiresApproval);
    clock_.advance(2.1);
    ASSERT_EQ(queued(onboarding), 1u);
    daemon_->set(DaemonStatus::connected);
    EXPECT_EQ(queued(onboarding), 0u);  // it waited behind another sheet

    sheets_->dismissAll();
    daemon_->set(DaemonStatus::requiresApproval);
    clock_.advance(2.1);
    ASSERT_EQ(sheets_->navigator->first(), onboarding);
    daemon_->set(DaemonStatus::connected);
    EXPECT_EQ(queued(onboarding), 1u);  // on screen: it closes itself
}

class DaemonOnboardingModelTest : public testing::Test {
protected:
    std::shared_ptr<DaemonOnboardingModel> make(DaemonStatus initial) {
        daemon_->set(initial);
        return std::make_shared<DaemonOnboardingModel>(daemon_, [this] { ++completions_; }, clock_.make());
    }
    FakeScheduler clock_;
    std::shared_ptr<FakeDaemon> daemon_ = std::make_shared<FakeDaemon>();
    int completions_ = 0;
};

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
        model->enableNow();
        clock_.advance(1);
        model->receiveStatus(DaemonStatus::unavailable);
    }
    model->receiveStatus(c.status);
    EXPECT_EQ(model->phase().kind, c.phase);
}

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
    clock_.advance(5);
    EXPECT_EQ(completions_, 0);  // the connected value never arrived
}

TEST_F(DaemonOnboardingModelTest, ApprovalShortcutRegistersNothingAndKeepsTheButtonUsable) {
    auto model = make(DaemonStatus::requiresApproval);
    model->appear();
    model->enableNow();
    EXPECT_EQ(model->phase().kind, Kind::awaitingApproval);
    EXPECT_EQ(daemon_->reinstalls, 0);
    EXPECT_FALSE(model->isInstalling());
    EXPECT_TRUE(model->isPolling());
    daemon_->statusAfterRefresh = DaemonStatus::connected;
    clock_.advance(1.1);  // one poll: the manager is connected now, so polling ends
    EXPECT_FALSE(model->isPolling());
    clock_.advance(0.5);  // the debounced status arrives
    EXPECT_EQ(model->phase().kind, Kind::completed);
    clock_.advance(3.1);
    EXPECT_EQ(completions_, 1);
}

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
    clock_.advance(0.6);
    EXPECT_FALSE(model->isInstalling());
}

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

struct FailureCase {
    const char* name;
    DaemonStatus status;
    std::optional<platform::ServiceManagerErrorCode> code;
    const char* says;  // a part of what the user reads
};
class EnableFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(EnableFailureTest, SaysWhatFailedAndWhatToDoWithoutInternalText) {
    const auto& c = GetParam();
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
    daemon->failInstall = true;
    FakeScheduler clock;
    DaemonOnboardingView view(daemon, [] {}, clock.make());
    view.show();
    clock.advance(1);
    QCoreApplication::processEvents();
    view.grab();  // lays the sheet out at its size
    auto* message = view.findChild<QLabel*>("message");
    ASSERT_NE(message, nullptr);
    EXPECT_GE(message->height(), message->heightForWidth(message->width())) << "the description is cut";
    QTest::mouseClick(view.findChild<QPushButton*>(), Qt::LeftButton);
    clock.advance(1);
    QCoreApplication::processEvents();
    view.grab();
    auto* error = view.findChild<QLabel*>("error");
    ASSERT_NE(error, nullptr);
    ASSERT_TRUE(error->isVisible());
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    EXPECT_GE(error->height(), error->heightForWidth(error->width())) << "the error is cut";
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    EXPECT_LE(error->geometry().bottom(), view.findChild<QPushButton*>()->geometry().top()) << "they overlap";
}

// The sheet as the program shows it: the onboarding in a sheet over a window, under the one control style, with
// a daemon that cannot be enabled.
class DaemonOnboardingSheetTest : public testing::Test {
protected:
    void SetUp() override {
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
        if (sheet_) delete sheet_.data();
        QApplication::setStyle(previousStyle_);
    }
    QPushButton& button() const { return *view_->actionButton(); }
    // A key as the window system hands it: to whatever has the focus, else to the sheet.
    void key(Qt::Key key) const { QTest::keyClick(sheet_->windowHandle(), key); }
    // The sheet as it is drawn, at a point `x` in from the button's left edge, half way down.
    QColor drawnAt(int x) const {
        const QImage image = sheet_->grab().toImage();
        const QPoint origin = button().mapTo(sheet_.data(), QPoint(0, 0));
        return image.pixelColor(origin.x() + x, origin.y() + button().height() / 2);
    }
    static int distance(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    }
    static QColor accent() { return platform::Appearance::current().accent; }
    bool ringShown() const {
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
    int reinstalls = 0;
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        p.press();
        ASSERT_EQ(daemon_->reinstalls, ++reinstalls);
        EXPECT_FALSE(button().isEnabled()) << "disabled while it runs";
        clock_.advance(DaemonOnboardingModel::installPauseSeconds + 0.1);
        QCoreApplication::processEvents();
        ASSERT_TRUE(view_->findChild<QLabel*>("error")->isVisible());
        ASSERT_TRUE(button().isEnabled());
        EXPECT_TRUE(button().isDefault());
        EXPECT_LT(distance(drawnAt(8), accent()), 30) << "the default button's accent face";
        EXPECT_TRUE(button().hasFocus()) << "the focus is back on the button";
        EXPECT_EQ(ringShown(), p.ring);

        key(Qt::Key_Return);
        EXPECT_EQ(daemon_->reinstalls, ++reinstalls) << "Return tries again";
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
    EXPECT_FALSE(ringShown());
    EXPECT_LT(distance(drawnAt(2), accent()), 30) << "without the ring the face reaches the edge";
    key(Qt::Key_Tab);
    EXPECT_TRUE(button().hasFocus());
    ASSERT_TRUE(ringShown());
    EXPECT_LT(distance(drawnAt(0), accent()), 40) << "the ring along the edge";
    EXPECT_GT(distance(drawnAt(2), accent()), 120) << "a gap between the ring and the face";
    EXPECT_LT(distance(drawnAt(8), accent()), 30) << "the face inside it";
}

TEST(DaemonOnboardingPhaseTest, AMessageMakesADifferentPhase) {
    EXPECT_NE((DaemonOnboardingPhase{Kind::needsInstall, std::nullopt}),
              (DaemonOnboardingPhase{Kind::needsInstall, std::string("x")}));
    EXPECT_EQ((DaemonOnboardingPhase{Kind::needsInstall, std::string("x")}).description(), "needsInstall(x)");
}

}  // namespace
}  // namespace korvel
