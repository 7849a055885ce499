/*
 * Checks how GPU readings become histories, from a single rounded value up to a live subscription.
 * GPUStatsCache::sampleValues turns one reading into whole numbers, and GPUStatsCache::apply folds
 * a batch of readings and group temperatures into a GPUStatsSnapshot. The snapshot keeps the
 * latest reading and the histories apart, both under a key made from the identifier or the index.
 * The fold tests call these static functions on a local snapshot, so the order of their batches is
 * the order of the stored values. The subscription tests go through start() instead, with a fake
 * source that delivers its batches before start() returns.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "Korvel/Modules/Graphics/GPUStatsCache.hpp"
#include "Korvel/Tests/StoresTests/DeferredScheduler.hpp"

namespace korvel {
namespace {

using Kind = GPUStatisticKind;
using Stream = LiveStatistics::Stream;

// Leaves each measurement unset, so a test gets only the kinds it fills in itself. With nothing
// filled in, the reading yields no values at all.
StatsGPUUsageSnapshot usage(std::int64_t index, std::string identifier, std::string name = "GPU") {
    StatsGPUUsageSnapshot u;
    u.index = index;
    u.identifier = std::move(identifier);
    u.name = std::move(name);
    return u;
}

// The default is the sensor the fold listens to. Passing another statistic makes a temperature
// that the fold has to pass over.
StatsTemperatureSnapshot groupTemperature(double celsius, WidgetStatistic statistic = WidgetStatistic::gpuGroupTemperatureSensor) {
    StatsTemperatureSnapshot t;
    t.statistic = statistic;
    t.celsius = celsius;
    return t;
}

StatsUpdateBatch batchOf(std::vector<StatsGPUUsageSnapshot> usages, std::vector<StatsTemperatureSnapshot> temperatures = {}) {
    StatsUpdateBatch batch;
    batch.gpuUsages = std::move(usages);
    batch.temperatures = std::move(temperatures);
    return batch;
}

// An unknown key and a kind without values both come back as an empty list. A test that must tell
// the two apart looks at samplesByGPU itself.
std::vector<std::int64_t> history(const GPUStatsSnapshot& snapshot, const std::string& key, Kind kind) {
    auto gpu = snapshot.samplesByGPU.find(key);
    if (gpu == snapshot.samplesByGPU.end()) return {};
    auto found = gpu->second.find(kind);
    return found == gpu->second.end() ? std::vector<std::int64_t>{} : found->second.elements;
}

TEST(GPUStatisticKind, RawValuesRoundTripAndUnknownTextsGiveNoKind) {
    for (Kind kind : gpustatistic::allCases) EXPECT_EQ(gpustatistic::fromRawValue(gpustatistic::rawValue(kind)), kind);
    EXPECT_EQ(gpustatistic::rawValue(Kind::coreClockMHz), "Core Clock(MHz)");
    EXPECT_EQ(gpustatistic::rawValue(Kind::deviceUtilization), "Device Utilization %");
    // The stored text has no space before the bracket, and the match is exact, so one extra space
    // is enough to give no kind.
    EXPECT_FALSE(gpustatistic::fromRawValue("Core Clock (MHz)"));
    EXPECT_FALSE(gpustatistic::fromRawValue(""));
}

TEST(GPUStatisticKind, TheClockHistoriesAreTitledInPercent) {
    // The raw value says MHz while the title says percent, because these histories hold the used
    // fraction times 100: a fraction of 0.4 is stored as 40.
    EXPECT_EQ(gpustatistic::title(Kind::coreClockMHz), "Core Clock (%)");
    EXPECT_EQ(gpustatistic::title(Kind::memoryClockMHz), "Memory Clock (%)");
    EXPECT_EQ(gpustatistic::title(Kind::inUseSystemMemory), "In Use System Memory");
    EXPECT_EQ(gpustatistic::title(Kind::temperature), "Temperature");
}

TEST(GPUStatsSnapshot, KeysUseTheIdentifierElseTheIndex) {
    // A present identifier wins and the index 3 is ignored. The prefixes keep the two forms apart,
    // so the identifier "1" and the index 1 can't share a history.
    EXPECT_EQ(GPUStatsSnapshot::gpuKey(3, "0000:01:00.0"), "id:0000:01:00.0");
    EXPECT_EQ(GPUStatsSnapshot::gpuKey(1, ""), "index:1");
}

struct RoundingCase {
    const char* name;
    double value;
    std::int64_t stored;
};

class GPUUsageRounding : public testing::TestWithParam<RoundingCase> {};

TEST_P(GPUUsageRounding, UtilizationIsStoredAsWholePercentHalvesAwayFromZero) {
    auto u = usage(0, "a");
    u.usageFraction = GetParam().value;
    // The fraction is multiplied by 100 and then rounded: 0.125 gives 12.5 and so 13, 0.124 gives
    // 12.4 and so 12. A negative fraction isn't raised to zero: -0.005 gives -0.5 and so -1.
    EXPECT_EQ(GPUStatsCache::sampleValues(u, std::nullopt).at(Kind::deviceUtilization), GetParam().stored);
}

// The last argument turns each case's name into the suffix of its test name. GoogleTest wants
// these unique and made of letters and digits, so a new case needs such a name too.
INSTANTIATE_TEST_SUITE_P(Fractions, GPUUsageRounding,
                         testing::Values(RoundingCase{"OneEighth", 0.125, 13}, RoundingCase{"JustBelow", 0.124, 12},
                                         RoundingCase{"Whole", 1.0, 100}, RoundingCase{"NegativeHalf", -0.005, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GPUStatsCacheFold, AReadingFillsEveryKindItCarries) {
    auto u = usage(0, "a");
    u.coreClockUsedFraction = 0.4;
    u.memoryClockUsedFraction = 0.755;
    u.powerWatts = 7.5;
    u.temperatureCelsius = 61.4;
    u.memoryUsedBytes = 1073741824;
    u.memoryUsedFraction = 0.9;  // takes no part
    // The 20.0 is the fallback temperature. It loses to the reading's own 61.4, which is stored as
    // 61.
    const auto values = GPUStatsCache::sampleValues(u, 20.0);
    // Comparing the whole map also proves what is absent: no utilization, as usageFraction is
    // unset. The byte count appears under two kinds, while 0.755 becomes 75.5 and then 76.
    EXPECT_EQ(values, (std::map<Kind, std::int64_t>{{Kind::coreClockMHz, 40},
                                                   {Kind::memoryClockMHz, 76},
                                                   {Kind::totalPower, 8},
                                                   {Kind::temperature, 61},
                                                   {Kind::inUseSystemMemory, 1073741824},
                                                   {Kind::inUseSysMemoryBytes, 1073741824}}));
}

TEST(GPUStatsCacheFold, ValuesAHistoryCannotHoldAreLeftOut) {
    auto u = usage(0, "a");
    u.usageFraction = std::numeric_limits<double>::quiet_NaN();
    u.powerWatts = std::numeric_limits<double>::infinity();
    // A 64-bit integer ends near 9.2e18, and converting a larger double is undefined behaviour in
    // C++, so the range must be checked before the conversion.
    u.memoryUsedBytes = 1e30;
    // A usable value next to three unusable ones shows that each value is judged alone and the
    // reading isn't dropped as a whole.
    u.temperatureCelsius = 40;
    EXPECT_EQ(GPUStatsCache::sampleValues(u, std::nullopt), (std::map<Kind, std::int64_t>{{Kind::temperature, 40}}));
}

TEST(GPUStatsCacheFold, StoresEachReadingUnderItsKey) {
    GPUStatsSnapshot snapshot;
    auto named = usage(7, "pci-1", "Radeon");
    named.usageFraction = 0.5;
    auto unnamed = usage(1, "", "Whatever");
    unnamed.usageFraction = 0.25;
    GPUStatsCache::apply(batchOf({named, unnamed}), snapshot);
    EXPECT_EQ(history(snapshot, "id:pci-1", Kind::deviceUtilization), (std::vector<std::int64_t>{50}));
    EXPECT_EQ(history(snapshot, "index:1", Kind::deviceUtilization), (std::vector<std::int64_t>{25}));
    EXPECT_EQ(snapshot.latestByGPU.at("index:1").name, "Whatever");
}

TEST(GPUStatsCacheFold, AReadingWithoutValuesIsKeptButMakesNoHistories) {
    GPUStatsSnapshot snapshot;
    GPUStatsCache::apply(batchOf({usage(0, "a")}), snapshot);
    // The reading is remembered even without histories. That is how a later batch holding only a
    // group temperature can reach this processor.
    EXPECT_EQ(snapshot.latestByGPU.count("id:a"), 1u);
    EXPECT_TRUE(snapshot.samplesByGPU.empty());
}

TEST(GPUStatsCacheFold, AReadingWithoutItsOwnTemperatureTakesTheGroupTemperature) {
    GPUStatsSnapshot snapshot;
    GPUStatsCache::apply(batchOf({usage(0, "a")}), snapshot);
    EXPECT_TRUE(history(snapshot, "id:a", Kind::temperature).empty());  // none known yet
    // The CPU sensor's 30 is passed over, and of the two GPU group temperatures the first, 55.5,
    // is taken rather than the last. It is kept unrounded in the snapshot and becomes 56 only in
    // the history.
    GPUStatsCache::apply(batchOf({usage(0, "a")}, {groupTemperature(30, WidgetStatistic::cpuGroupTemperatureSensor),
                                                   groupTemperature(55.5), groupTemperature(99)}),
                         snapshot);
    EXPECT_EQ(snapshot.latestFallbackTemperatureCelsius, 55.5);
    EXPECT_EQ(history(snapshot, "id:a", Kind::temperature), (std::vector<std::int64_t>{56}));
    // A later batch without the group temperature keeps the last one.
    GPUStatsCache::apply(batchOf({usage(0, "a")}), snapshot);
    EXPECT_EQ(history(snapshot, "id:a", Kind::temperature), (std::vector<std::int64_t>{56, 56}));
}

TEST(GPUStatsCacheFold, GroupTemperaturesAloneReachEveryKnownProcessor) {
    GPUStatsSnapshot snapshot;
    GPUStatsCache::apply(batchOf({}, {groupTemperature(41.5)}), snapshot);
    EXPECT_EQ(snapshot.latestFallbackTemperatureCelsius, 41.5);
    EXPECT_TRUE(snapshot.samplesByGPU.empty());  // no processor known yet

    // Only the first processor has a value of its own. The second is known merely by its reading,
    // yet both take the remembered 41.5 as 42.
    auto first = usage(0, "a");
    first.usageFraction = 0.1;
    GPUStatsCache::apply(batchOf({first, usage(1, "b")}), snapshot);
    GPUStatsCache::apply(batchOf({}, {groupTemperature(50.5)}), snapshot);
    EXPECT_EQ(history(snapshot, "id:a", Kind::temperature), (std::vector<std::int64_t>{42, 51}));
    EXPECT_EQ(history(snapshot, "id:b", Kind::temperature), (std::vector<std::int64_t>{42, 51}));
    // The batch with only a temperature adds nothing to the other kinds, so utilization still has
    // its single value while temperature has two. Histories of one processor may therefore differ
    // in length.
    EXPECT_EQ(history(snapshot, "id:a", Kind::deviceUtilization), (std::vector<std::int64_t>{10}));
}

TEST(GPUStatsCacheFold, HistoriesKeepTheNewest200Values) {
    GPUStatsSnapshot snapshot;
    // The readings carry 0 to 200 watts, one more than a history holds. The 201st pushes out the
    // oldest, leaving 1 at the front and 200 at the back.
    for (int i = 0; i < 201; ++i) {
        auto u = usage(0, "a");
        u.powerWatts = i;
        GPUStatsCache::apply(batchOf({u}), snapshot);
    }
    const auto power = history(snapshot, "id:a", Kind::totalPower);
    ASSERT_EQ(power.size(), 200u);
    EXPECT_EQ(power.front(), 1);
    EXPECT_EQ(power.back(), 200);
}

TEST(GPUStatsSnapshotLookup, FindsACatalogueProcessorByKeyThenIdentifierIndexOrName) {
    GPUStatsSnapshot snapshot;
    auto reading = usage(5, "daemon-id", "Radeon Pro 5500M");
    reading.usageFraction = 0.3;
    GPUStatsCache::apply(batchOf({reading}), snapshot);

    // Neither the index nor the identifier agrees with the reading here, so only the name can
    // match. The steps below change one field at a time to single out the other ways.
    HardwareGPUCatalogItem gpu;
    gpu.index = 9;
    gpu.identifier = "catalogue-id";
    gpu.name = "Radeon Pro 5500M";
    EXPECT_EQ(snapshot.matchingKey(gpu), "id:daemon-id");  // by name
    EXPECT_EQ(snapshot.samples(gpu).at(Kind::deviceUtilization).elements, (std::vector<std::int64_t>{30}));
    gpu.name = "Other";
    EXPECT_FALSE(snapshot.matchingKey(gpu));
    EXPECT_TRUE(snapshot.samples(gpu).empty());
    gpu.index = 5;
    EXPECT_EQ(snapshot.matchingKey(gpu), "id:daemon-id");  // by index
    gpu.index = 9;
    gpu.identifier = "daemon-id";
    EXPECT_EQ(snapshot.matchingKey(gpu), "id:daemon-id");  // its own key
    EXPECT_TRUE(GPUStatsSnapshot{}.samples(gpu).empty());
}

// The subscription, with batches the test hands over one by one.
class GPUStatsCacheSubscription : public testing::Test {
protected:
    // One factory for each expected subscription, used in order. A subscription beyond the last
    // makes at() throw, so a test must push as many as it expects to be opened.
    std::vector<std::function<Stream()>> streams;
    int subscriptions = 0;
    std::set<WidgetStatistic> askedFor;
    std::optional<StatisticUpdateFrequency> frequency;

    // The live statistics hand over what the daemon's stream holds, as it comes.
    std::unique_ptr<GPUStatsCache> makeCache() {
        // The lambda holds the fixture by pointer, so the cache must not outlive it; the tests
        // keep the cache in a local variable. The stream is drained inside the call, so no waiting
        // is needed after start().
        return std::make_unique<GPUStatsCache>([this](LiveStatisticsRequest request, LiveStatistics::Receive receive) {
            askedFor = request.statistics;
            frequency = request.frequency;
            // The counter goes up before the factory runs, so an attempt that throws is counted
            // too and the next one takes the next factory.
            auto stream = streams.at(static_cast<std::size_t>(subscriptions++))();
            while (auto batch = stream.next()) receive(*batch);
            return platform::AnyCancellable();
        });
    }
};

Stream finishedStream(std::vector<StatsUpdateBatch> batches) {
    return Stream([batches](Stream::Continuation continuation) {
        // The captured vector is const inside the lambda, so each batch is copied first and the
        // copy is moved into the stream.
        for (auto batch : batches) continuation.yield(std::move(batch));
    });
}

TEST_F(GPUStatsCacheSubscription, PublishesOncePerBatchWithReadingsAndSubscribesOnce) {
    auto reading = usage(0, "a");
    reading.usageFraction = 0.5;
    StatsUpdateBatch unrelated;
    // A plain widget value, with neither a GPU reading nor a temperature, leaves the snapshot
    // alone.
    unrelated.values.push_back({WidgetStatistic::gpuUsage, 0, 0.5});
    streams.push_back([=] { return finishedStream({batchOf({reading}), unrelated, batchOf({}, {groupTemperature(40)})}); });
    auto cache = makeCache();
    int publications = 0;
    auto watch = cache->snapshot.publisher().sink([&](const GPUStatsSnapshot&) { ++publications; });
    EXPECT_EQ(publications, 1);  // the current value at once
    EXPECT_TRUE(cache->snapshot.get().samplesByGPU.empty());

    cache->start();
    cache->start();
    EXPECT_EQ(subscriptions, 1);
    EXPECT_EQ(askedFor, GPUStatsCache::statistics());
    EXPECT_EQ(askedFor.size(), 7u);
    EXPECT_EQ(frequency, StatisticUpdateFrequency::fast);
    // One for the initial value, one for the reading and one for the group temperature.
    EXPECT_EQ(publications, 3);  // the batch without readings or temperatures published nothing
    EXPECT_EQ(history(cache->snapshot.get(), "id:a", Kind::temperature), (std::vector<std::int64_t>{40}));

    cache->start();  // attached: the cache stays as it is
    EXPECT_EQ(subscriptions, 1);
}

TEST_F(GPUStatsCacheSubscription, ASubscriptionThatFailsIsOpenedAgainAtTheNextStartAndKeepsTheHistories) {
    auto reading = usage(0, "a");
    reading.powerWatts = 3;
    // The exception comes out of the subscribe function, so start() has to catch it and stay
    // unsubscribed for a retry to be possible.
    streams.push_back([]() -> Stream { throw std::runtime_error("not connected"); });
    streams.push_back([=] { return finishedStream({batchOf({reading})}); });
    auto cache = makeCache();
    GPUStatsSnapshot earlier;
    GPUStatsCache::apply(batchOf({reading}), earlier);
    // Seeds a history before the first start, so that a failed attempt that cleared the snapshot
    // would show.
    cache->snapshot.set(earlier);

    cache->start();
    EXPECT_FALSE(cache->isSubscribed());
    EXPECT_EQ(history(cache->snapshot.get(), "id:a", Kind::totalPower), (std::vector<std::int64_t>{3}));

    cache->start();
    EXPECT_EQ(subscriptions, 2);
    EXPECT_TRUE(cache->isSubscribed());
    // The first 3 is the seeded one and the second came through the new stream: subscribing again
    // appends to the histories and doesn't replace them.
    EXPECT_EQ(history(cache->snapshot.get(), "id:a", Kind::totalPower), (std::vector<std::int64_t>{3, 3}));
}

}  // namespace
}  // namespace korvel
