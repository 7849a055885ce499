/*
 * Checks how GPUStatsCollector turns listed graphics devices and their registry properties into
 * usage snapshots. Most tests script a fake device source through a struct held jointly by the
 * fixture and the fake, so devices, properties and host memory can change after the collector has
 * taken ownership of its source. The fake reads that struct at call time, so it has to be filled
 * before snapshots are requested. The last two tests put a DRM source in its place, first on a
 * fixture directory and then on the running machine.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "KorvelDaemonStats/GPU/DrmGraphicsDeviceSource.hpp"
#include "KorvelDaemonStats/GPU/GPUStatsCollector.hpp"
#include "Platform/Core/ManualClock.hpp"

namespace {

using korvel::GPUStatsCollector;
using korvel::GraphicsDevice;
using korvel::RegistryDictionary;
using korvel::RegistryEntryProperties;
using korvel::StatisticSet;
using korvel::WidgetStatistic;

// The collector takes its source as a unique_ptr, which leaves the test no hold on the fake
// itself; the shared_ptr to Shared is the way in.
class FakeGraphics final : public korvel::GraphicsDeviceSource {
public:
    struct Shared {
        std::vector<GraphicsDevice> devices;
        // Keyed by registryID, so devices listed with the same ID also get the same properties.
        std::map<std::uint64_t, RegistryEntryProperties> properties;
        std::uint64_t hostMemory = 16'000'000'000;
        // Counts allDevices calls, which lets a test prove that a request never reached the
        // source.
        int listings = 0;
    };
    explicit FakeGraphics(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    std::vector<GraphicsDevice> allDevices() override {
        ++shared_->listings;
        return shared_->devices;
    }
    // An ID without an entry gives empty properties rather than a failure; this is how a test
    // presents a device that has only an identity.
    RegistryEntryProperties registryProperties(std::uint64_t id) override {
        const auto found = shared_->properties.find(id);
        return found == shared_->properties.end() ? RegistryEntryProperties{} : found->second;
    }
    std::uint64_t hostMemorySize() override { return shared_->hostMemory; }

private:
    std::shared_ptr<Shared> shared_;
};

class GPUStatsCollectorTest : public testing::Test {
protected:
    // Has to stay above collector, as does clock: members are initialised in declaration order,
    // and the collector's initialiser reads both.
    std::shared_ptr<FakeGraphics::Shared> graphics = std::make_shared<FakeGraphics::Shared>();
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    GPUStatsCollector collector{std::make_unique<FakeGraphics>(graphics), clock};

    // Sends one device through the collector and returns its snapshot. The device list is
    // replaced, but properties stored earlier under other IDs stay in the map, unlisted. Only
    // gpuUsage is requested, yet the tests read memory, clocks, temperature and power from the
    // result, so one graphics statistic has to fill the whole record.
    korvel::StatsGPUUsageSnapshot only(const GraphicsDevice& device, RegistryEntryProperties properties) {
        graphics->devices = {device};
        graphics->properties[device.registryID] = std::move(properties);
        const auto snapshots = collector.gpuUsageSnapshots({WidgetStatistic::gpuUsage});
        EXPECT_EQ(snapshots.size(), 1u);
        // EXPECT_EQ does not leave the function when it fails, and front() on an empty vector is
        // undefined, so the empty case needs its own answer.
        return snapshots.empty() ? korvel::StatsGPUUsageSnapshot{} : snapshots.front();
    }
};

TEST_F(GPUStatsCollectorTest, OtherStatisticsListNoDevices) {
    graphics->devices = {{"AMD Radeon", 1}};
    EXPECT_TRUE(collector.gpuUsageSnapshots({WidgetStatistic::cpuUsage, WidgetStatistic::networkService}).empty());
    EXPECT_TRUE(collector.gpuUsageSnapshots({}).empty());
    // Has to come before the loop below, whose requests do list the devices. Zero here means the
    // collector looks at the requested set before it asks the source.
    EXPECT_EQ(graphics->listings, 0);
    for (const auto statistic : GPUStatsCollector::graphicsStatistics())
        EXPECT_EQ(collector.gpuUsageSnapshots({statistic}).size(), 1u);
}

TEST_F(GPUStatsCollectorTest, DevicesInRegistryOrderWithOneDate) {
    // Two devices share the ID 900, so sorting by ID has to be stable to give 700, 900, 900 with
    // the last two in listing order.
    graphics->devices = {{"Second", 900}, {"First", 700}, {"Also 900", 900}};
    const auto snapshots = collector.gpuUsageSnapshots({WidgetStatistic::gpuTemperature});
    ASSERT_EQ(snapshots.size(), 3u);
    EXPECT_EQ(snapshots[0].name, "First");
    EXPECT_EQ(snapshots[0].identifier, "700");
    // The index is the position after sorting: "First" is listed second but gets 0.
    EXPECT_EQ(snapshots[0].index, 0);
    EXPECT_EQ(snapshots[1].name, "Second");  // equal IDs keep the listing's order
    EXPECT_EQ(snapshots[2].name, "Also 900");
    EXPECT_EQ(snapshots[2].index, 2);
    const auto expected = korvel::Date::fromTimePoint(clock->now());
    for (const auto& snapshot : snapshots) {
        EXPECT_EQ(snapshot.updatedAt, expected);
        EXPECT_FALSE(snapshot.usageFraction);  // no registry entry: only the identity
    }
}

TEST_F(GPUStatsCollectorTest, TrademarkMarksAreRemovedWithoutLeavingWordsJoined) {
    struct Case {
        const char* raw;
        const char* shown;
    };
    // Removing "(R)" must also settle the spaces around it: "Intel (R) HD" keeps one space, not
    // two, and "Radeon Pro (R)" loses its trailing one. Only the capital form counts as a mark, so
    // "(r)" stays.
    const Case cases[] = {
        {"Intel(R) UHD Graphics 630", "Intel UHD Graphics 630"},
        {"Intel(R) Iris(R) Xe Graphics", "Intel Iris Xe Graphics"},
        {"Intel (R) HD Graphics", "Intel HD Graphics"},
        {"Radeon Pro (R)", "Radeon Pro"},
        {"AMD Radeon Pro 5500M", "AMD Radeon Pro 5500M"},
        {"Odd(r) Case", "Odd(r) Case"},
    };
    for (const auto& c : cases) EXPECT_EQ(GPUStatsCollector::displayName(c.raw), c.shown);
    // The name in a snapshot has to be cleaned as well, not just the result of the static helper.
    EXPECT_EQ(only({"Intel(R) UHD Graphics 630", 1}, {}).name, "Intel UHD Graphics 630");
}

TEST_F(GPUStatsCollectorTest, DiscreteMemoryFromTheTotalAndFreeOrUsedBytes) {
    // The total on the parent entry only, in 10^6-byte megabytes.
    auto snapshot = only({"AMD Radeon", 5}, {{{"PerformanceStatistics", RegistryDictionary{{"vramFreeBytes", 2'192'000'000.0}}}},
                                             {{"VRAM,totalMB", 8192}}});
    // 8192 megabytes of 10^6 bytes are 8,192,000,000; less the 2,192,000,000 free bytes,
    // 6,000,000,000 are in use.
    EXPECT_EQ(snapshot.memoryUsedBytes, 6'000'000'000.0);
    EXPECT_DOUBLE_EQ(*snapshot.memoryUsedFraction, 6'000'000'000.0 / 8'192'000'000.0);

    // More free than the total: nothing in use.
    snapshot = only({"AMD Radeon", 5}, {{{"VRAM,totalMB", 1}, {"PerformanceStatistics", RegistryDictionary{{"vramFreeBytes", 5e6}}}}, {}});
    // The total is 1,000,000 bytes and 5,000,000 are reported free. Plain subtraction would give
    // -4,000,000, so the result stops at 0; the fraction is still present because the total is
    // known.
    EXPECT_EQ(snapshot.memoryUsedBytes, 0.0);
    EXPECT_EQ(snapshot.memoryUsedFraction, 0.0);

    // Without a free figure the used figure counts; without a total there is no fraction.
    snapshot = only({"AMD Radeon", 5}, {{{"PerformanceStatistics", RegistryDictionary{{"vramUsedBytes", std::uint64_t{1024}}}}}, {}});
    // The figure arrives as an unsigned integer here and as a double in the first case; both have
    // to be read as numbers.
    EXPECT_EQ(snapshot.memoryUsedBytes, 1024.0);
    EXPECT_FALSE(snapshot.memoryUsedFraction);

    // The aperture size stands in for a missing VRAM total.
    snapshot = only({"AMD Radeon", 5},
                    {{{"PerformanceStatistics", RegistryDictionary{{"vramUsedBytes", 512}, {"gartSizeBytes", 2048}}}}, {}});
    // 512 of 2048 is 0.25, so gartSizeBytes is counted in bytes, unlike the megabytes of
    // VRAM,totalMB.
    EXPECT_EQ(snapshot.memoryUsedFraction, 0.25);
}

TEST_F(GPUStatsCollectorTest, UnifiedAndIntelMemory) {
    graphics->hostMemory = 0;
    auto snapshot = only({"Apple M2", 9}, {{{"PerformanceStatistics", RegistryDictionary{{"In use system memory", 3e9}}}}, {}});
    EXPECT_EQ(snapshot.memoryUsedBytes, 3e9);
    EXPECT_FALSE(snapshot.memoryUsedFraction);  // a host memory of 0 gives no fraction

    // This has to take effect without a new collector, so the host memory size cannot be read once
    // and kept.
    graphics->hostMemory = 12'000'000'000;
    snapshot = only({"Apple M2", 9}, {{{"PerformanceStatistics", RegistryDictionary{{"In use system memory", 3e9}}}}, {}});
    // 3e9 of 12,000,000,000 bytes. No VRAM total is given, so the total comes from the host
    // memory.
    EXPECT_EQ(snapshot.memoryUsedFraction, 0.25);

    snapshot = only({"Intel UHD Graphics 630", 2},
                    {{{"VRAM,totalMB", 1000}, {"PerformanceStatistics", RegistryDictionary{{"gartUsedBytes", 1e8}, {"vramUsedBytes", 5e8}}}}, {}});
    // Both used figures are present, and the Intel device takes gartUsedBytes over the larger
    // vramUsedBytes. 1e8 of 1000 megabytes gives the 0.1 below.
    EXPECT_EQ(snapshot.memoryUsedBytes, 1e8);
    EXPECT_EQ(snapshot.memoryUsedFraction, 0.1);
}

TEST_F(GPUStatsCollectorTest, UtilisationClocksTemperatureAndPower) {
    auto snapshot = only({"AMD Radeon", 3}, {{{"PerformanceStatistics", RegistryDictionary{{"Device Utilization %", 37},
                                                                                          {"Core Clock(MHz)", 1000.0},
                                                                                          {"Memory Clock(MHz)", 875},
                                                                                          {"Temperature(C)", 54},
                                                                                          {"Total Power(W)", 18.25f}}},
                                              {"GPUConfigurationVariable", RegistryDictionary{{"SysClkFreq", 2000}, {"MemClkFreq", 0}}}},
                                             {}});
    // The percentage is divided by 100. The comparison allows for rounding, since 0.37 has no
    // exact binary form.
    EXPECT_DOUBLE_EQ(*snapshot.usageFraction, 0.37);
    // The current clock and its limit come from two different dictionaries: 1000 MHz from the
    // statistics over 2000 from the configuration.
    EXPECT_EQ(snapshot.coreClockUsedFraction, 0.5);
    EXPECT_FALSE(snapshot.memoryClockUsedFraction);  // a limit of 0 gives no fraction
    EXPECT_EQ(snapshot.temperatureCelsius, 54.0);
    // Supplied as a float; 18.25 is exact in binary, so widening it to double keeps it equal.
    EXPECT_EQ(snapshot.powerWatts, 18.25);

    snapshot = only({"AMD Radeon", 3}, {{{"PerformanceStatistics", RegistryDictionary{{"Core Clock(MHz)", 1000.0}}}}, {}});
    EXPECT_FALSE(snapshot.coreClockUsedFraction);  // no limit at all
    snapshot = only({"AMD Radeon", 3}, {{{"PerformanceStatistics", "not a map"}}, {}});
    // Text under the statistics key is treated like missing statistics, not as an error.
    EXPECT_FALSE(snapshot.usageFraction);
}

TEST_F(GPUStatsCollectorTest, DrmFixtureGivesAnAMDAndAnIntelRecord) {
    GPUStatsCollector drm(std::make_unique<korvel::DrmGraphicsDeviceSource>(std::filesystem::path(KORVEL_SOURCE_DIR) /
                                                                           "Platform/Hardware/Tests/DRM/fixtures/two-gpus"),
                          clock);
    const auto snapshots = drm.gpuUsageSnapshots({WidgetStatistic::gpuUsage});
    ASSERT_EQ(snapshots.size(), 2u);
    // Sorted by PCI address: the integrated processor at 00:02.0 first.
    const auto& intel = snapshots[0];
    // The number agrees with 00:02.0 packed as bus * 256 + device * 8 + function: 2 * 8 = 16.
    EXPECT_EQ(intel.identifier, "16");
    EXPECT_EQ(intel.name, "Intel UHD Graphics 630");
    EXPECT_DOUBLE_EQ(*intel.coreClockUsedFraction, 350.0 / 1200.0);
    // Figures the source does not give stay absent instead of becoming 0, which keeps "unknown"
    // apart from "idle".
    EXPECT_FALSE(intel.usageFraction);
    EXPECT_FALSE(intel.memoryUsedBytes);

    const auto& amd = snapshots[1];
    EXPECT_EQ(amd.index, 1);
    EXPECT_EQ(amd.identifier, "768");
    EXPECT_EQ(amd.name, "AMD Radeon RX 5500/5500M / Pro 5500M");
    EXPECT_DOUBLE_EQ(*amd.usageFraction, 0.37);
    EXPECT_EQ(amd.memoryUsedBytes, 1073741824.0);
    // The total is a whole number of 10^6-byte megabytes, 8573 of them, the same unit as in the
    // memory test above.
    EXPECT_DOUBLE_EQ(*amd.memoryUsedFraction, 1073741824.0 / 8573000000.0);
    EXPECT_EQ(amd.coreClockUsedFraction, 0.5);
    EXPECT_EQ(amd.memoryClockUsedFraction, 1.0);
    EXPECT_EQ(amd.temperatureCelsius, 54.0);
    EXPECT_EQ(amd.powerWatts, 18.25);
}

TEST_F(GPUStatsCollectorTest, ThisMachineWithoutGraphicsGivesNoRecords) {
    GPUStatsCollector system(std::make_unique<korvel::DrmGraphicsDeviceSource>(), clock);
    const auto snapshots = system.gpuUsageSnapshots({WidgetStatistic::gpuUsage});
    // The outcome depends on the host, so little can be asserted: no records without this
    // directory, and a name on each record there is. An empty list also passes when the directory
    // exists.
    if (!std::filesystem::exists("/sys/class/drm")) {
        EXPECT_TRUE(snapshots.empty());
    }
    for (const auto& snapshot : snapshots) EXPECT_FALSE(snapshot.name.empty());
}

}  // namespace
