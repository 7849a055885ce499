#pragma once

#include <array>
#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "BrenlowFoundation/Logging/AppLogger.hpp"

namespace brenlow::AppLogger {

enum class LogExportErrorCode { invalidArgument, unsupportedPredicate, launchFailed, readFailed, toolFailed };

inline constexpr std::array<std::pair<LogExportErrorCode, std::string_view>, 5> kLogExportErrorCodeTable{{
    {LogExportErrorCode::invalidArgument, "invalidArgument"},
    {LogExportErrorCode::unsupportedPredicate, "unsupportedPredicate"},
    {LogExportErrorCode::launchFailed, "launchFailed"},
    {LogExportErrorCode::readFailed, "readFailed"},
    {LogExportErrorCode::toolFailed, "toolFailed"},
}};

inline constexpr std::string_view rawValue(LogExportErrorCode code) {
    for (const auto& [value, raw] : kLogExportErrorCodeTable)
        if (value == code) return raw;
    return {};
}

inline constexpr std::optional<LogExportErrorCode> logExportErrorCodeFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : kLogExportErrorCodeTable)
        if (name == raw) return value;
    return std::nullopt;
}

/// Why a collection failed. A tool that exits with a non-zero status (or runs past the time limit) is a failure
/// whose description carries what it wrote to its standard error; its output is never returned as log lines.
class LogExportError : public std::runtime_error {
public:
    LogExportError(LogExportErrorCode code, const std::string& description)
        : std::runtime_error(description), code_(code) {}
    LogExportErrorCode code() const { return code_; }

private:
    LogExportErrorCode code_;
};

/// The tools a collection runs, by absolute path.
struct LogExportTools {
    std::string journalctl = "/usr/bin/journalctl";
    std::string tail = "/usr/bin/tail";
    /// The whole collection is stopped (and fails) after this long.
    std::chrono::milliseconds timeLimit{std::chrono::minutes(2)};

    bool operator==(const LogExportTools&) const = default;
};

/// The predicate that selects the lines of the sources: each source's clauses, in order, each wrapped in
/// parentheses and joined with " OR "; "eventType == logEvent" when there are none.
std::string logPredicate(const std::vector<LogSource>& sources);

/// The lines of the last `hours` hours that the predicate selects, in the order written; without `allLines`
/// only the newest `lineCount` of them (the journal's output is piped through tail). Runs on a thread of its own;
/// the future gives the lines or throws LogExportError.
std::future<std::vector<std::string>> collectLogLines(std::string predicate, long long hours, long long lineCount,
                                                      bool allLines, LogExportTools tools = {});
/// collectLogLines with logPredicate(sources).
std::future<std::vector<std::string>> collectLogLinesForSources(const std::vector<LogSource>& sources,
                                                                long long hours, long long lineCount, bool allLines,
                                                                LogExportTools tools = {});

namespace detail {
/// The collection itself, on the calling thread.
std::vector<std::string> collectLogLinesNow(const std::string& predicate, long long hours, long long lineCount,
                                            bool allLines, const LogExportTools& tools);
/// Tool output as lines: split at LF, VT, FF, CR, CR LF, U+0085, U+2028 and U+2029, empty pieces dropped; output
/// that is not valid UTF-8 gives no lines.
std::vector<std::string> splitOutputLines(std::string_view output);
}  // namespace detail

}  // namespace brenlow::AppLogger
