/*
 * Runs the updater against a fake framework, a defaults store in a temporary folder and a log sink
 * in memory. Tests play the framework's part by calling `delegate()` directly, then drain the main
 * queue, because reports change the state there and not inside the call. What the updater knows
 * has two forms that are checked together: the observable values and the version and build pair in
 * the defaults. That pair is what a newly made updater restores from.
 */
#include "BrenlowProduct/Updates/Updater.hpp"

#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"
#include "TestApplication.hpp"

namespace brenlow {
namespace {

using korvel::testsupport::TemporaryFolder;

// Counts calls and keeps settings in plain fields that tests read directly. It never reports
// anything by itself.
class FakeUpdateFramework final : public UpdateFramework {
public:
    void startUpdater() override { ++starts; }
    bool automaticallyChecksForUpdates() const override { return automaticChecks; }
    void setAutomaticallyChecksForUpdates(bool on) override { automaticChecks = on; }
    bool automaticallyDownloadsUpdates() const override { return automaticDownloads; }
    void setAutomaticallyDownloadsUpdates(bool on) override { automaticDownloads = on; }
    double updateCheckInterval() const override { return interval; }
    void setUpdateCheckInterval(double seconds) override { interval = seconds; }
    std::optional<platform::Clock::WallTime> lastUpdateCheckDate() const override { return std::nullopt; }
    void checkForUpdates() override { ++userChecks; }

    int starts = 0;
    int userChecks = 0;
    bool automaticChecks = false;
    // Starts as the opposite of what `startController()` must set, as do the checks and the
    // interval, so a setting that was never made fails the test.
    bool automaticDownloads = true;
    double interval = 0;
};

class UpdaterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }
    // Logging is process-wide: each test puts in its own sink, and `TearDown` takes it out so that
    // later tests do not write to it.
    void SetUp() override { platform::UnifiedLog::setSinks({sink}); }
    void TearDown() override { platform::UnifiedLog::setSinks({}); }

    // A missing argument leaves its key out of the dictionary, which differs from storing an empty
    // text.
    static Bundle bundle(std::optional<std::string> version, std::optional<std::string> build) {
        platform::PropertyListDictionary info;
        if (version) info["CFBundleShortVersionString"] = *version;
        if (build) info["CFBundleVersion"] = *build;
        return Bundle("org.brenlow.Korvel", info);
    }
    // Restoring happens while the updater is made, so defaults must be filled before this call.
    // The factory ignores the delegate it is given and returns the fixture's one fake, so an
    // updater made later in the same test shares its counters and settings.
    std::unique_ptr<Updater> make(Bundle running) {
        return std::make_unique<Updater>(Updater::Dependencies{
            .makeFramework = [this](std::shared_ptr<UpdaterDelegate>) { return framework; },
            .defaults = defaults,
            .bundle = std::move(running)});
    }
    void store(const std::string& version, const std::string& build) {
        defaults->set(Updater::availableVersionKey, version);
        defaults->set(Updater::availableBuildKey, build);
    }
    // True when either key is left, so a false result proves that both are gone.
    bool stored() const {
        return defaults->object(Updater::availableVersionKey) || defaults->object(Updater::availableBuildKey);
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> result;
        for (const auto& record : sink->records()) result.push_back(record.message);
        return result;
    }
    bool logged(const std::string& text) const {
        for (const auto& message : messages())
            if (message.find(text) != std::string::npos) return true;
        return false;
    }
    static void drainMainQueue() {
        // Several passes, because handling one event may queue another.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    // Declared before `defaults`, which is built from its path; members are made in this order and
    // destroyed in reverse, so the folder outlives the fixture's hold on the store.
    TemporaryFolder folder{"korvel-updater"};
    std::shared_ptr<platform::UserDefaults> defaults =
        std::make_shared<platform::UserDefaults>("org.brenlow.UpdaterTests", folder.path());
    std::shared_ptr<FakeUpdateFramework> framework = std::make_shared<FakeUpdateFramework>();
    std::shared_ptr<platform::MemoryLogSink> sink = std::make_shared<platform::MemoryLogSink>();
};

TEST_F(UpdaterTest, AStoredUpdateIsRestoredOnlyWhileItIsNewerThanTheRunningVersion) {
    struct Case {
        const char* stored;
        const char* storedBuild;
        std::optional<std::string> running;
        std::optional<std::string> runningBuild;
        bool restored;
    };
    // 2.10 beats 2.9 because parts compare as numbers. With equal versions the build decides, 120
    // over 99. In the fourth case the higher build 200 does not help, as 1.4 is already below 1.5.
    const Case cases[] = {
        {"2.10", "1", "2.9", "1", true},
        {"1.5", "120", "1.5", "99", true},
        {"1.5", "99", "1.5", "99", false},
        {"1.4", "200", "1.5", "100", false},
        {"1.2", "1", std::nullopt, std::nullopt, true},  // a missing version reads as "0"
    };
    for (const auto& c : cases) {
        // The cases share one store; both keys are written anew, so nothing is carried over from
        // the case before.
        store(c.stored, c.storedBuild);
        auto updater = make(bundle(c.running, c.runningBuild));
        // No draining is needed: the restored state is there as soon as the updater is made.
        EXPECT_EQ(updater->isUpdateAvailable.get(), c.restored) << c.stored;
        EXPECT_EQ(updater->availableVersion.get(), c.restored ? std::optional<std::string>(c.stored) : std::nullopt);
        EXPECT_EQ(stored(), c.restored) << c.stored << ": the values are kept exactly while restored";
    }
    EXPECT_TRUE(logged("Restored available update: 1.2 (1) (current: 0 (0))"));
    EXPECT_TRUE(logged("Cleared update notification - already on version 1.5 (100) (stored: 1.4 (200))"));
}

// Half a pair is neither offered nor cleared, even though 9.0 is above the running 1.0.
TEST_F(UpdaterTest, AStoredVersionWithoutItsBuildIsLeftAlone) {
    defaults->set(Updater::availableVersionKey, "9.0");
    auto updater = make(bundle("1.0", "1"));
    EXPECT_FALSE(updater->isUpdateAvailable.get());
    EXPECT_EQ(defaults->object(Updater::availableVersionKey), platform::UserDefaults::Json("9.0"));
}

TEST_F(UpdaterTest, TheFrameworksReportsChangeTheStateOnTheMainQueue) {
    store("2.0", "5");
    auto updater = make(bundle("1.0", "1"));
    ASSERT_TRUE(updater->isUpdateAvailable.get());

    updater->delegate().didNotFindUpdate();
    // The state is still the old one here, which shows that the report was queued.
    EXPECT_TRUE(updater->isUpdateAvailable.get()) << "not inside the call";
    drainMainQueue();
    EXPECT_FALSE(updater->isUpdateAvailable.get());
    EXPECT_EQ(updater->availableVersion.get(), std::nullopt);
    EXPECT_FALSE(stored());

    UpdateItem item;
    item.displayVersionString = "2.1";
    item.versionString = "7";
    updater->delegate().didFindValidUpdate(item);
    drainMainQueue();
    EXPECT_TRUE(updater->isUpdateAvailable.get());
    EXPECT_EQ(updater->availableVersion.get(), std::optional<std::string>("2.1"));
    EXPECT_EQ(defaults->object(Updater::availableBuildKey), platform::UserDefaults::Json("7"));

    // A restart still knows it, until the install begins.
    updater.reset();
    // Reads the same defaults object as the first updater, so this shows that the found version
    // and build were stored.
    updater = make(bundle("1.0", "1"));
    EXPECT_EQ(updater->availableVersion.get(), std::optional<std::string>("2.1"));
    updater->delegate().willInstallUpdate(item);
    drainMainQueue();
    EXPECT_FALSE(updater->isUpdateAvailable.get());
    EXPECT_FALSE(stored());

    // A failed check changes nothing and says so once.
    updater->delegate().didFindValidUpdate(item);
    // An update is found first, so that the failed check has a state it could wrongly clear.
    drainMainQueue();
    // Drops the lines logged so far; the count below is then the abort's alone.
    sink->clear();
    updater->delegate().didAbortWithError(UpdateError(UpdateErrorCode::network, "no route"));
    drainMainQueue();
    EXPECT_TRUE(updater->isUpdateAvailable.get());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("no route"), std::string::npos);
}

TEST_F(UpdaterTest, ReportsArrivingAfterTheUpdaterIsGoneAreDropped) {
    auto updater = make(bundle("1.0", "1"));
    UpdateItem item;
    item.displayVersionString = "2.1";
    updater->delegate().didFindValidUpdate(item);
    // Destroyed while the report is still queued. When the queue runs, it must neither reach the
    // dead updater nor write to the defaults, which are still alive.
    updater.reset();
    drainMainQueue();
    EXPECT_FALSE(stored());
}

TEST_F(UpdaterTest, StartConfiguresThreeHourlyAutomaticChecksWithoutDownloads) {
    auto updater = make(bundle("1.0", "1"));
    sink->clear();
    updater->startController();
    EXPECT_EQ(framework->starts, 1);
    EXPECT_TRUE(framework->automaticChecks);
    EXPECT_FALSE(framework->automaticDownloads);
    // Three hours in seconds: 3 × 3600.
    EXPECT_EQ(framework->interval, 10'800);
    // The log lines are looked for only after the main queue has run.
    drainMainQueue();
    for (const char* line : {"Automatic checks enabled: true", "Automatic downloads enabled: false",
                             "Update check interval: 10800.0 seconds", "Last update check date: never"})
        EXPECT_TRUE(logged(line)) << line;
}

TEST_F(UpdaterTest, EachUserCheckIsLoggedAndPassedOn) {
    auto updater = make(bundle("1.0", "1"));
    sink->clear();
    updater->checkForUpdates();
    // A second request right after the first must reach the framework too, not be merged with it.
    updater->checkForUpdates();
    EXPECT_EQ(framework->userChecks, 2);
    int requested = 0;
    // Each comparison adds 1 or 0, so this counts the matching messages.
    for (const auto& message : messages()) requested += message.find("Manual update check requested") != std::string::npos;
    EXPECT_EQ(requested, 2);
}

}  // namespace
}  // namespace brenlow
