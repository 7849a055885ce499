#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BrenlowFoundation/Logging/CallSite.hpp"

namespace brenlow::AppLogger {

/// The level of a line; it chooses the unified-log message type, the level icon and whether the source location
/// is shown (see AppLogger.cpp for the table).
enum class LogLevel { debug, info, notice, warning, error, critical };

inline constexpr std::array<LogLevel, 6> allCases(LogLevel) {
    return {LogLevel::debug, LogLevel::info, LogLevel::notice, LogLevel::warning, LogLevel::error, LogLevel::critical};
}

/// The process-wide configuration.
struct Configuration {
    std::string subsystem;            // the unified-log subsystem of every line
    std::optional<std::string> role;  // the program's role, first in the header
    std::string category = "main";    // header category and unified-log category of the calls that give none

    bool operator==(const Configuration&) const = default;
};

/// A log source for the export: a unified-log subsystem, a process name, both or neither.
struct LogSource {
    std::optional<std::string> subsystem;
    std::optional<std::string> process;

    /// Its zero, one or two predicate clauses: subsystem == "..." and/or process == "...".
    std::vector<std::string> predicateClauses() const;

    bool operator==(const LogSource&) const = default;
};

/// Where a call was made. Taken from the call site by default; the function is then the unqualified name
/// followed by "()" (for example "reinstall()"). An explicit location keeps its texts exactly as given; they must
/// outlive the call (literals do). The file path keys the per-file icon table, so a file always passes the same
/// path.
struct Location {
    std::string_view file;
    std::string_view function;
    std::int64_t line = 0;

    Location(const CallSite& site = CallSite::current());
    Location(std::string_view file, std::string_view function, std::int64_t line);

    /// The function name as it appears in a line.
    std::string functionName() const;

private:
    bool fromSite_ = false;  // `function` is the compiler's text, shortened by functionName()
};

/// Replaces each given field of the configuration; an absent value leaves its field as it is.
void configure(std::optional<std::string> subsystem = std::nullopt, std::optional<std::string> role = std::nullopt,
               std::optional<std::string> category = std::nullopt);
/// The configuration as it is now. Before any configure: the main bundle's identifier ("com.brenlow.app"
/// without one), no role, category "main".
Configuration configuration();

/// Records the icon of a source file (the caller's own file when none is given); a later call replaces it.
void setIcon(std::string icon, std::string file = CallSite::current().file);
/// The icon recorded for a source file.
std::optional<std::string> icon(std::string_view file);

void debug(std::string_view message, const Location& location = {});
void info(std::string_view message, const Location& location = {});
void notice(std::string_view message, const Location& location = {});
void warning(std::string_view message, const Location& location = {});
void error(std::string_view message, const Location& location = {});
void critical(std::string_view message, const Location& location = {});

/// The same with an explicit category (header and unified-log category of this line) and an optional flow.
void debugWithCategory(std::string_view message, std::string_view category,
                       std::optional<std::string_view> flow = std::nullopt, const Location& location = {});
void infoWithCategory(std::string_view message, std::string_view category,
                      std::optional<std::string_view> flow = std::nullopt, const Location& location = {});
void noticeWithCategory(std::string_view message, std::string_view category,
                        std::optional<std::string_view> flow = std::nullopt, const Location& location = {});
void warningWithCategory(std::string_view message, std::string_view category,
                         std::optional<std::string_view> flow = std::nullopt, const Location& location = {});
void errorWithCategory(std::string_view message, std::string_view category,
                       std::optional<std::string_view> flow = std::nullopt, const Location& location = {});
void criticalWithCategory(std::string_view message, std::string_view category,
                          std::optional<std::string_view> flow = std::nullopt, const Location& location = {});

/// An error that has a description of its own beside its readable text (what()), as an enumeration case name
/// ("failedToRead"); logError shows both.
class DescribedError {
public:
    virtual ~DescribedError() = default;
    virtual std::string errorDescription() const = 0;
};

/// Logs an error value at level error. The message is the error's type name, ": " and its description (see
/// AppLogger.cpp for the exact form).
void logError(const std::exception& error, const Location& location = {});
void logErrorWithCategory(const std::exception& error, std::string_view category,
                          std::optional<std::string_view> flow = std::nullopt, const Location& location = {});

/// Runs `body`; an exception it throws is logged through logError with this location and dropped.
void attempt(const std::function<void()>& body, const Location& location = {});

}  // namespace brenlow::AppLogger
