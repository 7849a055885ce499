/*
 * Feeds hand-made batches to the provider and checks what its data map, keyed by statistic and
 * then by index, holds afterwards. A batch carries snapshots and can name the daemon services it
 * comes from; the tracked statistics and the hardware catalogue passed with it influence what is
 * stored, how it is titled and what is dropped. Several tests apply batches in sequence, because
 * object identity, history and removal depend on what earlier batches left behind.
 */
#include "KorvelUI/Data/NetworkServiceWidgetData.hpp"
#include "KorvelUI/Data/StorageWidgetData.hpp"
#include "ProviderFixture.hpp"

namespace korvel {
namespace {

using S = WidgetStatistic;
using D = DaemonService;

class BatchApplicationTest : public testing_support::ProviderFixture {
protected:
    // Leaving out tracked means that no statistic is tracked, which matters wherever a test is
    // about removal.
    void apply(const StatsUpdateBatch& batch, std::set<S> tracked = {}) {
        provider->apply(batch, tracked, catalog);
    }
    // Null means either that there is no entry or that the entry isn't a WidgetValueData. The
    // lookup goes through find and count, so asking for an index never adds one.
    std::shared_ptr<WidgetValueData> at(S statistic, std::int64_t index) {
        auto found = provider->data().find(statistic);
        if (found == provider->data().end() || !found->second.count(index)) return nullptr;
        return std::dynamic_pointer_cast<WidgetValueData>(found->second.at(index));
    }
    // The process id follows the slot (100 + index), so a process that moves from slot 0 to slot 1
    // goes from 100 to 101 while its identifier stays. Matching a process across batches therefore
    // can't rest on the process id here.
    static StatsProcessUsageSnapshot process(S statistic, std::int64_t index, std::string id, double value) {
        StatsProcessUsageSnapshot s;
        s.statistic = statistic;
        s.index = index;
        s.processID = 100 + static_cast<int>(index);
        s.identifier = id;
        s.name = "proc-" + id;
        s.path = "/usr/bin/" + id;
        s.value = value;
        return s;
    }
    HardwareCatalogSnapshot catalog;
};

TEST_F(BatchApplicationTest, AValueCreatesEveryLowerIndexAndAppendsToItsOwn) {
    StatsUpdateBatch batch;
    batch.values.push_back({S::cpuCore, 3, 0.5, 0.5, std::nullopt, Date::fromUnixTime(1000)});
    apply(batch);
    // One value at index 3 needs slots 0 to 3, hence four entries. Titles count from one, so index
    // 0 is "Core #1", and the filled-in slots hold no readings.
    ASSERT_EQ(provider->dataCount(S::cpuCore), 4u);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(at(S::cpuCore, index)->title(), "Core #" + std::to_string(index + 1));
        EXPECT_TRUE(at(S::cpuCore, index)->readings().empty());
    }
    ASSERT_EQ(at(S::cpuCore, 3)->readings().size(), 1u);
    EXPECT_EQ(at(S::cpuCore, 3)->readings()[0].timestamp, 1000);

    StatsUpdateBatch empty;
    // A reading may consist of text alone; its missing number and fraction must stay empty and not
    // become zero.
    empty.values.push_back({S::memoryPressure, 0, std::nullopt, std::nullopt, "low", Date::fromUnixTime(1)});
    apply(empty);
    const auto reading = at(S::memoryPressure, 0)->readings().back();
    EXPECT_FALSE(reading.value);
    EXPECT_FALSE(reading.fraction);
    EXPECT_EQ(reading.stringValue, "low");
}

TEST_F(BatchApplicationTest, IndicesOutsideTheLimitAreRefused) {
    StatsUpdateBatch batch;
    // Because a value also creates every lower index, accepting this one would build over two
    // billion entries. The limit has to be checked before any slot is filled.
    batch.values.push_back({S::cpuCore, 2'147'483'647, 1, 1, std::nullopt, {}});
    batch.values.push_back({S::cpuCore, -1, 1, 1, std::nullopt, {}});
    batch.processUsages.push_back(process(S::processCPUUsage, 5'000'000, "a", 1));
    StatsFanSnapshot fan;
    fan.index = 99'999;
    batch.fans.push_back(fan);
    // Both statistics are tracked, so it is the index that gets these snapshots refused and not a
    // lack of tracking.
    apply(batch, {S::processCPUUsage, S::fanSpeed});
    EXPECT_EQ(provider->dataCount(S::cpuCore), 0u);
    EXPECT_EQ(provider->dataCount(S::processCPUUsage), 0u);
    EXPECT_EQ(provider->dataCount(S::fanSpeed), 0u);
}

TEST_F(BatchApplicationTest, AValueForAStorageIndexAppendsNothing) {
    StatsUpdateBatch storage;
    StatsStorageVolumeSnapshot volume;
    volume.identifier = "/";
    volume.name = "Root";
    volume.totalBytes = 100;
    storage.storageVolumes.push_back(volume);
    apply(storage);
    StatsUpdateBatch value;
    // The volume snapshot has already left one reading in slot 0. This plain value aims at the
    // same slot and must not add a second.
    value.values.push_back({S::storageUsage, 0, 1, 1, std::nullopt, {}});
    apply(value);
    auto object = std::dynamic_pointer_cast<StorageWidgetData>(provider->data().at(S::storageUsage).at(0));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->readings().size(), 1u);
}

TEST_F(BatchApplicationTest, AProcessKeepsItsObjectWhenItMovesSlot) {
    StatsUpdateBatch first;
    first.services = {D::processCPUUsage};
    first.processUsages = {process(S::processCPUUsage, 0, "a", 10), process(S::processCPUUsage, 1, "b", 5)};
    apply(first, {S::processCPUUsage});
    const auto a = at(S::processCPUUsage, 0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->title(), "proc-a");

    StatsUpdateBatch second;
    second.services = {D::processCPUUsage};
    second.processUsages = {process(S::processCPUUsage, 0, "c", 20), process(S::processCPUUsage, 1, "a", 8)};
    apply(second, {S::processCPUUsage});
    // Compares pointers: "a" moves from slot 0 to slot 1 and must remain the same object, not an
    // equal new one.
    EXPECT_EQ(at(S::processCPUUsage, 1), a);
    // The object survives but its history doesn't grow: it holds the 8 of this batch, not 10
    // followed by 8.
    ASSERT_EQ(a->readings().size(), 1u);
    EXPECT_EQ(a->latestValue(), 8);
    EXPECT_EQ(at(S::processCPUUsage, 0)->id(), "c");
    EXPECT_EQ(provider->dataCount(S::processCPUUsage), 2u);  // "b" is gone
}

TEST_F(BatchApplicationTest, AServiceWithoutSnapshotsRemovesItsTrackedProcessMap) {
    StatsUpdateBatch first;
    first.processUsages = {process(S::processRAMUsage, 0, "a", 10)};
    apply(first, {S::processRAMUsage});
    ASSERT_EQ(provider->dataCount(S::processRAMUsage), 1u);
    // Names the service but brings no processes, which has to be read as an empty answer from that
    // service.
    StatsUpdateBatch named;
    named.services = {D::processRAMUsage};
    apply(named, {});  // untracked: kept
    EXPECT_EQ(provider->dataCount(S::processRAMUsage), 1u);
    apply(named, {S::processRAMUsage});
    // The statistic's key itself must be gone, not merely its entries.
    EXPECT_FALSE(provider->data().count(S::processRAMUsage));
}

// A widget's list asked for right after each batch, before the main queue turns (as a panel lays out on the
// turn after a batch), lists the daemon's ranks of that batch with their values, for every process kind.
struct ProcessKind {
    S statistic;
    const char* name;
    friend void PrintTo(const ProcessKind& kind, std::ostream* out) { *out << kind.name; }
};

// BatchApplicationTest is used with TEST_F and so already derives from testing::Test. Only
// WithParamInterface is added, since TestWithParam would bring in a second Test base.
class ProcessRanking : public BatchApplicationTest, public testing::WithParamInterface<ProcessKind> {
protected:
    using Ranks = std::vector<std::pair<std::string, double>>;  // identifier and value, index 0 first

    void applyRanks(const Ranks& ranks) {
        StatsUpdateBatch batch;
        // The service is looked up from the statistic, so the batch names the matching one for
        // each process kind.
        batch.services = {requiredService(GetParam().statistic)};
        for (std::size_t rank = 0; rank < ranks.size(); ++rank)
            batch.processUsages.push_back(
                process(GetParam().statistic, static_cast<std::int64_t>(rank), ranks[rank].first, ranks[rank].second));
        apply(batch, {GetParam().statistic});
    }
    // Reads the cached list in its own order. No list gives an empty result, and an object without
    // a value shows as -1, which can't be mistaken for a real zero such as that of "b".
    Ranks listed(const WidgetStatisticsSet& set) {
        Ranks shown;
        if (const auto list = provider->cachedDataList<WidgetValueData>(set))
            for (const auto& object : list->items()) shown.emplace_back(object->id(), object->latestValue().value_or(-1));
        return shown;
    }
};

TEST_P(ProcessRanking, AListAskedForAfterABatchIsInThatBatchsRankOrder) {
    // The panel asks for the first three ranks and the status item for the first alone, so both
    // list sizes are checked against the same batches.
    const WidgetStatisticsSet panel({{GetParam().statistic, {0, 1, 2}}});
    const WidgetStatisticsSet status({{GetParam().statistic, {0}}});
    const std::vector<Ranks> batches{
        {{"a", 40}, {"b", 20}, {"c", 10}, {"d", 5}},
        {{"d", 54.6}, {"a", 30}, {"c", 12}, {"b", 0}},  // d climbs from outside the list, b falls out of it
        {{"d", 50}, {"a", 31}, {"c", 11}, {"b", 0}},    // the same ranks, new values
        {{"c", 70}, {"b", 2}},                          // fewer processes than the list asks for
    };
    for (std::size_t i = 0; i < batches.size(); ++i) {
        SCOPED_TRACE("batch " + std::to_string(i));
        const auto& ranks = batches[i];
        // Held across the batch so that the pointer can be compared once the batch with unchanged
        // ranks has been applied.
        const auto before = provider->cachedDataList<WidgetValueData>(panel);
        applyRanks(ranks);
        // The minimum keeps the end iterator in range: four ranks give the first three, while the
        // last batch has two and gives both.
        const Ranks top(ranks.begin(), ranks.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(3, ranks.size())));
        EXPECT_EQ(listed(panel), top);
        EXPECT_EQ(listed(status), Ranks{ranks.front()});
        // Readings that keep their ranks change the list's objects in place: views observing it stay.
        if (i == 2) {
            EXPECT_EQ(provider->cachedDataList<WidgetValueData>(panel), before);
        }
        // Checked again once the queue has turned, as work left over from the batch must not bring
        // back an older order.
        runTurns();
        EXPECT_EQ(listed(panel), top);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProcessKind, ProcessRanking,
                         testing::Values(ProcessKind{S::processCPUUsage, "CPU"}, ProcessKind{S::processRAMUsage, "RAM"},
                                         ProcessKind{S::processRAMRealUsage, "RealRAM"},
                                         ProcessKind{S::processEnergyUsage, "Energy"}),
                         [](const testing::TestParamInfo<ProcessKind>& info) { return std::string(info.param.name); });

TEST_F(BatchApplicationTest, GPURowsNeedTheirSourceAndFansTheirMaximum) {
    catalog.fans.push_back({0, "fan0", "Left Fan", std::nullopt, 6000});
    StatsUpdateBatch batch;
    StatsGPUUsageSnapshot gpu;
    gpu.identifier = "card0";
    gpu.name = "Graphics";
    gpu.temperatureCelsius = 45;
    batch.gpuUsages.push_back(gpu);
    StatsFanSnapshot fan;
    fan.identifier = "fan0";
    fan.currentRPM = 1200;
    batch.fans.push_back(fan);
    StatsFanSnapshot unknown;
    unknown.index = 1;
    unknown.identifier = "fan9";
    unknown.currentRPM = 900;
    batch.fans.push_back(unknown);
    apply(batch, {S::gpuUsage, S::gpuTemperature, S::fanSpeed});

    // The snapshot has a temperature but no usage, so only the temperature gets an entry although
    // both statistics are tracked.
    EXPECT_FALSE(at(S::gpuUsage, 0));
    const auto temperature = at(S::gpuTemperature, 0);
    ASSERT_TRUE(temperature);
    // The id joins the card's identifier with the statistic, so that it also tells apart different
    // statistics of one card.
    EXPECT_EQ(temperature->id(), "card0:gpuTemperature");
    EXPECT_EQ(temperature->latestValue(), 45);
    // The fraction is taken against 100 degrees: 45 gives 0.45.
    EXPECT_FLOAT_EQ(*temperature->latestFraction(), 0.45f);

    const auto left = at(S::fanSpeed, 0);
    EXPECT_EQ(left->title(), "Left Fan");
    EXPECT_EQ(left->latestValue(), 1200);
    // The maximum comes from the catalogue: 1200 / 6000 = 0.2.
    EXPECT_FLOAT_EQ(*left->latestFraction(), 0.2f);
    // The catalogue has no "fan9", so there is no maximum to divide by; the speed is still
    // recorded, without a fraction.
    EXPECT_FALSE(at(S::fanSpeed, 1)->latestFraction());
    EXPECT_EQ(at(S::fanSpeed, 1)->latestValue(), 900);
}

// A statistic is known to be absent only after two batches of its own service brought none: batches of other
// services (the memory and processor ones that come between the sensors' readings) say nothing of the fans.
TEST_F(BatchApplicationTest, OnlyBatchesOfItsOwnServiceTellThatAStatisticIsAbsent) {
    const std::set<S> tracked{S::fanSpeed, S::ramWired};
    const WidgetStatisticsSet fans(std::set<S>{S::fanSpeed});
    const WidgetStatisticsSet ram(std::set<S>{S::ramWired});
    StatsUpdateBatch others;
    others.services = {D::ram, D::cpu};
    StatsUpdateBatch sensors;
    sensors.services = {D::sensors};

    for (int batches = 0; batches < 3; ++batches) apply(others, tracked);
    EXPECT_FALSE(provider->isKnownAbsent(fans)) << "no batch asked the sensors";
    EXPECT_TRUE(provider->isKnownAbsent(ram)) << "the memory batches asked and brought nothing";

    apply(sensors, tracked);
    EXPECT_FALSE(provider->isKnownAbsent(fans)) << "one batch of the sensors may come before their readings";
    // A batch of other services in between must neither count towards the two that the fans need
    // nor undo the one already counted: the next sensors batch completes the pair.
    apply(others, tracked);
    EXPECT_FALSE(provider->isKnownAbsent(fans));
    apply(sensors, tracked);
    EXPECT_TRUE(provider->isKnownAbsent(fans));
}

TEST_F(BatchApplicationTest, TemperaturesAreTitledFromTheCatalogue) {
    catalog.temperatureSensors.push_back({S::cpuTemperatureSensor, 0, "k10temp:Tctl", "CPU Die"});
    StatsUpdateBatch batch;
    batch.services = {D::sensors};
    // Identifier and name differ from the catalogue's for the same statistic and index. The
    // catalogue's must win, while the value still comes from the snapshot.
    batch.temperatures.push_back({S::cpuTemperatureSensor, 0, "other", "raw", 45, {}});
    apply(batch, {S::cpuTemperatureSensor});
    const auto sensor = at(S::cpuTemperatureSensor, 0);
    EXPECT_EQ(sensor->title(), "CPU Die");
    EXPECT_EQ(sensor->id(), "k10temp:Tctl");
    EXPECT_FLOAT_EQ(*sensor->latestFraction(), 0.45f);

    StatsUpdateBatch none;
    none.services = {D::sensors};
    apply(none, {S::cpuTemperatureSensor});
    // The sensors service was named and brought no temperature, so the tracked statistic loses its
    // key after this single batch.
    EXPECT_FALSE(provider->data().count(S::cpuTemperatureSensor));
}

TEST_F(BatchApplicationTest, ANewNetworkServiceIdentifierStartsAnEmptyHistory) {
    StatsUpdateBatch batch;
    batch.services = {D::networkService};
    StatsNetworkServiceSnapshot service;
    service.identifier = "home";
    service.name = "Home";
    batch.networkServices.push_back(service);
    apply(batch, {S::networkService});
    apply(batch, {S::networkService});
    auto first = std::dynamic_pointer_cast<NetworkServiceWidgetData>(provider->data().at(S::networkService).at(0));
    // Applying the same batch twice adds a reading each time, as the identifier hasn't changed.
    EXPECT_EQ(first->readings().size(), 2u);
    EXPECT_EQ(first->title(), "Home");

    batch.networkServices[0].identifier = "office";
    apply(batch, {S::networkService});
    auto second = std::dynamic_pointer_cast<NetworkServiceWidgetData>(provider->data().at(S::networkService).at(0));
    // The index is the same but the identifier is new, so the object is replaced. "office" starts
    // with one reading and doesn't continue the two of "home".
    EXPECT_NE(second, first);
    EXPECT_EQ(second->readings().size(), 1u);
}

TEST_F(BatchApplicationTest, StorageEntriesGoWithTheirGroupsTrackedOrNot) {
    // The catalogue knows only the disk "sda", so the volume "unknown" below matches nothing in
    // it.
    catalog.storage.disks.push_back(HardwareDiskCatalogItem{.index = 0, .identifier = "sda", .name = "Disk",
                                                            .kind = HardwareDiskKind::drive});
    StatsUpdateBatch batch;
    StatsStorageVolumeSnapshot volume;
    volume.identifier = "unknown";
    volume.name = "Elsewhere";
    batch.storageVolumes.push_back(volume);
    // Plants an earlier entry, so that the batch has something to clear.
    provider->setData(S::storageUsage, 0,
                      std::make_shared<StorageWidgetData>(S::storageUsage, "Old", std::vector<StorageWidgetData::Reading>{},
                                                          std::nullopt, "old", WidgetDriveKind::solidState,
                                                          DiskWidgetData::Children{}));
    apply(batch);
    ASSERT_TRUE(provider->data().count(S::storageUsage));
    // The key stays but holds no entries: the planted one is gone and the unmatched volume gets
    // none. With an empty catalogue, as in the storage test further up, a volume does get an
    // entry.
    EXPECT_TRUE(provider->data().at(S::storageUsage).empty());

    StatsUpdateBatch none;
    none.services = {D::storageUsage};
    apply(none);
    // Nothing is tracked in this test, yet the key goes once the named service brings no volumes.
    // Process maps differ: untracked, they are kept.
    EXPECT_FALSE(provider->data().count(S::storageUsage));
}

}  // namespace
}  // namespace korvel
