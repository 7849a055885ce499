/*
 * Checks the power-supply reader and the boot-time reader against fixture trees, inline text and,
 * in the last test, the running machine. A reader is built on a root folder, so a fixture
 * subfolder takes the place of the system root. The reader tests go from names to one supply and
 * its properties, while the parsing and battery rules are also tried directly on data built in the
 * test. Missing files and unusable values are expected to come back as empty results.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Hardware/PowerSupply/BootTime.hpp"
#include "Platform/Hardware/PowerSupply/PowerSupplyReader.hpp"

namespace {

namespace fs = std::filesystem;
using platform::PowerSupplyReader;

const fs::path fixtures = fs::path(KORVEL_TEST_SOURCE_DIR) / "fixtures";

TEST(PowerSupplyReader, FindsTheSystemBatteryAmongMainsAndPeripheralBatteries) {
    const PowerSupplyReader reader(fixtures / "charging");
    // The vectors are compared in order, so names() must return a fixed order, whatever order the
    // directory yields.
    EXPECT_EQ(reader.names(), (std::vector<std::string>{"AC", "BAT0", "hidpp_battery_0"}));
    const auto battery = reader.firstSystemBattery();
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->name, "BAT0");
    EXPECT_EQ(battery->text("status"), "Charging");
    EXPECT_EQ(battery->integer("charge_now"), 4000000);
    // "Charging" is present but not a number and "absent" is not there at all; integer() answers
    // nullopt for both, so a caller cannot tell them apart by it.
    EXPECT_EQ(battery->integer("status"), std::nullopt);
    EXPECT_EQ(battery->integer("absent"), std::nullopt);

    const auto mouse = reader.read("hidpp_battery_0");
    ASSERT_TRUE(mouse);
    EXPECT_FALSE(mouse->isSystemBattery());  // scope Device
}

TEST(PowerSupplyReader, MachinesWithoutABattery) {
    EXPECT_FALSE(PowerSupplyReader(fixtures / "desktop").firstSystemBattery());
    EXPECT_FALSE(PowerSupplyReader(fixtures / "nowhere").firstSystemBattery());
    EXPECT_TRUE(PowerSupplyReader(fixtures / "nowhere").names().empty());
}

TEST(PowerSupplyReader, NamesAreNotPaths) {
    const PowerSupplyReader reader(fixtures / "charging");
    // A name must be a single path component: "BAT0/" is refused although BAT0 itself is a supply
    // in this tree.
    for (const char* name : {"", ".", "..", "../charging/sys/class/power_supply/BAT0", "BAT0/"})
        EXPECT_FALSE(reader.read(name)) << name;
}

TEST(PowerSupplyReader, UeventProperties) {
    // Only POWER_SUPPLY_ lines count, and keys lose that prefix and become lower case. The split
    // is at the first '=', so "Pack = A" keeps its own, and the trailing \r is dropped. A bare
    // prefix gives no key, whereas an empty value is kept, leaving name, model_name and empty.
    const auto properties = platform::parsePowerSupplyUevent(
        "DEVTYPE=power_supply\nPOWER_SUPPLY_NAME=BAT1\nPOWER_SUPPLY_MODEL_NAME=Pack = A\r\nPOWER_SUPPLY_=x\nPOWER_SUPPLY_EMPTY=\n"
        "garbage line\nPOWER_SUPPLY_NAME=BAT2");
    EXPECT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties.at("name"), "BAT2");  // the last one wins
    EXPECT_EQ(properties.at("model_name"), "Pack = A");
    EXPECT_EQ(properties.at("empty"), "");
}

TEST(PowerSupplyReader, SystemBatteryRule) {
    struct Case {
        std::map<std::string, std::string, std::less<>> properties;
        bool isSystemBattery;
    };
    // The type must be Battery; scope and present can only rule a supply out, so leaving them off
    // counts as a system battery that is there.
    const Case cases[] = {
        {{{"type", "Battery"}}, true},
        {{{"type", "Battery"}, {"scope", "System"}, {"present", "1"}}, true},
        {{{"type", "Battery"}, {"present", "0"}}, false},
        {{{"type", "Battery"}, {"scope", "Device"}}, false},
        {{{"type", "UPS"}}, false},
        {{{"type", "Mains"}}, false},
        {{}, false},
    };
    // The extra parentheses keep the preprocessor from splitting the braced initialiser at its
    // comma into two macro arguments.
    for (const auto& c : cases) EXPECT_EQ((platform::PowerSupply{"X", c.properties}.isSystemBattery()), c.isSystemBattery);
}

TEST(BootTime, FromTheBtimeLine) {
    EXPECT_EQ(platform::readBootTime(fixtures / "boot"), 1700000000);
    EXPECT_EQ(platform::readBootTime(fixtures / "nowhere"), std::nullopt);
    EXPECT_EQ(platform::parseBootTime("cpu 1 2 3 4\nbtime 42\n"), 42);
    EXPECT_EQ(platform::parseBootTime("btime  42 \n"), 42);
    EXPECT_EQ(platform::parseBootTime("cpu 1 2 3 4\n"), std::nullopt);
    EXPECT_EQ(platform::parseBootTime("btime -5\n"), std::nullopt);
    EXPECT_EQ(platform::parseBootTime("btime 99999999999999999999\n"), std::nullopt);
    // "btimer" must not match as a prefix of the key, and the real btime line holds no number.
    EXPECT_EQ(platform::parseBootTime("btimer 5\nbtime x\n"), std::nullopt);
}

TEST(BootTime, ThisMachineBootedInThePast) {
    const auto boot = platform::readBootTime();
    ASSERT_TRUE(boot);
    EXPECT_GT(*boot, 0);
    EXPECT_LE(*boot, std::time(nullptr));
}

}  // namespace
