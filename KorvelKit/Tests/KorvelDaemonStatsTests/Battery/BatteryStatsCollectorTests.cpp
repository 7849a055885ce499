#include <gtest/gtest.h>

#include <ctime>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "KorvelDaemonStats/Battery/BatteryManufactureDate.hpp"
#include "KorvelDaemonStats/Battery/BatteryStatsCollector.hpp"
#include "KorvelDaemonStats/Battery/PowerSupplyBatteryRegistry.hpp"
#include "Platform/Core/ManualClock.hpp"

namespace {

namespace fs = std::filesystem;
using korvel::BatteryStatsCollector;
using korvel::Date;
using korvel::RegistryData;
using korvel::RegistryDictionary;
using korvel::RegistryList;
using korvel::StatsBatteryHealthStatus;
using korvel::StatsThermalStatus;
using korvel::WidgetStatistic;

const fs::path fixtures = fs::path(KORVEL_SOURCE_DIR) / "Platform/Hardware/Tests/PowerSupply/fixtures";

struct LocalDay {
    int year, month, day;
    bool operator==(const LocalDay&) const = default;
};

// The local calendar day a date falls on, and that it is that day's midnight.
std::optional<LocalDay> localMidnight(std::optional<Date> date) {
    if (!date) return std::nullopt;
    const auto seconds = static_cast<std::time_t>(date->unixTime());
    std::tm parts{};
    localtime_r(&seconds, &parts);
    if (parts.tm_hour != 0 || parts.tm_min != 0 || parts.tm_sec != 0) return std::nullopt;
    return LocalDay{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

class FakeBatteryRegistry final : public korvel::BatteryRegistry {
public:
    struct Shared {
        std::optional<RegistryDictionary> properties;
        bool present = true;
        int searches = 0;
        int reads = 0;
    };
    explicit FakeBatteryRegistry(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    std::optional<Handle> findBuiltInBattery() override {
        ++shared_->searches;
        return shared_->present ? std::optional<Handle>("BAT0") : std::nullopt;
    }
    std::optional<RegistryDictionary> properties(const Handle&) override {
        ++shared_->reads;
        return shared_->properties;
    }

private:
    std::shared_ptr<Shared> shared_;
};

class BatteryStatsCollectorTest : public testing::Test {
protected:
    std::shared_ptr<FakeBatteryRegistry::Shared> registry = std::make_shared<FakeBatteryRegistry::Shared>();
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    BatteryStatsCollector collector{std::make_unique<FakeBatteryRegistry>(registry), clock};
};

// A machine without a battery is looked over once, and again only once the search interval has passed: not at
// every tick. A battery plugged in meanwhile is found at the next search.
TEST_F(BatteryStatsCollectorTest, NoBatteryGivesNothingAndIsSearchedForAgainOnlyAfterTheInterval) {
    using namespace std::chrono_literals;
    registry->present = false;
    struct Step {
        const char* name;
        platform::Clock::Duration after;  // since the step before
        bool plugged;                     // a battery is there from this step on
        int searches;                     // in all, after the step's readings
        bool found;
    };
    const std::vector<Step> steps = {
        {"the first tick", 0s, false, 1, false},
        {"a tick later", 1s, false, 1, false},
        {"just before the interval", BatteryStatsCollector::searchInterval - 1s - 1ms, false, 1, false},
        {"at the interval", 1ms, false, 2, false},
        {"plugged in, before the next search", 1s, true, 2, false},
        {"at the next search", BatteryStatsCollector::searchInterval - 1s, true, 3, true},
        {"held: no search", 1s, true, 3, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        clock->advance(step.after);
        registry->present = step.plugged;
        if (step.plugged) registry->properties = RegistryDictionary{{"CycleCount", 7}};
        // A tick reads the values and the record: one search between them at most.
        EXPECT_EQ(collector.valueSnapshots({WidgetStatistic::batteryCycles}).empty(), !step.found);
        EXPECT_EQ(collector.batterySnapshot().has_value(), step.found);
        EXPECT_EQ(registry->searches, step.searches);
    }
    EXPECT_TRUE(collector.valueSnapshots({WidgetStatistic::cpuUsage}).empty());
    EXPECT_EQ(registry->searches, 3);  // other statistics touch nothing
}

// Over a folder of power supplies: a desktop's folder is listed once per interval, a battery added to it shows at
// the next listing, and a battery taken out is gone at once.
TEST_F(BatteryStatsCollectorTest, ABatteryAddedToTheSuppliesShowsAtTheNextSearchAndOneTakenOutAtOnce) {
    const fs::path root = fs::temp_directory_path() / ("korvel-battery-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::copy(fixtures / "desktop", root, fs::copy_options::recursive);  // a desktop: its mains supply alone
    BatteryStatsCollector machine(std::make_unique<korvel::PowerSupplyBatteryRegistry>(root), clock);
    EXPECT_FALSE(machine.batterySnapshot());
    fs::copy(fixtures / "full/sys/class/power_supply/BAT0", root / "sys/class/power_supply/BAT0",
             fs::copy_options::recursive);
    EXPECT_FALSE(machine.batterySnapshot()) << "looked for again before the interval";
    clock->advance(BatteryStatsCollector::searchInterval);
    const auto battery = machine.batterySnapshot();
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->currentPercent, 100);
    fs::remove_all(root / "sys/class/power_supply/BAT0");
    EXPECT_FALSE(machine.batterySnapshot());
    EXPECT_FALSE(machine.holdsBattery());
    fs::remove_all(root);
}

TEST_F(BatteryStatsCollectorTest, TheBatteryIsFoundOnceAndForgottenWhenItCannotBeRead) {
    registry->properties = RegistryDictionary{{"CycleCount", 7}};
    EXPECT_TRUE(collector.batterySnapshot());
    EXPECT_TRUE(collector.batterySnapshot());
    EXPECT_EQ(registry->searches, 1);
    EXPECT_TRUE(collector.holdsBattery());

    registry->properties.reset();
    EXPECT_FALSE(collector.batterySnapshot());
    EXPECT_FALSE(collector.holdsBattery());
    registry->properties = RegistryDictionary{};
    EXPECT_TRUE(collector.batterySnapshot());
    EXPECT_EQ(registry->searches, 2);
}

TEST_F(BatteryStatsCollectorTest, CapacitiesChargeAndHealth) {
    struct Case {
        RegistryDictionary properties;
        std::optional<std::int64_t> current, maximum, percent;
        std::optional<double> charge, health;
        StatsBatteryHealthStatus status;
    };
    const Case cases[] = {
        {{{"AppleRawCurrentCapacity", 4000}, {"AppleRawMaxCapacity", 5000}, {"DesignCapacity", 6000}},
         4000, 5000, 80, 0.8, 5000.0 / 6000.0, StatsBatteryHealthStatus::medium},
        {{{"CurrentCapacity", 80}, {"MaxCapacity", 100}}, std::nullopt, std::nullopt, 80, 0.8, std::nullopt,
         StatsBatteryHealthStatus::missing},
        {{{"AppleRawMaxCapacity", 6500}, {"DesignCapacity", 6000}}, std::nullopt, 6500, std::nullopt, std::nullopt, 1.0,
         StatsBatteryHealthStatus::max},
        {{{"AppleRawMaxCapacity", 6500}, {"DesignCapacity", 0}}, std::nullopt, 6500, std::nullopt, std::nullopt, std::nullopt,
         StatsBatteryHealthStatus::missing},
        {{{"CurrentCapacity", 4100}, {"MaxCapacity", 4000}, {"DesignCapacity", 8000}}, 4100, 4000, 102, 4100.0 / 4000.0, 0.5,
         StatsBatteryHealthStatus::low},
        {{{"AppleRawMaxCapacity", 2000}, {"DesignCapacity", 6000}}, std::nullopt, 2000, std::nullopt, std::nullopt,
         2000.0 / 6000.0, StatsBatteryHealthStatus::danger},
        {{{"AppleRawMaxCapacity", 4400}, {"DesignCapacity", 6000}}, std::nullopt, 4400, std::nullopt, std::nullopt,
         4400.0 / 6000.0, StatsBatteryHealthStatus::aging},
        {{{"AppleRawCurrentCapacity", "4000"}, {"AppleRawMaxCapacity", 5000.5}}, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt, std::nullopt, StatsBatteryHealthStatus::missing},  // wrong kinds count as absent
    };
    for (const auto& c : cases) {
        registry->properties = c.properties;
        const auto snapshot = collector.batterySnapshot();
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->currentCapacity, c.current);
        EXPECT_EQ(snapshot->maximumCapacity, c.maximum);
        EXPECT_EQ(snapshot->currentPercent, c.percent);
        EXPECT_EQ(snapshot->chargeFraction, c.charge);
        EXPECT_EQ(snapshot->healthFraction, c.health);
        EXPECT_EQ(snapshot->healthStatus, c.status);
    }
}

TEST_F(BatteryStatsCollectorTest, TimesTemperaturesAndNames) {
    EXPECT_EQ(BatteryStatsCollector::secondsFromMinutes({{"AvgTimeToEmpty", 65535}}, "AvgTimeToEmpty"), -1.0);
    EXPECT_EQ(BatteryStatsCollector::secondsFromMinutes({{"AvgTimeToEmpty", 90}}, "AvgTimeToEmpty"), 5400.0);
    EXPECT_EQ(BatteryStatsCollector::secondsFromMinutes({{"AvgTimeToEmpty", "90"}}, "AvgTimeToEmpty"), std::nullopt);

    struct Temperature {
        RegistryDictionary properties;
        std::optional<double> celsius;
        StatsThermalStatus status;
    };
    const Temperature temperatures[] = {
        {{{"VirtualTemperature", 3125}, {"BatteryTemperature", 9000}}, 31.25, StatsThermalStatus::cool},
        {{{"BatteryTemperature", 4000}}, 40.0, StatsThermalStatus::hot},
        {{{"BatteryTemperature", 7000.0}}, 70.0, StatsThermalStatus::warning},
        {{}, std::nullopt, StatsThermalStatus::missing},
    };
    for (const auto& t : temperatures) {
        EXPECT_EQ(BatteryStatsCollector::temperatureCelsius(t.properties), t.celsius);
        EXPECT_EQ(BatteryStatsCollector::thermalStatus(t.celsius), t.status);
    }

    RegistryData data(25, 0x20);
    data[22] = 'L', data[23] = 'G', data[24] = 'C';
    struct Maker {
        RegistryDictionary properties;
        std::optional<std::string> manufacturer;
    };
    const Maker makers[] = {
        {{{"PackManufacturer", "smp"}, {"Manufacturer", "Other"}}, "Simplo"},
        {{{"Manufacturer", "dP"}}, "Dynapack"},
        {{{"Manufacturer", "SMPX"}}, "SMPX"},
        {{{"ManufacturerData", data}}, "LGC"},
        {{{"ManufacturerData", RegistryData(24, 'A')}}, std::nullopt},
        {{{"ManufacturerData", RegistryData(25, 0xC3)}}, std::nullopt},
    };
    for (const auto& m : makers) EXPECT_EQ(BatteryStatsCollector::manufacturer(m.properties), m.manufacturer);

    EXPECT_EQ(BatteryStatsCollector::serialNumber({{"BatterySerialNumber", ""}, {"Serial", "S2"}}), std::nullopt);
    EXPECT_EQ(BatteryStatsCollector::serialNumber({{"BatterySerialNumber", 5}, {"Serial", "S2"}}), "S2");
    EXPECT_EQ(BatteryStatsCollector::cellCount({{"BatteryData", RegistryDictionary{{"CellVoltage", RegistryList{4100, 0, 4090}}}}}), 2);
    EXPECT_EQ(BatteryStatsCollector::cellCount({{"BatteryData", RegistryDictionary{{"CellVoltage", RegistryList{4100, "x"}}}}}), 0);
    EXPECT_EQ(BatteryStatsCollector::cellCount({{"BatteryData", "not a map"}}), 0);
}

TEST_F(BatteryStatsCollectorTest, ManufactureDates) {
    EXPECT_EQ(localMidnight(korvel::BatteryManufactureDate::packed(0x5A2F)), (LocalDay{2025, 1, 15}));
    EXPECT_FALSE(korvel::BatteryManufactureDate::packed(0x5A0F));  // month 0
    EXPECT_FALSE(korvel::BatteryManufactureDate::packed(0x5A20));  // day 0
    EXPECT_FALSE(korvel::BatteryManufactureDate::packed(0));
    EXPECT_FALSE(korvel::BatteryManufactureDate::packed(65536));

    // Digits from the least significant byte: 3 1 0 6 0 1 -> 2023-06-01; the day's "15" reads 14.
    EXPECT_EQ(localMidnight(korvel::BatteryManufactureDate::digits(0x313036303133)), (LocalDay{2023, 6, 1}));
    EXPECT_EQ(localMidnight(korvel::BatteryManufactureDate::digits(0x353136303133)), (LocalDay{2023, 6, 14}));
    EXPECT_FALSE(korvel::BatteryManufactureDate::digits(0x313030333133));  // month 30
    EXPECT_FALSE(korvel::BatteryManufactureDate::digits(0));

    // Week 1 of 2014 begins on Monday 30 December 2013.
    EXPECT_EQ(localMidnight(korvel::BatteryManufactureDate::fromSerialNumber("D86401ABC")), (LocalDay{2013, 12, 30}));
    EXPECT_EQ(localMidnight(korvel::BatteryManufactureDate::fromSerialNumber("D862D8610")), (LocalDay{2022, 3, 7}));  // both marks go: "210"
    for (const char* serial : {"D86", "X86401", "D864", "D864x1", "D86x01", "D86499"})
        EXPECT_FALSE(korvel::BatteryManufactureDate::fromSerialNumber(serial)) << serial;

    // A source that gives nothing passes on to the next.
    const RegistryDictionary fallThrough{{"ManufactureDate", 0x5A0F},
                                         {"BatteryData", RegistryDictionary{{"ManufactureDate", std::uint64_t{0x313036303133}}}}};
    EXPECT_EQ(localMidnight(BatteryStatsCollector::manufactureDate(fallThrough)), (LocalDay{2023, 6, 1}));
    EXPECT_EQ(localMidnight(BatteryStatsCollector::manufactureDate({{"Serial", "D86401"}})), (LocalDay{2013, 12, 30}));
}

TEST_F(BatteryStatsCollectorTest, ValuesForTheAskedStatisticsOnly) {
    registry->properties = RegistryDictionary{{"AppleRawCurrentCapacity", 4000}, {"AppleRawMaxCapacity", 5000}};
    const auto values = collector.valueSnapshots({WidgetStatistic::batteryCycles, WidgetStatistic::batteryCharge, WidgetStatistic::ramActive});
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].statistic, WidgetStatistic::batteryCharge);
    EXPECT_EQ(values[0].fraction, 0.8);
    EXPECT_FALSE(values[0].value);
    // No cycle count: the record is still there, with both numbers absent.
    EXPECT_EQ(values[1].statistic, WidgetStatistic::batteryCycles);
    EXPECT_FALSE(values[1].value);
    EXPECT_FALSE(values[1].fraction);
    EXPECT_EQ(values[1].updatedAt, Date::fromTimePoint(clock->now()));
}

TEST_F(BatteryStatsCollectorTest, LaptopBatteryCharging) {
    BatteryStatsCollector laptop(std::make_unique<korvel::PowerSupplyBatteryRegistry>(fixtures / "charging"), clock);
    const auto battery = laptop.batterySnapshot();
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->name, "5B10W13930");
    EXPECT_EQ(battery->manufacturer, "Simplo");
    EXPECT_EQ(battery->serialNumber, "1234");
    EXPECT_EQ(localMidnight(battery->manufactureDate), (LocalDay{2025, 1, 15}));
    EXPECT_EQ(battery->currentCapacity, 4000);
    EXPECT_EQ(battery->maximumCapacity, 5000);
    EXPECT_EQ(battery->designCapacity, 6000);
    EXPECT_EQ(battery->currentPercent, 80);
    EXPECT_EQ(battery->chargeFraction, 0.8);
    EXPECT_EQ(battery->healthStatus, StatsBatteryHealthStatus::medium);
    EXPECT_EQ(battery->cycleCount, 212);
    EXPECT_EQ(battery->voltageMillivolts, 12180);
    EXPECT_EQ(battery->amperageMilliamps, 1500);
    EXPECT_TRUE(battery->isCharging);
    EXPECT_EQ(battery->timeToFullSeconds, 40.0 * 60);  // 1000 mAh missing at 1500 mA
    EXPECT_EQ(battery->timeToEmptySeconds, -1.0);
    EXPECT_EQ(battery->temperatureCelsius, 31.2);
    EXPECT_EQ(battery->thermalStatus, StatsThermalStatus::cool);
    EXPECT_EQ(battery->cellCount, 0);

    const auto values = laptop.valueSnapshots(BatteryStatsCollector::batteryStatistics());
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[2].value, 212.0);
}

TEST_F(BatteryStatsCollectorTest, LaptopBatteryDischargingByEnergy) {
    BatteryStatsCollector laptop(std::make_unique<korvel::PowerSupplyBatteryRegistry>(fixtures / "discharging"), clock);
    const auto battery = laptop.batterySnapshot();
    ASSERT_TRUE(battery);
    // 30 Wh of 57 Wh (60 Wh new) at a design voltage of 15 V.
    EXPECT_EQ(battery->currentCapacity, 2000);
    EXPECT_EQ(battery->maximumCapacity, 3800);
    EXPECT_EQ(battery->designCapacity, 4000);
    EXPECT_EQ(battery->healthFraction, 0.95);
    EXPECT_EQ(battery->amperageMilliamps, -1000);  // 15 W at 15 V, drawn from the battery
    EXPECT_FALSE(battery->isCharging);
    EXPECT_EQ(battery->timeToEmptySeconds, 120.0 * 60);
    EXPECT_EQ(battery->timeToFullSeconds, -1.0);
    EXPECT_EQ(localMidnight(battery->manufactureDate), (LocalDay{2013, 12, 30}));  // from the serial number
    EXPECT_EQ(battery->thermalStatus, StatsThermalStatus::missing);
}

TEST_F(BatteryStatsCollectorTest, LaptopBatteryFullAndMachinesWithout) {
    BatteryStatsCollector laptop(std::make_unique<korvel::PowerSupplyBatteryRegistry>(fixtures / "full"), clock);
    const auto battery = laptop.batterySnapshot();
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->manufacturer, "Dynapack");
    EXPECT_EQ(battery->currentPercent, 100);
    EXPECT_EQ(battery->healthFraction, 1.0);  // more than new is capped
    EXPECT_EQ(battery->healthStatus, StatsBatteryHealthStatus::max);
    EXPECT_EQ(battery->timeToFullSeconds, 0.0);
    EXPECT_EQ(battery->amperageMilliamps, 0);

    BatteryStatsCollector desktop(std::make_unique<korvel::PowerSupplyBatteryRegistry>(fixtures / "desktop"), clock);
    EXPECT_FALSE(desktop.batterySnapshot());
    EXPECT_TRUE(desktop.valueSnapshots({WidgetStatistic::batteryCharge}).empty());
}

}  // namespace
