#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "KorvelFoundation/Coding/WireFormat.hpp"
#include "KorvelFoundation/Monitor/MonitorConfigurationStore.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
namespace store = MonitorConfigurationStore;
using Status = MonitorConfigurationLoadResult::Status;

class MonitorConfigurationStoreTest : public testing::Test {
  protected:
    void writeFile(const fs::path& path, const std::string& bytes) { korvel::testsupport::writeFile(path, bytes); }

    korvel::testsupport::TemporaryFolder scratch_{"monitor-store"};
    fs::path root_ = scratch_.path();
    const MonitorConfigurationSnapshot snapshot_ = MonitorConfigurationSnapshot::make(
        2, true, false, {WidgetStatistic::cpuUsage}, {WidgetStatistic::ramWired}, Date{99});
};

TEST_F(MonitorConfigurationStoreTest, FilesLieSideBySideUnderApplicationSupport) {
    platform::FolderEnvironment environment;
    environment.home = "/home/user";
    environment.variables["XDG_DATA_HOME"] = "/data";
    const platform::KnownFolders folders(environment);
    EXPECT_EQ(store::directoryURL(folders), fs::path("/data/Korvel/Monitor"));
    EXPECT_EQ(store::snapshotFileURL(folders),
              fs::path("/data/Korvel/Monitor/MonitorConfigurationSnapshot.json"));
    EXPECT_EQ(store::settingsFileURL(folders), fs::path("/data/Korvel/Monitor/MonitorSettings.json"));
}

TEST_F(MonitorConfigurationStoreTest, SaveCreatesTheFoldersAndLoadReadsItBack) {
    const auto file = root_ / "a" / "b" / std::string(store::snapshotFileName);
    store::saveToFile(snapshot_, file);
    const auto result = store::loadFromFile(file);
    EXPECT_EQ(result.status, Status::loaded);
    EXPECT_EQ(result.snapshot, snapshot_);
}

TEST_F(MonitorConfigurationStoreTest, MissingIsNotUnreadable) {
    struct Case {
        const char* name;
        std::optional<std::string> contents;  // none: no file
        Status expected;
    };
    const Case cases[] = {
        {"absent", std::nullopt, Status::missing},
        {"empty", "", Status::unreadable},
        {"truncated", R"({"statusStatistics": [], "panelStat)", Status::unreadable},
        {"withoutPanel", R"({"statusStatistics": []})", Status::unreadable},
        {"newerStatistic", R"({"statusStatistics": ["quantumUsage"], "panelStatistics": []})",
         Status::unreadable},
        {"notAnObject", "[]", Status::unreadable},
        {"minimal", R"({"statusStatistics": [], "panelStatistics": []})", Status::loaded},
    };
    for (const auto& c : cases) {
        const auto file = root_ / c.name / "snapshot.json";
        if (c.contents) writeFile(file, *c.contents);
        const auto result = store::loadFromFile(file);
        EXPECT_EQ(result.status, c.expected) << c.name;
        EXPECT_EQ(result.snapshot.has_value(), c.expected == Status::loaded) << c.name;
        if (c.expected == Status::unreadable) {
            EXPECT_FALSE(result.problem.empty()) << c.name;
        }
    }
}

TEST_F(MonitorConfigurationStoreTest, AFolderOrAnOversizedFileIsUnreadable) {
    fs::create_directories(root_ / "folder.json");
    EXPECT_EQ(store::loadFromFile(root_ / "folder.json").status, Status::unreadable);
    writeFile(root_ / "huge.json", std::string(store::maximumFileSize + 1, ' '));
    EXPECT_EQ(store::loadFromFile(root_ / "huge.json").status, Status::unreadable);
}

TEST_F(MonitorConfigurationStoreTest, AFailedLoadLeavesTheFileAlone) {
    const auto file = root_ / "snapshot.json";
    writeFile(file, "{broken");
    EXPECT_EQ(store::loadFromFile(file).status, Status::unreadable);
    std::ifstream stream(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stream), {}), "{broken");
}

TEST_F(MonitorConfigurationStoreTest, SaveFailsWhenTheFolderCannotBeMade) {
    writeFile(root_ / "blocker", "a file where a folder belongs");
    try {
        store::saveToFile(snapshot_, root_ / "blocker" / "snapshot.json");
        FAIL();
    } catch (const MonitorConfigurationStoreError& error) {
        EXPECT_EQ(error.code(), MonitorConfigurationStoreError::Code::createFolderFailed);
    }
}

TEST_F(MonitorConfigurationStoreTest, DefaultsRoundTripAndReportMissingAndUnreadable) {
    platform::UserDefaults defaults("org.brenlow.Korvel", root_ / "defaults");
    EXPECT_EQ(store::loadFromDefaults(defaults).status, Status::missing);
    store::saveToDefaults(snapshot_, defaults);
    const auto result = store::loadFromDefaults(defaults);
    EXPECT_EQ(result.status, Status::loaded);
    EXPECT_EQ(result.snapshot, snapshot_);

    defaults.set(std::string(store::defaultsKey), JSON::parse(R"({"statusStatistics": 3})"));
    EXPECT_EQ(store::loadFromDefaults(defaults).status, Status::unreadable);
}

}  // namespace
}  // namespace korvel
