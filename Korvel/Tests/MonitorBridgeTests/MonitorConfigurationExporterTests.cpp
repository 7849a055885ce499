/*
 * Checks that an export leaves the same snapshot in a JSON file and in the defaults, posts its
 * notification once the files are there, and leaves the defaults alone when only the time has
 * moved. Each test starts from an emptied temporary root and hands the exporter a Destination with
 * the defaults, the target folder, a fake notification center, a clock and an optional write
 * queue. Results are read back through MonitorConfigurationStore, so the reading side is exercised
 * with the writing side. Without a queue the tests look for files and notification as soon as the
 * call returns; with one, they expect neither until the queued work has run.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "Korvel/New/MonitorBridge/MonitorConfigurationExporter.hpp"
#include "KorvelFoundation/Identity/MonitorNotifications.hpp"
#include "KorvelFoundation/Monitor/MonitorConfigurationStore.hpp"
#include "KorvelUI/Panel/PanelStore.hpp"
#include "Platform/Core/AtomicFile.hpp"
#include "Platform/UI/Session/FakeSessionNotificationCenter.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;

class ExporterTest : public testing::Test {
protected:
    // The process id keeps test programs that run side by side out of each other's folders. This
    // member must stay above folder, which is built from it.
    fs::path root = fs::temp_directory_path() / ("korvel-exporter-" + std::to_string(::getpid()));
    fs::path folder = root / "data" / "Korvel" / "Monitor";  // neither exists yet
    std::unique_ptr<platform::UserDefaults> defaults;
    platform::session::FakeSessionNotificationCenter notifications;
    std::shared_ptr<MonitorSettings> settings = MonitorSettings::make();

    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(root / "defaults");
        // Created here and not as a member initializer, because its folder exists only after the
        // two lines above have run.
        defaults = std::make_unique<platform::UserDefaults>("org.brenlow.Korvel.tests", root / "defaults");
    }
    void TearDown() override { fs::remove_all(root); }

    // The clock stands still at 1000, so a test can name the exact updatedAt it expects.
    MonitorConfigurationExporter::Destination destination(fs::path where) {
        return {*defaults, std::move(where), notifications, [] { return Date{1000}; }, {}};
    }
};

TEST_F(ExporterTest, WritesBothFilesAndTheDefaultsThenTellsTheMonitor) {
    bool filesWereThere = false;
    // The observer looks at the folder at the moment of posting. A look after the export would not
    // do: files written later than the notification would be there by then too.
    auto observing = notifications.observe(std::string(MonitorNotifications::configurationChanged), [&] {
        filesWereThere = fs::exists(folder / "MonitorConfigurationSnapshot.json") &&
                         fs::exists(folder / "MonitorSettings.json");
    });
    MonitorConfigurationExporter::exportConfiguration(*settings, false, destination(folder));

    EXPECT_EQ(notifications.posted(), std::vector<std::string>{std::string(MonitorNotifications::configurationChanged)});
    EXPECT_TRUE(filesWereThere);
    const auto fromFile = MonitorConfigurationStore::loadFromFile(folder / "MonitorConfigurationSnapshot.json");
    const auto fromDefaults = MonitorConfigurationStore::loadFromDefaults(*defaults);
    // Stops the test here if either load failed, since the lines below dereference both optionals.
    ASSERT_TRUE(fromFile.snapshot && fromDefaults.snapshot);
    EXPECT_EQ(*fromFile.snapshot, *fromDefaults.snapshot);
    EXPECT_FALSE(fromFile.snapshot->runAtLogin);
    EXPECT_TRUE(fromFile.snapshot->isEnabled);
    EXPECT_EQ(fromFile.snapshot->version, 2);
    EXPECT_EQ(fromFile.snapshot->updatedAt, Date{1000});

    std::ifstream in(folder / "MonitorSettings.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Both sides are compared in encoded form, so the check covers what the layout contains and
    // not which object holds it.
    EXPECT_EQ(MonitorSettings::decode(JSON::parse(text))->encode(), settings->encode());
}

TEST_F(ExporterTest, ListsEachStatisticOnceInVocabularyOrder) {
    const auto status = MonitorConfigurationExporter::statusStatistics(*settings);
    const auto panels = MonitorConfigurationExporter::panelStatistics(*settings);
    ASSERT_FALSE(status.empty());
    ASSERT_FALSE(panels.empty());
    for (const auto* list : {&status, &panels}) {
        EXPECT_TRUE(std::is_sorted(list->begin(), list->end()));
        // adjacent_find sees only equal neighbours, so it proves the absence of duplicates only
        // together with the sort check: 1, 2, 1 would pass here but fail above, and 1, 1, 2 the
        // other way round.
        EXPECT_EQ(std::adjacent_find(list->begin(), list->end()), list->end());
    }
    // With the combined panel on, the status items are its own; with it off they come from every active panel.
    auto& store = *settings->panelStore();
    // The comparison below holds only while the combined panel is on, so the test stops if the
    // default layout ever changes that.
    ASSERT_TRUE(store.isCombinedEnabled());
    auto combinedStatus = store.combinedPanel()->widgetStore()->statistics(WidgetContext::status);
    EXPECT_EQ(status, std::vector<WidgetStatistic>(combinedStatus.begin(), combinedStatus.end()));
}

TEST_F(ExporterTest, AFailedFileWriteStillLeavesTheDefaultsAndTheNotification) {
    fs::create_directories(root / "data");
    // A plain file in the middle of the path makes creating the folder fail for every user,
    // including root, whom a permission bit would not stop.
    std::ofstream(root / "data" / "Korvel") << "a file where the folder should be";
    MonitorConfigurationExporter::exportConfiguration(*settings, true, destination(folder));
    EXPECT_FALSE(fs::exists(folder));
    ASSERT_TRUE(MonitorConfigurationStore::loadFromDefaults(*defaults).snapshot);
    EXPECT_EQ(notifications.posted().size(), 1u);
}

// Korvel exports at every start: what is already stored is not written again, a change is (with its time).
TEST_F(ExporterTest, AnExportOfWhatIsStoredKeepsItsTimeAndWritesNoDefaults) {
    int writes = 0;
    // Opened on the fixture's defaults folder with a writer that counts and then really writes, so
    // skipped writes show as 0 while loads still find the data.
    platform::UserDefaults counted("org.brenlow.Korvel.tests", root / "defaults",
                                   [&](const fs::path& path, std::string_view bytes) {
                                       ++writes;
                                       platform::AtomicFile::write(path, bytes);
                                   });
    Date now{1000};
    // The clock reads now by reference, so each step moves the exporter's time without building a
    // new destination.
    const MonitorConfigurationExporter::Destination where{counted, folder, notifications, [&] { return now; }, {}};
    struct Step {
        const char* name;
        double now;
        bool runAtLogin;
        int writes;
        double stored;  // the stored snapshot's time afterwards
    };
    // At 2000 only the time differs from what is stored, so nothing is written and the stored time
    // stays 1000. At 3000 runAtLogin flips, which costs one write and stores 3000; at 4000 that
    // time is kept again.
    for (const auto& step : {Step{"the first export", 1000, true, 1, 1000}, Step{"the next start", 2000, true, 0, 1000},
                             Step{"a change", 3000, false, 1, 3000}, Step{"the start after it", 4000, false, 0, 3000}}) {
        SCOPED_TRACE(step.name);
        now = Date{step.now};
        writes = 0;
        MonitorConfigurationExporter::exportConfiguration(*settings, step.runAtLogin, where);
        EXPECT_EQ(writes, step.writes);
        const auto stored = MonitorConfigurationStore::loadFromDefaults(counted).snapshot;
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->updatedAt, Date{step.stored});
        EXPECT_EQ(stored->runAtLogin, step.runAtLogin);
        const auto fromFile = MonitorConfigurationStore::loadFromFile(folder / "MonitorConfigurationSnapshot.json");
        ASSERT_TRUE(fromFile.snapshot);
        // Equality includes updatedAt: in the second step the file must say 1000 as the defaults
        // do, not 2000.
        EXPECT_EQ(*fromFile.snapshot, *stored) << "the file says what the defaults say";
    }
}

TEST_F(ExporterTest, QueuedWritesLandInOrderAndNotifyAfterwards) {
    // Holds each export's work and its completion in call order, so the test can look at the state
    // before either has run.
    std::vector<std::pair<std::function<void()>, std::function<void()>>> queued;
    auto where = destination(folder);
    where.writeQueue = [&](std::function<void()> work, std::function<void()> done) {
        queued.emplace_back(std::move(work), std::move(done));
    };
    // The two exports differ only in runAtLogin, so the value left in the file tells which one
    // landed last.
    MonitorConfigurationExporter::exportConfiguration(*settings, true, where);
    MonitorConfigurationExporter::exportConfiguration(*settings, false, where);
    EXPECT_TRUE(notifications.posted().empty());
    EXPECT_FALSE(fs::exists(folder));
    for (auto& [work, done] : queued) {
        work();
        done();
    }
    EXPECT_EQ(notifications.posted().size(), 2u);
    EXPECT_FALSE(MonitorConfigurationStore::loadFromFile(folder / "MonitorConfigurationSnapshot.json").snapshot->runAtLogin);
}

}  // namespace
}  // namespace korvel
