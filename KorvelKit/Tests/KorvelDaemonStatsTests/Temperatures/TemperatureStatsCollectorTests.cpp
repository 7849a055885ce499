/*
 * Drives the temperature collector with a scripted controller and a scripted thermal source, and
 * checks selection, naming, averaging, indices and channel discovery. The fixture keeps shared
 * handles to the script, the sample list and the call counter after their users have moved into
 * the collector, so a test can change the inputs between two readings of the same collector.
 * Readings are reduced to the compared fields, while the recorded controller requests show whether
 * keys were enumerated again.
 */
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KorvelDaemonStats/Temperatures/TemperatureStatsCollector.hpp"
#include "Platform/Core/ManualClock.hpp"
#include "Platform/Hardware/SMC/ScriptedSMCTransport.hpp"

namespace {

using korvel::Date;
using korvel::StatisticSet;
using korvel::StatsTemperatureSnapshot;
using korvel::TemperatureCategory;
using korvel::TemperatureStatsCollector;
using korvel::ThermalSensorSample;
using korvel::WidgetStatistic;
using platform::ScriptedSMCTransport;

// Encodes signed fixed point with eight fraction bits, high byte first: 50 * 256 = 12800 = 0x3200,
// giving {0x32, 0x00}. The step through int16_t keeps the sign bits of negative values. The input
// must lie from -128 to just below 128, as the conversion is undefined outside the range of
// int16_t.
std::vector<std::uint8_t> sp78(double celsius) {
    const auto raw = static_cast<std::uint16_t>(static_cast<std::int16_t>(celsius * 256));
    return {static_cast<std::uint8_t>(raw >> 8), static_cast<std::uint8_t>(raw)};
}

// Encodes the float's bit pattern with the low byte first, the opposite order to sp78: 5.0f is
// 0x40A00000 and becomes {0x00, 0x00, 0xA0, 0x40}. The shifts make the result independent of the
// byte order of the machine running the test.
std::vector<std::uint8_t> flt(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 24)};
}

// The thermal source as a list the test edits between collections.
struct ScriptedThermalSource final : korvel::ThermalSensorSource {
    // Must be set before the first call of samples(), which dereferences it without a check. The
    // same holds for the counter below.
    std::shared_ptr<std::vector<ThermalSensorSample>> samplesNow;
    std::shared_ptr<int> calls;
    // Returns a copy of the current list, so later edits by the test show up in the next
    // collection and do not disturb one already handed out.
    std::vector<ThermalSensorSample> samples() override {
        ++*calls;
        return *samplesNow;
    }
};

// GoogleTest creates a new fixture object for each test, so scripts, counters and the collector's
// remembered channels do not carry over from one test to another.
struct CollectorFixture : testing::Test {
    std::shared_ptr<ScriptedSMCTransport::Script> script = std::make_shared<ScriptedSMCTransport::Script>();
    std::shared_ptr<std::vector<ThermalSensorSample>> thermal = std::make_shared<std::vector<ThermalSensorSample>>();
    std::shared_ptr<int> thermalCalls = std::make_shared<int>(0);
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    std::unique_ptr<TemperatureStatsCollector> collector;

    void SetUp() override {
        // The handles are filled in while the source is still held by its concrete type; after the
        // move the collector owns it and the test reaches it only through the shared lists.
        auto source = std::make_unique<ScriptedThermalSource>();
        source->samplesNow = thermal;
        source->calls = thermalCalls;
        // The host is fixed as Intel, so key names such as "CPU (TC0P)" do not depend on the
        // machine running the tests.
        collector = std::make_unique<TemperatureStatsCollector>(
            std::make_unique<ScriptedSMCTransport>(script), std::move(source),
            std::make_shared<const korvel::TemperatureKeyTables>(korvel::TemperatureHost{false, "Intel"}), clock);
    }
    // The tests here do not advance the clock, so this equals the time stamped on a snapshot taken
    // earlier.
    Date now() const { return Date::fromTimePoint(clock->now()); }
    // Decodes the raw requests recorded by the script and counts those with command 8, the request
    // for a key by its index. One full enumeration therefore adds as many as the controller has
    // keys.
    int keyByIndexRequests() const {
        int count = 0;
        for (const auto& raw : script->inputs) count += platform::SMCCallBlock::decode(raw).command == 8;
        return count;
    }
};

// Includes the identifier, which tells where a reading came from: the bare key for the controller,
// "hid:" with category and name for the thermal source, and the statistic's name for a group.
struct Brief {
    WidgetStatistic statistic;
    std::int64_t index;
    std::string identifier;
    std::string name;
    double celsius;
    friend bool operator==(const Brief&, const Brief&) = default;
};

std::vector<Brief> brief(const std::vector<StatsTemperatureSnapshot>& snapshots) {
    std::vector<Brief> result;
    for (const auto& s : snapshots) result.push_back({s.statistic, s.index, s.identifier, s.name, s.celsius});
    return result;
}

void PrintTo(const Brief& b, std::ostream* out) {
    *out << rawValue(b.statistic) << "#" << b.index << " " << b.identifier << " '" << b.name << "' " << b.celsius;
}

// A readable key is present, so the empty result comes from the request alone. The checks on
// inputs and calls show that neither source was touched, not merely that the results were filtered
// out.
TEST_F(CollectorFixture, WithoutTemperatureStatisticsNothingIsRead) {
    script->setKey("TC0P", "sp78", sp78(50));
    EXPECT_TRUE(collector->readings({WidgetStatistic::cpuUsage, WidgetStatistic::fanSpeed}).empty());
    EXPECT_TRUE(script->inputs.empty());
    EXPECT_EQ(*thermalCalls, 0);
}

// The CPU mean is (50 + 54 + 58) / 3 = 54. GPU and enclosure means appear although their single
// sensors were not requested, so a group does not depend on its sensors being asked for. The SoC
// group was requested but has no sensor, and so gives no entry.
TEST_F(CollectorFixture, SensorsGetIndicesInReadingOrderAndGroupsComeLastInStatisticOrder) {
    script->setKey("TC0P", "sp78", sp78(50));
    script->setKey("TC1C", "sp78", sp78(54));
    script->setKey("TC2C", "sp78", sp78(58));
    script->setKey("TG0P", "sp78", sp78(40));
    script->setKey("Ts0S", "sp78", sp78(30));  // enclosure
    const StatisticSet requested{WidgetStatistic::cpuTemperatureSensor, WidgetStatistic::enclosureGroupTemperatureSensor,
                                 WidgetStatistic::gpuGroupTemperatureSensor, WidgetStatistic::cpuGroupTemperatureSensor,
                                 WidgetStatistic::socGroupTemperatureSensor};
    const auto snapshots = collector->readings(requested);
    const std::vector<Brief> expected{
        {WidgetStatistic::cpuTemperatureSensor, 0, "TC0P", "CPU (TC0P)", 50},
        {WidgetStatistic::cpuTemperatureSensor, 1, "TC1C", "CPU (TC1C)", 54},
        {WidgetStatistic::cpuTemperatureSensor, 2, "TC2C", "CPU (TC2C)", 58},
        {WidgetStatistic::cpuGroupTemperatureSensor, 0, "cpuGroupTemperatureSensor", "CPU", 54},
        {WidgetStatistic::gpuGroupTemperatureSensor, 0, "gpuGroupTemperatureSensor", "GPU", 40},
        {WidgetStatistic::enclosureGroupTemperatureSensor, 0, "enclosureGroupTemperatureSensor", "Enclosure", 30},
    };
    EXPECT_EQ(brief(snapshots), expected);
    for (const auto& s : snapshots) EXPECT_EQ(s.updatedAt, now());
}

// Both bounds are exclusive: 5.0 and 200.0 are dropped themselves, while 5.5 and 199.5 pass. The
// keys use the float type because sp78 ends just below 128 and could express neither the upper
// bound nor infinity.
TEST_F(CollectorFixture, ImplausibleControllerValuesAreDropped) {
    script->setKey("TC0P", "flt ", flt(5.0f));
    script->setKey("TC1C", "flt ", flt(200.0f));
    script->setKey("TC2C", "flt ", flt(250.0f));
    script->setKey("TC3C", "flt ", flt(5.5f));
    script->setKey("TC4C", "flt ", flt(199.5f));
    script->setKey("TC5C", "flt ", flt(std::numeric_limits<float>::infinity()));
    const auto snapshots = collector->readings({WidgetStatistic::cpuTemperatureSensor});
    std::vector<std::string> keys;
    for (const auto& s : snapshots) keys.push_back(s.identifier);
    EXPECT_EQ(keys, (std::vector<std::string>{"TC3C", "TC4C"}));
}

TEST_F(CollectorFixture, ThermalCategoriesReplaceTheControllersButOtherDoesNot) {
    script->setKey("TC0P", "sp78", sp78(50));  // cpu: covered by the thermal source
    script->setKey("TG0P", "sp78", sp78(40));  // gpu: not covered
    *thermal = {{{TemperatureCategory::cpu, "coretemp Core 0"}, 44.0},
                {{TemperatureCategory::other, "nct6798 SYSTIN"}, 31.0}};
    // Thermal readings come first and controller readings after them, which is why the GPU follows
    // the "other" sensor. The CPU key TC0P is absent, as its category is already served by the
    // thermal source.
    const auto snapshots = collector->readings({WidgetStatistic::cpuTemperatureSensor, WidgetStatistic::gpuTemperatureSensor,
                                                WidgetStatistic::otherTemperatureSensor});
    const std::vector<Brief> expected{
        {WidgetStatistic::cpuTemperatureSensor, 0, "hid:cpu:coretemp Core 0", "coretemp Core 0", 44},
        {WidgetStatistic::otherTemperatureSensor, 0, "hid:other:nct6798 SYSTIN", "nct6798 SYSTIN", 31},
        {WidgetStatistic::gpuTemperatureSensor, 0, "TG0P", "GPU (TG0P)", 40},
    };
    EXPECT_EQ(brief(snapshots), expected);
    // A thermal category without a plausible reading does not hide the controller's keys.
    *thermal = {{{TemperatureCategory::cpu, "coretemp Core 0"}, 250.0}};
    // The decision is made anew for each collection: 250 is out of range, so the CPU category
    // counts as uncovered and TC0P, hidden a moment ago, is reported.
    const auto without = brief(collector->readings({WidgetStatistic::cpuTemperatureSensor}));
    ASSERT_EQ(without.size(), 1u);
    EXPECT_EQ(without[0].identifier, "TC0P");
}

// Samples that share category and name become one sensor. Only the plausible ones count, (40 + 50)
// / 2 = 45; including the 5.0 would give about 31.7.
TEST_F(CollectorFixture, ThermalSamplesWithOneKeyAreAveraged) {
    *thermal = {{{TemperatureCategory::cpu, "CPU performance core"}, 40.0},
                {{TemperatureCategory::cpu, "CPU performance core"}, 50.0},
                {{TemperatureCategory::cpu, "CPU performance core"}, 5.0},
                {{TemperatureCategory::cpu, "CPU performance core"}, std::nullopt}};
    const auto snapshots = brief(collector->readings({WidgetStatistic::cpuTemperatureSensor}));
    EXPECT_EQ(snapshots, (std::vector<Brief>{{WidgetStatistic::cpuTemperatureSensor, 0, "hid:cpu:CPU performance core",
                                              "CPU performance core", 45}}));
}

// The controller does have a reading, but in another category. An empty group yields no snapshot,
// so a reader is not shown a mean of zero.
TEST_F(CollectorFixture, AGroupWithoutReadingsGivesNoMean) {
    script->setKey("TC0P", "sp78", sp78(50));
    EXPECT_TRUE(collector->readings({WidgetStatistic::gpuGroupTemperatureSensor}).empty());
}

TEST_F(CollectorFixture, DiscoveryIsRetriedUntilItFindsChannelsThenKept) {
    script->setKey("TC0P", "sp78", sp78(50));
    script->setKey("FNum", "ui8 ", {1});
    // The controller goes away at the first request and cannot be opened again for now.
    script->forcedReturns.push_back(platform::SMCReturn::noDevice);
    script->openSucceeds = false;
    EXPECT_TRUE(collector->readings({WidgetStatistic::cpuTemperatureSensor}).empty());
    script->openSucceeds = true;
    EXPECT_EQ(collector->readings({WidgetStatistic::cpuTemperatureSensor}).size(), 1u);
    // The controller has two keys, TC0P and FNum, so two requests make one full enumeration. The
    // failed first attempt added none, as it ended before asking for a key by index.
    EXPECT_EQ(keyByIndexRequests(), 2);
    EXPECT_EQ(collector->readings({WidgetStatistic::cpuTemperatureSensor}).size(), 1u);
    EXPECT_EQ(keyByIndexRequests(), 2);  // no second enumeration
    // A key that appears later is not picked up: the channel set is fixed once found.
    script->setKey("TC1C", "sp78", sp78(52));
    EXPECT_EQ(collector->readings({WidgetStatistic::cpuTemperatureSensor}).size(), 1u);
}

// A subscriber bound to (statistic, index) must keep seeing the same sensor when another one gives nothing.
TEST_F(CollectorFixture, IndicesStayWithTheirSensorWhenAnotherGivesNoReading) {
    script->setKey("TC0P", "sp78", sp78(50));
    script->setKey("TC1C", "sp78", sp78(54));
    script->setKey("TC2C", "sp78", sp78(58));
    *thermal = {{{TemperatureCategory::storage, "nvme Composite"}, 41.0},
                {{TemperatureCategory::storage, "nvme Sensor 1"}, 52.0}};
    const StatisticSet requested{WidgetStatistic::cpuTemperatureSensor, WidgetStatistic::storageTemperatureSensor};
    const auto first = brief(collector->readings(requested));
    // Two storage samples and three controller keys. This complete reading gives the sensors the
    // indices that the later ones are compared with.
    ASSERT_EQ(first.size(), 5u);

    script->keys.erase("TC1C");  // the controller now refuses it
    (*thermal)[0].celsius = std::nullopt;
    // Storage 0 and CPU 1 give nothing, and the gaps stay open: the second storage sample keeps
    // index 1 and TC2C keeps index 2 and does not move up.
    const auto second = brief(collector->readings(requested));
    const std::vector<Brief> expected{
        {WidgetStatistic::storageTemperatureSensor, 1, "hid:storage:nvme Sensor 1", "nvme Sensor 1", 52},
        {WidgetStatistic::cpuTemperatureSensor, 0, "TC0P", "CPU (TC0P)", 50},
        {WidgetStatistic::cpuTemperatureSensor, 2, "TC2C", "CPU (TC2C)", 58},
    };
    EXPECT_EQ(second, expected);

    script->setKey("TC1C", "sp78", sp78(55));
    (*thermal)[0].celsius = 42.0;
    EXPECT_EQ(brief(collector->readings(requested)).size(), 5u);
    const auto third = brief(collector->readings(requested));
    // With everything back, the order is storage 0 and 1, then CPU 0, 1 and 2, so TC1C stands at
    // position 3 with its former index 1 and the new value 55.
    EXPECT_EQ(third[0], (Brief{WidgetStatistic::storageTemperatureSensor, 0, "hid:storage:nvme Composite", "nvme Composite", 42}));
    EXPECT_EQ(third[3], (Brief{WidgetStatistic::cpuTemperatureSensor, 1, "TC1C", "CPU (TC1C)", 55}));
}

// The three rejected keys fail for different reasons: TCFL has a type that is not read, FNum has a
// numeric type but does not begin with T, and TZ0P has a good type but no category in the tables.
TEST_F(CollectorFixture, ControllerKeysNotBeginningWithTOrOfUnreadTypesAreNotChannels) {
    script->setKey("TC0P", "sp78", sp78(50));
    script->setKey("TCFL", "flag", {1});
    script->setKey("FNum", "ui8 ", {2});
    script->setKey("TZ0P", "sp78", sp78(50));
    // Calls discovery directly, so the channel is seen as found, with the type and the length of 2
    // bytes reported by the controller, and without a temperature reading in between.
    const auto channels = collector->discoverChannels();
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0], (korvel::TemperatureChannel{"TC0P", "sp78", 2, "CPU (TC0P)", TemperatureCategory::cpu}));
}

}  // namespace
