#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brenlow {

/// Reads the product's recent lines from the journal for a feedback report.
///
/// The predicate is a list of clauses joined by " OR ", each optionally in parentheses:
///
///     clause := ("subsystem" | "process") (" == " | " BEGINSWITH ") quoted
///     quoted := '"' (any character but '\' and '"' | '\\' | '\"')* '"'
///
/// `subsystem` is the KORVEL_SUBSYSTEM field our journal sink writes, `process` the SYSLOG_IDENTIFIER. The
/// journal cannot match a prefix, so the values each field has are listed first and the prefixes are matched
/// against them here; the lines are then read with exact matches. Both runs of journalctl are by absolute path,
/// without a shell, under a time limit; a failed run (its exit status, or its standard error, which is never taken
/// for lines) throws LogQueryError.
namespace LogQuery {

enum class Field { subsystem, process };
enum class Operator { equals, beginsWith };

struct Clause {
    Field field = Field::subsystem;
    Operator op = Operator::equals;
    std::string value;

    bool operator==(const Clause&) const = default;
};

class LogQueryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Tools {
    std::string journalctl = "/usr/bin/journalctl";
    std::chrono::milliseconds timeLimit{std::chrono::seconds(60)};
};

/// Throws LogQueryError for anything outside the grammar.
std::vector<Clause> parse(std::string_view predicate);
/// The journal field a clause reads.
std::string_view journalField(Field field);
/// The exact journal matches for the clauses, given the values each field has in the journal: one FIELD=value per
/// matching value, grouped by field, the groups separated by "+".
std::vector<std::string> matchArguments(const std::vector<Clause>& clauses,
                                        const std::vector<std::string>& subsystemValues,
                                        const std::vector<std::string>& processValues);
/// The newest `maxLines` lines of the last `hours` hours that the predicate selects, oldest first, in the journal's
/// short form; empty lines dropped.
std::vector<std::string> collect(const std::string& predicate, std::int64_t hours, std::int64_t maxLines,
                                 const Tools& tools = {});

}  // namespace LogQuery

}  // namespace brenlow
