/*
 * Checks the text that format() makes of a raw number, in full and compact form, and the
 * temperature unit that feeds into it. Figures that need no outside state run through one table of
 * cases; memory sizes and times have tests of their own. The temperature tests work on a setting
 * shared by the whole process, so their fixture points it at a private defaults folder first and
 * detaches it afterwards. The expected strings assume a locale with a decimal point and a comma
 * between thousands.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "KorvelUI/Presentation/WidgetDataFormat.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"

namespace korvel {
namespace {

using F = WidgetDataFormat;

// One row of the table. An empty optional in expected means that format() gives no text at all,
// which is a different result from the dash.
struct FormatCase {
    const char* name;
    F format;
    double value;
    bool compact;
    std::optional<std::string> expected;
};

class WidgetDataFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(WidgetDataFormatTest, FormatsInTheUsersLocale) {
    const auto& c = GetParam();
    EXPECT_EQ(format(c.format, c.value, c.compact), c.expected);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, WidgetDataFormatTest,
    testing::Values(FormatCase{"PercentFull", F::percent, 0.256, false, "25.6%"},
                    FormatCase{"PercentHalf", F::percent, 0.5, false, "50%"},
                    FormatCase{"PercentCompactRounds", F::percent, 0.256, true, "26%"},
                    FormatCase{"PercentCompactSmall", F::percent, 0.004, true, "0%"},
                    // The energy impact carries its unit, in the status item's short form too.
                    FormatCase{"EnergyImpact", F::energyImpact, 0.1234, false, "12.3%"},
                    FormatCase{"EnergyImpactGrouped", F::energyImpact, 25, false, "2,500%"},
                    FormatCase{"EnergyImpactCompact", F::energyImpact, 8.355, true, "835.5%"},
                    FormatCase{"RoundedPercent", F::roundedPercent, 0.256, false, "26%"},
                    FormatCase{"Integer", F::integer, 1234.2, false, "1234"},
                    FormatCase{"Watt", F::watt, 12.5, false, "12.5 W"},
                    FormatCase{"RpmFull", F::rpm, 1200.7, false, "1200 RPM"},
                    FormatCase{"RpmInactive", F::rpm, 0.4, false, "Inactive"},
                    FormatCase{"RpmCompactNeverInactive", F::rpm, 0, true, "0 RPM"},
                    FormatCase{"RpmNegative", F::rpm, -3.7, false, "-3 RPM"},
                    FormatCase{"RpmNotFinite", F::rpm, kNaN, false, std::nullopt},
                    FormatCase{"Mbps", F::mbps, 12.9, false, "12 Mbps"},
                    FormatCase{"Decibel", F::decibel, -40.2, false, "-40 dB"},
                    FormatCase{"DecibelMilliWatt", F::decibelMilliWatt, -55.9, false, "-55 dBm"},
                    FormatCase{"MbpsHuge", F::mbps, 1e300, false, std::nullopt},
                    FormatCase{"StorageCompactIsAPercentage", F::storageBytes, 0.42, true, "42%"},
                    FormatCase{"MemoryBytesHuge", F::memoryBytes, 1e300, false, std::nullopt},
                    // A figure that is not finite is the dash, in both forms, never "NaN" or "∞%".
                    FormatCase{"PercentNotANumber", F::percent, kNaN, false, "\u2013"},
                    FormatCase{"PercentInfinite", F::percent, kInfinity, false, "\u2013"},
                    FormatCase{"PercentCompactMinusInfinite", F::percent, -kInfinity, true, "\u2013"},
                    FormatCase{"EnergyImpactNotANumber", F::energyImpact, kNaN, false, "\u2013"},
                    FormatCase{"EnergyImpactCompactInfinite", F::energyImpact, kInfinity, true, "\u2013"},
                    FormatCase{"RoundedPercentMinusInfinite", F::roundedPercent, -kInfinity, false, "\u2013"},
                    FormatCase{"IntegerNotANumber", F::integer, kNaN, false, "\u2013"},
                    FormatCase{"WattInfinite", F::watt, kInfinity, false, "\u2013"},
                    FormatCase{"HertzNotANumber", F::hertz, kNaN, true, "\u2013"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(WidgetDataFormat, MemoryBytesAreCutToWholeMebibytesOnlyInsideTheBoundaries) {
    // 5,000,000.9 bytes are about 4.77 mebibytes; cut to 4 they are 4 * 1,048,576 = 4,194,304, so
    // both calls must read the same.
    EXPECT_EQ(format(F::memoryBytes, 5'000'000.9, false), format(F::memoryBytes, 4'194'304, false));
    // 1,000,000 bytes are just short of one mebibyte and must not read like a full one.
    EXPECT_NE(format(F::memoryBytes, 1'048'576, false), format(F::memoryBytes, 1'000'000, false));
}

TEST(WidgetDataFormat, TimeIsASpanForAWeekThenADate) {
    // A fixed now keeps the span independent of the machine's clock.
    const auto now = platform::Clock::WallTime(std::chrono::seconds(1'700'000'000));
    const double twoHoursAgo = 1'700'000'000.0 - (2 * 3600 + 5 * 60);
    EXPECT_EQ(format(F::time, twoHoursAgo, false, now), "2 hours, 5 minutes");
    const auto old = format(F::time, 1'700'000'000.0 - 10 * 86400, false, now);
    ASSERT_TRUE(old);
    // Ten days is past the week, so a date comes back. Its day and hour depend on the machine's
    // time zone, so the test compares just the length of 16 characters and the first dash.
    EXPECT_EQ(old->size(), std::string("2023-11-04 22:13").size());
    EXPECT_EQ((*old)[4], '-');
}

class TemperatureSettingTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test programs that run side by side out of each
        // other's folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("korvel-temperature-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are used again, and a unit left by an earlier run would break a test that
        // expects an empty store.
        std::filesystem::remove_all(folder_);
        defaults_ = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel", folder_);
        TemperatureUnitSetting::useDefaults(defaults_);
    }
    void TearDown() override {
        // The setting outlives the fixture, so it lets go of this store before the folder is
        // deleted.
        TemperatureUnitSetting::useDefaults(nullptr);
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
    std::shared_ptr<platform::UserDefaults> defaults_;
};

TEST_F(TemperatureSettingTest, RoundsBeforeConvertingAndCompactDropsTheUnitLetter) {
    EXPECT_EQ(TemperatureUnitSetting::current(), TemperatureUnitFormat::system);
    TemperatureUnitSetting::set(TemperatureUnitFormat::fahrenheit);
    // 21.4 is rounded to 21 first, which is 69.8 and so 70 in Fahrenheit. Converting first would
    // give 70.52 and show 71.
    EXPECT_EQ(format(F::temperature, 21.4, false), "70°F");
    EXPECT_EQ(format(F::temperature, 21.4, true), "70°");
    TemperatureUnitSetting::set(TemperatureUnitFormat::celsius);
    EXPECT_EQ(format(F::temperature, 21.6, false), "22°C");
    EXPECT_EQ(format(F::temperature, 21.6, true), "22°");
}

TEST_F(TemperatureSettingTest, AnotherProgramsChangeIsSeenAtTheNextRead) {
    // A second defaults object on the same domain and folder plays the other program. Its first
    // change must be seen without a call to reload().
    platform::UserDefaults writer("org.brenlow.Korvel", folder_);
    writer.set(TemperatureUnitSetting::key, "kelvin");
    EXPECT_EQ(TemperatureUnitSetting::current(), TemperatureUnitFormat::kelvin);
    writer.set(TemperatureUnitSetting::key, "rankine");  // unknown to this build
    TemperatureUnitSetting::reload();
    // A stored name that matches no unit reads as system; the kelvin seen before is not kept.
    EXPECT_EQ(TemperatureUnitSetting::current(), TemperatureUnitFormat::system);
}

}  // namespace
}  // namespace korvel
