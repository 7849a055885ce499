#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelDaemonStats/Storage/StorageProperties.hpp"
#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Stats/StatsStorageSmartReportSnapshot.hpp"

// The health report of a drive built from the SMART tool's answer: a "SMARTStatus" text and a dictionary of
// device-specific numbers (see platform::DiskUtilityInfo). Pure computation over an answer already read.
namespace korvel {

// The report for one answer; none when "SMARTStatus" is missing, not a text, or exactly "Not Supported".
std::optional<StatsStorageSmartReportSnapshot> diskutilReport(const std::string& identifier,
                                                              const StorageDictionary& info, Date updatedAt);
// The device-specific values in ascending key order, split counters joined into one value each.
std::vector<StatsStorageSmartValueSnapshot> diskutilValues(const StorageDictionary& deviceKeys);
StatsStorageSmartValueSnapshot diskutilSplitValue(const std::string& base, std::uint64_t high, std::uint64_t low,
                                                  const StorageDictionary& deviceKeys);
// A finite number of any width or precision as a double; anything else (texts, Booleans, NaN) gives nothing.
std::optional<double> smartNumberValue(const StorageProperty* value);
StatsSmartValueType diskutilValueType(const std::string& key);
// "DATA_UNITS_READ" → "Data Units Read".
std::string diskutilDisplayName(const std::string& key);
std::string formatDiskutilValue(const std::string& key, StatsSmartValueType type, double value);
// Data units of 512,000 bytes as a byte count, saturating at the largest signed 64-bit value; 0 for a value
// that is not finite or not above 0.
std::int64_t scaledByteCount(double value);
StatsHealthStatus smartStatusHealth(const std::string& status);
StatsHealthStatus combinedHealthStatus(StatsHealthStatus status, const std::vector<StatsStorageSmartValueSnapshot>& values);

}  // namespace korvel
