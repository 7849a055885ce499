/*
 * Fetches log lines by running journalctl, through tail when only the last lines are wanted.
 * Sources become one predicate text, which the log tool helper turns into journalctl arguments;
 * the output of the run is then split into non-empty lines. The public functions start this work
 * on another thread and return a future, while the function in detail does it on the calling
 * thread. The argument, launch, wait and exit-status failures handled here become a
 * LogExportError, which reaches the caller through the future's get().
 */
#include "BrenlowFoundation/LogExport/LogExport.hpp"

#include "Platform/Core/LogTool/LogTool.hpp"
#include "Platform/Core/ProcessRunner.hpp"
#include "Platform/Core/UTF8.hpp"

namespace brenlow::AppLogger {
namespace {

std::string escaped(std::string_view value) {
    std::string withBackslashes;
    for (const char c : value) {
        // Backslashes are doubled before the quotes are escaped; the other way round, the
        // backslash put before a quote would be doubled too and the quote would end the string
        // early. The value a"b becomes a\"b, and a\b becomes a\\b.
        withBackslashes += c;
        if (c == '\\') withBackslashes += '\\';
    }
    std::string result;
    for (const char c : withBackslashes) {
        if (c == '"') result += '\\';
        result += c;
    }
    return result;
}

// The first few lines of what a tool said on its standard error, for the failure's description.
std::string complaint(const std::string& standardError) {
    constexpr std::size_t kLimit = 500;
    // At most 500 bytes are kept, and line ends and spaces are then taken off the end so that the
    // description does not close with a break.
    std::string text = standardError.substr(0, kLimit);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

void checkResult(const platform::ProcessResult& result, const std::string& tool) {
    if (result.succeeded()) return;
    std::string description = tool;
    // The time-out is tested first, so a run that was stopped for taking too long is described
    // that way even if it also has an exit status or a signal.
    if (result.timedOut) description += " did not finish in time";
    else if (result.status.exitCode) description += " failed with exit status " + std::to_string(*result.status.exitCode);
    else if (result.status.terminationSignal)
        description += " was ended by signal " + std::to_string(*result.status.terminationSignal);
    else description += " failed";
    if (const auto said = complaint(result.standardError); !said.empty()) description += ": " + said;
    throw LogExportError(LogExportErrorCode::toolFailed, description);
}

}  // namespace

std::vector<std::string> LogSource::predicateClauses() const {
    std::vector<std::string> clauses;
    // An empty value makes no clause, just like an absent one.
    if (subsystem && !subsystem->empty()) clauses.push_back("subsystem == \"" + escaped(*subsystem) + "\"");
    if (process && !process->empty()) clauses.push_back("process == \"" + escaped(*process) + "\"");
    return clauses;
}

std::string logPredicate(const std::vector<LogSource>& sources) {
    std::string predicate;
    for (const auto& source : sources)
        for (const auto& clause : source.predicateClauses()) {
            // Clauses of one source are joined by OR just like those of different sources:
            // subsystem "a" with process "b" gives (subsystem == "a") OR (process == "b"), which
            // either one satisfies.
            if (!predicate.empty()) predicate += " OR ";
            predicate += "(" + clause + ")";
        }
    // Reached with an empty list and also with sources whose values are all absent or empty.
    return predicate.empty() ? "eventType == logEvent" : predicate;
}

std::future<std::vector<std::string>> collectLogLines(std::string predicate, long long hours, long long lineCount,
                                                      bool allLines, LogExportTools tools) {
    // The task holds its own copies, so nothing of the caller's has to outlive the call. A future
    // from std::async waits in its destructor, so dropping the result blocks until the tools have
    // finished.
    return std::async(std::launch::async, [=, predicate = std::move(predicate), tools = std::move(tools)] {
        return detail::collectLogLinesNow(predicate, hours, lineCount, allLines, tools);
    });
}

std::future<std::vector<std::string>> collectLogLinesForSources(const std::vector<LogSource>& sources,
                                                                long long hours, long long lineCount, bool allLines,
                                                                LogExportTools tools) {
    // The predicate is built before the task starts, so the sources are not touched from the other
    // thread.
    return collectLogLines(logPredicate(sources), hours, lineCount, allLines, std::move(tools));
}

namespace detail {

std::vector<std::string> collectLogLinesNow(const std::string& predicate, long long hours, long long lineCount,
                                            bool allLines, const LogExportTools& tools) {
    // Checked before any process is started; with allLines the count is not used, so any value
    // passes.
    if (!allLines && lineCount < 0)
        throw LogExportError(LogExportErrorCode::invalidArgument,
                             "The number of lines to keep must not be negative: " + std::to_string(lineCount));
    platform::ProcessRequest journal;
    try {
        // Translating the predicate can fail; an unsupported predicate keeps its own code, and
        // every other failure here counts as an invalid argument.
        journal.arguments = platform::LogTool::journalctlArguments(predicate, hours);
    } catch (const platform::LogToolError& error) {
        throw LogExportError(error.code() == platform::LogToolErrorCode::unsupportedPredicate
                                 ? LogExportErrorCode::unsupportedPredicate
                                 : LogExportErrorCode::invalidArgument,
                             error.what());
    }
    journal.executable = tools.journalctl;
    journal.timeLimit = tools.timeLimit;

    std::string output;
    try {
        if (allLines) {
            const auto result = platform::ProcessRunner::run(journal);
            checkResult(result, "journalctl");
            output = result.standardOutput;
        } else {
            platform::ProcessRequest tail;
            tail.executable = tools.tail;
            tail.arguments = {"-n", std::to_string(lineCount)};
            // The results come in the order of the requests. journalctl is checked first, so when
            // both tools fail it is the one named in the error.
            const auto results = platform::ProcessRunner::runPipeline({journal, tail});
            checkResult(results.at(0), "journalctl");
            checkResult(results.at(1), "tail");
            output = results.at(1).standardOutput;
        }
    } catch (const platform::ProcessError& error) {
        // Only a failed wait is reported as a read failure; all other process errors count as
        // launch failures.
        const bool launch = error.code() != platform::ProcessErrorCode::waitFailed;
        throw LogExportError(launch ? LogExportErrorCode::launchFailed : LogExportErrorCode::readFailed,
                             error.what());
    }
    return splitOutputLines(output);
}

std::vector<std::string> splitOutputLines(std::string_view output) {
    std::vector<std::string> lines;
    // The whole text must be valid UTF-8, otherwise there are no lines at all. This also lets the
    // byte comparisons below match whole characters only, as lead bytes never occur inside another
    // character.
    if (output.empty() || !platform::isValidUTF8(output)) return lines;
    std::string current;
    auto flush = [&] {
        if (!current.empty()) lines.push_back(std::move(current));
        // A moved-from string has an unspecified value, so it is emptied before the next line is
        // collected.
        current.clear();
    };
    for (std::size_t i = 0; i < output.size(); ++i) {
        const char c = output[i];
        if (c == '\n' || c == '\v' || c == '\f' || c == '\r') {
            flush();  // CR LF is one break; the empty piece between them would be dropped anyway
            continue;
        }
        // U+0085, the next-line character, takes two bytes; the extra step skips the second. Near
        // the end compare uses only the bytes that are left, so it does not read past the text.
        if (output.compare(i, 2, "\xC2\x85") == 0) {
            flush();
            ++i;
            continue;
        }
        // U+2028 and U+2029, the line and paragraph separators, take three bytes each, so two more
        // are skipped.
        if (output.compare(i, 3, "\xE2\x80\xA8") == 0 || output.compare(i, 3, "\xE2\x80\xA9") == 0) {
            flush();
            i += 2;
            continue;
        }
        current += c;
    }
    // Adds the last line when the output does not end with a break.
    flush();
    return lines;
}

}  // namespace detail
}  // namespace brenlow::AppLogger
