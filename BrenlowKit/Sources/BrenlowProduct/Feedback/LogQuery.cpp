/*
 * Turns a log predicate into exact journalctl matches and returns the lines they select. collect()
 * drives it: parse() splits the predicate and reads its clauses, journalctl lists the field values
 * when a prefix clause needs them, matchArguments() turns clauses and values into arguments, and a
 * second run reads the lines. Text outside the grammar and failed runs both end in LogQueryError.
 */
#include "BrenlowProduct/Feedback/LogQuery.hpp"

#include <set>

#include "BrenlowFoundation/LogExport/LogExport.hpp"
#include "Platform/Core/ProcessRunner.hpp"

namespace brenlow::LogQuery {

namespace {

// Shortens the text only on a match, so a caller can try one alternative after another on the same
// text.
bool consume(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// Reads one clause from left to right: process BEGINSWITH "bren" gives the field process, the
// operator beginsWith and the value bren. The whole predicate is passed only for the error
// message.
Clause parseClause(std::string_view text, std::string_view whole) {
    auto refuse = [&] { return LogQueryError("Unsupported log predicate: " + std::string(whole)); };
    Clause clause;
    if (consume(text, "subsystem")) clause.field = Field::subsystem;
    else if (consume(text, "process")) clause.field = Field::process;
    else throw refuse();
    if (consume(text, " == \"")) clause.op = Operator::equals;
    else if (consume(text, " BEGINSWITH \"")) clause.op = Operator::beginsWith;
    else throw refuse();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            if (i + 1 >= text.size() || (text[i + 1] != '\\' && text[i + 1] != '"')) throw refuse();
            // Steps onto the escaped character and takes it literally, so an escaped quote does
            // not end the value.
            clause.value += text[++i];
        } else if (c == '"') {
            // The closing quote must be the last character; anything behind it is refused.
            if (i + 1 != text.size()) throw refuse();
            return clause;
        } else {
            clause.value += c;
        }
    }
    // Reached when the text ends before a closing quote.
    throw refuse();
}

// Splits at " OR " outside quotes.
std::vector<std::string_view> splitClauses(std::string_view predicate) {
    std::vector<std::string_view> parts;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < predicate.size(); ++i) {
        // Skips the character after a backslash, so an escaped quote does not count as the end of
        // the quoted text.
        if (quoted && predicate[i] == '\\') {
            ++i;
            continue;
        }
        if (predicate[i] == '"') quoted = !quoted;
        if (!quoted && predicate.substr(i).starts_with(" OR ")) {
            parts.push_back(predicate.substr(start, i - start));
            // In "a OR b" the separator is found at 1, so the next part starts at 5; adding 3 to i
            // and the loop's own step bring i there too.
            start = i + 4;
            i += 3;
        }
    }
    // The rest is added even when empty, so an empty predicate yields one empty part, which
    // parseClause() refuses.
    parts.push_back(predicate.substr(start));
    return parts;
}

std::string complaint(const platform::ProcessResult& result) {
    std::string text = result.standardError.substr(0, 500);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // A timeout is reported by itself, without exit status or error output.
    if (result.timedOut) return "journalctl did not finish in time";
    std::string description = "journalctl failed";
    if (result.status.exitCode) description += " with exit status " + std::to_string(*result.status.exitCode);
    else if (result.status.terminationSignal)
        description += ", ended by signal " + std::to_string(*result.status.terminationSignal);
    return text.empty() ? description : description + ": " + text;
}

std::string run(const Tools& tools, std::vector<std::string> arguments) {
    platform::ProcessRequest request;
    request.executable = tools.journalctl;
    request.arguments = std::move(arguments);
    request.timeLimit = tools.timeLimit;
    platform::ProcessResult result;
    try {
        result = platform::ProcessRunner::run(request);
    } catch (const std::exception& error) {
        throw LogQueryError(std::string("journalctl could not be run: ") + error.what());
    }
    if (!result.succeeded()) throw LogQueryError(complaint(result));
    return result.standardOutput;
}

// Only prefix clauses need the list of values; for exact ones the extra journalctl run is saved.
bool needs(const std::vector<Clause>& clauses, Field field) {
    for (const auto& clause : clauses)
        if (clause.field == field && clause.op == Operator::beginsWith) return true;
    return false;
}

}  // namespace

std::vector<Clause> parse(std::string_view predicate) {
    std::vector<Clause> clauses;
    for (std::string_view part : splitClauses(predicate)) {
        // Removes one pair of parentheses. The size is tested first because front() and back()
        // need a character.
        if (part.size() >= 2 && part.front() == '(' && part.back() == ')') part = part.substr(1, part.size() - 2);
        clauses.push_back(parseClause(part, predicate));
    }
    return clauses;
}

std::string_view journalField(Field field) {
    return field == Field::subsystem ? "KORVEL_SUBSYSTEM" : "SYSLOG_IDENTIFIER";
}

std::vector<std::string> matchArguments(const std::vector<Clause>& clauses,
                                        const std::vector<std::string>& subsystemValues,
                                        const std::vector<std::string>& processValues) {
    std::vector<std::string> arguments;
    for (const Field field : {Field::subsystem, Field::process}) {
        const auto& known = field == Field::subsystem ? subsystemValues : processValues;
        // A set, so a value selected by several clauses is passed once.
        std::set<std::string> values;
        for (const auto& clause : clauses) {
            if (clause.field != field) continue;
            if (clause.op == Operator::equals) {
                values.insert(clause.value);
                continue;
            }
            for (const auto& value : known)
                if (value.starts_with(clause.value)) values.insert(value);
        }
        // A field without values adds neither matches nor a "+", so the separator stands only
        // between two groups. journalctl joins matches of one field with "or" but different fields
        // with "and"; the "+" makes that an "or" as well.
        if (values.empty()) continue;
        if (!arguments.empty()) arguments.push_back("+");
        for (const auto& value : values) arguments.push_back(std::string(journalField(field)) + "=" + value);
    }
    return arguments;
}

std::vector<std::string> collect(const std::string& predicate, std::int64_t hours, std::int64_t maxLines,
                                 const Tools& tools) {
    if (hours < 0 || maxLines < 0) throw LogQueryError("The hours and lines of a log query must not be negative");
    const auto clauses = parse(predicate);
    auto valuesOf = [&](Field field) {
        if (!needs(clauses, field)) return std::vector<std::string>{};
        return AppLogger::detail::splitOutputLines(
            run(tools, {"--no-pager", "--quiet", "--field=" + std::string(journalField(field))}));
    };
    const auto matches = matchArguments(clauses, valuesOf(Field::subsystem), valuesOf(Field::process));
    // Must return here: without any match journalctl would print the lines of every program.
    if (matches.empty()) return {};  // nothing in the journal can match
    std::vector<std::string> arguments{"--no-pager", "--quiet", "--output=short",
                                       "--since=-" + std::to_string(hours) + "h", "--lines=" + std::to_string(maxLines)};
    arguments.insert(arguments.end(), matches.begin(), matches.end());
    return AppLogger::detail::splitOutputLines(run(tools, arguments));
}

}  // namespace brenlow::LogQuery
