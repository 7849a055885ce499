/*
 * Checks which power values the collector reports, and in what form, when its source gives all,
 * some or none of them. Most tests set fields of a state object shared with a fake source, move a
 * manual clock by hand and then ask the collector for snapshots. The last two use the Linux source
 * instead, first on a fixture directory and then on the running machine.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "KorvelDaemonStats/Power/LinuxPowerStateSource.hpp"
#include "Platform/Hardware/PowerSupply/BootTime.hpp"
#include "KorvelDaemonStats/Power/PowerStatsCollector.hpp"
#include "Platform/Core/ManualClock.hpp"

namespace {

using korvel::Date;
using korvel::PowerStatsCollector;
using korvel::RegistryDictionary;
using korvel::WidgetStatistic;

// The collector owns the source, so a test could not reach it afterwards; the shared state lets
// the test change the answers and count the reads between two collections.
class FakePowerState final : public korvel::PowerStateSource {
public:
    struct Shared {
        std::optional<Date> boot, sleep, wake;
        RegistryDictionary rootDomain;
        int loadCount = 3;
        // Counts the calls for times and root domain properties; loadAverage leaves it alone.
        int reads = 0;
    };
    explicit FakePowerState(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    // The comma operator counts the read first and then returns the stored value.
    std::optional<Date> bootTime() override { return ++shared_->reads, shared_->boot; }
    std::optional<Date> sleepTime() override { return ++shared_->reads, shared_->sleep; }
    std::optional<Date> wakeTime() override { return ++shared_->reads, shared_->wake; }
    RegistryDictionary rootDomainProperties() override { return ++shared_->reads, shared_->rootDomain; }
    // Writes at most count values but returns loadCount as it is. With loadCount 1 and count 3 one
    // value is written and 1 returned; with -1 the loop writes nothing and -1 reports the failure.
    int loadAverage(double* values, int count) override {
        const double figures[] = {1.5, 0.75, 0.25};
        for (int i = 0; i < std::min(count, shared_->loadCount); ++i) values[i] = figures[i];
        return shared_->loadCount;
    }

private:
    std::shared_ptr<Shared> shared_;
};

class PowerStatsCollectorTest : public testing::Test {
protected:
    std::shared_ptr<FakePowerState::Shared> state = std::make_shared<FakePowerState::Shared>();
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    // Must stay below state and clock: members are initialised in order of declaration, and this
    // one copies both pointers.
    PowerStatsCollector collector{std::make_unique<FakePowerState>(state), clock};
};

TEST_F(PowerStatsCollectorTest, OtherStatisticsReadNothing) {
    EXPECT_TRUE(collector.valueSnapshots({WidgetStatistic::cpuUsage}).empty());
    EXPECT_EQ(state->reads, 0);
}

TEST_F(PowerStatsCollectorTest, UptimeCarriesTheBootMoment) {
    // A quarter of a second is exact in binary, so the value can be compared for equality below.
    state->boot = Date::fromUnixTime(1'700'000'000.25);
    const auto values = collector.valueSnapshots({WidgetStatistic::uptime});
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].statistic, WidgetStatistic::uptime);
    EXPECT_EQ(values[0].value, 1'700'000'000.25);
    EXPECT_FALSE(values[0].fraction);
    EXPECT_EQ(values[0].updatedAt, Date::fromTimePoint(clock->now()));
}

TEST_F(PowerStatsCollectorTest, ValuesInOrderAndOnlyWhereTheSourceGivesSomething) {
    state->boot = Date::fromUnixTime(100);
    state->sleep = Date::fromUnixTime(0);  // a zero moment is a moment, not a missing one
    // The wake reason is a number, not a text, and so gives no value. With no wake time either,
    // three of the five statistics remain.
    state->rootDomain = {{"Last Sleep Reason", "Clamshell Sleep"}, {"Wake Reason", 5}};
    const auto values = collector.valueSnapshots(PowerStatsCollector::powerStatistics());
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].statistic, WidgetStatistic::uptime);
    EXPECT_EQ(values[1].statistic, WidgetStatistic::sleepTime);
    EXPECT_EQ(values[1].value, 0.0);
    EXPECT_EQ(values[2].statistic, WidgetStatistic::sleepReason);
    EXPECT_EQ(values[2].stringValue, "Lid Close");
    EXPECT_FALSE(values[2].value);

    // A reason missing from the dictionary gives no snapshot at all, not one reading "Unknown".
    state->rootDomain = {};
    EXPECT_EQ(collector.valueSnapshots({WidgetStatistic::sleepReason, WidgetStatistic::wakeReason}).size(), 0u);
}

TEST_F(PowerStatsCollectorTest, SystemUsageRecord) {
    // Boot is set to the clock's present moment before the clock moves on 90 seconds, which makes
    // the uptime exactly 90.
    state->boot = Date::fromTimePoint(clock->now());
    clock->advance(std::chrono::seconds(90));
    state->wake = Date::fromUnixTime(5);
    auto usage = collector.systemUsageSnapshot();
    EXPECT_EQ(usage.uptimeSeconds, 90.0);
    EXPECT_EQ(usage.bootTime, state->boot);
    EXPECT_FALSE(usage.sleepTime);
    EXPECT_EQ(usage.wakeTime, Date::fromUnixTime(5));
    EXPECT_EQ(usage.loadAverage, (std::vector<double>{1.5, 0.75, 0.25}));
    EXPECT_EQ(usage.updatedAt, Date::fromTimePoint(clock->now()));

    state->loadCount = 1;  // the rest stay zero
    EXPECT_EQ(collector.systemUsageSnapshot().loadAverage, (std::vector<double>{1.5, 0, 0}));
    // A negative count means no averages could be had, so the list is empty rather than three
    // zeros.
    state->loadCount = -1;
    // Uptime is worked out from the boot time, so without one both fields are empty.
    state->boot.reset();
    usage = collector.systemUsageSnapshot();
    EXPECT_TRUE(usage.loadAverage.empty());
    EXPECT_FALSE(usage.uptimeSeconds);
    EXPECT_FALSE(usage.bootTime);
}

TEST_F(PowerStatsCollectorTest, LinuxSourceBootTimeAndRecordedSleepAndWake) {
    // The test keeps its own pointer to the history, so a sleep or wake recorded later shows up in
    // the source the collector already owns.
    const auto history = std::make_shared<korvel::SleepWakeHistory>();
    PowerStatsCollector onLinux(std::make_unique<korvel::LinuxPowerStateSource>(
                                  history, std::filesystem::path(KORVEL_SOURCE_DIR) / "Platform/Hardware/Tests/PowerSupply/fixtures/boot"),
                              clock);
    auto values = onLinux.valueSnapshots(PowerStatsCollector::powerStatistics());
    // No sleep since start: boot time and the two reasons, which this system does not keep.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].value, 1'700'000'000.0);
    EXPECT_EQ(values[1].stringValue, "Unknown");
    EXPECT_EQ(values[2].statistic, WidgetStatistic::wakeReason);
    EXPECT_EQ(values[2].stringValue, "Unknown");

    history->recordSleep(Date::fromUnixTime(1'700'000'500));
    history->recordWake(Date::fromUnixTime(1'700'000'900));
    values = onLinux.valueSnapshots({WidgetStatistic::sleepTime, WidgetStatistic::wakeTime});
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].value, 1'700'000'500.0);
    EXPECT_EQ(values[1].value, 1'700'000'900.0);
    EXPECT_EQ(onLinux.systemUsageSnapshot().sleepTime, Date::fromUnixTime(1'700'000'500));
}

TEST_F(PowerStatsCollectorTest, ThisMachineHasABootTimeAndLoadAverages) {
    // No clock is passed, so the manual clock of the fixture plays no part in this uptime.
    PowerStatsCollector system(std::make_unique<korvel::LinuxPowerStateSource>(std::make_shared<korvel::SleepWakeHistory>()));
    const auto usage = system.systemUsageSnapshot();
    ASSERT_TRUE(usage.uptimeSeconds);
    EXPECT_GT(*usage.uptimeSeconds, 0);
    EXPECT_EQ(usage.loadAverage.size(), 3u);
    // The boot time the source takes from the clocks is the kernel's btime (a whole second either way when the
    // wall clock was stepped between the two readings).
    const auto btime = platform::readBootTime("/");
    // These two assertions must come before the comparison, which dereferences both optionals.
    ASSERT_TRUE(btime);
    ASSERT_TRUE(usage.bootTime);
    EXPECT_NEAR(usage.bootTime->secondsSinceReferenceDate, Date::fromUnixTime(static_cast<double>(*btime)).secondsSinceReferenceDate, 1.0);
}

}  // namespace
