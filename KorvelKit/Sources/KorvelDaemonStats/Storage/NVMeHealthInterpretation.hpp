#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Stats/StatsHealthStatus.hpp"
#include "KorvelFoundation/Stats/StatsSmartValueType.hpp"
#include "KorvelFoundation/Stats/StatsStorageSmartValueSnapshot.hpp"
#include "Platform/Hardware/Storage/NVMeHealthLogReader.hpp"

// How the NVMe SMART / Health Information log and the SMART tool's numbers become the values, status and
// health percentage of a drive's health report. Pure computation; texts follow the installed formatter locale.
namespace korvel {

// The fourteen values of the log, in a fixed order.
std::vector<StatsStorageSmartValueSnapshot> nvmeHealthValues(const platform::NVMeHealthLog& log);
// Bits 0-4 count one each; any of bits 5-7 counts one more.
int criticalWarningCount(std::uint8_t criticalWarning);
// failed when any value failed, else warning when any warned, else missing for no values, else ok.
StatsHealthStatus overallHealthStatus(const std::vector<StatsStorageSmartValueSnapshot>& values);
// 100 less the percentage used (clamped to 0...100), capped at 80 for a warning and 10 for a failure; 0 when
// missing.
std::uint8_t estimateHealthPercentage(std::optional<std::int64_t> percentageUsed, StatsHealthStatus status);
// The value rounded half away from zero, with " h", " %" or " °C" for time, percentage and temperature.
std::string formatHealthValue(StatsSmartValueType type, double value);
// A 128-bit counter: "~" and its approximate decimal value when the high half is set; a grouped decimal number
// when there is no unit (or the byte count would not fit); otherwise the byte count in file style.
std::string formatCounter(std::uint64_t high, std::uint64_t low, std::uint64_t bytesPerUnit);
// The value rounded, with " min" for controller busy time and " h" for anything else.
std::string formatDuration(const std::string& key, double value);
// Half away from zero, saturating at the ends of the 64-bit range (0 for NaN).
std::int64_t roundedHealthNumber(double value);

// The composite temperature in kelvin (bytes 1-2) and the percentage used (byte 5) of a log.
std::uint16_t nvmeCompositeTemperature(const platform::NVMeHealthLog& log);
std::uint8_t nvmePercentageUsed(const platform::NVMeHealthLog& log);

// One 16-byte little-endian counter of the log.
struct NVMeCounter {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    friend bool operator==(const NVMeCounter&, const NVMeCounter&) = default;
};
NVMeCounter nvmeCounter(const platform::NVMeHealthLog& log, std::size_t offset);

}  // namespace korvel
