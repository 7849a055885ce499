/*
 * Checks how one collected snapshot is cut down to the batch a single subscription gets. The
 * helpers build a request and a snapshot holding several kinds of records; each test passes a
 * request and a snapshot, with a fixed time, to assembleUpdateBatch and looks at what comes back.
 * The result is optional: a request for which there is nothing to say yields no batch, and the
 * parameterized cases mark where that line runs. The tests share no changing state, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include "KorvelDaemonStats/Engine/StatsBatchAssembly.hpp"

namespace {

using korvel::DaemonService;
using korvel::StatsSubscriptionRequest;
using korvel::WidgetStatisticsSet;
using S = korvel::WidgetStatistic;
using D = korvel::DaemonService;

const korvel::Date at{100};

// Each statistic maps to the indices wanted from it, and an empty set stands for all of them, as
// the cpuCore test shows. The identifiers are random, so no expectation may depend on them.
StatsSubscriptionRequest request(std::map<S, std::set<std::int64_t>> entries, std::set<DaemonService> services = {}) {
    return StatsSubscriptionRequest(korvel::StatsClientID::random(), korvel::StatsSubscriptionID::random(),
                                    WidgetStatisticsSet(std::move(entries)), std::move(services),
                                    korvel::StatisticUpdateFrequency::fast);
}

korvel::StatsValueSnapshot value(S statistic, std::int64_t index) {
    korvel::StatsValueSnapshot snapshot;
    snapshot.statistic = statistic;
    snapshot.index = index;
    snapshot.fraction = 0.5;
    return snapshot;
}

korvel::StatsTemperatureSnapshot temperature(S statistic, std::int64_t index) {
    korvel::StatsTemperatureSnapshot snapshot;
    snapshot.statistic = statistic;
    snapshot.index = index;
    snapshot.celsius = 40;
    return snapshot;
}

// A collection holding a bit of everything, as a tick serving many subscribers would.
korvel::StatsCollectionSnapshot everything() {
    korvel::StatsCollectionSnapshot snapshot;
    snapshot.values = {value(S::cpuUsage, 0), value(S::cpuCore, 0), value(S::cpuCore, 1), value(S::cpuCore, 2),
                       value(S::ramWired, 0)};
    snapshot.systemUsage = korvel::StatsSystemUsageSnapshot{};
    snapshot.battery = korvel::StatsBatterySnapshot{};
    // The resized vectors hold default records: the tests below look at how many arrive, not at
    // their contents.
    snapshot.networkServices.resize(1);
    snapshot.networkInterfaces.resize(2);
    snapshot.storageVolumes.resize(1);
    snapshot.storageStatistics.resize(1);
    snapshot.storageSmartReports.resize(1);
    snapshot.gpuUsages.resize(2);
    snapshot.fans.resize(2);
    snapshot.temperatures = {temperature(S::cpuTemperatureSensor, 0), temperature(S::cpuTemperatureSensor, 1),
                             temperature(S::gpuTemperatureSensor, 0)};
    return snapshot;
}

// Keeps the order of the input, so comparing with {0, 2} checks the order of the readings as well
// as the selection.
std::vector<std::int64_t> indicesOf(const std::vector<korvel::StatsValueSnapshot>& values, S statistic) {
    std::vector<std::int64_t> indices;
    for (const auto& v : values)
        if (v.statistic == statistic) indices.push_back(v.index);
    return indices;
}

TEST(StatsBatchAssembly, IndexedStatisticsKeepOnlyTheAskedIndices) {
    const auto some = korvel::assembleUpdateBatch(request({{S::cpuCore, {0, 2}}}), everything(), at);
    ASSERT_TRUE(some);
    EXPECT_EQ(indicesOf(some->values, S::cpuCore), (std::vector<std::int64_t>{0, 2}));
    // With indices 0 and 2 already found, a total of two shows that core 1 and the unasked
    // cpuUsage and ramWired readings were left out.
    EXPECT_EQ(some->values.size(), 2u);
    EXPECT_EQ(some->services, std::vector<DaemonService>{D::cpu});

    const auto all = korvel::assembleUpdateBatch(request({{S::cpuCore, {}}}), everything(), at);
    EXPECT_EQ(indicesOf(all->values, S::cpuCore), (std::vector<std::int64_t>{0, 1, 2}));
}

TEST(StatsBatchAssembly, OneSensorIsFilteredWhileGraphicsAndFansComeWhole) {
    // Index 5 matches neither of the two graphics records and index 1 names one of two fans, yet
    // both lists are expected at full length. In this request the index cuts the temperature
    // readings alone.
    const auto batch = korvel::assembleUpdateBatch(
        request({{S::cpuTemperatureSensor, {1}}, {S::gpuMemoryClock, {5}}, {S::fanSpeed, {1}}}), everything(), at);
    ASSERT_TRUE(batch);
    ASSERT_EQ(batch->temperatures.size(), 1u);
    EXPECT_EQ(batch->temperatures[0].index, 1);
    EXPECT_EQ(batch->gpuUsages.size(), 2u);
    EXPECT_EQ(batch->fans.size(), 2u);
    EXPECT_TRUE(batch->values.empty());
    EXPECT_FALSE(batch->systemUsage);
    // Temperatures and fans both fall under the sensors service, which is listed once.
    EXPECT_EQ(batch->services, (std::vector<DaemonService>{D::gpuUsage, D::sensors}));
}

TEST(StatsBatchAssembly, ServicesOnlyRequestGetsBatteryAndStorageButNoReadings) {
    // D::cpu is asked for as a service but no processor statistic is, so neither readings nor a
    // cpu entry in the service list follow from it. The other three services bring their records
    // without any statistic.
    const auto batch = korvel::assembleUpdateBatch(
        request({}, {D::battery, D::storageStatistics, D::storageSmart, D::cpu}), everything(), at);
    ASSERT_TRUE(batch);
    EXPECT_TRUE(batch->values.empty());
    EXPECT_TRUE(batch->networkServices.empty());
    EXPECT_TRUE(batch->gpuUsages.empty());
    EXPECT_TRUE(batch->temperatures.empty());
    EXPECT_TRUE(batch->storageVolumes.empty());
    EXPECT_FALSE(batch->systemUsage);
    EXPECT_TRUE(batch->battery);
    EXPECT_EQ(batch->storageStatistics.size(), 1u);
    EXPECT_EQ(batch->storageSmartReports.size(), 1u);
    EXPECT_EQ(batch->services, (std::vector<DaemonService>{D::battery, D::storageSmart, D::storageStatistics}));
}

struct EmptySnapshotCase {
    const char* name;
    std::map<S, std::set<std::int64_t>> statistics;
    std::set<DaemonService> services;
    std::optional<std::vector<DaemonService>> services_listed;  // none: no batch at all
};

class EmptySnapshot : public testing::TestWithParam<EmptySnapshotCase> {};

TEST_P(EmptySnapshot, ListedServicesAndStorageUsageAreSentEvenWithoutRecords) {
    const auto& c = GetParam();
    const auto batch = korvel::assembleUpdateBatch(request(c.statistics, c.services), {}, at);
    // An assertion, because the body below dereferences the expected list as soon as there is a
    // batch.
    ASSERT_EQ(batch.has_value(), c.services_listed.has_value());
    if (batch) {
        EXPECT_EQ(batch->services, *c.services_listed);
        EXPECT_EQ(batch->generatedAt, at);
    }
}

// Processor and battery need a record to count: with an empty snapshot they give no batch.
// Process, graphics, sensor, network and storage usage requests are listed all the same. The case
// names become part of the test names, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmptySnapshot,
    testing::Values(
        EmptySnapshotCase{"nothing_asked", {}, {}, std::nullopt},
        EmptySnapshotCase{"processor_without_reading", {{S::cpuUsage, {}}}, {}, std::nullopt},
        EmptySnapshotCase{"battery_service_without_battery", {}, {D::battery}, std::nullopt},
        EmptySnapshotCase{"process_statistic", {{S::processRAMRealUsage, {}}}, {}, std::vector{D::processRAMUsage}},
        EmptySnapshotCase{"graphics_statistic", {{S::gpuPowerUsage, {}}}, {}, std::vector{D::gpuUsage}},
        EmptySnapshotCase{"sensor_statistic", {{S::fanSpeed, {}}}, {}, std::vector{D::sensors}},
        EmptySnapshotCase{"network_statistic", {{S::networkInterface, {}}}, {}, std::vector{D::networkService}},
        EmptySnapshotCase{"storage_usage_service", {}, {D::storageUsage}, std::vector{D::storageUsage}},
        EmptySnapshotCase{"storage_usage_statistic", {{S::storageUsage, {}}}, {}, std::vector{D::storageUsage}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatsBatchAssembly, ServicesAreUniqueAndInDeclarationOrder) {
    auto snapshot = everything();
    // records in an order that would list the services backwards
    snapshot.values = {value(S::ramWired, 0), value(S::cpuUsage, 0), value(S::uptime, 0), value(S::cpuCore, 1)};
    const auto batch = korvel::assembleUpdateBatch(
        request({{S::cpuCore, {}}, {S::cpuUsage, {}}, {S::ramWired, {}}, {S::uptime, {}}, {S::networkService, {}},
                 {S::cpuTemperatureSensor, {}}, {S::fanSpeed, {}}},
                {D::battery}),
        snapshot, at);
    ASSERT_TRUE(batch);
    // The readings arrive as ram, cpu, uptime, cpu, but the list has a fixed order of its own, and
    // cpu appears once although cpuUsage and cpuCore both contribute.
    EXPECT_EQ(batch->services, (std::vector<DaemonService>{D::battery, D::power, D::ram, D::cpu, D::sensors,
                                                           D::networkService}));
    EXPECT_TRUE(batch->systemUsage);
    EXPECT_EQ(batch->networkServices.size(), 1u);
    EXPECT_TRUE(batch->networkInterfaces.empty());  // only asked for services
}

}  // namespace
