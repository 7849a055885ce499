#pragma once

#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// One input/output counter of a drive. The raw values are the counters' names; allCases is the display order.
enum class StatsStorageStatisticKind {
    readOperations,
    writeOperations,
    readLatency,
    writeLatency,
    readBytes,
    writeBytes,
    readErrors,
    writeErrors,
    readTotalTime,
    writeTotalTime,
    readRetries,
    writeRetries,
};

inline constexpr RawValueTable<StatsStorageStatisticKind, std::string_view, 12>
    kStatsStorageStatisticKindRawValues{{{
        {StatsStorageStatisticKind::readOperations, "Operations (Read)"},
        {StatsStorageStatisticKind::writeOperations, "Operations (Write)"},
        {StatsStorageStatisticKind::readLatency, "Latency Time (Read)"},
        {StatsStorageStatisticKind::writeLatency, "Latency Time (Write)"},
        {StatsStorageStatisticKind::readBytes, "Bytes (Read)"},
        {StatsStorageStatisticKind::writeBytes, "Bytes (Write)"},
        {StatsStorageStatisticKind::readErrors, "Errors (Read)"},
        {StatsStorageStatisticKind::writeErrors, "Errors (Write)"},
        {StatsStorageStatisticKind::readTotalTime, "Total Time (Read)"},
        {StatsStorageStatisticKind::writeTotalTime, "Total Time (Write)"},
        {StatsStorageStatisticKind::readRetries, "Retries (Read)"},
        {StatsStorageStatisticKind::writeRetries, "Retries (Write)"},
    }}};
KORVEL_RAW_VALUE_CODING(StatsStorageStatisticKind, kStatsStorageStatisticKindRawValues)

}  // namespace korvel
