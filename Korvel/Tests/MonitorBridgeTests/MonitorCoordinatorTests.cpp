/*
 * Drives a MonitorCoordinator through start, edits, saves and quit, and watches what it stores,
 * exports, tracks, feeds to the previews and reports. The fixture replaces these outward effects
 * with lambdas that append to vectors, so a test can check how often and in which order they
 * happened. Time comes from fake schedulers: a test edits the model, advances to just short of the
 * 0.1 s save delay or past it, and then looks at the defaults. The layout lies there under one key
 * as a string of JSON text. The last test does without the fixture and runs the shared coordinator
 * in a child process, because it needs a real exit.
 */
#include <gtest/gtest.h>

#include <mutex>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>

#include "Korvel/General/AppDelegate.hpp"
#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/New/MonitorBridge/MonitorCoordinator.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "Korvel/Tests/ShellTests/FakeScheduler.hpp"
#include "KorvelUI/Editor/EditorScheduler.hpp"
#include "KorvelUI/Panel/PanelStore.hpp"
#include "KorvelUI/Panel/PanelStyle.hpp"
#include "Platform/TestSupport/GuiApplication.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;

// The two facts of an export that the tests compare; the settings object itself is not kept.
struct Export {
    std::int64_t version;
    bool runAtLogin;
};

class MonitorCoordinatorTest : public testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("korvel-coordinator-" + std::to_string(::getpid()));
    std::shared_ptr<platform::UserDefaults> defaults;
    test::FakeScheduler scheduler;
    std::shared_ptr<ManualEditorScheduler> editorScheduler = std::make_shared<ManualEditorScheduler>();
    std::vector<Export> exports;
    std::vector<std::set<WidgetStatistic>> tracked;
    std::vector<bool> fed;  // what the previews' data was told, in order
    std::vector<std::string> reported;
    // By default the daemon cannot be reached. A test that wants an answer assigns another
    // function before it calls make().
    std::function<SystemInventorySnapshot()> inventory = []() -> SystemInventorySnapshot {
        throw std::runtime_error("daemon not reachable");
    };

    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(root / "defaults");
        fs::create_directories(root / "system");
        defaults = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel.tests", root / "defaults");
    }
    void TearDown() override { fs::remove_all(root); }

    // Stores today's default layout with only the version number changed, so version 1 triggers
    // the migration without needing old content. The JSON is dumped to text first: the stored
    // value is a string, not a nested object, and storedVersion() relies on that.
    void storeLayout(std::int64_t version) {
        auto json = MonitorSettings::make()->encode();
        json["version"] = version;
        defaults->set(std::string(MonitorSettingsStorage::defaultsKey), JSON(json.dump()));
    }
    // Gives nullopt when nothing is stored or the value is not a string. Text that is not valid
    // JSON throws and so fails the test.
    std::optional<std::int64_t> storedVersion() const {
        const auto value = defaults->object(std::string(MonitorSettingsStorage::defaultsKey));
        if (!value || !value->is_string()) return std::nullopt;
        return JSON::parse(value->get<std::string>())["version"].get<std::int64_t>();
    }

    // Every call builds a new coordinator on the same defaults, so a second call in one test plays
    // a restart. The lambdas hold this, so a coordinator must not outlive the fixture; the tests
    // keep theirs in local variables.
    std::unique_ptr<MonitorCoordinator> make() {
        MonitorCoordinator::Environment e;
        e.defaults = defaults;
        e.backupFolder = root / "backup";
        e.exportConfiguration = [this](const MonitorSettings& settings, bool runAtLogin) {
            exports.push_back({settings.version(), runAtLogin});
        };
        // Calls through the member and does not copy it, so the function in place at the time of
        // the call is the one that answers.
        e.systemInventory = [this](std::stop_token) { return inventory(); };
        e.systemRoot = root / "system";
        e.trackStatistics = [this](const std::set<WidgetStatistic>& s) { tracked.push_back(s); };
        e.feedPreviews = [this](bool feeding) { fed.push_back(feeding); };
        e.editorScheduler = editorScheduler;
        e.reportSaveFailure = [this](const std::string& detail) { reported.push_back(detail); };
        return std::make_unique<MonitorCoordinator>(std::move(e), scheduler.make());
    }
};

// The previews' data is fed from the first hold to the last release, whatever the order of the holders; a
// handle that outlives the coordinator is released harmlessly.
TEST_F(MonitorCoordinatorTest, ThePreviewsAreFedFromTheFirstHoldToTheLastRelease) {
    auto coordinator = make();
    // Gives delayed work its chance to run, so an empty list means more than that it was checked
    // too early.
    scheduler.advance(1);
    EXPECT_TRUE(fed.empty()) << "made, nothing shows the previews";
    struct Step {
        const char* what;
        // In this and the next field, -1 means the step does not do it.
        int hold;     // a holder takes a hold (index into the handles)
        int release;  // a holder lets its hold go
        int holds;
        std::vector<bool> told;
    };
    // The fourth row cancels handle 0 again while handle 1 still holds. The count must stay at 1;
    // if the second cancel counted, it would fall to 0 and the previews would lose their data
    // under a live holder.
    const std::vector<Step> steps{
        {"the first hold", 0, -1, 1, {true}},
        {"a second hold", 1, -1, 2, {true}},
        {"the first released", -1, 0, 1, {true}},
        {"released twice", -1, 0, 1, {true}},
        {"the last released", -1, 1, 0, {true, false}},
        {"held again", 2, -1, 1, {true, false, true}},
    };
    std::vector<platform::AnyCancellable> handles(3);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.hold >= 0) handles[step.hold] = coordinator->holdPreviews();
        if (step.release >= 0) handles[step.release].cancel();
        EXPECT_EQ(coordinator->previewHolds(), step.holds);
        EXPECT_EQ(fed, step.told);
    }
    // One hold is still open here. The expected list ends in true, so neither destroying the
    // coordinator nor cancelling the leftover handle may add a call.
    coordinator.reset();
    handles[2].cancel();
    EXPECT_EQ(fed, (std::vector<bool>{true, false, true}));
}

TEST_F(MonitorCoordinatorTest, AnOldLayoutIsMigratedStoredAndExported) {
    storeLayout(1);
    auto coordinator = make();
    // The migration has already been written back by the time the constructor returns; no
    // scheduler time has passed.
    EXPECT_EQ(storedVersion(), 2);
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(exports[0].version, 2);
    // No choice has been stored in this test, and the missing one counts as true.
    EXPECT_TRUE(exports[0].runAtLogin);
    EXPECT_EQ(coordinator->editorState()->model()->version(), 2);
    EXPECT_FALSE(tracked.empty());
}

TEST_F(MonitorCoordinatorTest, ACurrentLayoutIsExportedButNotRewrittenAndCreationAloneSavesNothing) {
    storeLayout(2);
    const auto before = defaults->object(std::string(MonitorSettingsStorage::defaultsKey));
    // Must come before make(), since the export at the start already uses this choice.
    defaults->set(SettingsKeys::runMonitorAtLogin, false);
    auto coordinator = make();
    // Ten times the save delay: a save set off by the construction itself would have run by now.
    scheduler.advance(1);
    // The whole stored value is compared, because a rewrite that kept version 2 would slip past a
    // check of the version alone.
    EXPECT_EQ(defaults->object(std::string(MonitorSettingsStorage::defaultsKey)), before);
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_FALSE(exports[0].runAtLogin);
    EXPECT_EQ(coordinator->savesOnEdit(), 0);
}

TEST_F(MonitorCoordinatorTest, AFirstStartStoresTheDefaultLayoutSoEveryExportNamesTheSamePanels) {
    auto coordinator = make();
    const auto stored = defaults->object(std::string(MonitorSettingsStorage::defaultsKey));
    ASSERT_TRUE(stored.has_value()) << "defaults made afresh get new ids at each load";
    const auto reread = MonitorSettings::decode(JSON::parse(stored->get<std::string>()));
    const auto& shown = coordinator->editorState()->model()->panelStore()->panelItems();
    const auto& saved = reread->panelStore()->panelItems();
    ASSERT_EQ(saved.size(), shown.size());
    // Ids are the telling part: two default layouts look alike but carry different ids, so equal
    // ids prove that the stored layout is the one shown.
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(saved[i]->id(), shown[i]->id());
    EXPECT_EQ(coordinator->savesOnEdit(), 0);
}

TEST_F(MonitorCoordinatorTest, ABurstOfStyleAndPanelChangesSavesOnceAfterTheLast) {
    auto coordinator = make();
    const auto& model = *coordinator->editorState()->model();
    // The edits fall at 0, 0.05 and 0.10 s, and each starts the 0.1 s delay anew, so the save is
    // due at 0.20. At 0.19 there must be none, at 0.21 exactly one. A delay that ran from the
    // first edit would have saved at 0.10.
    model.panelStyle()->setAnimate(!model.panelStyle()->animate());
    scheduler.advance(0.05);
    model.panelStore()->setEnabledIds({});
    scheduler.advance(0.05);
    model.panelStyle()->setAnimate(!model.panelStyle()->animate());
    scheduler.advance(0.09);
    EXPECT_EQ(coordinator->savesOnEdit(), 0);
    scheduler.advance(0.02);
    EXPECT_EQ(coordinator->savesOnEdit(), 1);
    // One export from the start and one for the whole burst.
    EXPECT_EQ(exports.size(), 2u);
    // What was saved is the changed layout.
    const auto saved = MonitorSettings::decode(JSON::parse(
        defaults->object(std::string(MonitorSettingsStorage::defaultsKey))->get<std::string>()));
    EXPECT_TRUE(saved->panelStore()->enabledIds().empty());
}

TEST_F(MonitorCoordinatorTest, AQuitSavesAnEditWhoseDelayHasNotPassed) {
    auto coordinator = make();
    // With no edit made, the call must not write a layout just because the program quits.
    coordinator->savePendingChanges();
    EXPECT_EQ(coordinator->savesOnEdit(), 0) << "nothing pending, nothing saved";
    coordinator->editorState()->model()->panelStore()->setEnabledIds({});
    scheduler.advance(0.05);
    coordinator->savePendingChanges();  // the program quits before the 0.1 s have passed
    EXPECT_EQ(coordinator->savesOnEdit(), 1);
    const auto saved = MonitorSettings::decode(JSON::parse(
        defaults->object(std::string(MonitorSettingsStorage::defaultsKey))->get<std::string>()));
    EXPECT_TRUE(saved->panelStore()->enabledIds().empty());
    // Runs well past the time at which the original save was due, which shows that saving early
    // also called off the delayed one.
    scheduler.advance(1);
    EXPECT_EQ(coordinator->savesOnEdit(), 1) << "the debounced save does not run again";
}

TEST_F(MonitorCoordinatorTest, SaveChangesStoresAndExportsWithTheStoredChoice) {
    auto coordinator = make();
    // Set after the start, whose export was made with the default true. The false expected below
    // shows that the choice is read again at each save and not remembered.
    defaults->set(SettingsKeys::runMonitorAtLogin, false);
    coordinator->saveChanges();
    ASSERT_EQ(exports.size(), 2u);
    EXPECT_FALSE(exports[1].runAtLogin);
    EXPECT_EQ(storedVersion(), 2);
    // An empty name is refused, and the refusal must not cause another export.
    EXPECT_FALSE(coordinator->renameEditedPanel(""));
    EXPECT_EQ(exports.size(), 2u);
}

TEST_F(MonitorCoordinatorTest, ALayoutThatCannotBeSavedIsReportedAfterTheUsersChangeOnly) {
    // A settings folder that refuses every write (full or read-only).
    defaults = std::make_shared<platform::UserDefaults>(
        "org.brenlow.Korvel.tests", root / "defaults",
        [](const fs::path&, std::string_view) { throw std::runtime_error("Read-only file system"); });
    auto coordinator = make();  // the first start's save fails: nothing to tell, the start goes on
    EXPECT_TRUE(reported.empty());
    ASSERT_EQ(exports.size(), 1u);
    coordinator->saveChanges();
    ASSERT_EQ(reported.size(), 1u);
    // The reason thrown by the writer must reach the report, so the user is told the cause and not
    // just that saving failed.
    EXPECT_NE(reported[0].find("Read-only file system"), std::string::npos);
    EXPECT_EQ(exports.size(), 2u) << "the export still runs";
    // The same failure through the delayed save: the first report came from saveChanges(), the
    // second comes from this edit.
    coordinator->editorState()->model()->panelStore()->setEnabledIds({});
    scheduler.advance(1);
    EXPECT_EQ(reported.size(), 2u);
    // A failed write must not leave the layout readable in memory as if it had been stored.
    EXPECT_FALSE(storedVersion().has_value());
}

// As Korvel saves: in the background, every failed write told through one handler. The layout a first start stores
// by itself on a full disk is told to nobody; the user's own change is.
TEST_F(MonitorCoordinatorTest, AFirstStartOnAFullDiskTellsNothingWhenSavingInTheBackground) {
    defaults = std::make_shared<platform::UserDefaults>(
        "org.brenlow.Korvel.tests", root / "defaults",
        [](const fs::path&, std::string_view) { throw std::runtime_error("No space left on device"); });
    // The handler may be called from the thread that does the writing, so told is touched only
    // under this lock.
    std::mutex mutex;
    std::vector<std::string> told;
    defaults->saveInBackground([&](const std::string& reason) {
        std::lock_guard lock(mutex);
        told.push_back(reason);
    });
    auto coordinator = make();
    // Waits for the background writes. Without it an empty list could simply mean that the failing
    // write has not run yet.
    defaults->flush();
    {
        // The lock lives only in this block. If it were still held at the next flush, the handler
        // would wait for it while the flush waits for the handler.
        std::lock_guard lock(mutex);
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(told.empty()) << told.front();
    }
    coordinator->saveChanges();
    defaults->flush();
    std::lock_guard lock(mutex);
    EXPECT_EQ(told.size(), 1u) << "the user's change is told";
}

TEST_F(MonitorCoordinatorTest, TheDeviceCapabilitiesComeFromTheSystemThenTheDaemon) {
    auto unreachable = make();  // no battery or portable chassis under the system root
    EXPECT_FALSE(unreachable->editorState()->capabilities().hasBattery);
    unreachable.reset();

    fs::create_directories(root / "system/sys/class/power_supply/BAT0");
    // Linux names the kind of each power supply in its type file, so this folder looks like a
    // machine with a battery.
    std::ofstream(root / "system/sys/class/power_supply/BAT0/type") << "Battery\n";
    // The coordinator above has stored its layout. Removing it makes the next one a first start
    // again.
    defaults->remove(std::string(MonitorSettingsStorage::defaultsKey));
    auto laptop = make();
    EXPECT_TRUE(laptop->editorState()->capabilities().hasBattery);

    inventory = [] {
        auto snapshot = SystemInventorySnapshot::empty();
        snapshot.machine.modelIdentifier = "Desktop Tower";
        return snapshot;
    };
    fs::remove_all(root / "system/sys");
    auto desktop = make();
    EXPECT_FALSE(desktop->editorState()->capabilities().hasBattery);
}

// A desktop's first layout is the desktop's defaults, and its untouched panels are not "changed" once the
// daemon has confirmed the device.
TEST_F(MonitorCoordinatorTest, ADesktopsFirstLayoutHasNoBatteryAndNothingToReset) {
    // Set before make(), so the daemon can already answer when the first layout is chosen.
    inventory = [] {
        auto snapshot = SystemInventorySnapshot::empty();
        snapshot.machine.modelIdentifier = "Desktop Tower";
        return snapshot;
    };
    auto coordinator = make();
    auto& state = *coordinator->editorState();
    const auto desktopDefaults = MonitorSettings::make(MonitorDeviceCapabilities{false});
    // Only the number of widgets is compared, since layouts made separately do not share ids.
    EXPECT_EQ(state.model()->panelStore()->combinedPanel()->widgetStore()->panelWidgets()->items().size(),
              desktopDefaults->panelStore()->combinedPanel()->widgetStore()->panelWidgets()->items().size())
        << "the combined panel is a laptop's";
    for (const auto& panel : state.model()->panelStore()->panelItems()) {
        // changeState() speaks for the selected panel, so each panel is selected in turn and the
        // editor's delayed work is run before the answer is read.
        state.setSelection(WidgetEditorState::Selection::of(panel));
        editorScheduler->advance(60);  // past every delay of the editor
        EXPECT_FALSE(state.changeState()->hasChangedFromDefault()) << panel->title() << " offers Reset untouched";
    }
}

// Time whose every wait is over at once: the daemon's absence is found without the real waits of its retries.
struct ImmediateClock final : platform::Clock {
    WallTime now() const override { return std::chrono::system_clock::now(); }
    MonotonicTime monotonicNow() const override { return std::chrono::steady_clock::now(); }
    // The handler runs before this returns, so the caller gets the id of an alarm that is already
    // over, and cancelAlarm has nothing left to do. Ids start at 1.
    AlarmID scheduleAlarm(MonotonicTime, Duration, AlarmHandler handler) override {
        handler(platform::AlarmDelivery::runToCompletion);
        return ++alarms;
    }
    void cancelAlarm(AlarmID) override {}
    // Atomic so that alarms scheduled from several threads still get different ids.
    std::atomic<AlarmID> alarms = 0;
};

// Qt ends the program with exit() from inside its loop when the display goes away, and quits nothing: an edit
// within the save delay is saved then too, by what the program registers before its loop.
TEST(MonitorCoordinatorExit, AnEditWithinTheDelayIsSavedWhenQtExitsFromInsideTheLoop) {
    // In this style the child starts the test program anew and runs this body from the top up to
    // EXPECT_EXIT, so everything before that point happens in both processes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, with no exit handler registered yet
    // The folders are the parent's: the child re-runs this body and finds them in its environment.
    if (!std::getenv("KORVEL_EXIT_TEST_ROOT")) {
        // Only the parent gets here. The child has another process id and would otherwise work in
        // a folder of its own, where the parent would not find the saved edit.
        const auto made = fs::temp_directory_path() / ("korvel-coordinator-exit-" + std::to_string(::getpid()));
        fs::remove_all(made);
        fs::create_directories(made / "defaults");
        ::setenv("KORVEL_EXIT_TEST_ROOT", made.c_str(), 1);
    }
    const fs::path root = std::getenv("KORVEL_EXIT_TEST_ROOT");
    // Opens the defaults anew at each call, so it sees what is on disk and not what some live
    // object still holds in memory. Gives null when no layout is stored.
    const auto storedLayout = [&] {
        platform::UserDefaults defaults("org.brenlow.Korvel.tests", root / "defaults");
        const auto value = defaults.object(std::string(MonitorSettingsStorage::defaultsKey));
        return value && value->is_string() ? MonitorSettings::decode(JSON::parse(value->get<std::string>())) : nullptr;
    };
    // The block runs in the child only. Exit code 1 is the expected end; code 3 marks a start that
    // stored no layout with enabled panels, without which the empty list checked later would prove
    // nothing. _Exit also skips the exit handlers, so that path saves nothing.
    EXPECT_EXIT(
        {
            for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
                ::setenv(name, (root / name).c_str(), 1);
            testsupport::ensureGuiApplication();
            StatsClient::Options noWaits;  // no daemon runs for this folder
            noWaits.clock = std::make_shared<ImmediateClock>();
            StatsClient::setShared(std::make_shared<StatsClient>(std::nullopt, noWaits));
            setAppDefaults(std::make_shared<platform::UserDefaults>("org.brenlow.Korvel.tests", root / "defaults"));
            auto& coordinator = MonitorCoordinator::shared();
            finishKorvelOnExit();
            const auto before = storedLayout();
            if (!before || before->panelStore()->enabledIds().empty()) std::_Exit(3);  // the first start stored none
            coordinator.editorState()->model()->panelStore()->setEnabledIds({});
            std::exit(1);  // as Qt does, 0.1 s before the delayed save
        },
        ::testing::ExitedWithCode(1), "");
    // Back in the parent: the child has ended, and only what its exit handler wrote to the folder
    // can be found here.
    const auto saved = storedLayout();
    ::unsetenv("KORVEL_EXIT_TEST_ROOT");
    // Cleaned up before the checks, because a failing ASSERT_TRUE leaves the function at once.
    fs::remove_all(root);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->panelStore()->enabledIds().empty()) << "the edit was lost";
}

}  // namespace
}  // namespace korvel
