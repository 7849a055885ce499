/*
 * Checks how the monitor's delegate starts, follows configuration changes and quits, with its
 * surroundings replaced through MonitorAppDelegate::Environment. The fakes and the environment's
 * callbacks write to one journal, and comparing it whole catches a step that is missing, added or
 * out of place. The answer about the device is kept as a callback that the test calls itself, so
 * the layout can be examined before and after it. Files live in a temporary folder made for each
 * test, including a small system tree that stands for the machine. The login item rules and the
 * loading of settings are also tested directly on MonitorConfigurationReader.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "KorvelFoundation/Identity/MonitorNotifications.hpp"
#include "MonitorAppDelegate.hpp"
#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"
#include "MonitorController/StatusItemPlan.hpp"
#include "Platform/Services/ServiceManager/ServiceManagerError.hpp"
#include "Platform/Services/ServiceManager/ServiceRegistrar.hpp"
#include "Platform/Services/ServiceManager/ServiceStatus.hpp"
#include "Platform/UI/Session/FakeSessionNotificationCenter.hpp"

namespace korvel {
namespace {

using platform::ServiceStatus;

// Every call of interest in one list, so the order shows.
using Journal = std::vector<std::string>;

// A login item held in memory. Even asking for the status is written to the journal, so a test can
// prove that the item was not so much as looked at.
class FakeLoginItem final : public platform::ServiceRegistrar {
public:
    explicit FakeLoginItem(Journal& journal) : journal_(journal) {}
    ServiceStatus current = ServiceStatus::notRegistered;
    bool fail = false;
    std::string serviceName() const override { return "org.brenlow.KorvelMonitor.desktop"; }
    ServiceStatus status() override {
        journal_.push_back("login status");
        return current;
    }
    void registerService() override {
        // Written before the possible throw, so a failed attempt shows in the journal too; the
        // status then stays as it was.
        journal_.push_back("login register");
        if (fail) throw std::runtime_error("cannot write the entry");
        current = ServiceStatus::enabled;
    }
    void unregisterService() override {
        journal_.push_back("login unregister");
        current = ServiceStatus::notRegistered;
    }

private:
    Journal& journal_;
};

// Records what the delegate hands over instead of showing anything. The delegate owns it, and the
// fixture keeps only a plain pointer to it.
class FakeController final : public MonitorStatusController {
public:
    FakeController(Journal& journal, std::shared_ptr<MonitorSettings> settings, TrackingUpdater updater)
        : journal_(journal), updater_(std::move(updater)) {
        journal_.push_back("controller built");
        // The constructor applies the first settings and reports them for tracking itself, which
        // gives the journal its order of built, update model, track statistics. The updater is
        // given the settings that updateModel has just stored, so the two calls cannot be swapped.
        updateModel(std::move(settings), true);
        updater_(*applied.back());
    }
    // Does not call the updater. Tracking recorded after a later change therefore comes from the
    // delegate, not from this fake.
    void updateModel(std::shared_ptr<MonitorSettings> settings, bool enabled) override {
        journal_.push_back(enabled ? "update model" : "update model disabled");
        applied.push_back(std::move(settings));
    }
    const TrackingUpdater& trackingUpdater() const override { return updater_; }
    void showFirstPanel() override { journal_.push_back("show first panel"); }
    // Every settings object received, oldest first: index 0 is the layout at launch, and the size
    // tells how often a layout was applied.
    std::vector<std::shared_ptr<MonitorSettings>> applied;

private:
    Journal& journal_;
    TrackingUpdater updater_;
};

// The defaults of a device with a battery show it in the combined panel.
std::size_t combinedWidgets(const MonitorSettings& settings) {
    return settings.panelStore()->combinedPanel()->widgetStore()->panelWidgets()->items().size();
}
// Recognises the device by the number of widgets in the combined panel, so it is meaningful only
// for default layouts, not for ones a test has edited. The two reference counts are worked out
// once and kept.
bool hasBatteryPanel(const MonitorSettings& settings) {
    static const std::size_t laptop = combinedWidgets(*MonitorSettings::make(MonitorDeviceCapabilities{true}));
    static const std::size_t desktop = combinedWidgets(*MonitorSettings::make(MonitorDeviceCapabilities{false}));
    // If both devices had the same count, the comparison below would say yes for a desktop too, so
    // that case fails here.
    EXPECT_NE(laptop, desktop);
    return combinedWidgets(settings) == laptop;
}

class MonitorAppDelegateTest : public testing::Test {
protected:
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("korvel-monitor-delegate-" + UUID::random().uuidString());
    // Declared before the login item, which keeps a reference to it from construction on.
    Journal journal;
    FakeLoginItem loginItem{journal};
    platform::session::FakeSessionNotificationCenter notifications;
    // Null until makeController has run, and valid only as long as the delegate that owns the
    // controller.
    FakeController* controller = nullptr;
    // The delegate's waiting callback. A test calls it with capabilities to play the inventory's
    // answer, or with nullopt for a daemon that cannot be reached.
    MonitorAppDelegate::CapabilitiesCallback pendingCapabilities;
    int terminations = 0;
    std::vector<std::set<WidgetStatistic>> tracked;

    void SetUp() override {
        std::filesystem::create_directories(folder);
        reportBattery();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path snapshotFile() const { return folder / "MonitorConfigurationSnapshot.json"; }
    std::filesystem::path settingsFile() const { return folder / "MonitorSettings.json"; }
    // Creates the parent folders first, as the battery file lies several levels below the system
    // root and an ofstream creates none.
    void write(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // Only runAtLogin varies; the other fields are fixed so that the document can be read as a
    // snapshot.
    void writeSnapshot(bool runAtLogin) {
        write(snapshotFile(), R"({"version":2,"isEnabled":true,"runAtLogin":)" + std::string(runAtLogin ? "true" : "false") +
                                  R"(,"statusStatistics":[],"panelStatistics":[]})");
    }

    // What the system reports about the device: a laptop's battery unless a test makes a desktop.
    std::filesystem::path systemRoot() const { return folder / "system"; }
    void reportBattery() { write(systemRoot() / "sys/class/power_supply/BAT0/type", "Battery\n"); }

    // Builds a delegate whose environment points back into the fixture, through both plain
    // pointers and lambdas that capture `this`. The tests hold it in a local variable, so it is
    // destroyed before the fixture.
    std::unique_ptr<MonitorAppDelegate> make() {
        MonitorAppDelegate::Environment environment;
        environment.systemRoot = systemRoot();
        environment.snapshotFile = snapshotFile();
        environment.settingsFile = settingsFile();
        environment.loginItem = &loginItem;
        environment.notifications = &notifications;
        environment.fetchCapabilities = [this](MonitorAppDelegate::CapabilitiesCallback done) {
            journal.push_back("inventory requested");
            // Stored and not called, so the launch has to finish without an answer.
            pendingCapabilities = std::move(done);
        };
        environment.makeController = [this](std::shared_ptr<MonitorSettings> settings,
                                            MonitorStatusController::TrackingUpdater updater) {
            auto made = std::make_unique<FakeController>(journal, std::move(settings), std::move(updater));
            // The pointer is taken before ownership passes to the delegate, as the fixture could
            // not reach the controller afterwards.
            controller = made.get();
            return made;
        };
        environment.updateTrackedStatistics = [this](const std::set<WidgetStatistic>& statistics) {
            journal.push_back("track statistics");
            tracked.push_back(statistics);
        };
        environment.terminate = [this] {
            journal.push_back("terminate");
            ++terminations;
        };
        return std::make_unique<MonitorAppDelegate>(std::move(environment));
    }
};

TEST_F(MonitorAppDelegateTest, StartsUpInOrder) {
    auto delegate = make();
    delegate->applicationDidFinishLaunching();
    // No snapshot exists and the item is not registered, hence the registration. The inventory is
    // requested last, when a first layout is already showing and tracked.
    EXPECT_EQ(journal, (Journal{"login status", "login register", "controller built", "update model",
                                "track statistics", "inventory requested"}));
    EXPECT_EQ(notifications.observerCount(std::string(MonitorNotifications::configurationChanged)), 1u);
    EXPECT_EQ(notifications.observerCount(std::string(MonitorNotifications::quit)), 1u);
    ASSERT_EQ(controller->applied.size(), 1u);
    EXPECT_TRUE(hasBatteryPanel(*controller->applied[0])) << "the system reports a battery";
    // The tracked set has to be exactly the statistics of the layout applied, so the daemon is
    // asked for neither more nor fewer.
    EXPECT_EQ(tracked[0], monitoredStatistics(*controller->applied[0]->panelStore()));
}

struct LoginCase {
    std::string name;
    std::optional<bool> runAtLogin;  // none: no snapshot
    bool unreadable;
    ServiceStatus status;
    Journal expected;
};
void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface and not TestWithParam, because the fixture already derives from testing::Test
// and a second such base would make it ambiguous.
class LoginItemSync : public MonitorAppDelegateTest, public testing::WithParamInterface<LoginCase> {};

TEST_P(LoginItemSync, MatchesTheUsersChoice) {
    const auto& c = GetParam();
    // With neither condition met no file is written at all, which is the case of a missing
    // snapshot; an unreadable file is a different case with a different result.
    if (c.unreadable)
        write(snapshotFile(), "{ not json");
    else if (c.runAtLogin)
        writeSnapshot(*c.runAtLogin);
    loginItem.current = c.status;
    MonitorConfigurationReader::synchronizeLoginItem(loginItem, MonitorConfigurationStore::loadFromFile(snapshotFile()));
    EXPECT_EQ(journal, c.expected);
}

// A missing snapshot counts as a wish to run at login, so an unregistered item is registered. When
// it is wanted, notFound is treated like notRegistered; when it is not wanted, only an enabled
// item is unregistered, and one awaiting approval is left. For the unreadable snapshot the journal
// is empty: not even the status is asked for.
INSTANTIATE_TEST_SUITE_P(
    MonitorAppDelegate, LoginItemSync,
    testing::Values(
        LoginCase{"NoSnapshotRegisters", std::nullopt, false, ServiceStatus::notRegistered,
                  {"login status", "login register"}},
        LoginCase{"NoSnapshotAlreadyEnabled", std::nullopt, false, ServiceStatus::enabled, {"login status"}},
        LoginCase{"WantedAndNotFoundRegisters", true, false, ServiceStatus::notFound, {"login status", "login register"}},
        LoginCase{"NotWantedWhileEnabledUnregisters", false, false, ServiceStatus::enabled,
                  {"login status", "login unregister"}},
        LoginCase{"NotWantedAndNotRegistered", false, false, ServiceStatus::notRegistered, {"login status"}},
        LoginCase{"NotWantedWhileAwaitingApproval", false, false, ServiceStatus::requiresApproval, {"login status"}},
        // A damaged or newer snapshot says nothing about the user's choice: the item stays as it is.
        LoginCase{"UnreadableSnapshotLeavesItAlone", std::nullopt, true, ServiceStatus::notRegistered, {}}),
    [](const testing::TestParamInfo<LoginCase>& info) { return info.param.name; });

TEST_F(MonitorAppDelegateTest, OnlyAnInstalledProgramKeepsALoginItem) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    platform::UnifiedLog::setSinks({sink});
    // A build tree keeps every program in one bin folder; an install has the daemon's libexec folder too.
    const auto buildTree = platform::InstallLayout::forExecutable(folder / "build/ci/bin/korvel-monitor");
    // Only the prefix gets this folder, and neither executable is created, so the folder is what
    // tells the two layouts apart.
    std::filesystem::create_directories(folder / "prefix/libexec/korvel");
    const auto installed = platform::InstallLayout::forExecutable(folder / "prefix/bin/korvel-monitor");
    EXPECT_EQ(MonitorConfigurationReader::installedLoginItem(loginItem, installed, "/prefix/bin/korvel-monitor"),
              &loginItem);
    // Nothing may be logged for the installed program; the one record counted below then belongs
    // to the build tree.
    EXPECT_TRUE(sink->records().empty());
    EXPECT_EQ(MonitorConfigurationReader::installedLoginItem(loginItem, buildTree, "/b/bin/korvel-monitor"), nullptr);
    ASSERT_EQ(sink->records().size(), 1u);
    EXPECT_NE(sink->records()[0].message.find(
                  "Not registering a login item: /b/bin/korvel-monitor does not run from an installed location."),
              std::string::npos);
    // The sinks are shared by the whole process, so they are taken out again before later tests
    // log anything.
    platform::UnifiedLog::setSinks({});

    // Without one the start goes on and nothing is registered.
    MonitorAppDelegate::Environment environment;
    // Only the paths are set. The login item, the notifications and the callbacks keep the
    // defaults of Environment, and both the start and the quit have to get through with them.
    environment.snapshotFile = snapshotFile();
    environment.settingsFile = settingsFile();
    environment.systemRoot = systemRoot();
    MonitorAppDelegate unregistered(environment);
    unregistered.applicationDidFinishLaunching();
    unregistered.quitFromMainApp();
    EXPECT_TRUE(journal.empty());
}

TEST_F(MonitorAppDelegateTest, AFailedRegistrationIsLoggedAndTheStartGoesOn) {
    loginItem.fail = true;
    auto delegate = make();
    delegate->applicationDidFinishLaunching();
    // The controller is built after the registration, so its presence shows that the exception did
    // not escape and stop the launch.
    EXPECT_NE(controller, nullptr);
}

TEST_F(MonitorAppDelegateTest, AChangeWhileTheSettingsAreMissingKeepsTheDerivedDevice) {
    auto delegate = make();
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(pendingCapabilities);
    // The answer contradicts the battery file in the system tree and wins over it: a second layout
    // is applied, now without the battery.
    pendingCapabilities(MonitorDeviceCapabilities{false});  // the inventory: a desktop
    ASSERT_EQ(controller->applied.size(), 2u);
    EXPECT_FALSE(hasBatteryPanel(*controller->applied[1]));

    // The system tree still holds its battery and there is no settings file. Only a delegate that
    // remembers the inventory's answer can arrive at the desktop's defaults here.
    notifications.deliverFromOurProgram(std::string(MonitorNotifications::configurationChanged));
    ASSERT_EQ(controller->applied.size(), 3u);
    EXPECT_FALSE(hasBatteryPanel(*controller->applied[2])) << "still the desktop's defaults, not a laptop's";
    // One call comes from the controller's constructor, and the other two follow the inventory's
    // answer and the notification.
    EXPECT_EQ(tracked.size(), 3u) << "the tracking follows every new layout";
}

TEST_F(MonitorAppDelegateTest, ADesktopStartsWithoutABatteryBeforeTheInventoryAnswers) {
    // Undoes what SetUp wrote, before the delegate is made, so the first layout already has to do
    // without the battery.
    std::filesystem::remove_all(systemRoot());  // no battery, no portable chassis
    auto delegate = make();
    delegate->applicationDidFinishLaunching();
    ASSERT_EQ(controller->applied.size(), 1u);
    EXPECT_FALSE(hasBatteryPanel(*controller->applied[0])) << "a desktop's first layout shows a battery";
    EXPECT_FALSE(delegate->capabilities().hasBattery);
    pendingCapabilities(std::nullopt);  // the daemon cannot be reached: still no battery
    EXPECT_FALSE(delegate->capabilities().hasBattery);
}

TEST_F(MonitorAppDelegateTest, AnUnreachableDaemonKeepsTheSettingsShown) {
    auto delegate = make();
    delegate->applicationDidFinishLaunching();
    pendingCapabilities(std::nullopt);
    // Still the single layout from the launch: a missing answer must not apply the same settings
    // again, and the battery found in the system tree stays known.
    EXPECT_EQ(controller->applied.size(), 1u);
    EXPECT_TRUE(delegate->capabilities().hasBattery);
}

TEST_F(MonitorAppDelegateTest, ALayoutFileOverTheSizeLimitIsIgnoredWithALogLine) {
    auto stored = MonitorSettings::make(MonitorDeviceCapabilities{false});
    // Leaves a single panel item enabled, so that the stored layout can be told from the defaults
    // when the result is compared.
    stored->panelStore()->setEnabledIds({stored->panelStore()->panelItems().front()->id()});
    auto text = stored->encode().dump();
    // JSON allows trailing blanks, so the text still parses. With the document's own length added,
    // the file exceeds the limit by exactly that length, and size is the only reason left to
    // refuse it.
    text.append(MonitorSettingsStorage::maximumFileSize, ' ');  // still a valid document, but too large
    write(settingsFile(), text);
    auto sink = std::make_shared<platform::MemoryLogSink>();
    platform::UnifiedLog::setSinks({sink});
    const auto settings = MonitorConfigurationReader::loadSettings(settingsFile(), MonitorDeviceCapabilities{false});
    // Taken out before the checks, so the sink holds just what loadSettings logged.
    platform::UnifiedLog::setSinks({});
    EXPECT_NE(settings->panelStore()->enabledIds(), stored->panelStore()->enabledIds()) << "the defaults";
    ASSERT_EQ(sink->records().size(), 1u);
    EXPECT_NE(sink->records()[0].message.find("Ignoring the monitor settings " + settingsFile().string()),
              std::string::npos);
    EXPECT_NE(sink->records()[0].message.find("more than the 8388608"), std::string::npos);
}

TEST_F(MonitorAppDelegateTest, SettingsAreReadAgainOnEveryChangeAndBroughtToTheCurrentVersion) {
    auto stored = MonitorSettings::make(MonitorDeviceCapabilities{false});
    stored->panelStore()->setEnabledIds({stored->panelStore()->panelItems().front()->id()});
    write(settingsFile(), stored->encode().dump());
    auto delegate = make();
    delegate->applicationDidFinishLaunching();
    // The enabled ids come from the file and not from the defaults, which shows that a document of
    // the current version is taken as it is.
    EXPECT_EQ(controller->applied.back()->panelStore()->enabledIds(), stored->panelStore()->enabledIds());

    // An old document: its panels become the defaults of the device at hand.
    auto old = stored->encode();
    // Only the version number is changed. The document was made for a desktop, so the battery
    // panel expected below can come only from defaults built for the delegate's own device, a
    // laptop here.
    old["version"] = 1;
    write(settingsFile(), old.dump());
    notifications.deliverFromOurProgram(std::string(MonitorNotifications::configurationChanged));
    EXPECT_EQ(controller->applied.back()->version(), MonitorSettings::currentVersion);
    EXPECT_TRUE(hasBatteryPanel(*controller->applied.back()));

    // Not a document: the defaults, and the file is left as it was.
    write(settingsFile(), "garbage");
    notifications.deliverFromOurProgram(std::string(MonitorNotifications::configurationChanged));
    EXPECT_EQ(controller->applied.back()->version(), MonitorSettings::currentVersion);
    // Counts what lies in the folder apart from the system tree. No snapshot was written, so the
    // settings file must be the only entry even after an old and an unreadable document.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path() != systemRoot()) ++files;
    EXPECT_EQ(files, 1u) << "the monitor writes nothing, not even a backup";
}

TEST_F(MonitorAppDelegateTest, AnotherStartShowsTheFirstPanelOnceTheControllerIsThere) {
    auto delegate = make();
    delegate->reopen();  // before the launch has finished: nothing to show yet, nothing breaks
    EXPECT_TRUE(journal.empty());
    delegate->applicationDidFinishLaunching();
    // Drops the entries of the launch, so the comparison below sees only what reopen() causes.
    journal.clear();
    delegate->reopen();
    EXPECT_EQ(journal, (Journal{"show first panel"}));
}

TEST_F(MonitorAppDelegateTest, QuitSynchronisesTheLoginItemThenTerminates) {
    auto delegate = make();
    delegate->applicationDidFinishLaunching();
    loginItem.current = ServiceStatus::enabled;
    // Written after the launch, so the quit has to read the snapshot afresh. The user no longer
    // wants the item and it is enabled, which leads to the unregistering.
    writeSnapshot(false);
    journal.clear();
    notifications.deliverFromOurProgram(std::string(MonitorNotifications::quit));
    // The terminate entry comes last: the login item has to be settled while the program still
    // runs.
    EXPECT_EQ(journal, (Journal{"login status", "login unregister", "terminate"}));

    // The terminate callback here only counts, so the test makes this call itself. Afterwards the
    // delegate must no longer be listening, or a late notification could reach it while it is
    // being taken down.
    delegate->applicationWillTerminate();
    EXPECT_EQ(notifications.observerCount(std::string(MonitorNotifications::quit)), 0u);
}

}  // namespace
}  // namespace korvel
