/*
 * Drives StatsCollectorHub with scripted collectors and checks which of them a request brings in,
 * in what order the values come out, and which collectors remain after a release. A test typically
 * fills the script, calls collect, and then compares the snapshot, the call counters or the hub's
 * occupancy. Occupancy has one flag per collector slot and shows what the hub currently holds. The
 * release rules are covered by a table of parameters, and a final test builds its own hub from a
 * factory with gaps.
 */
#include <gtest/gtest.h>

#include "FakeCollectors.hpp"
#include "KorvelDaemonStats/Hub/StatsCollectorHub.hpp"
#include "Platform/Core/ManualClock.hpp"

namespace {

using korvel::DaemonService;
using korvel::StatsCollectorHub;
using S = korvel::WidgetStatistic;
using D = korvel::DaemonService;
using Occupancy = StatsCollectorHub::Occupancy;

// The timestamp is in seconds of Unix time and ends up as the date of the processor values.
korvel::CPUUsageReport report(std::vector<korvel::CPUUsageSample> cores, double timestamp) {
    return korvel::CPUUsageReport::make(std::move(cores), timestamp);
}

class StatsCollectorHubTest : public testing::Test {
protected:
    std::shared_ptr<korvel::fakes::FakeScript> script = std::make_shared<korvel::fakes::FakeScript>();
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    // Declared last because its initialiser uses both script and clock. Each test gets a new hub
    // with empty slots.
    StatsCollectorHub hub{korvel::fakes::fakeFactory(script), clock};

    // Reduces values to their statistics, so that order and repeats can be compared in one step.
    // Repeats are kept: three cores give cpuCore three times.
    static std::vector<S> statisticsOf(const std::vector<korvel::StatsValueSnapshot>& values) {
        std::vector<S> statistics;
        for (const auto& value : values) statistics.push_back(value.statistic);
        return statistics;
    }
};

TEST_F(StatsCollectorHubTest, NothingAskedTouchesNoCollector) {
    EXPECT_EQ(hub.collect({}, {}), korvel::StatsCollectionSnapshot{});
    // A default Occupancy has no flag set, so equality means that no slot was filled.
    EXPECT_EQ(hub.occupancy(), Occupancy{});
    EXPECT_EQ(script->cpuMade, 0);
}

TEST_F(StatsCollectorHubTest, BatteryServiceAloneGivesOnlyTheBatteryRecord) {
    script->battery = korvel::StatsBatterySnapshot{};
    script->battery->name = "Internal";
    // There is a value to give, so a hub that read battery values for the service alone would show
    // it in snapshot.values and in the counter.
    script->batteryValues = {korvel::StatsValueSnapshot{S::batteryCharge}};
    const auto snapshot = hub.collect({}, {D::battery});
    EXPECT_EQ(snapshot.battery, script->battery);
    EXPECT_TRUE(snapshot.values.empty());
    EXPECT_EQ(script->batteryValueCalls, 0);

    script->battery.reset();  // no battery on this machine
    // The same hub gave a battery a moment ago, so the record has to be read anew in each
    // collection and not remembered.
    EXPECT_FALSE(hub.collect({}, {D::battery}).battery);
}

TEST_F(StatsCollectorHubTest, StorageUsageServiceWidensTheVolumeRequest) {
    script->volumes.resize(2);
    const auto snapshot = hub.collect({S::cpuUsage}, {D::storageUsage});
    EXPECT_EQ(snapshot.storageVolumes.size(), 2u);
    ASSERT_EQ(script->volumeRequests.size(), 1u);
    // The collector receives the whole request plus storageUsage, not just the storage part:
    // cpuUsage goes through as well.
    EXPECT_EQ(script->volumeRequests[0], (korvel::StatisticSet{S::cpuUsage, S::storageUsage}));
    // The usage service asks for volumes only; storage statistics and SMART reports have calls of
    // their own.
    EXPECT_EQ(script->storageStatisticCalls, 0);
    EXPECT_EQ(script->smartCalls, 0);
}

TEST_F(StatsCollectorHubTest, ServicesWithoutStatisticsKeepCollectorsButRunNothing) {
    script->gpus.resize(1);
    script->temperatures.resize(1);
    // Fills the three slots first, so that the release below has something to keep.
    hub.collect({S::gpuUsage, S::cpuTemperatureSensor, S::fanSpeed}, {});
    EXPECT_EQ(script->gpuCalls, 1);

    hub.releaseUnusedCollectors({}, {D::gpuUsage, D::sensors});
    EXPECT_TRUE(hub.occupancy().gpu);
    EXPECT_TRUE(hub.occupancy().temperature);
    EXPECT_TRUE(hub.occupancy().fan);

    const auto snapshot = hub.collect({}, {D::gpuUsage, D::sensors});
    EXPECT_TRUE(snapshot.gpuUsages.empty());
    EXPECT_TRUE(snapshot.temperatures.empty());
    EXPECT_TRUE(snapshot.fans.empty());
    // Still 1 from the first collection, like the temperature counter. Both fakes have a record to
    // give, so the empty lists above mean that the hub did not ask.
    EXPECT_EQ(script->gpuCalls, 1);
    EXPECT_EQ(script->temperatureCalls, 1);
}

TEST_F(StatsCollectorHubTest, SystemUsageComesOnlyWithUptime) {
    script->powerValues = {korvel::StatsValueSnapshot{S::sleepTime}};
    EXPECT_FALSE(hub.collect({S::sleepTime}, {}).systemUsage);
    const auto withUptime = hub.collect({S::uptime}, {});
    EXPECT_TRUE(withUptime.systemUsage);
    EXPECT_EQ(statisticsOf(withUptime.values), std::vector<S>{S::sleepTime});  // what the collector gave
    // One call over both collections: for sleepTime the hub never asked for system usage, rather
    // than asking and dropping the answer.
    EXPECT_EQ(script->systemUsageCalls, 1);
}

TEST_F(StatsCollectorHubTest, NewProcessorSamplerIsPrimedInsideTheCollectionThatMakesIt) {
    // The first answer is empty, like that of a sampler with nothing yet to compare against. A hub
    // that sampled once would return no processor values here.
    script->cpuReports = {std::nullopt, report({korvel::CPUUsageSample::make(30, 10, 60, 0)}, 1000.5)};
    const auto first = hub.collect({S::cpuUsage, S::cpuCore}, {});
    // Both samples fall within one collect: the first primes the new sampler, the second supplies
    // the figures.
    EXPECT_EQ(script->cpuSamples, 2);
    ASSERT_EQ(first.values.size(), 2u);
    EXPECT_EQ(first.values[0].statistic, S::cpuUsage);
    // 30 + 10 busy ticks out of 30 + 10 + 60.
    EXPECT_DOUBLE_EQ(*first.values[0].fraction, 0.4);
    // Processor values carry the date of the report, not the time of the hub's clock.
    EXPECT_EQ(first.values[0].updatedAt, korvel::Date::fromUnixTime(1000.5));
    EXPECT_FALSE(first.values[0].value);

    hub.collect({S::cpuUsage}, {});
    EXPECT_EQ(script->cpuSamples, 3);  // primed once only

    hub.reset();
    // Replays the script from its empty first report, so the new sampler meets the same start as
    // the first one did.
    script->cpuSamples = 0;
    hub.collect({S::cpuUsage}, {});
    // Not set back above, so it counts both samplers: one before the reset and one after.
    EXPECT_EQ(script->cpuMade, 2);
    EXPECT_EQ(script->cpuSamples, 2);  // a new sampler after a reset is primed again
}

TEST_F(StatsCollectorHubTest, ProcessorValuesInOrderWithOneValuePerCore) {
    // The only report answers the priming call and the measuring call alike.
    script->cpuReports = {report({korvel::CPUUsageSample::make(10, 10, 80, 0), korvel::CPUUsageSample::make(50, 0, 50, 0),
                                  korvel::CPUUsageSample::make(0, 0, 0, 0)},
                                 1.0)};
    const auto values = hub.collect({S::cpuCore, S::cpuSystemUsage, S::cpuUserUsage, S::cpuUsage}, {}).values;
    EXPECT_EQ(statisticsOf(values),
              (std::vector<S>{S::cpuUsage, S::cpuUserUsage, S::cpuSystemUsage, S::cpuCore, S::cpuCore, S::cpuCore}));
    // The totals add up ticks over the cores and do not average their fractions: user 10 + 50 =
    // 60, system 10 + 0 = 10, and 100 + 100 + 0 = 200 ticks in all, so 70 of 200 are busy.
    EXPECT_DOUBLE_EQ(*values[0].fraction, 70.0 / 200.0);
    EXPECT_DOUBLE_EQ(*values[1].fraction, 60.0 / 200.0);
    EXPECT_DOUBLE_EQ(*values[2].fraction, 10.0 / 200.0);
    EXPECT_EQ(values[4].index, 1);
    EXPECT_DOUBLE_EQ(*values[4].fraction, 0.5);
    EXPECT_EQ(values[5].index, 2);
    // Zero busy ticks over zero in all would be NaN in a plain division, so this core needs a case
    // of its own; it still keeps its place and index.
    EXPECT_DOUBLE_EQ(*values[5].fraction, 0.0);  // a core that did not tick
}

TEST_F(StatsCollectorHubTest, ReportWithoutCoresStillGivesTheTotals) {
    script->cpuReports = {report({}, 1.0)};
    const auto values = hub.collect({S::cpuCore, S::cpuUsage, S::cpuUserUsage}, {}).values;
    // No cores means no cpuCore values, but both totals are still given although no ticks were
    // counted.
    EXPECT_EQ(statisticsOf(values), (std::vector<S>{S::cpuUsage, S::cpuUserUsage}));
}

TEST_F(StatsCollectorHubTest, MemoryValuesAndSwapFollowOneReading) {
    script->ram = korvel::RAMUsageSample::make(100, 200, 300, 50, 50, 17179869184ull);
    script->swap = korvel::SwapUsageSample::make(4000000000ull, 1000000000ull, 3000000000ull);
    const auto values = hub.collect({S::memorySwapFile, S::memoryPressure, S::ramCompressed, S::ramAvailable,
                                     S::ramActive, S::ramWired},
                                    {})
                            .values;
    EXPECT_EQ(statisticsOf(values), (std::vector<S>{S::ramWired, S::ramActive, S::ramAvailable, S::ramCompressed,
                                                    S::memoryPressure, S::memorySwapFile}));
    EXPECT_EQ(values[0].value, static_cast<double>(script->ram->wired));
    EXPECT_EQ(values[2].fraction, script->ram->availableFraction);
    // Pressure has no byte amount, so it comes as a fraction alone.
    EXPECT_FALSE(values[4].value);
    EXPECT_EQ(values[4].fraction, script->ram->pressureFraction);
    EXPECT_EQ(values[5].value, 1e9);
    // 1,000,000,000 bytes used of 4,000,000,000.
    EXPECT_DOUBLE_EQ(*values[5].fraction, 0.25);
    EXPECT_EQ(values[5].stringValue, script->swap.formattedValue);
    // Memory values and the swap take their date from the hub's clock, unlike processor values.
    for (const auto& value : values) EXPECT_EQ(value.updatedAt, korvel::Date::fromTimePoint(clock->now()));

    script->ram.reset();  // an unreadable memory reading: no value, and the swap is not read
    // Remembered because the collection above has already read the swap; the check below is that
    // the number does not grow.
    const int swapReads = script->swapReads;
    // The swap is still scripted and asked for, yet gives no value: it depends on a memory reading
    // from the same collection.
    EXPECT_TRUE(hub.collect({S::memorySwapFile}, {}).values.empty());
    EXPECT_EQ(script->swapReads, swapReads);
}

TEST_F(StatsCollectorHubTest, ValuesKeepGroupOrderAcrossCollectors) {
    // A report without cores is enough, since only the total is asked for.
    script->cpuReports = {report({}, 1.0)};
    script->ram = korvel::RAMUsageSample::make(1, 1, 2, 1, 1, 1 << 20);
    script->batteryValues = {korvel::StatsValueSnapshot{S::batteryCharge}};
    script->powerValues = {korvel::StatsValueSnapshot{S::wakeTime}};
    const auto values = hub.collect({S::wakeTime, S::batteryCharge, S::ramWired, S::cpuUsage}, {}).values;
    // The groups follow one another as processor, memory, battery, power, whichever collectors
    // take part.
    EXPECT_EQ(statisticsOf(values), (std::vector<S>{S::cpuUsage, S::ramWired, S::batteryCharge, S::wakeTime}));
}

TEST_F(StatsCollectorHubTest, FansShareOneDateAndSilentFansAreLeftOut) {
    script->fanCount = 3;
    script->fans = {korvel::StatsFanSnapshot{0, "F0"}, std::nullopt, korvel::StatsFanSnapshot{2, "F2"}};
    const auto fans = hub.collect({S::fanSpeed}, {}).fans;
    ASSERT_EQ(fans.size(), 2u);
    // Gaps close up: fan 2 stands at position 1, so the position in the list is not the fan's
    // index.
    EXPECT_EQ(fans[1].identifier, "F2");
    // The silent fan was asked too, hence three dates for two records.
    ASSERT_EQ(script->fanDates.size(), 3u);
    EXPECT_EQ(script->fanDates[0], script->fanDates[2]);

    // The scripted fans stay in place, so the empty result below comes from the count alone.
    script->fanCount = 0;
    EXPECT_TRUE(hub.collect({S::fanSpeed}, {}).fans.empty());
}

TEST_F(StatsCollectorHubTest, ReleasingWithNothingEmptiesEverySlotAndCollectMakesOnlyWhatItNeeds) {
    script->cpuReports = {report({}, 1.0)};
    // One statistic for each of the ten collectors, enough to fill every slot.
    hub.collect({S::cpuUsage, S::ramWired, S::batteryCharge, S::uptime, S::networkService, S::storageUsage,
                 S::processCPUUsage, S::gpuUsage, S::fanSpeed, S::cpuTemperatureSensor},
                {});
    const Occupancy everything{true, true, true, true, true, true, true, true, true, true};
    EXPECT_EQ(hub.occupancy(), everything);
    hub.releaseUnusedCollectors({}, {});
    EXPECT_EQ(hub.occupancy(), Occupancy{});
    // Follows the full release, so a flag set below can only come from a collector made by this
    // collection.
    hub.collect({S::ramActive}, {});
    Occupancy ramOnly;
    ramOnly.ram = true;
    EXPECT_EQ(hub.occupancy(), ramOnly);
}

// One row of the release table: the two sets handed to releaseUnusedCollectors and the slots that
// must remain afterwards.
struct KeepCase {
    // Becomes part of the test's name, for which GoogleTest accepts letters, digits and
    // underscores and requires each to be unique.
    const char* name;
    korvel::StatisticSet statistics;
    std::set<DaemonService> services;
    Occupancy kept;
};

// Takes a pointer to member so that a row can name its slot; the other flags stay false. It fits
// rows that keep a single slot.
Occupancy only(bool Occupancy::*slot) {
    Occupancy occupancy;
    occupancy.*slot = true;
    return occupancy;
}

class ReleaseTable : public StatsCollectorHubTest, public testing::WithParamInterface<KeepCase> {};

TEST_P(ReleaseTable, KeepsExactlyTheSlotsTheSetsNeed) {
    script->cpuReports = {report({}, 1.0)};
    // Fills all slots before the release. Otherwise a flag could be false just because its
    // collector was never made, and the row would prove nothing.
    hub.collect({S::cpuUsage, S::ramWired, S::batteryCharge, S::uptime, S::networkService, S::storageUsage,
                 S::processCPUUsage, S::gpuUsage, S::fanSpeed, S::cpuTemperatureSensor},
                {});
    hub.releaseUnusedCollectors(GetParam().statistics, GetParam().services);
    EXPECT_EQ(hub.occupancy(), GetParam().kept);
}

// Most rows leave one of the two sets empty, which shows that a statistic or a service alone is
// enough to keep a collector. The last row needs two slots and sets Occupancy by position, so
// reordering its flags would change what that row expects.
INSTANTIATE_TEST_SUITE_P(
    Slots, ReleaseTable,
    testing::Values(KeepCase{"cpu_by_statistic", {S::cpuCore}, {}, only(&Occupancy::cpu)},
                    KeepCase{"cpu_by_service", {}, {D::cpu}, only(&Occupancy::cpu)},
                    KeepCase{"ram_by_service", {}, {D::ram}, only(&Occupancy::ram)},
                    KeepCase{"ram_by_statistic", {S::memorySwapFile}, {}, only(&Occupancy::ram)},
                    KeepCase{"battery", {}, {D::battery}, only(&Occupancy::battery)},
                    KeepCase{"power", {S::wakeReason}, {}, only(&Occupancy::power)},
                    KeepCase{"network", {}, {D::networkService}, only(&Occupancy::network)},
                    KeepCase{"storage_statistic", {S::storageUsage}, {}, only(&Occupancy::storage)},
                    KeepCase{"storage_smart", {}, {D::storageSmart}, only(&Occupancy::storage)},
                    KeepCase{"process", {}, {D::processEnergyUsage}, only(&Occupancy::process)},
                    KeepCase{"process_real_memory", {S::processRAMRealUsage}, {}, only(&Occupancy::process)},
                    KeepCase{"gpu_statistics_service", {}, {D::gpuStatistics}, only(&Occupancy::gpu)},
                    KeepCase{"fans", {S::fanSpeed}, {}, only(&Occupancy::fan)},
                    KeepCase{"group_temperature", {S::otherGroupTemperatureSensor}, {}, only(&Occupancy::temperature)},
                    KeepCase{"sensors_keep_both",
                             {},
                             {D::sensors},
                             Occupancy{false, false, false, false, false, false, false, false, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatsCollectorHubWithoutCollectors, MissingCollectorsLeaveTheirPartsOut) {
    auto clock = std::make_shared<platform::ManualClock>();
    auto script = std::make_shared<korvel::fakes::FakeScript>();
    auto factory = korvel::fakes::fakeFactory(script);
    factory.makeCPUSampler = nullptr;  // a build without a processor sampler
    // The second way to lack a collector: above there is no function to call, here the function
    // returns a null pointer. The hub has to check the function before calling it and the pointer
    // afterwards.
    factory.makeBatteryCollector = [] { return std::unique_ptr<korvel::BatteryStatsCollecting>(); };
    script->ram = korvel::RAMUsageSample::make(1, 1, 2, 1, 1, 1 << 20);
    // The factory is moved into the hub, so the replacements above have to be made before this.
    StatsCollectorHub hub(std::move(factory), clock);
    // The battery is requested as a statistic and as a service, so both uses of the absent
    // collector are reached.
    const auto snapshot = hub.collect({S::cpuUsage, S::ramWired, S::batteryCharge}, {D::battery});
    // The memory value still arrives although the collectors on either side of it in group order
    // are absent.
    ASSERT_EQ(snapshot.values.size(), 1u);
    EXPECT_EQ(snapshot.values[0].statistic, S::ramWired);
    EXPECT_FALSE(snapshot.battery);
}

}  // namespace
