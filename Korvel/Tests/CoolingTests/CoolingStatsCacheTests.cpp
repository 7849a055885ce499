#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CoolingTestSupport.hpp"
#include "Korvel/Modules/Cooling/CoolingStatsCache.hpp"
#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"

namespace korvel {
namespace {

using namespace coolingtests;

StatsFanSnapshot fan(std::string identifier, std::optional<double> current, std::optional<double> target = std::nullopt,
                     std::optional<double> fraction = std::nullopt) {
    StatsFanSnapshot snapshot;
    snapshot.identifier = std::move(identifier);
    snapshot.name = "Fan";
    snapshot.currentRPM = current;
    snapshot.targetRPM = target;
    snapshot.fraction = fraction;
    return snapshot;
}

StatsTemperatureSnapshot reading(WidgetStatistic statistic, std::string identifier, double celsius) {
    return {.statistic = statistic, .identifier = std::move(identifier), .name = "Sensor", .celsius = celsius};
}

StatsUpdateBatch batchOf(std::vector<StatsFanSnapshot> fans, std::vector<StatsTemperatureSnapshot> temperatures = {}) {
    StatsUpdateBatch batch;
    batch.fans = std::move(fans);
    batch.temperatures = std::move(temperatures);
    return batch;
}

std::vector<std::int64_t> currentOf(const CoolingStatsSnapshot& snapshot, const std::string& identifier) {
    return snapshot.fanReadings.at(identifier).current.elements;
}

TEST(CoolingStatsCache, RoundsSpeedsHalfAwayAndLeavesOutSpeedsThatAreNoNumbers) {
    struct Case {
        std::optional<double> rpm;
        std::vector<std::int64_t> stored;
    };
    const Case cases[] = {
        {1234.5, {1235}}, {1234.4, {1234}}, {-0.5, {-1}}, {0, {0}}, {std::nullopt, {}},
        {NAN, {}}, {INFINITY, {}}, {1e300, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rpm ? std::to_string(*c.rpm) : "absent");
        CoolingStatsSnapshot snapshot;
        CoolingStatsCache::apply(snapshot, batchOf({fan("F0", c.rpm)}));
        // The fan is known even without a speed it could keep.
        EXPECT_TRUE(snapshot.latestFans.contains("F0"));
        EXPECT_EQ(currentOf(snapshot, "F0"), c.stored);
    }
}

TEST(CoolingStatsCache, FanHistoriesGrowEachWithTheValuesSent) {
    CoolingStatsSnapshot snapshot;
    CoolingStatsCache::apply(snapshot, batchOf({fan("F0", 2000.0, 2100.4, 0.456)}));
    CoolingStatsCache::apply(snapshot, batchOf({fan("F0", 2010.0)}));
    const auto& history = snapshot.fanReadings.at("F0");
    EXPECT_EQ(history.current.elements, (std::vector<std::int64_t>{2000, 2010}));
    EXPECT_EQ(history.target.elements, std::vector<std::int64_t>{2100});
    EXPECT_EQ(history.fraction.elements, std::vector<float>{0.456f});
    // The latest snapshot is the last one received, with its missing values missing.
    EXPECT_FALSE(snapshot.latestFans.at("F0").targetRPM);
}

TEST(CoolingStatsCache, TheTwoHundredAndFirstReadingDropsTheOldest) {
    CoolingStatsSnapshot snapshot;
    for (int i = 0; i < 201; ++i)
        CoolingStatsCache::apply(snapshot, batchOf({fan("F0", 1000.0 + i)},
                                                   {reading(WidgetStatistic::cpuTemperatureSensor, "core0", i)}));
    const auto& temperatures = snapshot.temperatureReadings.at("core0");
    ASSERT_EQ(temperatures.count(), 200u);
    EXPECT_EQ(temperatures[0], 1.0);
    EXPECT_EQ(temperatures.last(), 200.0);
    EXPECT_EQ(snapshot.fanReadings.at("F0").current.count(), 200u);
    EXPECT_EQ(snapshot.fanReadings.at("F0").current[0], 1001);
}

TEST(CoolingStatsCache, GroupReadingsAreKeptByStatisticAndEveryReadingByIdentifier) {
    CoolingStatsSnapshot snapshot;
    CoolingStatsCache::apply(snapshot, batchOf({}, {reading(WidgetStatistic::cpuGroupTemperatureSensor,
                                                            "cpuGroupTemperatureSensor", 63.5),
                                                    reading(WidgetStatistic::cpuTemperatureSensor, "core0", 61)}));
    EXPECT_EQ(snapshot.groupTemperatureReadings.at(WidgetStatistic::cpuGroupTemperatureSensor).elements,
              std::vector<double>{63.5});
    EXPECT_FALSE(snapshot.temperatureReadings.contains("cpuGroupTemperatureSensor"));
    EXPECT_EQ(snapshot.temperatureReadings.at("core0").elements, std::vector<double>{61});
    EXPECT_EQ(snapshot.latestTemperatures.at("cpuGroupTemperatureSensor").celsius, 63.5);
    EXPECT_EQ(snapshot.latestTemperatures.at("core0").celsius, 61);
}

TEST(CoolingStatsCache, FansAndSensorsThatStopReportingKeepTheirLastReadings) {
    CoolingStatsSnapshot snapshot;
    CoolingStatsCache::apply(snapshot, batchOf({fan("F0", 2000.0), fan("F1", 1500.0)},
                                               {reading(WidgetStatistic::gpuTemperatureSensor, "gpu", 50)}));
    CoolingStatsCache::apply(snapshot, batchOf({fan("F0", 2100.0)}));
    EXPECT_EQ(snapshot.latestFans.at("F1").currentRPM, 1500.0);
    EXPECT_EQ(currentOf(snapshot, "F1"), std::vector<std::int64_t>{1500});
    EXPECT_EQ(snapshot.temperatureReadings.at("gpu").elements, std::vector<double>{50});
}

TEST(CoolingStatsCache, SubscribesOnceSlowlyAndPublishesOncePerBatchWithReadings) {
    auto posted = std::make_shared<PostedWork>();
    Subscriptions subscriptions;
    auto continuation = subscriptions.add();
    auto cache = CoolingStatsCache::make(subscriptions.attach(*posted));
    EXPECT_TRUE(cache->snapshot().isEmpty());
    int published = 0;
    auto observation = cache->snapshotPublisher().sink([&](const CoolingStatsSnapshot&) { ++published; });
    EXPECT_EQ(published, 1);  // the current snapshot at once

    cache->start();
    cache->start();
    continuation.yield(StatsUpdateBatch{});  // neither fans nor temperatures: nothing to publish
    continuation.yield(batchOf({fan("F0", 2500.0)}));
    continuation.finish();
    ASSERT_TRUE(posted->runNext());
    EXPECT_EQ(published, 1);
    ASSERT_TRUE(posted->runNext());
    EXPECT_EQ(published, 2);
    EXPECT_EQ(currentOf(cache->snapshot(), "F0"), std::vector<std::int64_t>{2500});
    EXPECT_EQ(subscriptions.count, 1);
    EXPECT_EQ(subscriptions.frequency, StatisticUpdateFrequency::slow);
    EXPECT_EQ(subscriptions.asked, CoolingStatsCache::statistics());
    EXPECT_EQ(CoolingStatsCache::statistics().size(), 37u);
    EXPECT_TRUE(CoolingStatsCache::statistics().contains(WidgetStatistic::fanSpeed));
    EXPECT_FALSE(CoolingStatsCache::statistics().contains(WidgetStatistic::gpuTemperature));

    // A stream that ended is not opened again.
    cache.reset();  // leaves the live statistics
    EXPECT_EQ(subscriptions.count, 1);
}

TEST(CoolingStatsCache, AFailedSubscriptionIsLoggedAndTheNextStartSubscribesAgain) {
    auto log = std::make_shared<platform::MemoryLogSink>();
    const auto sinks = platform::UnifiedLog::sinks();
    platform::UnifiedLog::addSink(log);
    auto posted = std::make_shared<PostedWork>();
    Subscriptions subscriptions;
    auto cache = CoolingStatsCache::make(subscriptions.attach(*posted));

    cache->start();  // the daemon is not there
    EXPECT_FALSE(cache->hasTask());
    platform::UnifiedLog::setSinks(sinks);
    const auto records = log->records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, platform::LogMessageType::error);
    EXPECT_NE(records[0].message.find("the daemon is not there"), std::string::npos);
    EXPECT_NE(records[0].message.find("CoolingStatsCache"), std::string::npos);
    EXPECT_NE(records[0].message.find("start()"), std::string::npos);

    auto continuation = subscriptions.add();
    cache->start();
    EXPECT_TRUE(cache->hasTask());
    continuation.yield(batchOf({fan("F0", 2200.0)}));
    ASSERT_TRUE(posted->runNext());
    EXPECT_EQ(subscriptions.count, 2);
    EXPECT_EQ(currentOf(cache->snapshot(), "F0"), std::vector<std::int64_t>{2200});
    continuation.finish();
}

}  // namespace
}  // namespace korvel
