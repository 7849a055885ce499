/*
 * Runs the drive health reader on fixture machines with canned NVMe health logs and a fake disk
 * tool. The reader takes the NVMe log where it can be read and otherwise asks the tool, then turns
 * the answer into a report for the drive. The counters of the two fakes show which source was
 * asked and how often. Time comes from a manual clock, so the tests step the age of tool answers
 * by hand.
 */
#include <gtest/gtest.h>

#include "KorvelDaemonStats/Storage/StorageProperties.hpp"
#include "KorvelDaemonStats/Storage/StorageSMARTReader.hpp"
#include "StorageTestSupport.hpp"

namespace {

using korvel::StatsHealthStatus;
using korvel::StorageDictionary;
using korvel::StorageSMARTReader;
using platform::FixedDiskUtilityInfo;
using platform::FixedNVMeHealthLogs;
using platform::NVMeHealthLog;
using storagetests::fixture;
using storagetests::fixtureEnvironment;

// Bytes 1 and 2 hold the temperature, low byte first: 0x013B is 315 K, or 315 - 273.15 = 41.85 °C.
// Byte 5 is the share of life used, so 3 is reported as 97 percent health. Bytes 3 and 4 are the
// spare capacity and its threshold.
NVMeHealthLog healthyLog() {
    NVMeHealthLog log{};
    log[1] = 0x3B;  // 315 K
    log[2] = 0x01;
    log[3] = 100;
    log[4] = 10;
    log[5] = 3;
    return log;
}

// The nested dictionary has a single entry, which is why a report made from this answer carries
// exactly one value.
StorageDictionary verified() {
    return {{"SMARTStatus", "Verified"}, {"SMARTDeviceSpecificKeysMayVaryNotGuaranteed", StorageDictionary{{"TEMPERATURE", 40}}}};
}

std::vector<std::string> identifiers(const std::vector<korvel::StatsStorageSmartReportSnapshot>& reports) {
    std::vector<std::string> names;
    for (const auto& report : reports) names.push_back(report.identifier);
    return names;
}

TEST(StorageSMARTReader, ReadsTheNVMeLogOfTheController) {
    // The log is filed under the controller, nvme0, while the report is named after the drive,
    // nvme0n1.
    const auto logs = std::make_shared<FixedNVMeHealthLogs>(std::map<std::string, NVMeHealthLog>{{"nvme0", healthyLog()}});
    const auto tool = std::make_shared<FixedDiskUtilityInfo>();
    auto environment = fixtureEnvironment(fixture("nvme-laptop"), {}, logs, tool);
    StorageSMARTReader reader(environment);
    const auto reports = reader.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].identifier, "nvme0n1");
    EXPECT_EQ(reports[0].values.size(), 14u);
    EXPECT_EQ(reports[0].status, StatsHealthStatus::ok);
    EXPECT_EQ(reports[0].healthPercentage, 97);
    EXPECT_NEAR(*reports[0].temperatureCelsius, 41.85, 1e-9);
    EXPECT_EQ(reports[0].updatedAt, korvel::Date::fromTimePoint(environment.clock->now()));
    EXPECT_EQ(tool->runs(), 0);
}

TEST(StorageSMARTReader, MediaStackedOnADriveGiveOneReportForIt) {
    const auto logs = std::make_shared<FixedNVMeHealthLogs>(std::map<std::string, NVMeHealthLog>{{"nvme0", healthyLog()}});
    const auto tool = std::make_shared<FixedDiskUtilityInfo>();
    StorageSMARTReader reader(fixtureEnvironment(fixture("luks-lvm"), {}, logs, tool));
    // The LUKS mapping is whole too, and resolves to the NVMe drive underneath.
    EXPECT_EQ(identifiers(reader.reports()), std::vector<std::string>{"nvme0n1"});
    EXPECT_EQ(logs->reads(), 1);
    EXPECT_EQ(tool->runs(), 0);
}

TEST(StorageSMARTReader, AFailedNVMeReadFallsBackToTheTool) {
    const auto tool = std::make_shared<FixedDiskUtilityInfo>(std::map<std::string, StorageDictionary>{{"nvme0n1", verified()}});
    // An empty log source makes the NVMe read fail. The tool is then asked under nvme0n1, and only
    // its answer holds 40 degrees.
    StorageSMARTReader reader(fixtureEnvironment(fixture("nvme-laptop"), {}, std::make_shared<FixedNVMeHealthLogs>(), tool));
    const auto reports = reader.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].temperatureCelsius, 40.0);
    EXPECT_EQ(reports[0].values.size(), 1u);
    EXPECT_EQ(tool->runs(), 1);
}

TEST(StorageSMARTReader, DiskImagesNeverStartTheToolAndDrivesWithoutAnswerGiveNoReport) {
    // loop0 has a good answer ready, so the empty result shows that it was not asked, rather than
    // that the tool had nothing to say.
    const auto tool = std::make_shared<FixedDiskUtilityInfo>(std::map<std::string, StorageDictionary>{
        {"loop0", verified()}, {"vda", {{"SMARTStatus", "Not Supported"}}}});
    StorageSMARTReader reader(fixtureEnvironment(fixture("loop-image"), {}, std::make_shared<FixedNVMeHealthLogs>(), tool));
    EXPECT_TRUE(reader.reports().empty());
    EXPECT_EQ(tool->runs(), 1);  // vda only
    // Sharing the first letters is not enough: ram12 is matched, ramdisk-sd is not.
    EXPECT_TRUE(StorageSMARTReader::hasNoDriveHealth("zram0"));
    EXPECT_TRUE(StorageSMARTReader::hasNoDriveHealth("ram12"));
    EXPECT_FALSE(StorageSMARTReader::hasNoDriveHealth("ramdisk-sd"));
}

TEST(StorageSMARTReader, ToolAnswersAreKeptForAMinuteOfMonotonicTime) {
    const auto tool = std::make_shared<FixedDiskUtilityInfo>(std::map<std::string, StorageDictionary>{{"vda", verified()}});
    auto environment = fixtureEnvironment(fixture("loop-image"), {}, std::make_shared<FixedNVMeHealthLogs>(), tool);
    // The cast is unchecked and relies on fixtureEnvironment supplying a ManualClock. The pointer
    // is shared with the environment, so advancing it moves the reader's time.
    auto clock = std::static_pointer_cast<platform::ManualClock>(environment.clock);
    StorageSMARTReader reader(environment);
    const auto first = reader.reports();
    ASSERT_EQ(first.size(), 1u);
    clock->advance(std::chrono::seconds(2));
    EXPECT_EQ(reader.reports(), first);  // the same reading, with the time it was made
    // Setting the wall clock back does not keep an answer any longer or shorter.
    clock->setWallTime(clock->now() - std::chrono::hours(24));
    // 2 + 57 = 59 seconds after the answer it is still kept; one more second makes 60, and the
    // tool runs again.
    clock->advance(std::chrono::seconds(57));
    reader.reports();
    EXPECT_EQ(tool->runs(), 1);
    clock->advance(std::chrono::seconds(1));
    const auto later = reader.reports();
    EXPECT_EQ(tool->runs(), 2);
    EXPECT_NE(later[0].updatedAt, first[0].updatedAt);
}

TEST(StorageSMARTReader, ReportsAreInNaturalOrder) {
    storagetests::TemporaryTree tree;
    // Plain string order would put vdb10 before vdb2.
    for (const char* name : {"vdb10", "vdb2", "vdb4"}) tree.write(std::string("sys/block/") + name + "/size", "2048\n");
    const auto tool = std::make_shared<FixedDiskUtilityInfo>(
        std::map<std::string, StorageDictionary>{{"vdb10", verified()}, {"vdb2", verified()}, {"vdb4", verified()}});
    StorageSMARTReader reader(fixtureEnvironment(tree.root(), {}, std::make_shared<FixedNVMeHealthLogs>(), tool));
    EXPECT_EQ(identifiers(reader.reports()), (std::vector<std::string>{"vdb2", "vdb4", "vdb10"}));
}

// The device tree is kept between readings while /sys/block lists the same devices; one that comes or goes is
// seen at the next reading.
TEST(StorageSMARTReader, ADeviceThatComesOrGoesIsSeenAtTheNextReading) {
    storagetests::TemporaryTree tree;
    tree.write("sys/block/vdb2/size", "2048\n");
    // vdb3 has an answer from the start, so only its entry in sys/block decides when it is
    // reported.
    const auto tool = std::make_shared<FixedDiskUtilityInfo>(
        std::map<std::string, StorageDictionary>{{"vdb2", verified()}, {"vdb3", verified()}});
    StorageSMARTReader reader(fixtureEnvironment(tree.root(), {}, std::make_shared<FixedNVMeHealthLogs>(), tool));
    EXPECT_EQ(identifiers(reader.reports()), std::vector<std::string>{"vdb2"});
    EXPECT_EQ(identifiers(reader.reports()), std::vector<std::string>{"vdb2"});
    tree.write("sys/block/vdb3/size", "2048\n");
    EXPECT_EQ(identifiers(reader.reports()), (std::vector<std::string>{"vdb2", "vdb3"}));
    // The clock has not moved, so the answer for vdb2 is still fresh; it must not keep a removed
    // device in the reports.
    std::filesystem::remove_all(tree.root() / "sys/block/vdb2");
    EXPECT_EQ(identifiers(reader.reports()), std::vector<std::string>{"vdb3"});
}

}  // namespace
