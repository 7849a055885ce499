/*
 * Drives the Trim settings page, its glowing card and its intro screen with time and the daemon
 * under the test's control. The page tests open a controller on an environment of lambdas: delayed
 * work goes to a hand-moved queue, background work runs inline, and the fake daemon's answers come
 * from plain fields. Moving the queue and the animation clock lets a flip travel through debounce,
 * daemon call and outcome without real waiting. The card tests use the view alone and move just
 * the clock. The intro tests use real windows and compare rendered pixels, so they need a platform
 * where a window can be exposed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "Korvel/Legacy/LegacyUI/Controllers/IntroViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/VisualizationViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Adaptations.hpp"
#include "Korvel/Legacy/LegacyUI/Views/KorvelButtonView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Storage/Trim/TrimView.hpp"
#include "Korvel/Modules/Storage/Trim/TrimViewController.hpp"
#include "Platform/TestSupport/MessageBoxes.hpp"
#include "Platform/UI/Animation/AnimationClock.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {
namespace {

namespace L = LocalizedString;
using State = TrimViewController::State;

// Qt widgets need a QApplication before the first one is built. An environment's SetUp runs ahead
// of the tests, so fixtures with widget members can count on it.
class Application : public testing::Environment {
public:
    void SetUp() override {
        // QApplication keeps a reference to argc and the argv pointers for as long as it lives, so
        // these must outlast SetUp, hence static.
        static int argc = 1;
        static char name[] = "TrimPageTests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};
// Registered while globals are initialised, before the tests are started. GoogleTest takes
// ownership of the environment, so nothing here deletes it.
const testing::Environment* const application = testing::AddGlobalTestEnvironment(new Application);

/// The main queue with a clock the test moves: work runs in time order as the clock passes it.
class ManualMainQueue {
public:
    // The time is relative to now_, which during a running work item is that item's own due time.
    // The running number keeps items due at the same moment in the order they were queued.
    void after(double seconds, std::function<void()> work) { pending_.push_back({now_ + seconds, next_++, std::move(work)}); }
    // Picks the earliest due item afresh on each round, so work queued by work still runs in the
    // same call if it falls due by the end. From 0, advance(1.5) runs an item due at 1.0; if that
    // queues another 0.5 later, it is due at 1.5 and runs too, because only times past the end
    // stop the loop.
    void advance(double seconds) {
        const double end = now_ + seconds;
        while (true) {
            auto due = std::min_element(pending_.begin(), pending_.end(), [](const auto& a, const auto& b) {
                return std::tie(a.time, a.order) < std::tie(b.time, b.order);
            });
            if (due == pending_.end() || due->time > end) break;
            // The work is moved out and its entry erased before it is called: it may call after(),
            // which can reallocate pending_ and invalidate the iterator.
            auto work = std::move(due->work);
            // Set before the call so that delays asked for inside the work count from its due
            // time, not from the end of the step.
            now_ = due->time;
            pending_.erase(due);
            work();
        }
        // Time reaches the end even when nothing was due, so several short steps add up to one
        // long one.
        now_ = end;
    }

private:
    struct Work {
        double time;
        int order;
        std::function<void()> work;
    };
    double now_ = 0;
    int next_ = 0;
    std::vector<Work> pending_;
};

/// The daemon's side: a TRIM state (none: the call fails) and the answer to a switch.
struct FakeDaemon {
    // Read at the moment of the call, so a test can change it after the page is open. A successful
    // switch writes it too, and later readings then agree with the switch.
    std::optional<bool> status = false;
    bool systemManagerRuns = true;
    // The three answers to a switch: changes stores the requested state and returns true, refuses
    // returns false and leaves the state alone, fails throws.
    enum class Toggle { changes, refuses, fails } toggle = Toggle::changes;
    // What was asked for, in order, including requests that were refused or failed.
    std::vector<bool> toggles;
    int statusReads = 0;
};

// Opens the controller on the fake daemon and the manual queue. The queue, daemon and alerts are
// fixture members that the environment's lambdas reach through this, so the page must not outlive
// the fixture.
class TrimPage : public testing::Test {
protected:
    // The test clock has to be in place before open() so that the page's animations run on it.
    void SetUp() override {
        clock = std::make_shared<platform::TestAnimationClock>();
        platform::AnimationClock::setShared(clock);
    }
    void TearDown() override {
        // Ends the page while the queue, daemon and clock that its lambdas use still exist.
        page.reset();
    }

    TrimViewController::Environment environment() {
        TrimViewController::Environment environment;
        environment.getTrimStatus = [this] {
            // Counted before the throw, so failed readings show up in statusReads as well.
            ++daemon.statusReads;
            if (!daemon.status) throw std::runtime_error("no daemon");
            return *daemon.status;
        };
        environment.toggleTrim = [this](bool isOn) {
            // Logged before the outcome is chosen; an empty list therefore proves that the daemon
            // was not asked at all.
            daemon.toggles.push_back(isOn);
            if (daemon.toggle == FakeDaemon::Toggle::fails) throw std::runtime_error("no daemon");
            if (daemon.toggle == FakeDaemon::Toggle::refuses) return false;
            daemon.status = isOn;
            return true;
        };
        environment.systemManagerRuns = [this] { return daemon.systemManagerRuns; };
        // Running inline removes threads from the tests: a daemon call has finished by the time
        // the work item that started it returns.
        environment.background = [](std::function<void()> work) { work(); };
        environment.mainAfter = [this](double seconds, std::function<void()> work) { main.after(seconds, std::move(work)); };
        // No box is shown. The dismissal callback is kept, and a test closes the alert by calling
        // it, which makes the time between showing and closing as long as the test likes.
        environment.alert = [this](QWidget*, std::function<void()> dismissed) { alerts.push_back(std::move(dismissed)); };
        return environment;
    }

    // Builds a page on the current store and replaces the previous page. The store outlives the
    // page, so opening again without a new store carries the last state over; tests that loop over
    // cases replace the store first.
    TrimViewController& open() {
        page = std::make_unique<TrimViewController>(environment(), store);
        return *page;
    }
    TrimView& view() { return *page->trimView(); }
    QString statusText() { return view().statusLabel()->text(); }
    static QString text(State state) { return QString::fromStdString(TrimViewController::statusMessage(state)); }
    // Moves the switch and then calls the page's handler directly. As no click is involved, this
    // also works while the switch is disabled, which the debounce test relies on.
    void flip(bool isOn) {
        view().switchButton()->setOn(isOn, false);
        view().callbacks.switchStateChanged(isOn);
    }
    /// The main queue and the animations both move on.
    void advance(double seconds) {
        // The queue goes first: a state change it makes may start a fade, and the clock's step
        // then moves that fade on within the same call. A fade that needs longer takes a further
        // advance().
        main.advance(seconds);
        clock->advance(seconds);
        clock->frame();
    }

    std::shared_ptr<platform::TestAnimationClock> clock;
    ManualMainQueue main;
    FakeDaemon daemon;
    std::vector<std::function<void()>> alerts;
    std::shared_ptr<TrimViewController::StateStore> store = std::make_shared<TrimViewController::StateStore>();
    // Declared last, so it is destroyed before the members its lambdas use.
    std::unique_ptr<TrimViewController> page;
};

// Usable is not simply the opposite of loading: notInitialized spins yet leaves the switch usable,
// while isUnavailable does not spin and has it disabled. The table spells out each combination for
// that reason.
TEST(TrimStates, EachStateShowsItsSwitchSpinnerAndText) {
    const std::string reboot = L::trimRebootPrompt();
    struct Row {
        State state;
        bool on, loading, usable;
        std::string text;
    };
    const Row rows[] = {
        {State::notInitialized, false, true, true, L::generalLoading()},
        {State::isEnabling, true, true, false, "Enabling Trim\u2026"},
        {State::isDisabling, false, true, false, "Disabling Trim\u2026"},
        {State::didEnable, true, false, true, "Trim was successfully enabled.\n" + reboot},
        {State::didDisable, false, false, true, "Trim was successfully disabled.\n" + reboot},
        {State::isEnabled, true, false, true, L::trimEnabledStatus()},
        {State::isDisabled, false, false, true, "Trim has not been enabled.\nUse the switch above to enable Trim."},
        {State::isUnavailable, false, false, false, L::trimUnavailableStatus()},
    };
    // A state added to the controller without a row here fails the test instead of going
    // unchecked.
    ASSERT_EQ(std::size(rows), TrimViewController::allStates.size());
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(TrimViewController::rawValue(row.state)));
        EXPECT_EQ(TrimViewController::showsOn(row.state), row.on);
        EXPECT_EQ(TrimViewController::isLoading(row.state), row.loading);
        EXPECT_EQ(TrimViewController::switchIsUsable(row.state), row.usable);
        EXPECT_EQ(TrimViewController::statusMessage(row.state), row.text);
        // The raw value must lead back to the same state, which also means that no two states
        // share one.
        EXPECT_EQ(TrimViewController::fromRawValue(TrimViewController::rawValue(row.state)), row.state);
    }
    // A string that is close to a state's name but is not one gives no state, not a nearest match.
    EXPECT_EQ(TrimViewController::fromRawValue("enabled"), std::nullopt);
}

TEST(TrimStates, LinuxNeedsNoRestartAndNamesNoOtherSystem) {
    for (const std::string& text : {L::trimRebootPrompt(), L::trimDescription(), L::trimIntroCertifiedDriver(),
                                    L::trimIntroCertifiedDescription()}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(text.find("reboot"), std::string::npos);
        EXPECT_EQ(text.find("Apple"), std::string::npos);
        EXPECT_EQ(text.find("notariz"), std::string::npos);
    }
    EXPECT_NE(L::trimDescription().find("fstrim.timer"), std::string::npos);
}

// The store starts as notInitialized, so the first set is already a repeat. Four sets give two
// notifications, and subscribing does not send the current state by itself.
TEST(TrimStates, SettingTheSameStateAgainSendsNothing) {
    TrimViewController::StateStore store;
    std::vector<State> sent;
    auto subscription = store.publisher().publisher().sink([&](State state) { sent.push_back(state); });
    store.set(State::notInitialized);
    store.set(State::isEnabled);
    store.set(State::isEnabled);
    store.set(State::isEnabling);
    EXPECT_EQ(sent, (std::vector<State>{State::isEnabled, State::isEnabling}));
    EXPECT_EQ(store.state(), State::isEnabling);
}

TEST_F(TrimPage, AFreshPageShowsLoadingThenWhatTheDaemonReads) {
    struct Row {
        std::optional<bool> status;
        State state;
    };
    // The third row is a daemon that throws: the page then stays in its first state and keeps its
    // spinner.
    for (const Row& row : {Row{true, State::isEnabled}, Row{false, State::isDisabled}, Row{std::nullopt, State::notInitialized}}) {
        SCOPED_TRACE(std::string(TrimViewController::rawValue(row.state)));
        // The cases share one fixture. Without a new store the second page would open with the
        // state the first one left behind.
        store = std::make_shared<TrimViewController::StateStore>();
        daemon = {};
        daemon.status = row.status;
        open();
        EXPECT_EQ(statusText(), text(State::notInitialized));
        EXPECT_FALSE(view().switchButton()->isOn());
        EXPECT_TRUE(view().switchButton()->isEnabled());
        EXPECT_TRUE(view().loadingIndicator()->isAnimating());

        // The steps of 0.9 and 0.2 bracket the first reading: none by 0.9 seconds, exactly one by
        // 1.1.
        advance(0.9);
        EXPECT_EQ(daemon.statusReads, 0);
        advance(0.2);
        advance(0.5);  // the text's fade
        EXPECT_EQ(daemon.statusReads, 1);
        EXPECT_EQ(page->state(), row.state);
        EXPECT_EQ(statusText(), text(row.state));
        // A failed reading has no value, and the switch then stays off.
        EXPECT_EQ(view().switchButton()->isOn(), row.status.value_or(false));
        EXPECT_TRUE(view().switchButton()->isEnabled());
        EXPECT_EQ(view().loadingIndicator()->isAnimating(), !row.status.has_value());
    }
}

// A running system manager is needed as well as an enabled timer: the reading is true here, yet
// the page shows the switch off and disabled.
TEST_F(TrimPage, WithoutSystemdAnEnabledTimerIsNotCalledWorking) {
    // systemctl reads an enabled fstrim.timer without a running manager, but nothing would ever start it.
    daemon.status = true;
    daemon.systemManagerRuns = false;
    open();
    advance(1.5);
    EXPECT_EQ(page->state(), State::isUnavailable);
    EXPECT_EQ(statusText(), text(State::isUnavailable));
    EXPECT_FALSE(statusText().contains(QStringLiteral("working")));
    EXPECT_FALSE(view().switchButton()->isOn());
    EXPECT_FALSE(view().switchButton()->isEnabled());
    EXPECT_FALSE(view().loadingIndicator()->isAnimating());
}

// In queue time the flips come at 1.5, 2.0 and 2.5. Each one restarts the one-second wait, so the
// daemon is asked at 3.5: nothing has been sent at 3.4, one request has at 3.6. The outcome
// follows a second after the request, at 4.5, and is looked for at 5.1.
TEST_F(TrimPage, TurningTrimOnAsksTheDaemonOnceASecondAfterTheLastFlip) {
    open();
    advance(1.5);
    ASSERT_EQ(page->state(), State::isDisabled);

    flip(true);
    advance(0.5);
    EXPECT_EQ(page->state(), State::isEnabling);
    EXPECT_EQ(statusText(), text(State::isEnabling));
    EXPECT_FALSE(view().switchButton()->isEnabled());
    EXPECT_TRUE(view().loadingIndicator()->isAnimating());
    // The switch is disabled by now, but flip() calls the handler directly, so the debounce still
    // gets a second and a third flip.
    flip(false);
    advance(0.5);
    flip(true);
    advance(0.9);
    EXPECT_TRUE(daemon.toggles.empty()) << "the last flip was under a second ago";
    advance(0.2);
    // A single entry shows that the two earlier flips were dropped, not sent late.
    EXPECT_EQ(daemon.toggles, std::vector<bool>{true});
    EXPECT_EQ(page->state(), State::isEnabling) << "a second passes before the outcome shows";
    advance(1.0);
    // Time for the text's fade to reach the new message.
    advance(0.5);
    EXPECT_EQ(page->state(), State::didEnable);
    EXPECT_EQ(statusText(), text(State::didEnable));
    EXPECT_TRUE(view().switchButton()->isOn());
    EXPECT_TRUE(view().switchButton()->isEnabled());
    EXPECT_FALSE(view().loadingIndicator()->isAnimating());
    EXPECT_TRUE(alerts.empty());
}

// Refusal and failure must end alike. The alert is up within 1.5 seconds of the flip, so it does
// not wait the extra second that a successful outcome does.
TEST_F(TrimPage, ARefusedOrFailedSwitchShowsTheAlertThenTheDaemonsState) {
    for (auto toggle : {FakeDaemon::Toggle::refuses, FakeDaemon::Toggle::fails}) {
        store = std::make_shared<TrimViewController::StateStore>();
        // Resets the daemon before the toggle answer is chosen below; the other way round would
        // wipe the choice.
        daemon = {};
        // The callbacks left from the previous round belong to a page that is about to be
        // replaced.
        alerts.clear();
        daemon.toggle = toggle;
        open();
        advance(1.5);
        flip(true);
        advance(1.5);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(page->state(), State::isEnabling) << "the page waits for the alert";
        // Time alone must not end the wait: the state stays until the dismissal callback is
        // called.
        advance(5);
        EXPECT_EQ(page->state(), State::isEnabling);

        const int reads = daemon.statusReads;
        // Closing the alert makes the page read the daemon once more. The switch changed nothing
        // there, so the reading is false and the state ends as isDisabled.
        alerts.front()();
        advance(0.5);
        EXPECT_EQ(daemon.statusReads, reads + 1);
        EXPECT_EQ(page->state(), State::isDisabled);
        EXPECT_FALSE(view().switchButton()->isOn());
        EXPECT_TRUE(view().switchButton()->isEnabled());
    }
}

TEST(TrimAlert, IsWindowModalReturnsAtOnceAndTellsOnceItIsClosed) {
    QWidget window;
    window.resize(500, 400);
    window.show();
    int dismissed = 0;
    const auto alert = TrimViewController::Environment::live().alert;
    EXPECT_TRUE(testsupport::returnsWithoutWaiting([&] { alert(&window, [&] { ++dismissed; }); }));
    // Finding the box through the window also shows that it is the window's child, so it goes when
    // the window goes.
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->text(), QString::fromStdString(L::generalErrorOccurred()));
    EXPECT_EQ(box->informativeText(), TrimViewController::failureMessage);
    EXPECT_EQ(dismissed, 0);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(dismissed, 1);
    // deleteLater() normally waits for an event loop, and none runs here, so the deferred
    // deletions are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChild<QMessageBox*>(), nullptr);
    // Deleting the box must not count as a second dismissal.
    EXPECT_EQ(dismissed, 1);
}

TEST_F(TrimPage, WithoutTheDaemonThePageStaysLoadingAndAFlipEndsThereAgain) {
    daemon.status = std::nullopt;
    daemon.toggle = FakeDaemon::Toggle::fails;
    open();
    advance(1.5);
    EXPECT_EQ(page->state(), State::notInitialized);
    EXPECT_TRUE(view().switchButton()->isEnabled()) << "the user may try again";

    flip(true);
    advance(1.5);
    ASSERT_EQ(alerts.size(), 1u);
    // The reading after the alert fails too, so the page goes back to notInitialized and does not
    // stay stuck in isEnabling with a disabled switch.
    alerts.front()();
    advance(0.5);
    EXPECT_EQ(page->state(), State::notInitialized);
    EXPECT_EQ(statusText(), text(State::notInitialized));
    EXPECT_FALSE(view().switchButton()->isOn());
    EXPECT_TRUE(view().switchButton()->isEnabled());
}

// No time passes after open(), so the page's own first reading is still pending when the flip sets
// isDisabling. The argument of updateState decides whether a reading may replace a switch under
// way.
TEST_F(TrimPage, AReadingDoesNotOverwriteASwitchUnderWayUnlessTold) {
    daemon.status = true;
    open();
    flip(false);
    ASSERT_EQ(page->state(), State::isDisabling);
    page->updateState(false);
    // A step of zero runs the work that is due right now and leaves the debounce waiting.
    advance(0);
    EXPECT_EQ(page->state(), State::isDisabling);
    page->updateState(true);
    advance(0);
    // The daemon still says true because the flip has not reached it, so the forced reading shows
    // the old state again.
    EXPECT_EQ(page->state(), State::isEnabled);
}

// The stored state is shown at once, without a spinner, and the reading a second later replaces
// it.
TEST_F(TrimPage, APageOpenedAgainFirstShowsTheLastState) {
    store->set(State::didDisable);
    open();
    EXPECT_EQ(statusText(), text(State::didDisable));
    EXPECT_FALSE(view().switchButton()->isOn());
    EXPECT_TRUE(view().switchButton()->isEnabled());
    EXPECT_FALSE(view().loadingIndicator()->isAnimating());
    daemon.status = true;
    advance(1.5);
    EXPECT_EQ(statusText(), text(State::isEnabled));
}

TEST_F(TrimPage, AnswersForAClosedPageTouchNothing) {
    open();
    advance(1.5);
    flip(true);
    // The queue still holds the work from the flip. It has to notice that the page is gone before
    // it asks the daemon.
    page.reset();
    advance(3);  // the debounce, the daemon's answer and the outcome find no page
    EXPECT_TRUE(daemon.toggles.empty());
    EXPECT_TRUE(alerts.empty());
}

// ---------------------------------------------------------------------------------------------------------------
// The card

class TrimCard : public testing::Test {
protected:
    // The view is a member, so it is already built when the clock is put in place; animations
    // started by the tests run on the test clock.
    void SetUp() override {
        clock = std::make_shared<platform::TestAnimationClock>();
        platform::AnimationClock::setShared(clock);
        view.resize(500, 560);
    }
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }
    void advance(double seconds) {
        clock->advance(seconds);
        clock->frame();
    }
    // The order is background, centre, halo, which the expected tuples below follow.
    std::tuple<double, double, double> glow() const {
        return {view.glowBackgroundOpacity(), view.glowCenterOpacity(), view.glowShadowOpacity()};
    }

    std::shared_ptr<platform::TestAnimationClock> clock;
    // Declared before the view, so the preference holds while the view is built and until after it
    // is destroyed.
    platform::ScopedMotionPreference motion{true};
    TrimView view;
};

// setup() jumps to its end state without a clock step, and its halo stops at 0.5, whereas update()
// takes it to 1.0. The loading value passed here is not applied either: spinner and switch stay as
// they were.
TEST_F(TrimCard, SetUpShowsTheGlowAtOnceWithAHalfHalo) {
    view.setup({true, "On", true});
    EXPECT_EQ(glow(), std::make_tuple(1.0, 1.0, 0.5));
    EXPECT_TRUE(view.switchButton()->isOn());
    EXPECT_EQ(view.statusLabel()->text(), "On");
    EXPECT_FALSE(view.loadingIndicator()->isAnimating()) << "the set-up leaves the spinner alone";
    EXPECT_TRUE(view.switchButton()->isEnabled());
    view.setup({false, "Off", false});
    EXPECT_EQ(glow(), std::make_tuple(0.0, 0.0, 0.0));
}

TEST_F(TrimCard, UpdateFadesTheGlowInOverFourTenthsOfASecond) {
    view.setup({false, "Off", false});
    view.update(true, "On", false);
    advance(0.2);
    const auto [middle, centre, halo] = glow();
    EXPECT_GT(middle, 0.0);
    EXPECT_LT(middle, 1.0);
    // 0.2 + 0.25 is 0.45 seconds, just past the fade's 0.4.
    advance(0.25);
    EXPECT_EQ(glow(), std::make_tuple(1.0, 1.0, 1.0)) << "the halo ends at full strength";
    EXPECT_TRUE(view.switchButton()->isOn());

    view.update(false, "Off", false);
    advance(0.45);
    EXPECT_EQ(glow(), std::make_tuple(0.0, 0.0, 0.0));
    EXPECT_FALSE(view.switchButton()->isOn());
}

TEST_F(TrimCard, LoadingDisablesTheSwitchAndRunsTheSpinner) {
    // Starting and ending with true covers the change in both directions.
    for (bool loading : {true, false, true}) {
        view.update(false, "x", loading);
        EXPECT_EQ(view.switchButton()->isEnabled(), !loading);
        EXPECT_EQ(view.loadingIndicator()->isAnimating(), loading);
        // The view itself is not shown, so isVisible() would be false in either case.
        // isVisibleTo() asks whether the spinner would show if the view did.
        EXPECT_EQ(view.loadingIndicator()->isVisibleTo(&view), loading);
    }
}

TEST_F(TrimCard, AFlipReachesTheHandlerAndWithoutOneOnlyMovesTheSwitch) {
    view.setup({false, "Off", false});
    // With no handler set, the flip must not try to call the empty function, which would throw.
    view.switchButton()->toggle();
    EXPECT_TRUE(view.switchButton()->isOn());
    std::vector<bool> flips;
    view.callbacks.switchStateChanged = [&](bool isOn) { flips.push_back(isOn); };
    // The first toggle turned the switch on, so this one turns it off and the handler gets false.
    view.switchButton()->toggle();
    EXPECT_EQ(flips, std::vector<bool>{false});
}

TEST(TrimCardColors, TheGlowIsBlueInTheDarkAndBlueCyanInTheLight) {
    const auto dark = platform::Appearance::darkAppearance();
    const auto light = platform::Appearance::light();
    const QColor darkBlue = platform::systemcolor::resolve(platform::SystemColor::systemBlue, dark);
    const QColor lightBlue = platform::systemcolor::resolve(platform::SystemColor::systemBlue, light);
    const QColor lightCyan = platform::systemcolor::resolve(platform::SystemColor::systemCyan, light);
    EXPECT_EQ(TrimView::colors(dark).glowBackground, darkBlue);
    const QColor blend = TrimView::colors(light).glowBackground;
    // In the light the colour lies halfway between blue and cyan in each channel checked; the
    // tolerance of 0.01 covers rounding to whole colour levels.
    EXPECT_NEAR(blend.greenF(), (lightBlue.greenF() + lightCyan.greenF()) / 2, 0.01);
    EXPECT_NEAR(blend.redF(), (lightBlue.redF() + lightCyan.redF()) / 2, 0.01);
    EXPECT_GT(TrimView::colors(light).glowShadowOpacity, TrimView::colors(dark).glowShadowOpacity);
}

TEST_F(TrimCard, TheBoltIsCutOutAndLitOnlyWhileOn) {
    auto picture = [&] {
        QImage image(view.cardView()->size(), QImage::Format_ARGB32_Premultiplied);
        // A known background under the card, so that unpainted pixels have a defined colour.
        image.fill(Qt::white);
        view.cardView()->render(&image);
        return image;
    };
    platform::AppearanceScope scope(platform::Appearance::light());
    const QPoint card = view.cardView()->rect().topLeft();
    // The bolt's middle (its artwork is centred in the upper half) and a point of the card beside it.
    const QPoint inside = card + QPoint(14 + TrimView::cardWidth / 2, 14 + TrimView::topHeight / 2);
    const QPoint beside = card + QPoint(14 + 30, 14 + 30);

    view.setup({false, "Off", false});
    const QImage off = picture();
    view.setup({true, "On", false});
    const QImage on = picture();

    const QColor control = platform::systemcolor::resolve(platform::SystemColor::controlBackground);
    const QColor litOff = off.pixelColor(inside), litOn = on.pixelColor(inside);
    // Blue minus red measures the tint rather than an exact colour, so shading inside the bolt
    // does not matter: above 60 counts as blue, below 30 as neutral.
    EXPECT_GT(litOn.blue() - litOn.red(), 60) << "the lit bolt is blue";
    EXPECT_LT(std::abs(litOff.blue() - litOff.red()), 30) << "the dark bolt is not";
    // Off, the card beside the bolt shows the plain control background, to within 3 of 255 levels.
    EXPECT_NEAR(off.pixelColor(beside).red(), control.red(), 3);
    EXPECT_NEAR(off.pixelColor(beside).blue(), control.blue(), 3);
}

// ---------------------------------------------------------------------------------------------------------------
// The intro

TEST(TrimIntro, ItsOneButtonOpensTheTrimScreenOnTheNextTurn) {
    int opened = 0;
    auto provider = TrimIntroProvider::make([&] { ++opened; });
    EXPECT_EQ(provider->title, QString::fromStdString(L::trimTitle()));
    ASSERT_EQ(provider->features.size(), 1u);
    ASSERT_TRUE(provider->artworkView);
    const auto actions = provider->actions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].title, QString::fromStdString(L::trimIntroShow()));
    EXPECT_EQ(actions[0].style, KorvelButtonView::Style::primary);

    IntroViewController page;
    page.setIntroProvider(provider);
    // The texts stand on a card over the blocks: its colour fills the column's margin, nothing else does.
    EXPECT_TRUE(provider->backsTexts);
    page.resize(900, 600);
    QWidget* column = page.textColumn();
    // Renders the column's children without its background onto magenta. A pixel that stays
    // magenta was painted by no child, which tells whether the card is there.
    const auto cardPixel = [column] {
        QImage canvas(column->size(), QImage::Format_ARGB32);
        canvas.fill(Qt::magenta);
        column->render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
        return canvas.pixelColor(8, column->height() / 2);
    };
    EXPECT_NE(cardPixel(), QColor(Qt::magenta));
    provider->backsTexts = false;
    // The provider is set again after the flag changes so that the page takes the new value up.
    page.setIntroProvider(provider);
    EXPECT_EQ(cardPixel(), QColor(Qt::magenta));
    provider->backsTexts = true;
    page.setIntroProvider(provider);
    actions[0].didPerformCallback();
    // The callback only queues the opening; the screen must not change while the button's own call
    // is still running.
    EXPECT_EQ(opened, 0);
    QCoreApplication::processEvents();
    // A second round also handles what the first one may have queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 1);

    const auto callback = actions[0].didPerformCallback;
    // The page lets go of the provider first, then the test drops its own pointer, so that the
    // callback below is left with a provider that no longer exists.
    page.setIntroProvider(nullptr);
    provider.reset();
    callback();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 1) << "a provider that is gone opens nothing";
}

// The text card lets an eighth of the blocks through: a block under it is drawn again only for a change the card
// shows as large as a block's change in the open, so the visual's frames seldom repaint the card. The blocks in the
// open keep moving, 7.5 steps a second.
TEST(TrimIntro, BlocksUnderTheTextCardAreDrawnAgainOnlyForChangesItLetsThrough) {
    const auto clock = std::make_shared<platform::TestAnimationClock>();
    platform::AnimationClock::setShared(clock);
    // A failed ASSERT returns from the test at once. The destructor still takes the test clock
    // away, and since it is declared before the page it runs after the page is gone.
    struct Restore {
        ~Restore() { platform::AnimationClock::setShared(nullptr); }
    } restore;
    {
        platform::ScopedMotionPreference motion(true);
        auto provider = TrimIntroProvider::make([] {});
        {
            IntroViewController page;
            page.setIntroProvider(provider);
            page.resize(980, 612);
            page.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
            auto* visualization = dynamic_cast<VisualizationViewController*>(provider->backgroundViewController.get());
            ASSERT_NE(visualization, nullptr);
            VisualView* visual = visualization->visualView();
            // The prism, read where a block needs it, and the blocks, which lay the finish on as they draw: no pass
            // goes over their pixels again.
            EXPECT_EQ(visual->pipelineCount(), 2u);
            // The clock is asked for the blocks' steps only.
            EXPECT_EQ(visual->framesPerSecondShown(), BlocksPipeline::stepsPerSecond);
            // Drawn straight into what it paints: it keeps no picture of its own.
            EXPECT_TRUE(visual->drawsInPlace());
            // A fixed format of 32 bits per pixel lets the loop below read the scan lines as QRgb
            // values.
            const auto shot = [visual] {
                return visual->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            };
            QImage before = shot();
            EXPECT_TRUE(visual->picture().isNull());
            const double ratio = visual->devicePixelRatioF();
            // The card as it shows, within its rounded corners, in the picture's pixels.
            QWidget* viewport = page.textScrollView()->viewport();
            // Goes through the page, the common ancestor, to bring a widget's rectangle into the
            // visual's coordinates.
            const auto inVisual = [&](QWidget* widget) {
                return QRect(visual->mapFrom(&page, widget->mapTo(&page, QPoint(0, 0))), widget->size());
            };
            // The column can be taller than its viewport, so only the part of it inside the
            // viewport counts as card.
            const QRect shown = inVisual(viewport) & inVisual(page.textColumn());
            const int radius = IntroViewController::textCardRadius;
            // Insets by the corner radius to leave the rounded corners out, then scales to picture
            // pixels: at a ratio of 2, a left edge at 20 becomes 40.
            const QRect card = QRectF(QRectF(shown.adjusted(radius, radius, -radius, -radius)).topLeft() * ratio,
                                      QRectF(shown.adjusted(radius, radius, -radius, -radius)).size() * ratio)
                                   .toAlignedRect();
            ASSERT_GT(card.width(), 200 * ratio);
            std::int64_t inside = 0, outside = 0;
            int steps = 0;
            // 60 frames of 1/15 second make four seconds, and 7.5 steps a second give about 30
            // steps, so roughly every other frame shows a change. The bounds of 27 to 31 leave
            // room for where the first and last step fall.
            for (int frame = 0; frame < 60; ++frame) {  // four seconds
                clock->advance(1.0 / 15);
                const QImage now = shot();
                ASSERT_EQ(now.size(), before.size());
                bool changed = false;
                for (int y = 0; y < now.height(); ++y) {
                    const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
                    const auto* b = reinterpret_cast<const QRgb*>(now.constScanLine(y));
                    for (int x = 0; x < now.width(); ++x)
                        if (a[x] != b[x]) {
                            // A pixel counts again in each frame where it changes, so the totals
                            // can exceed the areas.
                            ++(card.contains(x, y) ? inside : outside);
                            changed = true;
                        }
                }
                steps += changed;
                before = now;
            }
            // The blocks step 7.5 times a second, the prism under them with them.
            EXPECT_LE(steps, 31);
            EXPECT_GE(steps, 27);
            const double cardArea = double(card.width()) * card.height();
            const double openArea = double(before.width()) * before.height() - cardArea;
            // The mean number of changes per pixel, which makes areas of different size
            // comparable: 90,000 changes over 60,000 pixels give 1.5.
            const double insideRate = inside / cardArea, outsideRate = outside / openArea;
            EXPECT_GT(outsideRate, 1.0) << "the blocks in the open move: each pixel changed " << outsideRate << " times";
            EXPECT_LT(insideRate, outsideRate / 4) << "under the card " << insideRate << ", in the open " << outsideRate;
        }
    }
}

// The blocks lay the text card's colour where the card lies flat as they draw into the window, as the card's own
// paint would blend it: the page looks exactly as when the card paints itself whole, also scrolled, in light and
// dark, and the card's paints copy only its rounded corners.
TEST(TrimIntro, TheBlocksLayTheCardsColourAndTheCardPaintsOnlyItsCorners) {
    const auto clock = std::make_shared<platform::TestAnimationClock>();
    platform::AnimationClock::setShared(clock);
    struct Restore {
        ~Restore() { platform::AnimationClock::setShared(nullptr); }
    } restore;
    platform::ScopedMotionPreference motion(true);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Set before the provider and page are built, so that they are made in the look under
        // test.
        const platform::AppearanceScope look(dark ? platform::Appearance::darkAppearance() : platform::Appearance::light());
        auto provider = TrimIntroProvider::make([] {});
        IntroViewController page;
        page.setIntroProvider(provider);
        page.resize(980, 340);  // shorter than the column at its tightest: it scrolls
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        auto* visualization = dynamic_cast<VisualizationViewController*>(provider->backgroundViewController.get());
        ASSERT_NE(visualization, nullptr);
        clock->advance(1.0);
        // The page as the window paints it, into a plain picture.
        const auto drawn = [&page] {
            QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::magenta);
            page.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        // The same with the card painting itself whole.
        const auto cardAlone = [&] {
            visualization->setCover(page.textColumn(), 1 - IntroViewController::textCardOpacity,
                                    IntroViewController::textCardRadius);
            const QImage image = drawn();
            provider->viewWillAppear();  // the card's colour laid by the blocks again
            return image;
        };
        const int radius = IntroViewController::textCardRadius;
        for (const int scrolled : {0, 57}) {
            SCOPED_TRACE(scrolled);
            page.textScrollView()->verticalScrollBar()->setValue(scrolled);
            // A scroll bar clamps its value to its range; reaching 57 proves that the column
            // really scrolls at this height.
            ASSERT_EQ(page.textScrollView()->verticalScrollBar()->value(), scrolled);
            // The counter keeps adding up, so each check compares the values before and after a
            // drawing.
            const auto copied = page.textCardPixelsCopied();
            const QImage laid = drawn();
            // Four corner squares of radius by radius: a radius of 10 would allow 400 pixels.
            EXPECT_LE(page.textCardPixelsCopied() - copied, static_cast<std::uint64_t>(4 * radius * radius))
                << "the card copies its corners alone";
            const auto before = page.textCardPixelsCopied();
            const QImage whole = cardAlone();
            // Shows that the card really painted itself here. If both pictures came from the same
            // path, their being equal would prove nothing.
            EXPECT_GT(page.textCardPixelsCopied() - before, static_cast<std::uint64_t>(100 * 100));
            ASSERT_EQ(laid.size(), whole.size());
            EXPECT_TRUE(laid == whole) << "the page looks the same";
            // A frame of the blocks later, still the same.
            clock->advance(0.4);
            // C++ leaves open which side is drawn first. Either order works, because cardAlone()
            // restores the blocks' colour and the clock stands still between the two.
            EXPECT_TRUE(drawn() == cardAlone());
        }
    }
}

// A paint of the blocks draws each of its rectangles in turn: where the card lies, which they read to lay its
// colour, is worked out once for the paint, not once for each rectangle.
TEST(TrimIntro, TheBlocksWorkOutWhereTheCardLiesOnceForEachPaint) {
    const auto clock = std::make_shared<platform::TestAnimationClock>();
    platform::AnimationClock::setShared(clock);
    struct Restore {
        ~Restore() { platform::AnimationClock::setShared(nullptr); }
    } restore;
    platform::ScopedMotionPreference motion(true);
    auto provider = TrimIntroProvider::make([] {});
    IntroViewController page;
    page.setIntroProvider(provider);
    page.resize(980, 420);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* visualization = dynamic_cast<VisualizationViewController*>(provider->backgroundViewController.get());
    ASSERT_NE(visualization, nullptr);
    clock->advance(1.0);
    // The page's opaque parts taken out of a repaint leave the blocks a region of many rectangles.
    const struct Case {
        const char* name;
        std::function<void()> repaint;
    } cases[] = {
        {"the whole page", [&] { page.repaint(); }},
        {"the visual alone", [&] { visualization->visualView()->repaint(); }},
        {"the page again, a frame later",
         [&] {
             // Moves the blocks on, so this repaint draws a later frame than the first case did.
             clock->advance(0.4);
             page.repaint();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = visualization->cardPlacements();
        const auto frames = visualization->visualView()->frameCount();
        // repaint() paints before it returns, unlike update(), so the counters can be read right
        // after it.
        c.repaint();
        // Makes sure that a paint took place before its placements are counted.
        ASSERT_GT(visualization->visualView()->frameCount(), frames) << "the blocks are drawn";
        // Exactly one: more would mean work repeated for each rectangle, none would mean a
        // position kept from an earlier paint.
        EXPECT_EQ(visualization->cardPlacements() - before, 1u);
    }
}

}  // namespace
}  // namespace korvel
