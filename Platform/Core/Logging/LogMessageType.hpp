/*
 * Defines the message types and converts them to and from raw names and syslog priorities, with
 * one constexpr table behind every conversion. The sinks compare types with >=, so the order of
 * the enumerators decides what a minimum type lets through.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace platform {

/// The message types of the unified log, from least to most severe. `standard` is the log's default type.
enum class LogMessageType { debug, info, standard, error, fault };

struct LogMessageTypeInfo {
    LogMessageType value;
    std::string_view rawValue;
    int syslogPriority;  // the journal's PRIORITY for this type
};

// A new type needs a row here and a larger array size, here and in allCases.
inline constexpr std::array<LogMessageTypeInfo, 5> kLogMessageTypeTable{{
    {LogMessageType::debug, "debug", 7},
    {LogMessageType::info, "info", 6},
    {LogMessageType::standard, "default", 5},
    {LogMessageType::error, "error", 3},
    {LogMessageType::fault, "fault", 2},
}};

// The argument's value is ignored; its type selects the overload.
inline constexpr std::array<LogMessageType, 5> allCases(LogMessageType) {
    std::array<LogMessageType, 5> cases{};
    for (std::size_t i = 0; i < kLogMessageTypeTable.size(); ++i) cases[i] = kLogMessageTypeTable[i].value;
    return cases;
}

inline constexpr std::string_view rawValue(LogMessageType type) {
    for (const auto& row : kLogMessageTypeTable)
        if (row.value == type) return row.rawValue;
    return {};
}

inline constexpr int syslogPriority(LogMessageType type) {
    for (const auto& row : kLogMessageTypeTable)
        if (row.value == type) return row.syslogPriority;
    // The same priority as the row for standard.
    return 5;
}

// The match is exact and case-sensitive: "default" gives standard, "Default" gives nothing.
inline constexpr std::optional<LogMessageType> logMessageTypeFromRawValue(std::string_view raw) {
    for (const auto& row : kLogMessageTypeTable)
        if (row.rawValue == raw) return row.value;
    return std::nullopt;
}

}  // namespace platform
