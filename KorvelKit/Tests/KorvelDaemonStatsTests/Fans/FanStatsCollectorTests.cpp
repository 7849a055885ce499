/*
 * Checks how fan readings are taken from a hardware controller and turned into snapshots. Most
 * tests write keys into a script shared with a scripted transport, let a collector read them, and
 * compare the snapshots or the requests the script recorded. The collector first learns which fans
 * answer, keeps that for the life of the connection and then reads the known ones. Later tests put
 * the same collector on hwmon directories, and the last one on the machine it runs on, where just
 * the range of the speeds can be asserted.
 */
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KorvelDaemonStats/Fans/FanStatsCollector.hpp"
#include "Platform/Core/ManualClock.hpp"
#include "Platform/Hardware/SMC/HwmonSMCTransport.hpp"
#include "Platform/Hardware/SMC/ScriptedSMCTransport.hpp"

namespace {

namespace fs = std::filesystem;
using korvel::Date;
using korvel::FanStatsCollector;
using korvel::StatsFanSnapshot;
using korvel::WidgetStatistic;
using platform::ScriptedSMCTransport;

// Writes the lowest byte first by shifting, whatever the byte order of the host: 1000.0 has the
// bits 0x447A0000 and becomes 00 00 7A 44.
std::vector<std::uint8_t> flt(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 24)};
}

// The text starts at byte 4 and the unused bytes stay zero. Twelve bytes fit, so "Exhaust fan
// left" is cut after the blank behind "fan", and the name test expects it without that blank.
std::vector<std::uint8_t> fanID(const std::string& text) {
    std::vector<std::uint8_t> bytes(16, 0);
    for (std::size_t i = 0; i < text.size() && 4 + i < 16; ++i) bytes[4 + i] = static_cast<std::uint8_t>(text[i]);
    return bytes;
}

fs::path fixture(const std::string& name) {
    return fs::path(KORVEL_SOURCE_DIR) / "Platform/Hardware/Tests/Hwmon/fixtures" / name;
}

struct FanFixture : testing::Test {
    std::shared_ptr<ScriptedSMCTransport::Script> script = std::make_shared<ScriptedSMCTransport::Script>();
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();

    // Each call makes a new transport and collector, so nothing learned about fans carries over.
    // The script is shared, so keys set later are still seen.
    std::unique_ptr<FanStatsCollector> makeCollector() {
        return std::make_unique<FanStatsCollector>(std::make_unique<ScriptedSMCTransport>(script), clock);
    }
    // Which F<i>Ac keys were asked for.
    std::vector<int> probedFans() const {
        std::vector<int> probed;
        for (const auto& raw : script->inputs) {
            const auto block = platform::SMCCallBlock::decode(raw);
            const std::string key = platform::SMCKeyStore::keyText(block.key);
            // FNum also starts with F but fails the comparison with Ac. Blocks with a command
            // other than 9 are passed over, and the fans are listed in the order they were asked
            // for.
            if (block.command == 9 && key[0] == 'F' && key.substr(2) == "Ac") probed.push_back(key[1] - '0');
        }
        return probed;
    }
};

TEST_F(FanFixture, TheFanCountDecidesHowManyFansAreTried) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::uint8_t>> fnum;  // si8
        std::int64_t count;
    };
    // As si8, 0xFF is -1. Zero, negative and missing counts fall back to 32, and 40 is cut to the
    // same 32.
    const Case cases[] = {
        {"two", std::vector<std::uint8_t>{2}, 2},
        {"zero", std::vector<std::uint8_t>{0}, 32},
        {"negative", std::vector<std::uint8_t>{0xFF}, 32},
        {"unreadable", std::nullopt, 32},
        {"forty", std::vector<std::uint8_t>{40}, 32},
        {"twelve", std::vector<std::uint8_t>{12}, 12},
    };
    for (const Case& c : cases) {
        script->keys.clear();
        if (c.fnum) script->setKey("FNum", "si8 ", *c.fnum);
        EXPECT_EQ(makeCollector()->fanCount(), c.count) << c.name;
    }
}

TEST_F(FanFixture, OnlyFansZeroToNineCanBeReported) {
    // Keys have four characters, so F10Ac cannot be one: of the twelve fans counted, the ten with
    // a single digit are left.
    script->setKey("FNum", "ui8 ", {12});
    for (int i = 0; i < 10; ++i) script->setKey("F" + std::to_string(i) + "Ac", "flt ", flt(1000));
    auto collector = makeCollector();
    const auto fans = collector->fanSnapshots({WidgetStatistic::fanSpeed});
    ASSERT_EQ(fans.size(), 10u);
    EXPECT_EQ(fans.back().identifier, "F9");
    EXPECT_EQ(probedFans(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));  // F10Ac, F11Ac never sent
}

// Which fans exist is found once per connection: a machine without fans is not asked again for the 32 it
// might have, nor one with two fans for the others; a new connection (the controller went away and came back)
// is probed again. While none can be opened nothing is sent.
TEST_F(FanFixture, TheFansAreProbedOncePerConnection) {
    script->setKey("F0Ac", "flt ", flt(1000));
    script->setKey("F2Ac", "flt ", flt(250000));  // present, with an implausible reading for now
    std::vector<int> everyFan;
    for (int i = 0; i < 10; ++i) everyFan.push_back(i);  // of the 32 tried, those with four-character keys
    auto collector = makeCollector();
    // Clears the recorded requests first, so probedFans shows one collection at a time.
    const auto collect = [&] {
        script->inputs.clear();
        return collector->fanSnapshots({WidgetStatistic::fanSpeed});
    };
    // F2 answers but 250000 is out of range, so it is left out of the result and still remembered
    // as present. That is why the next collection asks for 0 and 2, and not for the new F5.
    EXPECT_EQ(collect().size(), 1u);
    EXPECT_EQ(probedFans(), everyFan);
    script->setKey("F2Ac", "flt ", flt(900));
    script->setKey("F5Ac", "flt ", flt(900));  // keys do not appear within a connection
    EXPECT_EQ(collect().size(), 2u);
    EXPECT_EQ(probedFans(), (std::vector<int>{0, 2}));

    // One call of the next collection fails with this. That collection returns one fan and the
    // connection is closed; the following one opens anew, probes again and finds F5 too.
    script->forcedReturns.push_back(platform::SMCReturn::notOpen);  // the controller went away
    EXPECT_EQ(collect().size(), 1u);
    EXPECT_EQ(script->closes, 1);
    EXPECT_EQ(collect().size(), 3u);
    EXPECT_EQ(probedFans(), everyFan);
    EXPECT_EQ(script->opens, 2);

    script->keys.clear();
    script->forcedReturns.push_back(platform::SMCReturn::notOpen);
    script->openSucceeds = false;
    // Uses up the forced failure and loses the connection. The collection after it cannot open a
    // new one, so it returns nothing and sends nothing.
    collect();
    EXPECT_TRUE(collect().empty());
    EXPECT_TRUE(script->inputs.empty());
}

TEST_F(FanFixture, ActualSpeedDecidesWhetherAFanIsReported) {
    struct Case {
        std::optional<float> actual;
        bool reported;
    };
    // The accepted range is 0 up to but not including 100000, so a stopped fan is reported.
    // Without a speed there is no snapshot at all. The -999 in the message below stands for a
    // missing key.
    const Case cases[] = {{0.0f, true}, {99999.0f, true}, {100000.0f, false}, {250000.0f, false},
                          {-1.0f, false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        script->keys.clear();
        if (c.actual) script->setKey("F0Ac", "flt ", flt(*c.actual));
        const auto fan = makeCollector()->fanSnapshot(0, Date{});
        EXPECT_EQ(fan.has_value(), c.reported) << (c.actual ? *c.actual : -999);
    }
}

TEST_F(FanFixture, FractionIsActualOverAPositiveMaximumAndNotLimited) {
    struct Case {
        std::optional<float> maximum;
        std::optional<double> fraction;
    };
    // 3000 over 2000 is 1.5 and is not cut to 1. A maximum of 0 is still reported as maximumRPM
    // but gives no fraction, as there is nothing to divide by.
    const Case cases[] = {{2000.0f, 1.5}, {6000.0f, 0.5}, {0.0f, std::nullopt}, {std::nullopt, std::nullopt}};
    for (const Case& c : cases) {
        script->keys.clear();
        script->setKey("F0Ac", "flt ", flt(3000));
        if (c.maximum) script->setKey("F0Mx", "flt ", flt(*c.maximum));
        const auto fan = makeCollector()->fanSnapshot(0, Date{});
        ASSERT_TRUE(fan);
        EXPECT_EQ(fan->fraction, c.fraction);
        EXPECT_EQ(fan->maximumRPM, c.maximum ? std::optional<double>(*c.maximum) : std::nullopt);
    }
}

TEST_F(FanFixture, NameComesFromBytesFourToFifteenOfTheFanID) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::uint8_t>> id;
        std::string expected;
    };
    std::vector<std::uint8_t> scattered(16, 0);
    scattered[0] = 'X';  // outside the name
    scattered[5] = 'L';
    scattered[9] = 'R';
    std::vector<std::uint8_t> high = fanID("Left");
    // One byte above 127 in place of the third letter spoils the whole name: fan 0 falls back to
    // "Fan 1" and the remaining letters are not used.
    high[6] = 0xC3;
    const Case cases[] = {
        {"text then zeros", fanID("Left side"), "Left side"},
        {"only blanks", fanID("        "), "Fan 1"},
        {"zeros anywhere are dropped", scattered, "LR"},
        {"blanks and line breaks trimmed", fanID(" \nRear\t "), "Rear"},
        {"cut at twelve bytes", fanID("Exhaust fan left"), "Exhaust fan"},
        {"not ASCII", high, "Fan 1"},
        {"missing", std::nullopt, "Fan 1"},
    };
    for (const Case& c : cases) {
        script->keys.clear();
        script->setKey("F0Ac", "flt ", flt(1200));
        if (c.id) script->setKey("F0ID", "{fds", *c.id);
        EXPECT_EQ(makeCollector()->fanSnapshot(0, Date{})->name, c.expected) << c.name;
    }
}

TEST_F(FanFixture, WithoutFanSpeedNothingIsAsked) {
    script->setKey("FNum", "ui8 ", {1});
    auto collector = makeCollector();
    // Not even the fan count is read when fanSpeed is not among the statistics.
    EXPECT_TRUE(collector->fanSnapshots({WidgetStatistic::cpuUsage}).empty());
    EXPECT_TRUE(script->inputs.empty());
}

TEST(FanStatsCollectorOnHwmon, DesktopGivesBothFansWithTheirLimits) {
    const auto clock = std::make_shared<platform::ManualClock>();
    auto collector = FanStatsCollector::makeSystem(clock, fixture("desktop"));
    const auto fans = collector->fanSnapshots({WidgetStatistic::fanSpeed});
    // The manual clock stands still, so the time taken here equals the one in the snapshots and
    // whole records can be compared.
    const Date now = Date::fromTimePoint(clock->now());
    const std::vector<StatsFanSnapshot> expected{
        {0, "F0", "Fan 1", 1180.0, std::nullopt, 300.0, std::nullopt, std::nullopt, now},
        {1, "F1", "Fan 2", 650.0, 700.0, 200.0, std::nullopt, std::nullopt, now},
    };
    EXPECT_EQ(fans, expected);
}

TEST(FanStatsCollectorOnHwmon, LaptopDropsTheImplausibleFanAndKeepsTheOthersIndex) {
    const auto clock = std::make_shared<platform::ManualClock>();
    auto collector = FanStatsCollector::makeSystem(clock, fixture("laptop"));
    const auto fans = collector->fanSnapshots({WidgetStatistic::fanSpeed});
    ASSERT_EQ(fans.size(), 1u);
    EXPECT_EQ(fans[0].name, "cpu_fan");
    EXPECT_EQ(fans[0].currentRPM, 2900.0);
    EXPECT_EQ(fans[0].identifier, "F0");
}

TEST(FanStatsCollectorOnHwmon, ALabelledFanWithAMaximumHasItsNameAndFraction) {
    FanStatsCollector collector(std::make_unique<platform::HwmonSMCTransport>(fixture("mac")),
                                std::make_shared<platform::ManualClock>());
    const auto fans = collector.fanSnapshots({WidgetStatistic::fanSpeed});
    ASSERT_EQ(fans.size(), 1u);
    EXPECT_EQ(fans[0].name, "Exhaust");
    EXPECT_EQ(fans[0].minimumRPM, 1200.0);
    EXPECT_DOUBLE_EQ(*fans[0].fraction, 2000.0 / 6200.0);
}

TEST(FanStatsCollectorOnHwmon, AMachineWithoutSensorsGivesNoFans) {
    auto collector = FanStatsCollector::makeSystem(std::make_shared<platform::ManualClock>(), fixture("does-not-exist"));
    EXPECT_TRUE(collector->fanSnapshots({WidgetStatistic::fanSpeed}).empty());
    // A missing directory acts like an unreadable FNum: the count falls back to 32, and no fan
    // answers.
    EXPECT_EQ(collector->fanCount(), 32);
}

}  // namespace

namespace {

TEST(FanStatsCollectorOnHwmon, ThisMachineGivesOnlyPlausibleFans) {
    auto collector = korvel::FanStatsCollector::makeSystem(std::make_shared<platform::ManualClock>());
    // Nothing is asserted about the number of fans, so a machine without any passes. The assertion
    // on currentRPM must come first, since the checks after it dereference the optional.
    for (const auto& fan : collector->fanSnapshots({korvel::WidgetStatistic::fanSpeed})) {
        ASSERT_TRUE(fan.currentRPM);
        EXPECT_GE(*fan.currentRPM, 0.0) << fan.identifier;
        EXPECT_LT(*fan.currentRPM, 100000.0) << fan.identifier;
    }
}

}  // namespace
