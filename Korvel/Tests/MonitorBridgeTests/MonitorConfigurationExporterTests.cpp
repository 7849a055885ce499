#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "Korvel/New/MonitorBridge/MonitorConfigurationExporter.hpp"
#include "KorvelFoundation/Identity/MonitorNotifications.hpp"
#include "KorvelFoundation/Monitor/MonitorConfigurationStore.hpp"
#include "KorvelUI/Panel/PanelStore.hpp"
#include "Platform/UI/Session/FakeSessionNotificationCenter.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;

class ExporterTest : public testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("korvel-exporter-" + std::to_string(::getpid()));
    fs::path folder = root / "data" / "Korvel" / "Monitor";  // neither exists yet
    std::unique_ptr<platform::UserDefaults> defaults;
    platform::session::FakeSessionNotificationCenter notifications;
    std::shared_ptr<MonitorSettings> settings = MonitorSettings::make();

    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(root / "defaults");
        defaults = std::make_unique<platform::UserDefaults>("org.brenlow.Korvel.tests", root / "defaults");
    }
    void TearDown() override { fs::remove_all(root); }

    MonitorConfigurationExporter::Destination destination(fs::path where) {
        return {*defaults, std::move(where), notifications, [] { return Date{1000}; }, {}};
    }
};

TEST_F(ExporterTest, WritesBothFilesAndTheDefaultsThenTellsTheMonitor) {
    bool filesWereThere = false;
    auto observing = notifications.observe(std::string(MonitorNotifications::configurationChanged), [&] {
        filesWereThere = fs::exists(folder / "MonitorConfigurationSnapshot.json") &&
                         fs::exists(folder / "MonitorSettings.json");
    });
    MonitorConfigurationExporter::exportConfiguration(*settings, false, destination(folder));

    EXPECT_EQ(notifications.posted(), std::vector<std::string>{std::string(MonitorNotifications::configurationChanged)});
    EXPECT_TRUE(filesWereThere);
    const auto fromFile = MonitorConfigurationStore::loadFromFile(folder / "MonitorConfigurationSnapshot.json");
    const auto fromDefaults = MonitorConfigurationStore::loadFromDefaults(*defaults);
    ASSERT_TRUE(fromFile.snapshot && fromDefaults.snapshot);
    EXPECT_EQ(*fromFile.snapshot, *fromDefaults.snapshot);
    EXPECT_FALSE(fromFile.snapshot->runAtLogin);
    EXPECT_TRUE(fromFile.snapshot->isEnabled);
    EXPECT_EQ(fromFile.snapshot->version, 2);
    EXPECT_EQ(fromFile.snapshot->updatedAt, Date{1000});

    std::ifstream in(folder / "MonitorSettings.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(MonitorSettings::decode(JSON::parse(text))->encode(), settings->encode());
}

TEST_F(ExporterTest, ListsEachStatisticOnceInVocabularyOrder) {
    const auto status = MonitorConfigurationExporter::statusStatistics(*settings);
    const auto panels = MonitorConfigurationExporter::panelStatistics(*settings);
    ASSERT_FALSE(status.empty());
    ASSERT_FALSE(panels.empty());
    for (const auto* list : {&status, &panels}) {
        EXPECT_TRUE(std::is_sorted(list->begin(), list->end()));
        EXPECT_EQ(std::adjacent_find(list->begin(), list->end()), list->end());
    }
    // With the combined panel on, the status items are its own; with it off they come from every active panel.
    auto& store = *settings->panelStore();
    ASSERT_TRUE(store.isCombinedEnabled());
    auto combinedStatus = store.combinedPanel()->widgetStore()->statistics(WidgetContext::status);
    EXPECT_EQ(status, std::vector<WidgetStatistic>(combinedStatus.begin(), combinedStatus.end()));
}

TEST_F(ExporterTest, AFailedFileWriteStillLeavesTheDefaultsAndTheNotification) {
    fs::create_directories(root / "data");
    std::ofstream(root / "data" / "Korvel") << "a file where the folder should be";
    MonitorConfigurationExporter::exportConfiguration(*settings, true, destination(folder));
    EXPECT_FALSE(fs::exists(folder));
    ASSERT_TRUE(MonitorConfigurationStore::loadFromDefaults(*defaults).snapshot);
    EXPECT_EQ(notifications.posted().size(), 1u);
}

TEST_F(ExporterTest, QueuedWritesLandInOrderAndNotifyAfterwards) {
    std::vector<std::pair<std::function<void()>, std::function<void()>>> queued;
    auto where = destination(folder);
    where.writeQueue = [&](std::function<void()> work, std::function<void()> done) {
        queued.emplace_back(std::move(work), std::move(done));
    };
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
