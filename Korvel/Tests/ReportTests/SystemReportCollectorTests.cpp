/*
 * Checks the system report collector by putting canned data in place of the daemon and comparing
 * the finished report with known figures. Many tests fill a collector that returns fixed
 * statistics, inventory and catalogue and run collectReport over them; others call a single
 * building step with data of their own. A collector starts with no batch and empty snapshots, so
 * what a test leaves unset acts as a source that had nothing to say. The time limit is tested
 * apart, with a stream that stays silent and a clock moved by hand.
 */
#include <cmath>
#include <limits>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "Korvel/Modules/Report/SystemReportCollector.hpp"
#include "Korvel/Tests/ReportTests/ReportFixtures.hpp"
#include "Platform/Core/ManualClock.hpp"

namespace korvel {
namespace {

using namespace reportfixtures;

/// The collector over fixed sources, as the daemon would give them.
class FixtureCollector : public SystemReportCollector {
public:
    std::optional<StatsUpdateBatch> batch;
    SystemInventorySnapshot inventory = SystemInventorySnapshot::empty();
    HardwareCatalogSnapshot catalog = HardwareCatalogSnapshot::empty();
    bool failInventory = false;

    std::optional<StatsUpdateBatch> fetchStatisticsBatch(double, std::stop_token) override { return batch; }
    SystemInventorySnapshot fetchSystemInventory(std::stop_token) override {
        // Throws in place of returning, so that collectReport has to turn an exception into empty
        // sections and go on with the rest.
        if (failInventory) throw std::runtime_error("no daemon");
        return inventory;
    }
    HardwareCatalogSnapshot fetchHardwareCatalog(std::stop_token) override { return catalog; }
};

FixtureCollector laptopCollector() {
    Laptop laptop;
    FixtureCollector collector;
    collector.batch = laptop.batch;
    collector.inventory = laptop.inventory;
    collector.catalog = laptop.catalog;
    return collector;
}

// The report lists every single temperature sensor with all of its items; the sensor groups would repeat them.
TEST(SystemReportCollector, TheSubscriptionAsksForEverySingleTemperatureSensor) {
    const auto request = SystemReportCollector::subscriptionRequest();
    std::size_t singleSensors = 0;
    for (const auto& [statistic, indices] : request.statistics.entries) {
        const std::string raw(rawValue(statistic));
        SCOPED_TRACE(raw);
        EXPECT_TRUE(indices.empty()) << "every item of the statistic";
        if (!raw.ends_with("TemperatureSensor")) continue;
        EXPECT_EQ(raw.find("Group"), std::string::npos);
        ++singleSensors;
    }
    // An exact count, so a sensor statistic added to or dropped from the request fails here even
    // if the lookups below still succeed.
    EXPECT_EQ(singleSensors, 18u);
    EXPECT_TRUE(request.statistics.entries.count(WidgetStatistic::socTemperatureSensor));
    EXPECT_TRUE(request.statistics.entries.count(WidgetStatistic::otherTemperatureSensor));
    EXPECT_TRUE(request.statistics.entries.count(WidgetStatistic::fanSpeed));
}

TEST(SystemReportCollector, LaptopFixtureFillsEverySection) {
    auto collector = laptopCollector();
    const auto report = collector.collectReport();

    EXPECT_EQ(report.metadata.reportVersion, "1.0");
    EXPECT_FALSE(report.metadata.applicationVersion);
    EXPECT_EQ(report.identification.modelName, "Lumen 14 G3");
    EXPECT_FALSE(report.identification.smc);
    EXPECT_EQ(report.processor.cpu.name, "11th Gen Intel Core i7 1185G7 3.00 GHz");
    EXPECT_DOUBLE_EQ(*report.processor.cpu.frequency, 3.0);

    ASSERT_EQ(report.processor.gpu.size(), 2u);
    EXPECT_EQ(report.processor.gpu[0].deviceID, "0x9a49");
    EXPECT_EQ(report.processor.gpu[0].metalSupport, false);
    EXPECT_EQ(report.processor.gpu[1].deviceID, "0x1f9d");
    EXPECT_EQ(report.processor.gpu[1].vram, std::int64_t(2 * GiB));

    ASSERT_TRUE(report.battery);
    EXPECT_EQ(report.battery->condition, "medium");
    EXPECT_DOUBLE_EQ(*report.battery->voltage, 11.8);
    EXPECT_DOUBLE_EQ(*report.battery->amperage, -1.2);
    EXPECT_EQ(report.battery->timeToEmpty, 7260);
    EXPECT_FALSE(report.battery->timeToFull);

    ASSERT_EQ(report.storage.devices.size(), 1u);
    const auto& device = report.storage.devices[0];
    // The drive by its own name and size, as the storage pages show it; the use from its volume, matched by the
    // partition's mount point ("/" is no name for a drive).
    EXPECT_EQ(device.name, "Samsung SSD 980");
    EXPECT_EQ(device.capacity, std::int64_t(512 * GiB));
    ASSERT_TRUE(device.usagePercent);
    // The divisor is the volume's 476 GiB and not the drive's 512 GiB checked above. With 238 GiB
    // used that gives 50 percent, where the drive's size would give about 46.5.
    EXPECT_DOUBLE_EQ(*device.usagePercent, double(device.used) / double(476 * GiB) * 100);
    EXPECT_EQ(device.type, "Solid State Drive");
    ASSERT_TRUE(device.smart);
    EXPECT_EQ(device.smart->status, "ok");
    EXPECT_TRUE(device.smart->verified);
    EXPECT_EQ(device.smart->temperature, 41);
    EXPECT_EQ(device.smart->powerOnHours, 1234);
    EXPECT_EQ(device.smart->powerCycles, 870);
    EXPECT_EQ(device.smart->attributes->size(), 4u);

    ASSERT_TRUE(report.memory.pressure);
    EXPECT_EQ(report.memory.pressure->used, std::int64_t(10 * GiB));
    EXPECT_EQ(report.memory.pressure->cached, std::int64_t(1.5 * GiB));
    EXPECT_EQ(report.memory.pressure->swapUsed, std::int64_t(GiB / 4));

    // Temperatures, then fans with a speed, then the battery.
    ASSERT_EQ(report.thermal.sensors.size(), 5u);
    // The three temperatures take places 0 to 2, so the one fan that has a speed is at 3 and the
    // battery, itself a temperature, at 4.
    EXPECT_EQ(report.thermal.sensors[3].key, "thinkpad/fan1");
    EXPECT_EQ(report.thermal.sensors[3].unit, "RPM");
    EXPECT_EQ(report.thermal.sensors[4].key, "battery");
    EXPECT_EQ(report.thermal.sensors[4].type, SensorType::temperature);

    // 93784 seconds are 1 day, 2 hours, 3 minutes and 4 seconds: 86400 + 7200 + 180 + 4.
    EXPECT_DOUBLE_EQ(report.usage.uptime, 93784.0);
    EXPECT_EQ(report.usage.loadAverage->size(), 3u);
    EXPECT_EQ(report.usb.devices.size(), 3u);
    ASSERT_TRUE(report.network.wifi);
    EXPECT_EQ(report.network.wifi->ssid, "Harbour");
    EXPECT_EQ(report.network.wifi->channel, 6 * 6);
    ASSERT_EQ(report.network.ethernet.size(), 1u);
    EXPECT_EQ(report.network.ethernet[0].name, "enp0s31f6");
    EXPECT_EQ(report.network.ethernet[0].speed, 1000);
    ASSERT_TRUE(report.network.bluetooth);
    EXPECT_TRUE(report.network.bluetooth->enabled);
}

TEST(SystemReportCollector, FailedSourcesLeaveTheirSectionsEmpty) {
    // The inventory throws, the batch is absent and the catalogue is empty. The report must still
    // come back, with names as "Unknown", the uptime as 0 and the other sections absent or empty.
    FixtureCollector collector;
    collector.failInventory = true;
    const auto report = collector.collectReport();
    EXPECT_EQ(report.identification.modelName, "Unknown");
    EXPECT_EQ(report.processor.cpu.name, "Unknown");
    EXPECT_FALSE(report.battery);
    EXPECT_FALSE(report.memory.pressure);
    EXPECT_TRUE(report.thermal.sensors.empty());
    EXPECT_DOUBLE_EQ(report.usage.uptime, 0);
    EXPECT_FALSE(report.network.wifi);
    EXPECT_FALSE(report.network.bluetooth);
    EXPECT_TRUE(report.storage.devices.empty());
}

// The Model row names the model as the dashboard does; a virtual machine whose firmware names none is "Unknown",
// never the computer's host name.
TEST(SystemReportCollector, TheModelIsNeverTheHostName) {
    struct Case {
        const char* name;
        std::optional<std::string> modelName, modelIdentifier;
        std::string expected;
    };
    // The name is preferred, then the identifier, then "Unknown". An empty name counts as none, so
    // the second case ends in "Unknown" and not in a blank row.
    for (const auto& c : {Case{"no model", std::nullopt, std::nullopt, "Unknown"},
                          Case{"empty model", std::string(), std::nullopt, "Unknown"},
                          Case{"identifier only", std::nullopt, std::string("KVM-1"), "KVM-1"},
                          Case{"firmware name", std::string("Standard PC"), std::string("KVM-1"), "Standard PC"}}) {
        SCOPED_TRACE(c.name);
        auto collector = laptopCollector();
        collector.inventory.machine.modelName = c.modelName;
        collector.inventory.machine.modelIdentifier = c.modelIdentifier;
        // Both host names are filled in, so falling back on either one would show up as "vm" in
        // the report.
        collector.inventory.operatingSystem.computerName = "vm";
        collector.inventory.operatingSystem.hostName = "vm";
        EXPECT_EQ(collector.collectReport().identification.modelName, c.expected);
    }
}

TEST(SystemReportCollector, DriveSizesWithoutVolume) {
    struct Case {
        std::optional<std::uint64_t> size, free, used;
        std::int64_t capacity, usedBytes, available;
        std::optional<double> percent;
    };
    // A missing figure is worked out from the other two: 500 - 200 leaves 300 used, 300 / 500 is
    // 60 percent, and 1000 - 250 leaves 750 free. When more is free than the drive holds, 600 of
    // 500, the use stops at 0 and doesn't wrap round as an unsigned difference would, while the
    // 600 is passed on as it is.
    const Case cases[] = {
        {500, 200, std::nullopt, 500, 300, 200, 60.0},
        {500, 600, std::nullopt, 500, 0, 600, 0.0},
        {std::nullopt, std::nullopt, std::nullopt, 0, 0, 0, std::nullopt},  // no share of nothing
        {1000, std::nullopt, 250, 1000, 250, 750, 25.0},
    };
    for (const auto& c : cases) {
        auto item = drive(0, "sda", "Disk");
        item.sizeBytes = c.size;
        item.freeBytes = c.free;
        item.usedBytes = c.used;
        HardwareCatalogSnapshot catalog = HardwareCatalogSnapshot::empty();
        catalog.storage.disks = {item};
        FixtureCollector collector;
        const auto devices = collector.buildStorageDevices(std::nullopt, catalog);
        ASSERT_EQ(devices.size(), 1u);
        EXPECT_EQ(devices[0].capacity, c.capacity);
        EXPECT_EQ(devices[0].used, c.usedBytes);
        EXPECT_EQ(devices[0].available, c.available);
        // Compared as optionals, so a percentage of 0 does not pass for an absent one: the second
        // case must give 0.0, the third nothing.
        EXPECT_EQ(devices[0].usagePercent, c.percent);
        EXPECT_FALSE(devices[0].smart);
    }
}

TEST(SystemReportCollector, VolumeMatchesNormalisedIdentifierOfADescendant) {
    HardwareCatalogSnapshot catalog = HardwareCatalogSnapshot::empty();
    // Neither volume below has this mount point, so the partition's identifier is what has to make
    // the match.
    auto part = volume(1, "disk3s1", "disk3", "/mnt/elsewhere");
    // Drive and partition lie side by side in one flat list. The match has to go through the
    // partition that the drive names, since "disk3" itself is neither volume's identifier.
    catalog.storage.disks = {drive(0, "disk3", "Drive", {"disk3s1"}), part};
    StatsStorageVolumeSnapshot other, wanted;
    other.identifier = "/dev/disk9";
    // Without the leading "/dev/" and the closing slash this is "disk3s1", the partition's
    // identifier.
    wanted.identifier = "/dev/disk3s1/";
    wanted.name = "Data";
    FixtureCollector collector;
    const auto match = collector.matchVolume(catalog.storage.disks[0], catalog, {other, wanted});
    ASSERT_TRUE(match);
    EXPECT_EQ(match->name, "Data");
}

TEST(SystemReportCollector, VolumesStandInForAMissingCatalogue) {
    StatsUpdateBatch batch;
    // With an empty catalogue there are no drives to attach these to, so each volume becomes a
    // device of its own, in the batch's order.
    batch.storageVolumes = {StatsStorageVolumeSnapshot::make(0, "/", "Root", StatsStorageDriveKind::solidState, 1, 4,
                                                             std::nullopt, std::nullopt, 0, std::nullopt, {}),
                            StatsStorageVolumeSnapshot::make(1, "/home", "Home", StatsStorageDriveKind::rotational, 0, 0,
                                                             std::nullopt, std::nullopt, 0, std::nullopt, {})};
    FixtureCollector collector;
    const auto devices = collector.buildStorageDevices(batch, HardwareCatalogSnapshot::empty());
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].mountPoint, "/");
    EXPECT_TRUE(devices[1].isInternal);
    EXPECT_EQ(devices[1].type, "Hard Drive");
    EXPECT_FALSE(devices[1].usagePercent);  // a volume of size 0 has no percentage
}

TEST(SystemReportCollector, SmartValuesTakeTheFirstQualifyingEntry) {
    Laptop laptop;
    auto& values = laptop.batch.storageSmartReports[0].values;
    // The first entry fits the power-on time but holds no number, and it settles the matter: the 5
    // of the next entry isn't used instead. Among the cycle counts the letter case doesn't matter,
    // so the 7 comes before the 9 and the 10.
    values = {{"Power On Time", "-", std::nullopt, StatsSmartValueType::time, StatsHealthStatus::ok},
              {"Power On Hours", "5 h", 5, StatsSmartValueType::time, StatsHealthStatus::ok},
              {"POWER CYCLE count", "7", 7, StatsSmartValueType::number, StatsHealthStatus::ok},
              {"Power Cycles", "9", 9, StatsSmartValueType::number, StatsHealthStatus::ok},
              {"Power Cycles", "10", 10, StatsSmartValueType::number, StatsHealthStatus::ok}};
    FixtureCollector collector;
    const auto devices = collector.buildStorageDevices(laptop.batch, laptop.catalog);
    const auto& smart = *devices.at(0).smart;
    EXPECT_FALSE(smart.powerOnHours);
    EXPECT_EQ(smart.powerCycles, 7);
    // Entries are kept by name here, so of the two called "Power Cycles" the later one, 10, stays.
    EXPECT_EQ(smart.attributes->at("Power Cycles"), "10");
}

TEST(SystemReportCollector, NonFiniteFiguresBecomeAbsent) {
    Laptop laptop;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    laptop.batch.battery->timeToEmptySeconds = inf;
    laptop.batch.battery->healthFraction = nan;
    laptop.batch.storageSmartReports[0].temperatureCelsius = nan;
    // Finite, but far beyond the range of a 64-bit integer (about 9.2e18), where a plain
    // conversion would be undefined. It has to be dropped like the others.
    laptop.batch.storageSmartReports[0].values[0].current = 1e30;
    laptop.batch.systemUsage->uptimeSeconds = inf;
    // The uptime can also be worked out from the boot time, so that has to go for the figure to
    // end at 0.
    laptop.batch.systemUsage->bootTime.reset();
    // The NaN is appended, so the erase that follows still finds the fixture's finite figure at
    // index 3. With that one gone the NaN is the figure left to read.
    laptop.batch.values.push_back({WidgetStatistic::ramAvailable, 0, nan});
    laptop.batch.values.erase(laptop.batch.values.begin() + 3);  // the finite available figure
    laptop.batch.fans[0].currentRPM = nan;
    laptop.batch.temperatures[0].celsius = inf;
    laptop.batch.networkInterfaces[1].transmitRate = nan;
    FixtureCollector collector;
    collector.batch = laptop.batch;
    collector.inventory = laptop.inventory;
    collector.catalog = laptop.catalog;
    const auto report = collector.collectReport();
    EXPECT_FALSE(report.battery->timeToEmpty);
    EXPECT_FALSE(report.battery->health);
    EXPECT_FALSE(report.storage.devices[0].smart->temperature);
    EXPECT_FALSE(report.storage.devices[0].smart->powerOnHours);
    EXPECT_DOUBLE_EQ(report.usage.uptime, 0);
    EXPECT_EQ(report.memory.pressure->free, 0);
    EXPECT_FALSE(report.network.ethernet[0].speed);
    for (const auto& sensor : report.thermal.sensors) EXPECT_TRUE(std::isfinite(sensor.value)) << sensor.key;
    EXPECT_EQ(report.thermal.sensors.size(), 3u);  // two temperatures and the battery
}

TEST(SystemReportCollector, BootTimeFromTheUptimeStatistic) {
    StatsUpdateBatch batch;
    // This statistic carries the moment of the start, as seconds since 1970, and not a length of
    // time. The uptime is the distance from it to now, so the test can check just that it is
    // positive.
    batch.values = {{WidgetStatistic::uptime, 0, 1'700'000'000.0}};
    FixtureCollector collector;
    const auto usage = collector.buildSystemUsage(batch);
    ASSERT_TRUE(usage.bootTime);
    EXPECT_DOUBLE_EQ(usage.bootTime->unixTime(), 1'700'000'000.0);
    EXPECT_GT(usage.uptime, 0);
    EXPECT_FALSE(usage.loadAverage);
}

TEST(SystemReportCollector, WiFiChannelTexts) {
    // A text counts just when the whole of it is a signed whole number: "+6" gives 6, but "36,1"
    // gives nothing rather than 36, and a sign without digits gives nothing either.
    const std::pair<std::optional<std::string>, std::optional<std::int64_t>> cases[] = {
        {"36", 36}, {"+6", 6}, {"-3", -3}, {"36,1", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt},
        {std::nullopt, std::nullopt}};
    for (const auto& [text, expected] : cases) {
        Laptop laptop;
        laptop.batch.networkInterfaces[0].channel = text;
        FixtureCollector collector;
        collector.batch = laptop.batch;
        EXPECT_EQ(collector.collectReport().network.wifi->channel, expected) << text.value_or("(none)");
    }
}

TEST(SystemReportCollector, BluetoothWithoutPowerStateIsDisabled) {
    Laptop laptop;
    // An unknown power state is reported as off, with the section itself still present. With no
    // devices connected the list is left out and not given as empty.
    laptop.inventory.bluetooth.isPoweredOn.reset();
    laptop.inventory.bluetooth.connectedDevices.clear();
    FixtureCollector collector;
    collector.inventory = laptop.inventory;
    const auto report = collector.collectReport();
    EXPECT_FALSE(report.network.bluetooth->enabled);
    EXPECT_FALSE(report.network.bluetooth->connectedDevices);
}

/// A stream that never sends: the batch's wait ends at the limit on the collector's clock.
class SilentStreamCollector : public SystemReportCollector {
public:
    using SystemReportCollector::SystemReportCollector;
    // The time limit lies in fetchStatisticsBatch, which isn't overridden here. This step blocks
    // until its stop token is triggered, so a limit that failed to trigger it would leave the test
    // hanging.
    std::optional<StatsUpdateBatch> firstBatch(const StatsSubscriptionRequest& request, std::stop_token stop) override {
        // Stored before the wait and read by the test after it has joined the thread, so it needs
        // no lock.
        lastRequest = request;
        std::mutex mutex;
        // The _any form is the one whose wait takes a stop token. As the condition is false for
        // good, a stop request is what ends the wait.
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        wake.wait(lock, stop, [] { return false; });
        return std::nullopt;
    }
    StatsSubscriptionRequest lastRequest;
};

TEST(SystemReportCollector, SilentStreamEndsAtTheTimeLimit) {
    auto clock = std::make_shared<platform::ManualClock>();
    SilentStreamCollector collector(nullptr, clock);
    std::atomic<bool> finished{false};
    // Starts out holding a batch, so the check for an empty result proves that the fetch wrote
    // one.
    std::optional<StatsUpdateBatch> result{StatsUpdateBatch{}};
    std::thread fetch([&] {
        result = collector.fetchStatisticsBatch(2.0, {});
        finished = true;
    });
    // The clock is moved in steps until the fetch has ended. One jump of 2 seconds could come
    // before the fetch had noted its start time, and nothing would then move the clock again. From
    // that start, four steps of 500 ms reach the limit.
    while (!finished) {
        clock->advance(std::chrono::milliseconds(500));
        std::this_thread::yield();
    }
    fetch.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(collector.lastRequest.frequency, StatisticUpdateFrequency::slow);
    EXPECT_EQ(collector.lastRequest.services.size(), 3u);
}

TEST(SystemReportModel, SensorTypeRawValuesAreExact) {
    // The lookup is exact: another letter case or an empty text gives no type, not a default one.
    EXPECT_EQ(sensorTypeFromRawValue("fan"), SensorType::fan);
    EXPECT_EQ(sensorTypeRawValue(SensorType::frequency), "frequency");
    EXPECT_FALSE(sensorTypeFromRawValue("Fan"));
    EXPECT_FALSE(sensorTypeFromRawValue(""));
}

}  // namespace
}  // namespace korvel
