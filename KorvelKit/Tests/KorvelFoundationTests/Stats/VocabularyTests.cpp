/*
 * Pins the fixed vocabulary shared by clients and daemon: the statistics, the daemon services and
 * the update frequencies, with their raw values, labels and order. Expected values sit in tables
 * that are walked in step with allCases, so adding, removing or moving an enumerator fails a test
 * until the table agrees. Statistics are coded as strings, while services and frequencies are
 * coded as integers, and the decoding checks keep those forms apart. Other tests cover sorting,
 * the temperature sensor list and numbered item names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "KorvelFoundation/Stats/DaemonService.hpp"
#include "KorvelFoundation/Stats/StatisticUpdateFrequency.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"

namespace korvel {
namespace {

// Expected properties of one statistic. Rows are matched to enumerators by position, so a new row
// belongs at the place where its enumerator is declared, not simply at the end.
struct StatisticRow {
    // The string that goes on the wire. Changing it breaks the decoding of data already encoded
    // with the old one.
    const char* rawValue;
    // The service that has to run to supply this statistic;
    // StatsSubscriptionRequest::requiredServices gives results that agree with this mapping.
    DaemonService service;
    // Not unique: a single sensor and its group counterpart share the same name, such as "CPU
    // Sensors", so a label cannot be used to find a statistic.
    const char* name;
    const char* shortName;
    // nullptr means that the statistic has no short code, as for uptime; the image name below
    // follows the same rule.
    const char* shortCode;
    const char* systemImageName;
};

// The vocabulary, one row per statistic in declaration order.
const StatisticRow kStatisticRows[] = {
    {"cpuUsage", DaemonService::cpu, "CPU Usage", "Usage", "CPU", "cpu"},
    {"cpuSystemUsage", DaemonService::cpu, "CPU System Usage", "System", "CPU", "cpu"},
    {"cpuUserUsage", DaemonService::cpu, "CPU User Usage", "User", "CPU", "cpu"},
    {"cpuCore", DaemonService::cpu, "Core", "Core", "CPU", "cpu"},
    {"memoryPressure", DaemonService::ram, "Memory Pressure", "Pressure", "RAM", "memorychip"},
    {"memorySwapFile", DaemonService::ram, "Swap File", "Swap File", "RAM", "memorychip"},
    {"ramWired", DaemonService::ram, "Wired Memory", "Wired", "RAM", "memorychip"},
    {"ramActive", DaemonService::ram, "Active Memory", "Active", "RAM", "memorychip"},
    {"ramCompressed", DaemonService::ram, "Compressed Memory", "Compressed", "RAM", "memorychip"},
    {"ramAvailable", DaemonService::ram, "Available Memory", "Available", "RAM", "memorychip"},
    {"processCPUUsage", DaemonService::processCPUUsage, "Process CPU Usage", "CPU Usage", "CPU", "cpu"},
    {"processRAMUsage", DaemonService::processRAMUsage, "Process RAM Usage", "Memory Usage", "RAM",
     "memorychip"},
    {"processRAMRealUsage", DaemonService::processRAMUsage, "Process Real RAM Usage", "Real Memory Usage",
     "RAM", "memorychip"},
    {"processEnergyUsage", DaemonService::processEnergyUsage, "Process Energy Impact", "Energy Impact", "ENG",
     "bolt.horizontal"},
    {"gpuUsage", DaemonService::gpuUsage, "GPU Usage", "Usage", "GPU", "gpu"},
    {"gpuTemperature", DaemonService::gpuUsage, "GPU Temperature", "Temperature", "GPU", "thermometer"},
    {"gpuMemoryUsage", DaemonService::gpuUsage, "GPU Memory", "Memory", "GPU", "memorychip"},
    {"gpuCoreClock", DaemonService::gpuUsage, "GPU Core Clock", "Core Clock", "GPU", "bolt.horizontal"},
    {"gpuMemoryClock", DaemonService::gpuUsage, "GPU Memory Clock", "Memory Clock", "GPU", "bolt.horizontal"},
    {"gpuPowerUsage", DaemonService::gpuUsage, "GPU Power Usage", "Power", "GPU", "bolt"},
    {"storageUsage", DaemonService::storageUsage, "Storage", "Storage", "SSD", "externaldrive.fill"},
    {"batteryCharge", DaemonService::battery, "Battery Charge", "Charge", "BAT", "battery.100.bolt"},
    {"batteryHealth", DaemonService::battery, "Battery Health", "Health", "BAT", "bolt.fill.batteryblock"},
    {"batteryCycles", DaemonService::battery, "Battery Cycles", "Battery Cycles", "BAT",
     "minus.plus.batteryblock"},
    {"uptime", DaemonService::power, "Uptime", "Last Boot", nullptr, nullptr},
    {"sleepTime", DaemonService::power, "Sleep Time", "Last Sleep", nullptr, nullptr},
    {"wakeTime", DaemonService::power, "Wake Time", "Last Wake", nullptr, nullptr},
    {"sleepReason", DaemonService::power, "Sleep Reason", "Sleep Reason", nullptr, nullptr},
    {"wakeReason", DaemonService::power, "Wake Reason", "Wake Reason", nullptr, nullptr},
    {"networkService", DaemonService::networkService, "Network Service", "Network Service", nullptr, nullptr},
    {"networkInterface", DaemonService::networkService, "Network Interface", "Network Interface", nullptr,
     nullptr},
    {"socTemperatureSensor", DaemonService::sensors, "SoC Sensors", "SoC", "SOC", "thermometer"},
    {"cpuTemperatureSensor", DaemonService::sensors, "CPU Sensors", "CPU", "CPU", "thermometer"},
    {"gpuTemperatureSensor", DaemonService::sensors, "GPU Sensors", "GPU", "GPU", "thermometer"},
    {"logicBoardTemperatureSensor", DaemonService::sensors, "Logic Board Sensors", "Logic Board", "LBD",
     "thermometer"},
    {"storageTemperatureSensor", DaemonService::sensors, "Storage Sensors", "Storage", "STT", "thermometer"},
    {"memoryTemperatureSensor", DaemonService::sensors, "Memory Sensors", "Memory", "RAM", "thermometer"},
    {"batteryTemperatureSensor", DaemonService::sensors, "Battery Sensors", "Battery", "BAT", "thermometer"},
    {"palmRestTemperatureSensor", DaemonService::sensors, "Palm Rest Sensors", "Palm Rest", "RST",
     "thermometer"},
    {"thunderboltTemperatureSensor", DaemonService::sensors, "Thunderbolt Sensors", "Thunderbolt", "TBT",
     "thermometer"},
    {"psuTemperatureSensor", DaemonService::sensors, "PSU Sensors", "PSU", "PSU", "thermometer"},
    {"enclosureTemperatureSensor", DaemonService::sensors, "Enclosure Sensors", "Enclosure", "ENC",
     "thermometer"},
    {"ambientTemperatureSensor", DaemonService::sensors, "Ambient Sensors", "Ambient", "AMB", "thermometer"},
    {"screenTemperatureSensor", DaemonService::sensors, "Screen Sensors", "Screen", "SCR", "thermometer"},
    {"airportTemperatureSensor", DaemonService::sensors, "Wi-Fi Sensors", "Wi-Fi", "APT", "thermometer"},
    {"opticalDriveTemperatureSensor", DaemonService::sensors, "Optical Drive Sensors", "Optical Drive", "OPT",
     "thermometer"},
    {"neuralEngineTemperatureSensor", DaemonService::sensors, "Neural Engine Sensors", "Neural Engine", "ANE",
     "thermometer"},
    {"imageProcessorTemperatureSensor", DaemonService::sensors, "Image Processor Sensors", "Image Processor",
     "ISP", "thermometer"},
    {"otherTemperatureSensor", DaemonService::sensors, "Other Sensors", "Other", "OTH", "thermometer"},
    {"socGroupTemperatureSensor", DaemonService::sensors, "SoC Sensors", "SoC", "SOC", "thermometer"},
    {"cpuGroupTemperatureSensor", DaemonService::sensors, "CPU Sensors", "CPU", "CPU", "thermometer"},
    {"gpuGroupTemperatureSensor", DaemonService::sensors, "GPU Sensors", "GPU", "GPU", "thermometer"},
    {"logicBoardGroupTemperatureSensor", DaemonService::sensors, "Logic Board Sensors", "Logic Board", "LBD",
     "thermometer"},
    {"storageGroupTemperatureSensor", DaemonService::sensors, "Storage Sensors", "Storage", "STT",
     "thermometer"},
    {"memoryGroupTemperatureSensor", DaemonService::sensors, "Memory Sensors", "Memory", "RAM",
     "thermometer"},
    {"batteryGroupTemperatureSensor", DaemonService::sensors, "Battery Sensors", "Battery", "BAT",
     "thermometer"},
    {"palmRestGroupTemperatureSensor", DaemonService::sensors, "Palm Rest Sensors", "Palm Rest", "RST",
     "thermometer"},
    {"thunderboltGroupTemperatureSensor", DaemonService::sensors, "Thunderbolt Sensors", "Thunderbolt", "TBT",
     "thermometer"},
    {"psuGroupTemperatureSensor", DaemonService::sensors, "PSU Sensors", "PSU", "PSU", "thermometer"},
    {"enclosureGroupTemperatureSensor", DaemonService::sensors, "Enclosure Sensors", "Enclosure", "ENC",
     "thermometer"},
    {"ambientGroupTemperatureSensor", DaemonService::sensors, "Ambient Sensors", "Ambient", "AMB",
     "thermometer"},
    {"screenGroupTemperatureSensor", DaemonService::sensors, "Screen Sensors", "Screen", "SCR",
     "thermometer"},
    {"airportGroupTemperatureSensor", DaemonService::sensors, "Wi-Fi Sensors", "Wi-Fi", "APT", "thermometer"},
    {"opticalDriveGroupTemperatureSensor", DaemonService::sensors, "Optical Drive Sensors", "Optical Drive",
     "OPT", "thermometer"},
    {"neuralEngineGroupTemperatureSensor", DaemonService::sensors, "Neural Engine Sensors", "Neural Engine",
     "ANE", "thermometer"},
    {"imageProcessorGroupTemperatureSensor", DaemonService::sensors, "Image Processor Sensors",
     "Image Processor", "ISP", "thermometer"},
    {"otherGroupTemperatureSensor", DaemonService::sensors, "Other Sensors", "Other", "OTH", "thermometer"},
    {"fanSpeed", DaemonService::sensors, "Fans", "Fan Speed", "FAN", "circle.grid.cross.fill"},
};

// Together with the overload below, brings the function result and the table entry to one type, so
// that absence compares equal to absence and text is compared by content. The view is copied into
// an owning string.
std::optional<std::string> text(std::optional<std::string_view> value) {
    if (!value) return std::nullopt;
    return std::string(*value);
}

std::optional<std::string> text(const char* value) {
    // Must come before the conversion, because building a std::string from a null pointer is
    // undefined behaviour.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

TEST(WidgetStatisticVocabulary, MatchesTheTableInDeclarationOrder) {
    const auto all = allCases<WidgetStatistic>();
    // Asserted, not just expected: the loop indexes the table with positions from allCases and
    // would read past its end if the table were shorter.
    ASSERT_EQ(all.size(), std::size(kStatisticRows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& row = kStatisticRows[i];
        // Adds the raw value to failure messages, since a bare loop position would not tell which
        // statistic differs.
        SCOPED_TRACE(row.rawValue);
        EXPECT_EQ(rawValue(all[i]), row.rawValue);
        // The reverse lookup has to return this very enumerator, so two statistics sharing a raw
        // value would fail here for one of them.
        EXPECT_EQ(fromRawValue<WidgetStatistic>(row.rawValue), all[i]);
        EXPECT_EQ(requiredService(all[i]), row.service);
        EXPECT_EQ(name(all[i]), row.name);
        EXPECT_EQ(shortName(all[i]), row.shortName);
        // Both sides pass through text because the code may be absent; comparing the table's
        // pointer directly would not handle nullptr.
        EXPECT_EQ(text(shortCode(all[i])), text(row.shortCode));
        EXPECT_EQ(text(systemImageName(all[i])), text(row.systemImageName));
        // A statistic is encoded as a bare string, which lets the statistics set place it straight
        // into its flat entries array.
        EXPECT_EQ(coding::encodeValue(all[i]), JSON(row.rawValue));
        EXPECT_EQ(coding::decodeValue<WidgetStatistic>(JSON(row.rawValue)), all[i]);
    }
}

TEST(WidgetStatisticVocabulary, TheTemperatureSensorListHoldsEverySingleSensorInOrder) {
    std::vector<WidgetStatistic> singleSensors;
    // Derives the expected list from the raw names, independently of the constant under test.
    // cpuTemperatureSensor is kept, cpuGroupTemperatureSensor is dropped for containing "Group",
    // and gpuTemperature is dropped because its ending differs. A new sensor has to follow this
    // naming to be picked up.
    for (const auto statistic : allCases<WidgetStatistic>()) {
        const std::string raw(rawValue(statistic));
        if (raw.ends_with("TemperatureSensor") && raw.find("Group") == std::string::npos)
            singleSensors.push_back(statistic);
    }
    // Guards the filter itself: if it matched nothing, comparing against an equally empty list
    // would prove nothing. Adding a single sensor means raising this number and extending
    // kTemperatureSensorStatistics.
    ASSERT_EQ(singleSensors.size(), 18u);
    // The constant is copied into a vector so the two can be compared element by element, which
    // checks order as well as membership.
    EXPECT_EQ(std::vector<WidgetStatistic>(kTemperatureSensorStatistics.begin(), kTemperatureSensorStatistics.end()),
              singleSensors);
}

TEST(WidgetStatisticVocabulary, RawValuesAreCaseSensitive) {
    // Lookup reports an unknown name through an empty optional, whereas decoding the same name
    // throws.
    EXPECT_FALSE(fromRawValue<WidgetStatistic>("CpuUsage").has_value());
    EXPECT_FALSE(fromRawValue<WidgetStatistic>("").has_value());
    EXPECT_THROW(coding::decodeValue<WidgetStatistic>(JSON("CpuUsage")), DecodingError);
    // The position of a statistic is not an accepted wire form, so inserting an enumerator does
    // not change the meaning of encoded data.
    EXPECT_THROW(coding::decodeValue<WidgetStatistic>(JSON(0)), DecodingError);
}

TEST(WidgetStatisticVocabulary, SortsInDeclarationOrder) {
    // The list is chosen so that alphabetical order would give a different result: cpuCore would
    // then precede cpuUsage, and fanSpeed would precede otherGroupTemperatureSensor.
    std::vector<WidgetStatistic> list{WidgetStatistic::fanSpeed, WidgetStatistic::cpuCore,
                                      WidgetStatistic::otherGroupTemperatureSensor,
                                      WidgetStatistic::cpuUsage};
    // Uses the plain less-than operator, the same ordering that std::set and std::map apply by
    // default, so it also decides the order of entries in an encoded statistics set.
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<WidgetStatistic>{WidgetStatistic::cpuUsage, WidgetStatistic::cpuCore,
                                                  WidgetStatistic::otherGroupTemperatureSensor,
                                                  WidgetStatistic::fanSpeed}));
    // The boundary between the two blocks: the last single sensor sorts before the first group
    // sensor.
    EXPECT_LT(WidgetStatistic::otherTemperatureSensor, WidgetStatistic::socGroupTemperatureSensor);
}

TEST(WidgetStatisticVocabulary, IndexedNames) {
    // An empty expected value means that the statistic has no numbered form.
    struct Case {
        WidgetStatistic statistic;
        std::int64_t index;
        std::optional<std::string> expected;
    };
    // Indices count from zero but are shown from one, so 2 reads "#3". Process rows use labels of
    // their own: processRAMUsage gives "RAM Usage", which is neither its name nor its short name.
    // INT64_MAX + 1 does not fit a signed 64-bit integer, so the expected ...808 requires an
    // addition that does not overflow. A negative index gets the same treatment: -2 reads "#-1".
    const Case cases[] = {
        {WidgetStatistic::cpuCore, 0, "Core #1"},
        {WidgetStatistic::networkInterface, 2, "Network Interface #3"},
        {WidgetStatistic::processCPUUsage, 9, "CPU Usage #10"},
        {WidgetStatistic::processRAMUsage, 0, "RAM Usage #1"},
        {WidgetStatistic::processRAMRealUsage, 1, "Real RAM Usage #2"},
        {WidgetStatistic::processEnergyUsage, 0, "Energy Impact #1"},
        {WidgetStatistic::networkService, 0, "Network Service #1"},
        {WidgetStatistic::cpuCore, INT64_MAX, "Core #9223372036854775808"},
        {WidgetStatistic::cpuCore, -2, "Core #-1"},
        {WidgetStatistic::uptime, 0, std::nullopt},
        {WidgetStatistic::gpuUsage, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        // The raw value in the message identifies the statistic, though several rows share cpuCore
        // and differ only by index.
        EXPECT_EQ(indexedName(c.statistic, c.index), c.expected) << rawValue(c.statistic);
    }
}

TEST(DaemonServiceVocabulary, FourteenServicesWithTheirLabels) {
    // The numbers are the wire values and equal the positions in declaration order. Moving an
    // enumerator would change what existing encoded requests mean, so the numbers are written out
    // instead of being derived from the loop.
    const std::vector<std::pair<std::int64_t, std::string>> expected{
        {0, "Battery"},
        {1, "Power"},
        {2, "GPU Statistics"},
        {3, "GPU Usage"},
        {4, "RAM"},
        {5, "CPU"},
        {6, "Process CPU Usage"},
        {7, "Process RAM Usage"},
        {8, "Process Energy Impact"},
        {9, "Storage S.M.A.R.T"},
        {10, "Storage Statistics"},
        {11, "Storage Usage"},
        {12, "Sensors"},
        {13, "Network Service"},
    };
    const auto all = allCases<DaemonService>();
    // Has to stop the test on a mismatch, because expected is indexed by positions from allCases.
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(rawValue(all[i]), expected[i].first);
        EXPECT_EQ(displayName(all[i]), expected[i].second);
        EXPECT_EQ(coding::encodeValue(all[i]), JSON(expected[i].first));
    }
    EXPECT_EQ(coding::decodeValue<DaemonService>(JSON(13)), DaemonService::networkService);
    // Just past the last service, just below the first, a fraction, and a number wrapped in a
    // string. The fraction must not be rounded to 4, nor the string converted to it.
    for (const auto* bad : {"14", "-1", "4.5", "\"4\""}) {
        EXPECT_THROW(coding::decodeValue<DaemonService>(JSON::parse(bad)), DecodingError) << bad;
    }
}

TEST(StatisticUpdateFrequencyVocabulary, SevenFrequenciesWithTheirMultipliers) {
    // Each entry holds the description and the multiplier; its position is the raw value.
    // Positions and multipliers are different scales: Medium has raw value 2 but multiplier 4, so
    // one must not be used for the other.
    const std::vector<std::pair<std::string, std::int64_t>> expected{
        {"Very fast", 1},  {"Fast", 2},        {"Medium", 4},      {"Slow", 6},
        {"Very slow", 12}, {"Super slow", 24}, {"Ultra slow", 48},
    };
    const auto all = allCases<StatisticUpdateFrequency>();
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(rawValue(all[i]), static_cast<std::int64_t>(i));
        EXPECT_EQ(description(all[i]), expected[i].first);
        EXPECT_EQ(tickMultiplier(all[i]), expected[i].second);
        // The cycle length must be a multiple of each multiplier, so that all frequencies line up
        // again at the end of a cycle: 48 divides evenly by 1, 2, 4, 6, 12, 24 and 48. A new
        // multiplier such as 5 would break this unless the cycle grew too.
        EXPECT_EQ(frequencyCycleLength() % tickMultiplier(all[i]), 0);
    }
    // 48 is both the largest multiplier and the smallest length that all of them divide.
    EXPECT_EQ(frequencyCycleLength(), 48);
    EXPECT_EQ(frequencyBaseTickInterval(), 1.0);
    EXPECT_EQ(coding::decodeValue<StatisticUpdateFrequency>(JSON(1)), StatisticUpdateFrequency::fast);
    // Raw values end at 6, so 7 is the first that must be refused instead of being clamped to the
    // slowest frequency.
    EXPECT_THROW(coding::decodeValue<StatisticUpdateFrequency>(JSON(7)), DecodingError);
}

}  // namespace
}  // namespace korvel
