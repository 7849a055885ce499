/*
 * Feeds hand-built batches to the dashboard's statistics store and checks what it keeps, what it
 * turns into whole percentages and what it leaves out. Most tests pass a batch straight to apply
 * and read the result back, so no subscription is involved. The last two go through start with a
 * fake subscriber instead: it captures the receive closure, through which the test then delivers a
 * batch, or it throws. Each test makes its own store, so no readings carry over between tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Korvel/Modules/Dashboard/DashboardDaemonStatsStore.hpp"

namespace korvel {
namespace {

// The fraction is the share from which the store derives a percentage, so 0.25 becomes 25. Passing
// std::nullopt for it makes a reading that has at most a raw figure.
StatsValueSnapshot value(WidgetStatistic statistic, std::optional<double> fraction, std::optional<double> raw = std::nullopt) {
    StatsValueSnapshot snapshot;
    snapshot.statistic = statistic;
    snapshot.fraction = fraction;
    snapshot.value = raw;
    return snapshot;
}

StatsProcessUsageSnapshot process(WidgetStatistic statistic, std::string name) {
    StatsProcessUsageSnapshot row;
    row.statistic = statistic;
    row.name = std::move(name);
    return row;
}

TEST(DashboardStore, KeepsTheNewestHundredProcessorPercentagesOldestFirst) {
    // The batch goes in through apply and start is not called, so this test has no use for a
    // working subscriber.
    auto store = DashboardDaemonStatsStore::make(
        [](LiveStatisticsRequest, LiveStatistics::Receive) -> platform::AnyCancellable { throw std::runtime_error("unused"); });
    StatsUpdateBatch batch;
    // Fractions rise by 0.006 from 0 to 0.894. With 150 readings and room for 100, those for i = 0
    // to 49 must drop out.
    for (int i = 0; i < 150; ++i) batch.values.push_back(value(WidgetStatistic::cpuUsage, i / 1000.0 * 6));
    store->apply(batch);
    ASSERT_EQ(store->cpuUsageHistory().size(), 100u);
    // The oldest survivor is i = 50, a fraction of 0.3, so 30 is expected. The small addition
    // keeps a product that lands a hair under 30 from being cut to 29.
    EXPECT_EQ(store->cpuUsageHistory().front(), static_cast<std::int64_t>(std::trunc(50 * 0.6 + 1e-9)));
    EXPECT_EQ(store->cpuUsageHistory().back(), 89);  // 149 × 0.006 = 0.894
}

TEST(DashboardStore, AProcessorValueWithoutFractionIsStoredButNotCharted) {
    auto store = DashboardDaemonStatsStore::make();
    StatsUpdateBatch batch;
    batch.values = {value(WidgetStatistic::cpuUsage, std::nullopt, 3.0)};
    store->apply(batch);
    // The reading itself can still be looked up; only the history and the percentage need a
    // fraction.
    ASSERT_NE(store->value(WidgetStatistic::cpuUsage), nullptr);
    EXPECT_TRUE(store->cpuUsageHistory().empty());
    EXPECT_FALSE(store->percent(WidgetStatistic::cpuUsage));
}

TEST(DashboardStore, FractionsThatAreNotNumbersGiveNoPercentage) {
    auto store = DashboardDaemonStatsStore::make();
    StatsUpdateBatch batch;
    // One batch mixes three unusable fractions with a good one, which shows that a bad reading
    // does not stop the rest from being applied.
    batch.values = {value(WidgetStatistic::cpuUsage, NAN), value(WidgetStatistic::ramWired, INFINITY),
                    value(WidgetStatistic::ramActive, -0.5), value(WidgetStatistic::batteryCharge, 0.57)};
    store->apply(batch);
    EXPECT_TRUE(store->cpuUsageHistory().empty());
    EXPECT_FALSE(store->percent(WidgetStatistic::ramWired));
    EXPECT_FALSE(store->percent(WidgetStatistic::ramActive));
    // In doubles 0.57 * 100 comes out just below 57, so plain truncation would give 56. This line
    // holds the store to 57.
    EXPECT_EQ(store->percent(WidgetStatistic::batteryCharge), 57u);
}

TEST(DashboardStore, GraphicsHistoryIsKeyedByIdentifierOrIndex) {
    auto store = DashboardDaemonStatsStore::make();
    StatsUpdateBatch batch;
    // The first row has an empty identifier and is therefore filed under its index as text, "1".
    // The third has no usage fraction: it counts among the three rows but gets no history entry.
    batch.gpuUsages = {{.index = 1, .identifier = "", .name = "Integrated", .usageFraction = 0.42},
                       {.index = 0, .identifier = "pci-0000:01:00.0", .name = "Discrete", .usageFraction = 0.1},
                       {.index = 2, .identifier = "idle", .name = "Idle"}};
    store->apply(batch);
    EXPECT_EQ(store->gpuUsages().size(), 3u);
    EXPECT_EQ(store->gpuUsageHistory().at("1"), std::vector<std::int64_t>{42});
    EXPECT_EQ(store->gpuUsageHistory().at("pci-0000:01:00.0"), std::vector<std::int64_t>{10});
    EXPECT_FALSE(store->gpuUsageHistory().contains("idle"));
    // A later batch without graphics rows keeps them.
    store->apply(StatsUpdateBatch{});
    EXPECT_EQ(store->gpuUsages().size(), 3u);
}

TEST(DashboardStore, VolumesChangeOnlyWithTheStorageService) {
    auto store = DashboardDaemonStatsStore::make();
    StatsUpdateBatch first;
    // Naming the service tells the store that this batch speaks for storage. Without it an empty
    // volume list means "not reported" and the old volumes stay; with it the same empty list means
    // there are none.
    first.services = {DaemonService::storageUsage};
    first.storageVolumes = {{.index = 0, .identifier = "/", .name = "System"}};
    store->apply(first);
    StatsUpdateBatch without;
    store->apply(without);
    EXPECT_EQ(store->storageVolumes().size(), 1u);
    StatsUpdateBatch emptied;
    emptied.services = {DaemonService::storageUsage};
    store->apply(emptied);
    EXPECT_TRUE(store->storageVolumes().empty());
}

TEST(DashboardStore, ProcessRowsAreReplacedAsAWhole) {
    auto store = DashboardDaemonStatsStore::make();
    StatsUpdateBatch first;
    first.processUsages = {process(WidgetStatistic::processCPUUsage, "a"), process(WidgetStatistic::processRAMUsage, "b"),
                           process(WidgetStatistic::processCPUUsage, "c")};
    store->apply(first);
    ASSERT_EQ(store->processes(WidgetStatistic::processCPUUsage).size(), 2u);
    // Rows of one statistic keep their batch order even when another statistic's row stands
    // between them: "a", then "c".
    EXPECT_EQ(store->processes(WidgetStatistic::processCPUUsage)[1].name, "c");
    StatsUpdateBatch second;
    // This batch has no memory row, yet the old row "b" must go as well. Replacement covers the
    // process rows of both statistics, not just those of the statistic that arrived.
    second.processUsages = {process(WidgetStatistic::processCPUUsage, "d")};
    store->apply(second);
    EXPECT_TRUE(store->processes(WidgetStatistic::processRAMUsage).empty());
    EXPECT_EQ(store->processes(WidgetStatistic::processCPUUsage).size(), 1u);
}

TEST(DashboardStore, TemperaturesAreGroupedAndTheFirstIsRead) {
    auto store = DashboardDaemonStatsStore::make();
    StatsUpdateBatch batch;
    batch.temperatures = {{.statistic = WidgetStatistic::cpuGroupTemperatureSensor, .name = "Package", .celsius = 61},
                          {.statistic = WidgetStatistic::cpuGroupTemperatureSensor, .name = "Core 0", .celsius = 58}};
    store->apply(batch);
    // "Package" comes first in the batch, so its 61 is the reading returned. A group without
    // sensors gives an empty result instead of zero.
    EXPECT_EQ(store->firstTemperature(WidgetStatistic::cpuGroupTemperatureSensor), 61.0);
    EXPECT_FALSE(store->firstTemperature(WidgetStatistic::gpuGroupTemperatureSensor));
}

TEST(DashboardStore, StartingTwiceSubscribesOnceAndCallsTheNewestClosure) {
    int subscriptions = 0;
    LiveStatisticsRequest asked;
    LiveStatistics::Receive live;
    int cancelled = 0;
    // The fake keeps the receive closure so that the test can play the daemon, and its cancellable
    // counts how often the subscription is given up.
    auto store = DashboardDaemonStatsStore::make([&](LiveStatisticsRequest request, LiveStatistics::Receive receive) {
        ++subscriptions;
        asked = std::move(request);
        live = std::move(receive);
        return platform::AnyCancellable([&] { ++cancelled; });
    });
    int first = 0, second = 0;
    store->start([&] { ++first; });
    store->start([&] { ++second; });
    StatsUpdateBatch batch;
    batch.values = {value(WidgetStatistic::cpuUsage, 0.25)};
    ASSERT_TRUE(live);
    // The batch passes through the one subscription made by the first start, but the store must
    // call the closure from the second.
    live(batch);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(store->cpuUsageHistory(), std::vector<std::int64_t>{25});
    // The request's size is pinned here, so adding or removing a dashboard statistic means
    // changing this number too.
    EXPECT_EQ(asked.statistics.size(), 22u);
    EXPECT_EQ(asked.frequency, StatisticUpdateFrequency::fast);
    // Starting again only replaces the closure.
    store->start([] {});
    EXPECT_EQ(subscriptions, 1);
    EXPECT_TRUE(store->isSubscribed());
    // The store leaves the live statistics when it goes; a batch meant for it then changes nothing.
    std::weak_ptr<DashboardDaemonStatsStore> weak = store;
    // This drops the last strong reference. The checks below show that the subscription is
    // cancelled with the store and that the captured receive closure does not keep the store
    // alive.
    store.reset();
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(weak.lock());
    live(batch);
}

TEST(DashboardStore, AFailedSubscriptionIsLoggedAndNotRetried) {
    int subscriptions = 0;
    auto store = DashboardDaemonStatsStore::make(
        [&](LiveStatisticsRequest, LiveStatistics::Receive) -> platform::AnyCancellable {
            // Counted before the throw, so a failed attempt still shows in the total.
            ++subscriptions;
            throw std::runtime_error("no daemon");
        });
    // The exception must stay inside start; if it escaped, the test would fail here. The second
    // call must not reach the subscriber again, which keeps the count at 1.
    store->start([] {});
    store->start([] {});
    store.reset();
    EXPECT_EQ(subscriptions, 1);
}

}  // namespace
}  // namespace korvel
