/*
 * Checks the log query in two layers. The first tests call the pure steps directly: a predicate
 * string is parsed into clauses, and the clauses are matched against the values a journal lists to
 * give exact match arguments. The fixture's tests then run collect, which does both steps around a
 * child process. For that a shell script named journalctl is written to a temporary folder and its
 * path passed in Tools, so each test decides the output and exit status that collect sees.
 */
#include "BrenlowProduct/Feedback/LogQuery.hpp"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace brenlow {
namespace {

using LogQuery::Clause;
using LogQuery::Field;
using LogQuery::Operator;

TEST(LogQueryTest, ThePredicateGrammarIsReadExactly) {
    EXPECT_EQ(LogQuery::parse("subsystem BEGINSWITH \"org.brenlow.Korvel\""),
              (std::vector<Clause>{{Field::subsystem, Operator::beginsWith, "org.brenlow.Korvel"}}));
    // The OR inside the quotes belongs to the value; the one between the closing and opening
    // parentheses separates two clauses.
    EXPECT_EQ(LogQuery::parse("(subsystem == \"a OR b\") OR (process BEGINSWITH \"Korvel\")"),
              (std::vector<Clause>{{Field::subsystem, Operator::equals, "a OR b"},
                                   {Field::process, Operator::beginsWith, "Korvel"}}));
    EXPECT_EQ(LogQuery::parse(R"(process == "x\"y\\z")"),
              (std::vector<Clause>{{Field::process, Operator::equals, "x\"y\\z"}}));
    // A complete clause followed by more text is refused as a whole, so the last entry does not
    // yield its valid first half.
    for (const char* bad : {"", "eventType == logEvent", "subsystem CONTAINS \"a\"", "subsystem == a",
                            "subsystem == \"a\" AND process == \"b\"", "subsystem == \"a", "(subsystem == \"a\"",
                            "subsystem == \"a\"; rm"})
        EXPECT_THROW(LogQuery::parse(bad), LogQuery::LogQueryError) << bad;
}

TEST(LogQueryTest, PrefixesBecomeTheExactValuesTheJournalHas) {
    const auto clauses = LogQuery::parse(
        "(subsystem BEGINSWITH \"org.brenlow.Korvel\") OR (process == \"korvel\") OR (process BEGINSWITH \"korvel-\")");
    const std::vector<std::string> subsystems{"org.brenlow.Korvel", "org.brenlow.KorvelMonitor", "org.other",
                                              "org.brenlow.Korv"};
    const std::vector<std::string> processes{"korvel-daemon", "sshd", "korvel-monitor"};
    // The equals clause passes its value on although the process list has no plain "korvel", while
    // the prefix clauses expand to listed values: "org.brenlow.Korv" is shorter than the prefix
    // and drops out. journalctl requires matches on different fields to hold together, so the "+"
    // is what keeps the OR between the two groups.
    EXPECT_EQ(LogQuery::matchArguments(clauses, subsystems, processes),
              (std::vector<std::string>{"KORVEL_SUBSYSTEM=org.brenlow.Korvel", "KORVEL_SUBSYSTEM=org.brenlow.KorvelMonitor",
                                        "+", "SYSLOG_IDENTIFIER=korvel", "SYSLOG_IDENTIFIER=korvel-daemon",
                                        "SYSLOG_IDENTIFIER=korvel-monitor"}));
    // journalctl without a match prints the whole journal, so a caller has to take an empty result
    // as "nothing fits", not as arguments to run with.
    EXPECT_TRUE(LogQuery::matchArguments(LogQuery::parse("subsystem BEGINSWITH \"none\""), subsystems, {}).empty());
}

class LogQueryToolTest : public ::testing::Test {
protected:
    // A journalctl stand-in: lists field values for --field=, prints its arguments and two lines otherwise.
    std::string script(const std::string& body) {
        const auto path = folder / "journalctl";
        // The unnamed stream closes at the end of this statement. A script still open for writing
        // could not be executed on Linux.
        std::ofstream(path) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }
    korvel::testsupport::TemporaryFolder folder{"log-query"};
};

TEST_F(LogQueryToolTest, TheLinesAreReadWithExactMatchesOfTheListedValues) {
    LogQuery::Tools tools;
    // The third argument tells the two calls apart: --field=... when values are listed,
    // --output=short when lines are read. The reading branch also writes to stderr and prints a
    // blank line, and neither may turn up among the lines.
    tools.journalctl = script(
        "case \"$3\" in\n"
        "  --field=KORVEL_SUBSYSTEM) printf 'org.brenlow.Korvel\\norg.other\\norg.brenlow.KorvelMonitor\\n' ;;\n"
        "  *) echo \"$@\" >&2; printf 'Dec 27 08:00:00 host korvel[1]: one\\n\\nDec 27 08:00:01 host korvel[1]: two\\n'; "
        "echo \"$@\" > \"$(dirname \"$0\")/arguments\" ;;\n"
        "esac\n");
    const auto lines = LogQuery::collect("subsystem BEGINSWITH \"org.brenlow.Korvel\"", 2, 800, tools);
    EXPECT_EQ(lines, (std::vector<std::string>{"Dec 27 08:00:00 host korvel[1]: one", "Dec 27 08:00:01 host korvel[1]: two"}));
    std::ifstream arguments(folder / "arguments");
    std::string text;
    std::getline(arguments, text);
    EXPECT_EQ(text, "--no-pager --quiet --output=short --since=-2h --lines=800 KORVEL_SUBSYSTEM=org.brenlow.Korvel "
                    "KORVEL_SUBSYSTEM=org.brenlow.KorvelMonitor");
}

TEST_F(LogQueryToolTest, AFailingToolIsAnErrorNotLines) {
    LogQuery::Tools tools;
    // The error text joins the exit status with what the tool wrote to stderr, without its final
    // newline.
    tools.journalctl = script("echo 'No journal files were found.' >&2\nexit 1\n");
    try {
        LogQuery::collect("subsystem == \"org.brenlow.Korvel\"", 2, 800, tools);
        ADD_FAILURE() << "collected";
    } catch (const LogQuery::LogQueryError& error) {
        EXPECT_STREQ(error.what(), "journalctl failed with exit status 1: No journal files were found.");
    }
    // A tool that cannot be started gives the same error type as one that fails.
    tools.journalctl = (folder / "missing").string();
    EXPECT_THROW(LogQuery::collect("subsystem == \"a\"", 2, 800, tools), LogQuery::LogQueryError);
    EXPECT_THROW(LogQuery::collect("subsystem == \"a\"", -1, 800, tools), LogQuery::LogQueryError);
}

TEST_F(LogQueryToolTest, NoMatchingValueMeansNoLinesWithoutReadingTheJournal) {
    LogQuery::Tools tools;
    // A call other than the listing exits with 3, which collect would report by throwing; an empty
    // result therefore shows that the journal was not read.
    tools.journalctl = script("case \"$3\" in --field=*) echo org.other ;; *) exit 3 ;; esac\n");
    EXPECT_TRUE(LogQuery::collect("subsystem BEGINSWITH \"org.brenlow\"", 2, 800, tools).empty());
}

}  // namespace
}  // namespace brenlow
