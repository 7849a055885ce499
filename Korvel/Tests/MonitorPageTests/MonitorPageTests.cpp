#include <gtest/gtest.h>

#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>

#include <QAbstractItemView>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/New/MonitorBridge/MonitorAppController.hpp"
#include "Korvel/New/MonitorBridge/MonitorCoordinator.hpp"
#include "Korvel/New/MonitorPage/MonitorEditorDataProvider.hpp"
#include "Korvel/New/MonitorPage/MonitorPage.hpp"
#include "Platform/TestSupport/MessageBoxes.hpp"
#include "Platform/UI/Views/FocusRing.hpp"
#include "Korvel/Tests/ShellTests/FakeScheduler.hpp"
#include "KorvelUI/Editor/EditorScheduler.hpp"
#include "KorvelUI/Panel/PanelStore.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using Item = MonitorPage::Item;

/// A daemon that never answers its catalogue questions, for the preview data: it counts the subscriptions opened
/// and those the provider cancelled, and hands the test each stream to send batches on.
class SilentSource final : public MonitorStatsSource {
public:
    // Guards the three fields below. The methods lock it themselves and a std::mutex cannot be
    // taken twice by one thread, so a test that locks it to read subscriptions must call opened()
    // or send() outside that scope.
    std::mutex mutex;
    std::vector<std::set<WidgetStatistic>> subscriptions;
    std::vector<StatsClient::Stream::Continuation> streams;
    int cancelled = 0;
    // Both catalogue questions fail at once, so whatever the previews show before a batch is sent
    // cannot come from a daemon's answer.
    HardwareCatalogSnapshot hardwareCatalog(std::stop_token) override { throw std::runtime_error("no daemon"); }
    SystemInventorySnapshot systemInventory(std::stop_token) override { throw std::runtime_error("no daemon"); }
    StatsClient::Stream updates(const std::set<WidgetStatistic>& statistics) override {
        auto [stream, continuation] = StatsClient::Stream::makeStream();
        // Set before the stream is handed out, so an early end is not missed. Only a cancel is
        // counted; a stream ended from this side by finish() leaves the number alone.
        continuation.setOnTermination([this](platform::StreamTermination why) {
            std::lock_guard lock(mutex);
            if (why == platform::StreamTermination::cancelled) ++cancelled;
        });
        std::lock_guard lock(mutex);
        subscriptions.push_back(statistics);
        streams.push_back(continuation);
        return std::move(stream);
    }
    void handleSystemWake() override {}
    std::size_t opened() {
        std::lock_guard lock(mutex);
        return subscriptions.size();
    }
    int cancelledCount() {
        std::lock_guard lock(mutex);
        return cancelled;
    }
    void send(const StatsUpdateBatch& batch) {
        std::lock_guard lock(mutex);
        // Goes to the newest subscription and needs one to exist, since back() on an empty vector
        // is undefined. Tests wait until opened() has risen before they send.
        streams.back().yield(batch);
    }
    ~SilentSource() override {
        // Runs while the mutex and the counter still exist, which the termination handlers use
        // through this. The lock is not held here because those handlers take it themselves.
        for (auto& stream : streams) stream.finish();
    }
};

/// Runs work on a later turn of the GUI loop, from any thread, as the program's main queue does.
void onGuiLoop(std::function<void()> work) {
    // A queued call is posted even when the caller is already on the GUI thread, so the work never
    // runs inside the call. Its effect shows only after the event loop has turned, which is why
    // the tests wait instead of checking at once.
    QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}

// A batch with a single CPU reading. The value is a percentage and the fraction is the same
// reading from 0 to 1: cpuBatch(42) carries 42 and 0.42.
StatsUpdateBatch cpuBatch(double value) {
    StatsUpdateBatch batch;
    batch.services = {DaemonService::cpu};
    StatsValueSnapshot snapshot;
    snapshot.statistic = WidgetStatistic::cpuUsage;
    snapshot.value = value;
    snapshot.fraction = value / 100;
    batch.values.push_back(snapshot);
    return batch;
}

/// A monitor process that goes away when asked to quit.
class FakeHandle final : public ProcessHandle {
public:
    // The state lives in the shared flag, not in the handle. The process list makes a new handle
    // on every call, and one obtained earlier still sees the monitor go, whether through signal()
    // or through postQuit.
    explicit FakeHandle(std::shared_ptr<bool> running) : running_(std::move(running)) {}
    bool signal(int) override {
        *running_ = false;
        return true;
    }
    bool hasExited() override { return !*running_; }

private:
    std::shared_ptr<bool> running_;
};

// One question or warning as the page put it. A question for a name keeps the offered name in
// informative and leaves confirm empty; a warning leaves confirm empty too.
struct Alerted {
    std::string message, informative, confirm;
};

// Members are destroyed in reverse order of declaration. The page is built on references to the
// coordinator and the controller, so it is declared after both and goes first; keep that order
// when adding members.
class MonitorPageTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication keeps referring to argc and argv for as long as it lives, so they are
        // static. The application is made once and not deleted, and the tests that follow reuse
        // it.
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    void SetUp() override {
        // The folder's name depends only on the process id, so tests run in one process share it.
        // Clearing it first also removes what an aborted run with the same id left behind; stored
        // defaults would otherwise change the starting layout.
        fs::remove_all(root);
        fs::create_directories(root / "defaults");
        defaults = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel.tests", root / "defaults");

        MonitorCoordinator::Environment e;
        e.defaults = defaults;
        e.backupFolder = root / "backup";
        // Keeps an encoded copy of the settings for each export. Tests note the length of the list
        // before a step and compare it afterwards, so they see both that an export happened and
        // that none did.
        e.exportConfiguration = [this](const MonitorSettings& settings, bool) { exported.push_back(settings.encode()); };
        e.systemRoot = root / "system";
        e.editorScheduler = editorScheduler;
        e.dataProvider = provider;
        // The set of statistics and the feeding switch reach the provider separately. This lets
        // the set follow the layout while the feed is off, which the last test relies on.
        e.trackStatistics = [this](const std::set<WidgetStatistic>& s) { provider->updateTrackedStatistics(s); };
        e.feedPreviews = [this](bool feeding) { provider->setFeeding(feeding); };
        // The coordinator's own delays run on scheduler, those of the editor on editorScheduler.
        // Advancing one does not move the other, so a test must pick the clock that the awaited
        // step hangs on.
        coordinator = std::make_unique<MonitorCoordinator>(std::move(e), scheduler.make());

        MonitorAppController::Environment c;
        c.monitorExecutable = "/usr/bin/korvel-monitor";
        c.runningMonitors = [this] {
            std::vector<RunningMonitor> list;
            if (*monitorRunning)
                list.push_back({700, "/usr/bin/korvel-monitor", false, FileIdentity{1, 2},
                                std::make_shared<FakeHandle>(monitorRunning)});
            return list;
        };
        // Gives the executable the same identity that the listed process carries, so the two agree
        // in path and in identity and the monitor counts as this controller's own.
        c.identify = [](const fs::path&) -> std::optional<FileIdentity> { return FileIdentity{1, 2}; };
        c.launch = [this](const fs::path&) {
            ++launches;
            *monitorRunning = true;
            return true;
        };
        c.postQuit = [this] { *monitorRunning = false; };
        c.exportConfiguration = [](bool) {};
        c.runAtLogin = [] { return true; };
        c.storeRunAtLogin = [](bool) {};
        // Work off the GUI thread waits until the test lets it run, so a start can be seen under way.
        auto shell = scheduler.make();
        shell.background = [this](std::function<void()> work, std::function<void()> done) {
            // Joins the work and its completion into one entry, so done() follows work() directly
            // and on the test's thread. Between the press and runBackground() the controller stays
            // busy.
            pendingBackground.push_back([work = std::move(work), done = std::move(done)] {
                work();
                done();
            });
        };
        controller = std::make_unique<MonitorAppController>(std::move(c), shell);

        MonitorPage::Alerts alerts;
        // The answer is given inside the call, so by the time a click returns the question has
        // been asked, answered and acted on. A test therefore sets answer or typedName before it
        // clicks.
        alerts.confirm = [this](const std::string& m, const std::string& i, const std::string& c,
                                std::function<void(bool)> answered) {
            confirms.push_back({m, i, c});
            answered(answer);
        };
        alerts.askName = [this](const std::string& m, const std::string& placeholder,
                                std::function<void(std::optional<std::string>)> answered) {
            confirms.push_back({m, placeholder, ""});
            answered(typedName);
        };
        alerts.warn = [this](const std::string& m, const std::string& i) { warnings.push_back({m, i, ""}); };
        page = std::make_unique<MonitorPage>(*coordinator, *controller, alerts);
        page->resize(1000, 700);
        // Runs what building the controller and the page has queued, so a test begins with nothing
        // pending. It must come after the page is made, because runBackground() also refreshes the
        // page.
        runBackground();
    }
    void TearDown() override {
        // The page goes before its folder and before the objects it refers to. A test may already
        // have deleted it, in which case this does nothing.
        page.reset();
        fs::remove_all(root);
    }

    void runBackground() {
        while (!pendingBackground.empty()) {
            auto work = std::move(pendingBackground.front());
            // The entry leaves the queue before it runs, so it cannot be run twice. Work that
            // queues more work is covered as well, as the loop goes on until the queue is empty.
            pendingBackground.pop_front();
            work();
        }
        page->refreshNow();
    }
    WidgetEditorState& state() { return *coordinator->editorState(); }
    // Gives the first panel of the kind, or null if the layout has none. Passing that null on to
    // select() would show the settings page instead of failing, so check it where the panel
    // matters.
    std::shared_ptr<PanelItem> panelOfKind(PanelItemKind kind) {
        for (const auto& panel : state().model()->panelStore()->panelItems())
            if (panel->kind() == kind) return panel;
        return nullptr;
    }
    void select(const std::shared_ptr<PanelItem>& panel) {
        state().setSelection(panel ? WidgetEditorState::Selection::of(panel) : WidgetEditorState::Selection::settings());
        // The clock moves first and the page is refreshed afterwards, so the page reads the state
        // the editor has settled on.
        editorScheduler->advance(60);  // past every delay of the editor
        page->refreshNow();
    }
    // A failed ASSERT here ends only this helper; the calling test is marked as failed but goes
    // on. The helper also drains the background queue, so a test that wants to see a start under
    // way must send the mouse click itself.
    void click(Item item) {
        auto* button = page->button(item);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisibleTo(page.get()));
        QTest::mouseClick(button, Qt::LeftButton);
        editorScheduler->advance(60);  // past every delay of the editor
        runBackground();
    }
    // Adds a custom panel and shows it.
    std::shared_ptr<PanelItem> addCustom(const std::string& name) {
        EXPECT_TRUE(state().addCustomPanel(name));
        // Lets the work delayed by the addition run now, so it does not fall into an export count
        // that the test takes later. The new panel is then read from the end of the list.
        scheduler.advance(1);
        auto panel = state().model()->panelStore()->panelItems().back();
        select(panel);
        return panel;
    }
    std::size_t panelCount() { return state().model()->panelStore()->panelItems().size(); }

    fs::path root = fs::temp_directory_path() / ("korvel-monitor-page-" + std::to_string(::getpid()));
    std::shared_ptr<platform::UserDefaults> defaults;
    test::FakeScheduler scheduler;
    std::shared_ptr<ManualEditorScheduler> editorScheduler = std::make_shared<ManualEditorScheduler>();
    std::shared_ptr<SilentSource> source = std::make_shared<SilentSource>();
    // Uses source, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    std::shared_ptr<MonitorEditorDataProvider> provider =
        makeMonitorEditorDataProvider(source, onGuiLoop);
    std::vector<JSON> exported;
    std::unique_ptr<MonitorCoordinator> coordinator;
    std::shared_ptr<bool> monitorRunning = std::make_shared<bool>(false);
    int launches = 0;
    std::deque<std::function<void()>> pendingBackground;
    std::unique_ptr<MonitorAppController> controller;
    std::vector<Alerted> confirms, warnings;
    bool answer = true;
    std::optional<std::string> typedName;
    std::unique_ptr<MonitorPage> page;
};

// Every Tab stop of the page is a control that shows where the focus is: a ring of its own or a list's
// current row; nothing takes the focus and then shows nothing.
TEST_F(MonitorPageTest, EveryTabStopShowsWhereTheFocusIs) {
    page->show();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    for (const auto& shown : {panelOfKind(PanelItemKind::memory), std::shared_ptr<PanelItem>()}) {
        SCOPED_TRACE(shown ? "a panel" : "the monitor's settings");
        select(shown);
        std::vector<QWidget*> stops;
        // The focus chain is a ring, so the walk starts after the page and stops when it comes
        // back to it. Hidden and disabled widgets are passed over because Tab does not stop at
        // them.
        for (QWidget* widget = page->nextInFocusChain(); widget && widget != page.get(); widget = widget->nextInFocusChain())
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(page.get()) && widget->isEnabled())
                stops.push_back(widget);
        ASSERT_FALSE(stops.empty());
        for (QWidget* stop : stops) {
            SCOPED_TRACE(std::string(stop->metaObject()->className()) + " " + stop->objectName().toStdString() + " " +
                         stop->accessibleName().toStdString());
            const bool ring = platform::KeyboardFocusRing::of(stop) != nullptr;
            const bool list = qobject_cast<QAbstractItemView*>(stop) != nullptr || stop->inherits("korvel::CollectionView");
            // A line edit needs no ring, since its text cursor shows the focus.
            const bool text = qobject_cast<QLineEdit*>(stop) != nullptr;
            EXPECT_TRUE(ring || list || text) << "a Tab stop that shows nothing";
        }
    }
}

TEST_F(MonitorPageTest, TheBarOffersWhatTheSelectionAndTheEditModeAllow) {
    select(nullptr);
    EXPECT_EQ(page->items(), std::vector<Item>{Item::startStop}) << "the settings page: only start and stop";

    const auto memory = panelOfKind(PanelItemKind::memory);
    ASSERT_NE(memory, nullptr);
    select(memory);
    EXPECT_EQ(page->items(), (std::vector<Item>{Item::startStop, Item::edit})) << "built in, as its default";
    EXPECT_EQ(page->button(Item::edit)->text(), "Edit Panel");

    click(Item::edit);
    EXPECT_EQ(page->items(), (std::vector<Item>{Item::startStop, Item::cancel})) << "no Save before a change";
    // Empties the builder's working copy, not the panel in the layout. The later check on memory
    // shows that Save is what carries the change over.
    state().builder()->panel()->widgetStore()->statusWidgets()->setItems({});
    editorScheduler->advance(60);  // past every delay of the editor
    page->refreshNow();
    EXPECT_EQ(page->items(), (std::vector<Item>{Item::startStop, Item::cancel, Item::save}));
    click(Item::save);
    EXPECT_EQ(page->items(), (std::vector<Item>{Item::startStop, Item::reset, Item::edit}))
        << "saved away from its default: Reset, never Delete or Rename";
    EXPECT_TRUE(memory->widgetStore()->statusWidgets()->items().empty()) << "the edit reached the layout";

    select(panelOfKind(PanelItemKind::combined));
    EXPECT_EQ(page->button(Item::edit)->text(), "Edit Combined Panel");

    addCustom("Mine");
    EXPECT_EQ(page->items(), (std::vector<Item>{Item::startStop, Item::deletePanel, Item::rename, Item::edit}));
}

TEST_F(MonitorPageTest, SaveAndCancelEndEditingKeepingOrDroppingTheEdits) {
    const auto memory = panelOfKind(PanelItemKind::memory);
    select(memory);
    const auto before = memory->widgetStore()->panelWidgets()->count();
    const auto exports = exported.size();

    click(Item::edit);
    state().builder()->panel()->widgetStore()->panelWidgets()->setItems({});
    editorScheduler->advance(60);  // past every delay of the editor
    click(Item::cancel);
    EXPECT_FALSE(state().editorMode());
    EXPECT_EQ(memory->widgetStore()->panelWidgets()->count(), before);
    EXPECT_EQ(exported.size(), exports) << "a cancel saves nothing";

    click(Item::edit);
    state().builder()->panel()->widgetStore()->panelWidgets()->setItems({});
    editorScheduler->advance(60);  // past every delay of the editor
    // Save is offered only once the page has read that something changed, and click() asserts that
    // the button is visible. Without this refresh the click would fail.
    page->refreshNow();
    click(Item::save);
    EXPECT_FALSE(state().editorMode());
    EXPECT_EQ(memory->widgetStore()->panelWidgets()->count(), 0u);
    // No scheduler is advanced after the click beyond the editor's own, so an export that waited
    // for the coordinator's delay would be missing here. A deletion, by contrast, exports only
    // after scheduler.advance(1).
    ASSERT_EQ(exported.size(), exports + 1) << "the save exports at once";
    EXPECT_TRUE(defaults->object(std::string(MonitorSettingsStorage::defaultsKey)).has_value());
}

TEST_F(MonitorPageTest, RenameAsksForTheNameAndRefusesATakenOne) {
    addCustom("Mine");
    const auto exports = exported.size();

    typedName = "Memory";  // another panel's title
    click(Item::rename);
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0].message, "Rename your Panel");
    EXPECT_EQ(confirms[0].informative, "Mine") << "the field shows the current name";
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, "Unable to rename panel");
    EXPECT_EQ(warnings[0].informative, "Panel names must be unique and contain 1-20 characters.");
    EXPECT_EQ(state().selection().panel->customName(), "Mine");
    EXPECT_EQ(exported.size(), exports);

    typedName = std::nullopt;  // cancelled
    click(Item::rename);
    // Still one warning, the one from the taken name: a cancelled question is not treated as an
    // invalid name.
    EXPECT_EQ(warnings.size(), 1u);

    typedName = "Work";
    click(Item::rename);
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(state().selection().panel->customName(), "Work");
    EXPECT_EQ(exported.size(), exports + 1);
}

TEST_F(MonitorPageTest, TheProgramsQuestionsAreWindowModalAndThePageGoesOnWhileTheyAreUp) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    // Takes the program's own dialogs in place of the fixture's instant answers, so they have to
    // be found as children of the window and operated like a user would.
    const auto alerts = MonitorPage::Alerts::modal(&window);
    std::vector<bool> confirmed;
    EXPECT_TRUE(testsupport::returnsWithoutWaiting(
        [&] { alerts.confirm("Delete Panel", "Do you want to delete Mine?", "Delete", [&](bool yes) { confirmed.push_back(yes); }); }));
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), "Delete Panel");
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), "Cancel");
    testsupport::buttonReading(*box, "Delete")->click();
    // Carries out deletions put off until the loop turns, so the answered box is gone before the
    // next question. The answers are compared afterwards, so a second one sent while the box goes
    // would show.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(confirmed, std::vector<bool>{true});

    std::vector<std::optional<std::string>> names;
    alerts.askName("Rename your Panel", "Mine", [&](std::optional<std::string> name) { names.push_back(name); });
    auto* dialog = window.findChild<QInputDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(names.empty()) << "the page goes on while the name is asked";
    QTest::keyClicks(dialog->findChild<QLineEdit*>(), "Work");
    QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The result is "Work" and not "MineWork", so typing has to replace the name that was offered.
    EXPECT_EQ(names, std::vector<std::optional<std::string>>{std::string("Work")});
}

TEST_F(MonitorPageTest, DeleteAndResetAskFirstAndDoNothingWhenCancelled) {
    const auto mine = addCustom("Mine");
    const auto count = panelCount();

    answer = false;
    click(Item::deletePanel);
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0].message, "Delete Panel");
    EXPECT_EQ(confirms[0].informative, "Do you want to delete Mine? This action cannot be reversed.");
    EXPECT_EQ(confirms[0].confirm, "Delete");
    EXPECT_EQ(panelCount(), count);

    answer = true;
    click(Item::deletePanel);
    EXPECT_EQ(panelCount(), count - 1);
    EXPECT_NE(state().selection().panel, mine) << "a neighbour is shown";
    // Taken after the deletion but before the clock moves, so the rise by one belongs to the
    // delayed save alone.
    const auto exports = exported.size();
    scheduler.advance(1);
    EXPECT_EQ(exported.size(), exports + 1) << "the shorter list is saved and exported";

    const auto memory = panelOfKind(PanelItemKind::memory);
    select(memory);
    click(Item::edit);
    state().builder()->panel()->widgetStore()->panelWidgets()->setItems({});
    editorScheduler->advance(60);  // past every delay of the editor
    page->refreshNow();
    click(Item::save);
    answer = false;
    click(Item::reset);
    EXPECT_EQ(confirms.back().message, "Reset Memory");
    EXPECT_EQ(confirms.back().informative, "Resetting this panel will reset all its widgets to default settings.");
    EXPECT_EQ(memory->widgetStore()->panelWidgets()->count(), 0u);
    answer = true;
    click(Item::reset);
    EXPECT_GT(memory->widgetStore()->panelWidgets()->count(), 0u) << "the default widgets are back and saved";
    EXPECT_FALSE(state().changeState()->hasChangedFromDefault());
}

TEST_F(MonitorPageTest, StartAndStopFollowTheControllerAndRefuseASecondPressWhileBusy) {
    EXPECT_EQ(page->subtitle(), "Stopped");
    EXPECT_EQ(page->button(Item::startStop)->text(), "Start Monitor");
    EXPECT_EQ(page->button(Item::startStop)->toolTip(), "Start KorvelMonitor");

    QTest::mouseClick(page->button(Item::startStop), Qt::LeftButton);
    QApplication::processEvents();
    page->refreshNow();
    EXPECT_FALSE(page->button(Item::startStop)->isEnabled()) << "disabled while the start runs";
    // The second press falls on a disabled button while the first start is still queued. One
    // launch after the queue is drained proves that it was ignored.
    QTest::mouseClick(page->button(Item::startStop), Qt::LeftButton);
    runBackground();
    EXPECT_EQ(launches, 1);
    EXPECT_TRUE(page->button(Item::startStop)->isEnabled());
    EXPECT_EQ(page->subtitle(), "Running");
    EXPECT_EQ(page->button(Item::startStop)->text(), "Stop Monitor");
    EXPECT_EQ(page->button(Item::startStop)->toolTip(), "Stop KorvelMonitor");

    QTest::mouseClick(page->button(Item::startStop), Qt::LeftButton);
    runBackground();
    EXPECT_FALSE(page->button(Item::startStop)->isEnabled()) << "the stop waits for the monitor to go";
    // Draining the queue alone does not finish a stop, because the controller also waits on its
    // scheduler. Time has to pass first, and the work this sets off is then run by the second
    // drain.
    scheduler.advance(2);
    runBackground();
    EXPECT_FALSE(*monitorRunning);
    EXPECT_EQ(page->subtitle(), "Stopped");
    EXPECT_TRUE(page->button(Item::startStop)->isEnabled());

    // The monitor started again elsewhere and ended: showing the page reads what runs now.
    *monitorRunning = true;
    // Nothing told the controller that the flag changed, so only the look it takes when the page
    // is shown can turn the subtitle to Running.
    page->show();
    runBackground();
    EXPECT_EQ(page->subtitle(), "Running");
    page->hide();
    *monitorRunning = false;
    page->show();
    runBackground();
    EXPECT_EQ(page->subtitle(), "Stopped");
    EXPECT_EQ(page->button(Item::startStop)->text(), "Start Monitor");
}

TEST_F(MonitorPageTest, ThePreviewDataFollowsTheStatisticsTheEditorNeeds) {
    page->show();
    EXPECT_EQ(coordinator->dataProvider(), provider);
    EXPECT_EQ(provider->trackedStatistics(), state().requiredStatistics());
    EXPECT_TRUE(provider->isSubscribed());
    // The provider counts as subscribed before the source has been asked for the stream, so the
    // test waits for the call to arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return source->opened() > 0; }, 20000));
    {
        std::lock_guard lock(source->mutex);
        EXPECT_EQ(source->subscriptions.back(), state().requiredStatistics());
    }
    // Placeholders give the previews titles before the daemon answers.
    EXPECT_EQ(provider->dataCount(WidgetStatistic::cpuUsage), 1u);
    EXPECT_EQ(provider->dataCount(WidgetStatistic::cpuCore), 1u);
    EXPECT_EQ(provider->dataCount(WidgetStatistic::processCPUUsage), 0u) << "live rows only come with a batch";
}

// The previews are seen only on this page: their subscription runs while it shows, whichever way it is left
// (hidden behind another page, or deleted), and their readings go with it; the titles stay.
TEST_F(MonitorPageTest, ThePreviewFeedRunsOnlyWhileThePageShows) {
    // Looks the object up anew on each call, as the provider may have replaced it when the feed
    // stopped.
    const auto cpu = [&] {
        auto data = std::dynamic_pointer_cast<WidgetValueData>(provider->data().at(WidgetStatistic::cpuUsage).at(0));
        EXPECT_NE(data, nullptr);
        return data;
    };
    // The count is the total opened since the start, not the number now alive. Waiting for at
    // least that many and then comparing exactly also catches one too many.
    const auto showAndWaitForSubscription = [&](std::size_t count) {
        page->show();
        EXPECT_TRUE(provider->isSubscribed());
        EXPECT_EQ(coordinator->previewHolds(), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return source->opened() >= count; }, 20000));
        EXPECT_EQ(source->opened(), count);
        std::lock_guard lock(source->mutex);
        EXPECT_EQ(source->subscriptions.back(), state().requiredStatistics());
    };
    const auto expectFed = [&](bool fed, int cancelled) {
        EXPECT_EQ(provider->isSubscribed(), fed);
        EXPECT_EQ(coordinator->previewHolds(), fed ? 1 : 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return source->cancelledCount() >= cancelled; }, 20000));
        EXPECT_EQ(source->cancelledCount(), cancelled);
    };

    // Made, not shown yet: the tracked set is known, nothing is asked of the daemon.
    EXPECT_EQ(provider->trackedStatistics(), state().requiredStatistics());
    EXPECT_FALSE(provider->trackedStatistics().empty());
    expectFed(false, 0);
    // Gives an unwanted subscription time to turn up, since a check made at once could pass before
    // it arrived.
    QTest::qWait(50);
    EXPECT_EQ(source->opened(), 0u);

    showAndWaitForSubscription(1);
    source->send(cpuBatch(42));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cpu()->readings().empty(); }, 20000));
    page->show();  // shown again: still one hold, one subscription
    EXPECT_EQ(coordinator->previewHolds(), 1);

    // Hidden (another page shows over it): cancelled, the readings dropped, the placeholders kept as a fresh
    // provider has them.
    page->hide();
    expectFed(false, 1);
    ASSERT_NE(cpu(), nullptr);
    EXPECT_TRUE(cpu()->readings().empty());
    // A provider that was never fed serves as the model for what must remain. The loop below
    // covers only the statistics it has, so the sizes are compared too, to catch entries left over
    // in the used one.
    const auto fresh = makeMonitorEditorDataProvider(std::make_shared<SilentSource>(), onGuiLoop);
    fresh->updateTrackedStatistics(provider->trackedStatistics());
    EXPECT_EQ(cpu()->title(), fresh->data().at(WidgetStatistic::cpuUsage).at(0)->title());
    for (const auto& [statistic, objects] : fresh->data())
        EXPECT_EQ(provider->dataCount(statistic), objects.size()) << shortName(statistic);
    EXPECT_EQ(provider->data().size(), fresh->data().size());

    // The layout changes while nobody looks: the set follows, no subscription starts.
    const auto memory = panelOfKind(PanelItemKind::memory);
    ASSERT_NE(memory, nullptr);
    const auto before = provider->trackedStatistics();
    state().model()->panelStore()->setPanels({memory});
    scheduler.advance(1);
    // Makes sure the smaller layout really changed the set; otherwise the checks below would hold
    // without anything having followed.
    ASSERT_NE(provider->trackedStatistics(), before);
    EXPECT_EQ(provider->trackedStatistics(), state().requiredStatistics());
    EXPECT_FALSE(provider->trackedStatistics().empty());
    expectFed(false, 1);
    QTest::qWait(50);
    EXPECT_EQ(source->opened(), 1u);

    // Back on the page: one subscription for the new set; the page deleted while it shows lets it go too.
    showAndWaitForSubscription(2);
    // Deletes the page without hiding it first, so its end alone must release the hold. The totals
    // reach two opened and two cancelled. Helpers that refresh the page cannot be used after this.
    page.reset();
    expectFed(false, 2);
    EXPECT_EQ(source->opened(), 2u);
}

}  // namespace
}  // namespace korvel
