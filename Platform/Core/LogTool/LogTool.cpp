/*
 * Translates a log predicate into a journalctl argument list. The parser walks a view of the text
 * from left to right, cutting off each token it recognises, and throws at the first text that does
 * not fit. The argument builder checks the hour count, then parses, then joins the matches. No
 * state outlives a call.
 */
#include "Platform/Core/LogTool/LogTool.hpp"

namespace platform {
namespace {

constexpr std::string_view kEveryEvent = "eventType == logEvent";

[[noreturn]] void refuse(std::string_view predicate, std::string_view reason) {
    throw LogToolError(LogToolErrorCode::unsupportedPredicate,
                       "Unsupported log predicate (" + std::string(reason) + "): " + std::string(predicate));
}

// On a mismatch rest stays as it was, so the caller can try another token at the same place.
bool consume(std::string_view& rest, std::string_view token) {
    if (!rest.starts_with(token)) return false;
    rest.remove_prefix(token.size());
    return true;
}

}  // namespace

std::vector<JournalMatch> LogTool::parsePredicate(std::string_view predicate) {
    // Only the exact text counts, so this form cannot be combined with clauses; the empty list
    // adds no match to the command line.
    if (predicate == kEveryEvent) return {};
    std::vector<JournalMatch> matches;
    std::string_view rest = predicate;
    for (;;) {
        if (!consume(rest, "(")) refuse(predicate, "expected \"(\"");
        JournalMatch match;
        if (consume(rest, "subsystem == \"")) match.field = "KORVEL_SUBSYSTEM";
        else if (consume(rest, "process == \"")) match.field = "SYSLOG_IDENTIFIER";
        else refuse(predicate, "expected subsystem == \"...\" or process == \"...\"");
        // Ends at the first unescaped quote, so parentheses and OR inside the quotes belong to the
        // value.
        for (;;) {
            if (rest.empty()) refuse(predicate, "unterminated text");
            const char c = rest.front();
            rest.remove_prefix(1);
            if (c == '"') break;
            if (c == '\\') {
                if (rest.empty() || (rest.front() != '\\' && rest.front() != '"')) refuse(predicate, "bad escape");
                match.value.push_back(rest.front());
                rest.remove_prefix(1);
                continue;
            }
            match.value.push_back(c);
        }
        if (!consume(rest, ")")) refuse(predicate, "expected \")\"");
        matches.push_back(std::move(match));
        if (rest.empty()) return matches;
        // After " OR " the loop demands another "(", which makes a trailing " OR " an error.
        if (!consume(rest, " OR ")) refuse(predicate, "expected \" OR \"");
    }
}

std::vector<std::string> LogTool::journalctlArguments(std::string_view predicate, long long hours) {
    if (hours < 0)
        throw LogToolError(LogToolErrorCode::invalidArgument,
                           "The number of hours to look back must not be negative: " + std::to_string(hours));
    const auto matches = parsePredicate(predicate);
    std::vector<std::string> arguments{"--no-pager", "--quiet", "--output=short",
                                       "--since=-" + std::to_string(hours) + "h"};
    // journalctl requires matches on different fields to hold together unless "+" separates them,
    // so two clauses become A, "+", B.
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (i > 0) arguments.emplace_back("+");
        arguments.push_back(matches[i].field + "=" + matches[i].value);
    }
    return arguments;
}

}  // namespace platform
