/*
 * Turns hand-made NVMe health logs into rows of text and status, and checks the verdict drawn from
 * them. A log starts as zeros, gets a few bytes patched in, and goes through nvmeHealthValues; the
 * rows then give the overall status, which together with the percentage used gives the health
 * percentage. The table test follows that path for one row per case. The later tests call the
 * counter, temperature, text and percentage functions directly. The tests share no state, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KorvelDaemonStats/Storage/NVMeHealthInterpretation.hpp"

namespace {

using korvel::StatsHealthStatus;
using korvel::StatsSmartValueType;
using Status = StatsHealthStatus;
using platform::NVMeHealthLog;

// A log of zeros with some fields set: (offset, little-endian value, width in bytes).
struct Patch {
    std::size_t offset;
    std::uint64_t value;
    std::size_t width;
};
NVMeHealthLog logWith(std::initializer_list<Patch> patches) {
    NVMeHealthLog log{};
    // Byte i of the value goes to offset + i, lowest byte first: {3, 0x0A64, 2} puts 0x64 (100) at
    // offset 3 and 0x0A (10) at offset 4. A width above 8 would shift a 64-bit value too far,
    // which is undefined. Where patches overlap, the later one wins.
    for (const Patch& patch : patches)
        for (std::size_t i = 0; i < patch.width; ++i) log[patch.offset + i] = static_cast<std::uint8_t>(patch.value >> (8 * i));
    return log;
}

// Returns a reference into the given vector, so the vector must outlive it. A name that is not
// found throws, which fails the test with the missing name in the message.
const korvel::StatsStorageSmartValueSnapshot& row(const std::vector<korvel::StatsStorageSmartValueSnapshot>& values,
                                                  const std::string& name) {
    for (const auto& value : values)
        if (value.name == name) return value;
    throw std::runtime_error("no row " + name);
}

TEST(NVMeHealthInterpretation, TheZeroLog) {
    const auto values = korvel::nvmeHealthValues(NVMeHealthLog{});
    std::vector<std::string> names;
    for (const auto& value : values) names.push_back(value.name);
    // The order matters as well as the names: the checks below reach the first four rows by
    // position.
    EXPECT_EQ(names, (std::vector<std::string>{"Critical Warning", "Temperature", "Available Spare", "Percentage Used",
                                               "Data Units Read", "Data Units Written", "Host Read Commands",
                                               "Host Write Commands", "Controller Busy Time", "Power Cycles",
                                               "Power On Hours", "Unsafe Shutdowns", "Media And Data Integrity Errors",
                                               "Error Information Log Entries"}));
    EXPECT_EQ(values[0], (korvel::StatsStorageSmartValueSnapshot{"Critical Warning", "0", 0.0, StatsSmartValueType::number, Status::ok}));
    // The log holds kelvin, so zero becomes -273.15 degrees. The text is rounded to a whole degree
    // while the number keeps its fraction.
    EXPECT_EQ(values[1].formattedValue, "-273 \u00B0C");
    EXPECT_DOUBLE_EQ(*values[1].current, -273.15);
    EXPECT_EQ(values[1].status, Status::ok);
    EXPECT_EQ(values[2].status, Status::warning);  // spare 0 at threshold 0
    EXPECT_EQ(values[3].status, Status::ok);
    // A zero data counter is a bare "0" without a byte unit, unlike the two time rows below, which
    // keep theirs.
    for (const char* counter : {"Data Units Read", "Data Units Written", "Host Read Commands", "Power Cycles",
                                "Unsafe Shutdowns", "Error Information Log Entries"})
        EXPECT_EQ(row(values, counter).formattedValue, "0") << counter;
    EXPECT_EQ(row(values, "Controller Busy Time").formattedValue, "0 min");
    EXPECT_EQ(row(values, "Power On Hours").formattedValue, "0 h");
    // The data row carries text only, while the error entry row also has a number. An empty
    // current is therefore not the same as 0.0.
    EXPECT_FALSE(row(values, "Data Units Read").current);
    EXPECT_EQ(row(values, "Error Information Log Entries").current, 0.0);
    // The spare row is enough to lift the overall status to warning.
    EXPECT_EQ(korvel::overallHealthStatus(values), Status::warning);
    // Nothing used would give 100, but a warning caps the result at 80.
    EXPECT_EQ(korvel::estimateHealthPercentage(0, Status::warning), 80);
}

// One log and what is expected of it. The text and rowStatus belong to the row called rowName,
// while overall and health speak for the whole log, so they can differ: in used_5_with_warning the
// row is ok and the spare row makes the log a warning.
struct LogCase {
    const char* label;
    NVMeHealthLog log;
    const char* rowName;
    std::string text;
    Status rowStatus;
    Status overall;
    std::uint8_t health;
};

class NVMeLogTable : public testing::TestWithParam<LogCase> {};

TEST_P(NVMeLogTable, RowsAndReport) {
    const LogCase& c = GetParam();
    const auto values = korvel::nvmeHealthValues(c.log);
    const auto& value = row(values, c.rowName);
    EXPECT_EQ(value.formattedValue, c.text);
    EXPECT_EQ(value.status, c.rowStatus);
    const Status overall = korvel::overallHealthStatus(values);
    EXPECT_EQ(overall, c.overall);
    // The percentage depends on the overall status, so that has to be worked out from the rows
    // first.
    EXPECT_EQ(korvel::estimateHealthPercentage(korvel::nvmePercentageUsed(c.log), overall), c.health);
}

// Spare 100 above threshold 10 makes the other rows quiet, so each case shows its own row.
constexpr Patch kHealthySpare{3, 0x0A64, 2};

// Cases sit on both sides of each limit. 373 K is 99.85 degrees, shown as 100 and still ok; 374 K
// is 100.85 and warns. Spare warns when it equals its threshold. The critical warning row shows a
// count: 0x03 gives 2, the three high bits of 0xE0 give 1 together, and 0xFF gives five low bits
// plus that one, 6. A counter with a non-zero upper half is shown as a rounded decimal after "~"
// and without a unit: an upper half of 1 is 2^64, and 2 is 2^65.
INSTANTIATE_TEST_SUITE_P(
    Cases, NVMeLogTable,
    testing::Values(
        LogCase{"t373", logWith({kHealthySpare, {1, 373, 2}}), "Temperature", "100 \u00B0C", Status::ok, Status::ok, 100},
        LogCase{"t374", logWith({kHealthySpare, {1, 374, 2}}), "Temperature", "101 \u00B0C", Status::warning, Status::warning, 80},
        LogCase{"spare_at_threshold", logWith({{3, 0x0A0A, 2}, {1, 300, 2}}), "Available Spare", "10 %", Status::warning, Status::warning, 80},
        LogCase{"warning_bits_0_1", logWith({kHealthySpare, {0, 0x03, 1}}), "Critical Warning", "2", Status::failed, Status::failed, 10},
        LogCase{"warning_high_bits_count_once", logWith({kHealthySpare, {0, 0xE0, 1}}), "Critical Warning", "1", Status::failed, Status::failed, 10},
        LogCase{"warning_all_bits", logWith({kHealthySpare, {0, 0xFF, 1}}), "Critical Warning", "6", Status::failed, Status::failed, 10},
        LogCase{"used_89", logWith({kHealthySpare, {5, 89, 1}}), "Percentage Used", "89 %", Status::ok, Status::ok, 11},
        LogCase{"used_90", logWith({kHealthySpare, {5, 90, 1}}), "Percentage Used", "90 %", Status::warning, Status::warning, 10},
        LogCase{"used_100", logWith({kHealthySpare, {5, 100, 1}}), "Percentage Used", "100 %", Status::failed, Status::failed, 0},
        LogCase{"used_255", logWith({kHealthySpare, {5, 255, 1}}), "Percentage Used", "255 %", Status::failed, Status::failed, 0},
        LogCase{"used_5_with_warning", logWith({{3, 0x0A05, 2}, {5, 5, 1}}), "Percentage Used", "5 %", Status::ok, Status::warning, 80},
        LogCase{"used_5_with_failure", logWith({kHealthySpare, {0, 0x20, 1}, {5, 5, 1}}), "Percentage Used", "5 %", Status::ok, Status::failed, 10},
        LogCase{"media_error", logWith({kHealthySpare, {160, 1, 8}}), "Media And Data Integrity Errors", "1", Status::warning, Status::warning, 80},
        LogCase{"media_errors_high_half", logWith({kHealthySpare, {168, 1, 8}}), "Media And Data Integrity Errors",
                "~18446744073709551616", Status::warning, Status::warning, 80},
        LogCase{"error_entries_never_warn", logWith({kHealthySpare, {176, 5000, 8}}), "Error Information Log Entries", "5,000",
                Status::ok, Status::ok, 100},
        LogCase{"one_data_unit", logWith({kHealthySpare, {32, 1, 8}}), "Data Units Read", "512 KB", Status::ok, Status::ok, 100},
        LogCase{"written_high_half", logWith({kHealthySpare, {56, 1, 8}}), "Data Units Written", "~18446744073709551616",
                Status::ok, Status::ok, 100},
        LogCase{"commands_grouped", logWith({kHealthySpare, {64, 1234567, 8}}), "Host Read Commands", "1,234,567", Status::ok, Status::ok, 100},
        LogCase{"busy_minutes", logWith({kHealthySpare, {96, 90, 8}}), "Controller Busy Time", "90 min", Status::ok, Status::ok, 100},
        LogCase{"busy_high_half", logWith({kHealthySpare, {104, 2, 8}}), "Controller Busy Time", "~36893488147419103232",
                Status::ok, Status::ok, 100},
        LogCase{"power_on", logWith({kHealthySpare, {128, 4321, 8}}), "Power On Hours", "4321 h", Status::ok, Status::ok, 100}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(NVMeHealthInterpretation, CountersFromBothHalves) {
    // Every byte differs, so a swapped byte or a swapped half would show. The lower half comes
    // from the given offset and the upper half from the eight bytes after it.
    const auto log = logWith({{48, 0x0102030405060708ull, 8}, {56, 0x1112131415161718ull, 8}});
    EXPECT_EQ(korvel::nvmeCounter(log, 48), (korvel::NVMeCounter{0x0102030405060708ull, 0x1112131415161718ull}));
    // The temperature starts at the odd offset 1, so it has to be put together from bytes. The
    // result is still in kelvin: 0x0175 is 373.
    EXPECT_EQ(korvel::nvmeCompositeTemperature(logWith({{1, 0x0175, 2}})), 0x0175);
}

TEST(NVMeHealthInterpretation, CounterTextRules) {
    // A byte count that would not fit 64 bits is shown as a plain number of units.
    EXPECT_EQ(korvel::formatCounter(0, 36028797018963ull, 512000), "36,028,797,018,963");
    EXPECT_EQ(korvel::formatCounter(0, 36028797018962ull, 512000), "9.22 EB");
    // Units are decimal: 1000 units of 512,000 bytes are 512,000,000 bytes, thus 512 MB.
    EXPECT_EQ(korvel::formatCounter(0, 1000, 512000), "512 MB");
    EXPECT_EQ(korvel::formatCounter(0, 0, 512000), "0");
}

TEST(NVMeHealthInterpretation, ValueTextsRoundHalfAwayFromZero) {
    // Rounding half to even would give 2 here, and -2 in the next line.
    EXPECT_EQ(korvel::formatHealthValue(StatsSmartValueType::time, 2.5), "3 h");
    EXPECT_EQ(korvel::formatHealthValue(StatsSmartValueType::percentage, -2.5), "-3 %");
    // A number beyond the signed 64-bit range is held at its largest value, since converting such
    // a double directly is undefined.
    EXPECT_EQ(korvel::formatHealthValue(StatsSmartValueType::number, 1e300), "9223372036854775807");
    // Not-a-number has no size to show, so it becomes "0" without a unit.
    EXPECT_EQ(korvel::formatHealthValue(StatsSmartValueType::bytes, std::nan("")), "0");
    // The name picks the unit: the busy time is in minutes, the power-on time in hours.
    EXPECT_EQ(korvel::formatDuration("X_CONTROLLER_BUSY_TIME", 1.4), "1 min");
    EXPECT_EQ(korvel::formatDuration("POWER_ON_HOURS", 1234.4), "1234 h");
}

TEST(NVMeHealthInterpretation, HealthPercentage) {
    // With no percentage known, the estimate starts from 100, and only the status can lower it.
    EXPECT_EQ(korvel::estimateHealthPercentage(std::nullopt, Status::ok), 100);
    // A negative percentage counts as nothing used, so the result does not rise above 100.
    EXPECT_EQ(korvel::estimateHealthPercentage(-5, Status::ok), 100);
    // 100 - 30 is 70, already below the warning cap of 80, so the cap changes nothing.
    EXPECT_EQ(korvel::estimateHealthPercentage(30, Status::warning), 70);
    EXPECT_EQ(korvel::estimateHealthPercentage(std::nullopt, Status::failed), 10);
    // A missing status gives 0 even though nothing is used up.
    EXPECT_EQ(korvel::estimateHealthPercentage(0, Status::missing), 0);
    // No rows means that nothing is known, which must not pass for ok.
    EXPECT_EQ(korvel::overallHealthStatus({}), Status::missing);
}

}  // namespace
