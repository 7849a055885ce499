#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogToolErrorCode { unsupportedPredicate, invalidArgument };

inline constexpr std::array<std::pair<LogToolErrorCode, std::string_view>, 2> kLogToolErrorCodeTable{{
    {LogToolErrorCode::unsupportedPredicate, "unsupportedPredicate"},
    {LogToolErrorCode::invalidArgument, "invalidArgument"},
}};

inline constexpr std::string_view rawValue(LogToolErrorCode code) {
    for (const auto& [value, raw] : kLogToolErrorCodeTable)
        if (value == code) return raw;
    return {};
}

inline constexpr std::optional<LogToolErrorCode> logToolErrorCodeFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : kLogToolErrorCodeTable)
        if (name == raw) return value;
    return std::nullopt;
}

class LogToolError : public std::runtime_error {
public:
    LogToolError(LogToolErrorCode code, const std::string& description)
        : std::runtime_error(description), code_(code) {}
    LogToolErrorCode code() const { return code_; }

private:
    LogToolErrorCode code_;
};

/// One journal match: FIELD=value.
struct JournalMatch {
    std::string field;
    std::string value;

    bool operator==(const JournalMatch&) const = default;
};

/// The stand-in for the system log tool's "show" command: it turns a log predicate into a journalctl command line.
///
/// Exactly this grammar is understood (it is what the log export writes), and anything else is refused with
/// LogToolError(unsupportedPredicate), never passed on or guessed at:
///
///     predicate := "eventType == logEvent" | clause (" OR " clause)*
///     clause    := "(" ("subsystem" | "process") " == " quoted ")"
///     quoted    := '"' (any character but '\' and '"' | '\\' | '\"')* '"'
///
/// `subsystem` matches the KORVEL_SUBSYSTEM field that our journal sink writes, `process` the
/// SYSLOG_IDENTIFIER; the clauses are alternatives ("+" between journalctl matches). "eventType == logEvent"
/// selects every entry.
struct LogTool {
    static constexpr std::string_view kJournalctlPath = "/usr/bin/journalctl";

    /// The matches of a predicate, in order; empty for "eventType == logEvent".
    static std::vector<JournalMatch> parsePredicate(std::string_view predicate);

    /// The journalctl arguments for the entries of the last `hours` hours that the predicate selects, in the
    /// classic syslog layout: --no-pager --quiet --output=short --since=-<hours>h [match [+ match]...].
    /// Throws LogToolError: unsupportedPredicate, or invalidArgument for a negative hour count.
    static std::vector<std::string> journalctlArguments(std::string_view predicate, long long hours);
};

}  // namespace platform
