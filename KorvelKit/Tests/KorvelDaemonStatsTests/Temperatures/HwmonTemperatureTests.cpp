/*
 * Runs the temperature collector over sysfs fixture trees of several machines and checks which
 * sensors come out, in what order and with which indices and group means. Most tests build a
 * collector on a folder, ask for a set of statistics and reduce the snapshots to the compared
 * fields. One test edits a scratch copy between readings of the same collector, because indices
 * must survive a sensor's absence. The last test reads the real machine and can check only value
 * bounds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "KorvelDaemonStats/Temperatures/HwmonThermalSource.hpp"
#include "KorvelDaemonStats/Temperatures/TemperatureStatsCollector.hpp"
#include "Platform/Core/ManualClock.hpp"
#include "Platform/Hardware/SMC/HwmonSMCTransport.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace {

namespace fs = std::filesystem;
using korvel::StatisticSet;
using korvel::StatsTemperatureSnapshot;
using korvel::TemperatureStatsCollector;
using korvel::WidgetStatistic;
using W = WidgetStatistic;

fs::path fixture(const std::string& name) {
    return fs::path(KORVEL_SOURCE_DIR) / "Platform/Hardware/Tests/Hwmon/fixtures" / name;
}

// The fields compared here, without the timestamp and identifier. Equality is exact, also for the
// temperature, so it suits values that come out without rounding differences.
struct Brief {
    WidgetStatistic statistic;
    std::int64_t index;
    std::string name;
    double celsius;
    friend bool operator==(const Brief&, const Brief&) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a readable failure
// message in place of raw bytes.
void PrintTo(const Brief& b, std::ostream* out) {
    *out << rawValue(b.statistic) << "#" << b.index << " '" << b.name << "' " << b.celsius;
}

std::vector<Brief> brief(const std::vector<StatsTemperatureSnapshot>& snapshots) {
    std::vector<Brief> result;
    for (const auto& s : snapshots) result.push_back({s.statistic, s.index, s.name, s.celsius});
    return result;
}

// The manual clock keeps time under the test's control, and the root redirects the sysfs lookups
// to a fixture.
std::unique_ptr<TemperatureStatsCollector> collectorOn(const fs::path& root) {
    return TemperatureStatsCollector::makeSystem(std::make_shared<platform::ManualClock>(), root);
}

// The CPU mean covers the four surviving sensors: (45 + 43 + 47 + 46) / 4 = 45.25. CPU index 3 is
// missing from the list because a dropped reading still occupies its number, so x86_pkg_temp stays
// at 4.
TEST(HwmonTemperatures, DesktopSensorsWithCategoriesAndMeans) {
    const auto snapshots = collectorOn(fixture("desktop"))->readings(TemperatureStatsCollector::temperatureStatistics());
    // CPUTIN reads -128 and PECI Agent 0 reads 255: both dropped. The ACPI zone is read once, through hwmon.
    const std::vector<Brief> expected{
        {W::logicBoardTemperatureSensor, 0, "acpitz temp1", 27.8},
        {W::cpuTemperatureSensor, 0, "coretemp Package id 0", 45},
        {W::cpuTemperatureSensor, 1, "coretemp Core 0", 43},
        {W::cpuTemperatureSensor, 2, "coretemp Core 1", 47},
        {W::otherTemperatureSensor, 0, "nct6798 SYSTIN", 31},
        {W::cpuTemperatureSensor, 4, "x86_pkg_temp", 46},
        {W::cpuGroupTemperatureSensor, 0, "CPU", 45.25},
        {W::logicBoardGroupTemperatureSensor, 0, "Logic Board", 27.8},
        {W::otherGroupTemperatureSensor, 0, "Other", 31},
    };
    EXPECT_EQ(brief(snapshots), expected);
    EXPECT_EQ(snapshots[1].identifier, "hid:cpu:coretemp Package id 0");
}

TEST(HwmonTemperatures, LaptopSensorsWithCategoriesAndMeans) {
    const auto snapshots = collectorOn(fixture("laptop"))->readings(TemperatureStatsCollector::temperatureStatistics());
    const std::vector<Brief> expected{
        {W::logicBoardTemperatureSensor, 0, "acpitz temp1", 38},
        {W::storageTemperatureSensor, 0, "nvme Composite", 41.85},
        {W::storageTemperatureSensor, 1, "nvme Sensor 1", 52.85},
        {W::cpuTemperatureSensor, 0, "k10temp Tctl", 55.375},
        {W::cpuTemperatureSensor, 1, "k10temp Tccd1", 50.25},
        {W::gpuTemperatureSensor, 0, "amdgpu edge", 48},  // junction reads 511: dropped
        {W::airportTemperatureSensor, 0, "iwlwifi_1 temp1", 44},
        {W::cpuGroupTemperatureSensor, 0, "CPU", 52.8125},
        {W::gpuGroupTemperatureSensor, 0, "GPU", 48},
        {W::logicBoardGroupTemperatureSensor, 0, "Logic Board", 38},
        {W::storageGroupTemperatureSensor, 0, "Storage", 47.35},
        {W::airportGroupTemperatureSensor, 0, "Wi-Fi", 44},
    };
    const auto actual = brief(snapshots);
    // A fatal check, since the loop below indexes both vectors and would run past the end of a
    // shorter one.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].statistic, expected[i].statistic) << i;
        EXPECT_EQ(actual[i].index, expected[i].index) << i;
        EXPECT_EQ(actual[i].name, expected[i].name) << i;
        // Values such as 47.35 have no exact binary form, so this allows a few units in the last
        // place, which Brief's own equality would not.
        EXPECT_DOUBLE_EQ(actual[i].celsius, expected[i].celsius) << i;
    }
}

TEST(HwmonTemperatures, ASensorThatDropsOutKeepsTheOthersIndices) {
    const korvel::testsupport::TemporaryFolder scratch("hwmon-dropout");
    const fs::path& root = scratch.path();
    // The tree is copied because the test rewrites and deletes sensor files, which must not touch
    // the shared fixture.
    fs::copy(fixture("desktop"), root, fs::copy_options::recursive);
    const fs::path coretemp = root / "sys/class/hwmon/hwmon1";
    auto collector = collectorOn(root);
    const StatisticSet cpu{W::cpuTemperatureSensor};
    // This first reading has to come before the edits: it sees the four CPU sensors and gives them
    // the indices 0, 1, 2 and 4 that are expected to last.
    ASSERT_EQ(collector->readings(cpu).size(), 4u);

    std::ofstream(coretemp / "temp2_input") << "\n";  // Core 0 gives an error
    fs::remove(coretemp / "temp1_input");             // the package sensor is gone
    EXPECT_EQ(brief(collector->readings(cpu)), (std::vector<Brief>{{W::cpuTemperatureSensor, 2, "coretemp Core 1", 47},
                                                                     {W::cpuTemperatureSensor, 4, "x86_pkg_temp", 46}}));

    // The file holds thousandths of a degree, so 44000 reads as 44. Core 0 returns at index 1,
    // while the deleted package sensor stays away, which leaves three readings.
    std::ofstream(coretemp / "temp2_input") << "44000\n";
    const auto back = brief(collector->readings(cpu));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], (Brief{W::cpuTemperatureSensor, 1, "coretemp Core 0", 44}));
}

TEST(HwmonTemperatures, TheMacDriversChipIsReadAsControllerKeys) {
    // Both sources look at the same tree. The names in the result carry the key in brackets, which
    // shows that the values came through the controller path and the key tables, not as hwmon
    // labels.
    TemperatureStatsCollector collector(
        std::make_unique<platform::HwmonSMCTransport>(fixture("mac")),
        std::make_unique<korvel::HwmonThermalSource>(fixture("mac")),
        std::make_shared<const korvel::TemperatureKeyTables>(korvel::TemperatureHost{false, "Intel"}),
        std::make_shared<platform::ManualClock>());
    const auto snapshots = collector.readings({W::cpuTemperatureSensor, W::enclosureTemperatureSensor});
    EXPECT_EQ(brief(snapshots), (std::vector<Brief>{{W::enclosureTemperatureSensor, 0, "Enclosure (TB0T)", 30.5},
                                                     {W::cpuTemperatureSensor, 0, "CPU (TC0P)", 52}}));
}

TEST(HwmonTemperatures, AMachineWithoutSensorsGivesNothing) {
    auto collector = collectorOn(fixture("does-not-exist"));
    // Asked twice, so that a collector which found nothing the first time is also seen to stay
    // empty and not fail later.
    EXPECT_TRUE(collector->readings(TemperatureStatsCollector::temperatureStatistics()).empty());
    EXPECT_TRUE(collector->readings(TemperatureStatsCollector::temperatureStatistics()).empty());
}

}  // namespace

namespace {

// Whatever this machine has (a virtual machine may have nothing at all), what comes out is plausible.
TEST(HwmonTemperatures, ThisMachineGivesOnlyPlausibleReadings) {
    auto collector = TemperatureStatsCollector::makeSystem(std::make_shared<platform::ManualClock>());
    // The second round reads through a collector that has already done its first-time work. On a
    // machine without sensors the inner loop has no passes and the test succeeds.
    for (int round = 0; round < 2; ++round) {
        for (const auto& snapshot : collector->readings(TemperatureStatsCollector::temperatureStatistics())) {
            EXPECT_GT(snapshot.celsius, 5.0) << snapshot.identifier;
            EXPECT_LT(snapshot.celsius, 200.0) << snapshot.identifier;
        }
    }
}

}  // namespace
