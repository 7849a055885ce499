/*
 * Decodes an NVMe health log by reading fields at fixed byte offsets, then gives each a name, a
 * display text, a status and, where one is available, a number. The rounding, counter, duration
 * and status helpers also serve the report built from the SMART tool's dictionary, so changing a
 * limit or a text here alters both. Results depend on the arguments and, for grouped numbers and
 * byte counts, on the formatters; no state is kept.
 */
#include "KorvelDaemonStats/Storage/NVMeHealthInterpretation.hpp"

#include <cmath>
#include <cstdio>

#include "KorvelFoundation/Formatters/SharedFormatters.hpp"

namespace korvel {
namespace {

using Status = StatsHealthStatus;
using Type = StatsSmartValueType;

// Builds the number byte by byte, so neither the alignment of the field nor the byte order of the
// host matters: bytes 36 01 give 0x0136 = 310. The width may be at most 8, as more would shift
// beyond 64 bits.
std::uint64_t littleEndian(const platform::NVMeHealthLog& log, std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value |= static_cast<std::uint64_t>(log[offset + i]) << (8 * i);
    return value;
}

StatsStorageSmartValueSnapshot value(std::string name, std::string text, std::optional<double> current, Type type,
                                     Status status) {
    return StatsStorageSmartValueSnapshot{std::move(name), std::move(text), current, type, status};
}

// A counter with its high half set is shown as an approximate count without a unit; the key picks
// the unit only for counters that fit in 64 bits.
std::string durationCounterText(const NVMeCounter& counter, const char* key) {
    if (counter.high != 0) return formatCounter(counter.high, counter.low, 0);
    return formatDuration(key, static_cast<double>(counter.low));
}

}  // namespace

std::int64_t roundedHealthNumber(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    // INT64_MAX has no exact double, so the test is against 2^63, the first value that does not
    // fit. -2^63 does fit, hence the strict comparison on the next line.
    if (rounded >= 0x1p63) return INT64_MAX;
    if (rounded < -0x1p63) return INT64_MIN;
    return static_cast<std::int64_t>(rounded);
}

std::uint16_t nvmeCompositeTemperature(const platform::NVMeHealthLog& log) {
    return static_cast<std::uint16_t>(littleEndian(log, 1, 2));
}

std::uint8_t nvmePercentageUsed(const platform::NVMeHealthLog& log) { return log[5]; }

// The low half comes first in the log and in the struct, whereas formatCounter takes the high half
// first, so pass the fields by name.
NVMeCounter nvmeCounter(const platform::NVMeHealthLog& log, std::size_t offset) {
    return NVMeCounter{littleEndian(log, offset, 8), littleEndian(log, offset + 8, 8)};
}

// For example, 0x25 has bits 0, 2 and 5 set and counts 3, while 0xE1 counts 2 because its three
// upper bits add one together.
int criticalWarningCount(std::uint8_t criticalWarning) {
    int count = 0;
    for (int bit = 0; bit < 5; ++bit) count += (criticalWarning >> bit) & 1;
    if ((criticalWarning & 0xE0) != 0) ++count;
    return count;
}

StatsHealthStatus overallHealthStatus(const std::vector<StatsStorageSmartValueSnapshot>& values) {
    bool warned = false;
    for (const auto& entry : values) {
        if (entry.status == Status::failed) return Status::failed;
        // A warning is only remembered, as a later value may have failed and failure outranks it.
        warned = warned || entry.status == Status::warning;
    }
    if (warned) return Status::warning;
    if (values.empty()) return Status::missing;
    return Status::ok;
}

// With no percentage known the base is 100, so the status alone decides. The caps only lower it:
// 30 percent used gives 70 for ok and for warning, and 10 for failed. The base stays within 0 to
// 100 and so fits the return type.
std::uint8_t estimateHealthPercentage(std::optional<std::int64_t> percentageUsed, StatsHealthStatus status) {
    std::int64_t base = 100;
    if (percentageUsed) base = 100 - std::clamp<std::int64_t>(*percentageUsed, 0, 100);
    switch (status) {
    case Status::ok: break;
    case Status::warning: base = std::min<std::int64_t>(base, 80); break;
    case Status::failed: base = std::min<std::int64_t>(base, 10); break;
    case Status::missing: base = 0; break;
    }
    return static_cast<std::uint8_t>(base);
}

// Times are in hours here whatever they measure; formatDuration is the one that knows about
// minutes.
std::string formatHealthValue(StatsSmartValueType type, double value) {
    const std::string number = std::to_string(roundedHealthNumber(value));
    switch (type) {
    case Type::time: return number + " h";
    case Type::percentage: return number + " %";
    case Type::temperature: return number + " \u00B0C";
    default: return number;
    }
}

std::string formatCounter(std::uint64_t high, std::uint64_t low, std::uint64_t bytesPerUnit) {
    if (high != 0) {
        char buffer[64];
        // A high half of 1 with a low half of 0 prints "~18446744073709551616". The largest
        // possible value has 39 digits, so the buffer has room to spare.
        std::snprintf(buffer, sizeof buffer, "~%.0f", static_cast<double>(high) * 0x1p64 + static_cast<double>(low));
        return buffer;
    }
    // The zero unit is tested before the division that uses it, and the division replaces a
    // multiplication that could wrap. A count of 0 is shown as a plain number even when a unit is
    // given.
    if (low == 0 || bytesPerUnit == 0 || low >= UINT64_MAX / bytesPerUnit) {
        // The formatters work in doubles: counts beyond 2^53 lose their last digits.
        platform::NumberFormatter decimal;
        decimal.style = platform::NumberFormatter::Style::decimal;
        // Falls back to ungrouped digits if the formatter returns nothing.
        return decimal.string(static_cast<double>(low)).value_or(std::to_string(low));
    }
    // The product fits in unsigned 64 bits but may exceed the signed range the formatter takes, so
    // it is capped before the cast.
    const std::uint64_t byteCount = std::min<std::uint64_t>(low * bytesPerUnit, INT64_MAX);
    return ByteCountFormatter::file().string(static_cast<std::int64_t>(byteCount));
}

std::string formatDuration(const std::string& key, double value) {
    const std::string number = std::to_string(roundedHealthNumber(value));
    // The key is searched for the name rather than compared whole, so a key with a prefix or
    // suffix still gets minutes.
    if (key.find("CONTROLLER_BUSY_TIME") != std::string::npos) return number + " min";
    return number + " h";
}

std::vector<StatsStorageSmartValueSnapshot> nvmeHealthValues(const platform::NVMeHealthLog& log) {
    constexpr std::uint64_t kDataUnitBytes = 512'000;
    std::vector<StatsStorageSmartValueSnapshot> values;
    values.reserve(14);

    const int warnings = criticalWarningCount(log[0]);
    // A single warning bit is enough to mark the drive as failed, not merely warned.
    values.push_back(value("Critical Warning", std::to_string(warnings), warnings, Type::number,
                           warnings > 0 ? Status::failed : Status::ok));

    // The log holds kelvin: 310 becomes 36.85, shown as "37 °C" while the number keeps its
    // fraction.
    const double celsius = static_cast<double>(nvmeCompositeTemperature(log)) - 273.15;
    values.push_back(value("Temperature", formatHealthValue(Type::temperature, celsius), celsius, Type::temperature,
                           celsius >= 100.0 ? Status::warning : Status::ok));

    const double spare = log[3];
    // Byte 3 is the spare left and byte 4 its threshold; reaching the threshold already warns.
    values.push_back(value("Available Spare", formatHealthValue(Type::percentage, spare), spare, Type::percentage,
                           log[3] <= log[4] ? Status::warning : Status::ok));

    // The byte can exceed 100 and is shown unclamped; only estimateHealthPercentage limits it.
    const int used = log[5];
    values.push_back(value("Percentage Used", formatHealthValue(Type::percentage, used), used, Type::percentage,
                           used >= 100 ? Status::failed : used >= 90 ? Status::warning : Status::ok));

    // For counters that are shown but not judged: the status is ok whatever the count, and no
    // number accompanies the text. A unit of 0 asks for a plain count; with 512,000, a counter of
    // 2 is formatted as 1,024,000 bytes.
    const auto counterValue = [&](const char* name, std::size_t offset, std::uint64_t unit, Type type) {
        const NVMeCounter counter = nvmeCounter(log, offset);
        values.push_back(value(name, formatCounter(counter.high, counter.low, unit), std::nullopt, type, Status::ok));
    };
    counterValue("Data Units Read", 32, kDataUnitBytes, Type::bytes);
    counterValue("Data Units Written", 48, kDataUnitBytes, Type::bytes);
    counterValue("Host Read Commands", 64, 0, Type::number);
    counterValue("Host Write Commands", 80, 0, Type::number);
    values.push_back(value("Controller Busy Time", durationCounterText(nvmeCounter(log, 96), "CONTROLLER_BUSY_TIME"),
                           std::nullopt, Type::time, Status::ok));
    counterValue("Power Cycles", 112, 0, Type::number);
    values.push_back(value("Power On Hours", durationCounterText(nvmeCounter(log, 128), "POWER_ON_HOURS"),
                           std::nullopt, Type::time, Status::ok));
    counterValue("Unsafe Shutdowns", 144, 0, Type::number);

    const NVMeCounter mediaErrors = nvmeCounter(log, 160);
    // Any error in either half warns. The number is given only when the high half is 0, because
    // the low half alone would understate the count.
    values.push_back(value("Media And Data Integrity Errors", formatCounter(mediaErrors.high, mediaErrors.low, 0),
                           mediaErrors.high == 0 ? std::optional<double>(static_cast<double>(mediaErrors.low)) : std::nullopt,
                           Type::number,
                           mediaErrors.high != 0 || mediaErrors.low > 0 ? Status::warning : Status::ok));
    const NVMeCounter errorEntries = nvmeCounter(log, 176);
    // Log entries carry a number like the media errors but do not affect the drive's status.
    values.push_back(value("Error Information Log Entries", formatCounter(errorEntries.high, errorEntries.low, 0),
                           errorEntries.high == 0 ? std::optional<double>(static_cast<double>(errorEntries.low)) : std::nullopt,
                           Type::number, Status::ok));
    return values;
}

}  // namespace korvel
