/*
 * Checks the translation from predicate to journalctl arguments through the public entry point, so
 * parsing and argument building are covered together. One table holds accepted predicates with
 * their expected matches, another holds refused ones, and a last test covers the hour count.
 */
#include <gtest/gtest.h>

#include "Platform/Core/LogTool/LogTool.hpp"

namespace platform {
namespace {

using Args = std::vector<std::string>;

TEST(LogToolTest, TranslatesThePredicatesTheExportWrites) {
    struct Case {
        std::string predicate;
        Args matches;
    };
    const std::vector<Case> cases{
        {"eventType == logEvent", {}},
        {R"((subsystem == "org.brenlow.Korvel"))", {"KORVEL_SUBSYSTEM=org.brenlow.Korvel"}},
        {R"((subsystem == "org.brenlow.Korvel") OR (process == "korvel"))",
         {"KORVEL_SUBSYSTEM=org.brenlow.Korvel", "+", "SYSLOG_IDENTIFIER=korvel"}},
        {R"((process == "a") OR (process == "b") OR (subsystem == "c"))",
         {"SYSLOG_IDENTIFIER=a", "+", "SYSLOG_IDENTIFIER=b", "+", "KORVEL_SUBSYSTEM=c"}},
        {R"((process == "say \"hi\" C:\\dir") OR (process == ""))",
         {R"(SYSLOG_IDENTIFIER=say "hi" C:\dir)", "+", "SYSLOG_IDENTIFIER="}},
        {R"((subsystem == "a) OR (b"))", {"KORVEL_SUBSYSTEM=a) OR (b"}},
    };
    for (const auto& c : cases) {
        Args expected{"--no-pager", "--quiet", "--output=short", "--since=-24h"};
        expected.insert(expected.end(), c.matches.begin(), c.matches.end());
        EXPECT_EQ(LogTool::journalctlArguments(c.predicate, 24), expected) << c.predicate;
    }
}

TEST(LogToolTest, RefusesAnyOtherPredicate) {
    // The first two rows fail the exact comparison and then the check for "(". A missing closing
    // quote makes the parser run to the end of the text, and trailing words fail where " OR " is
    // expected.
    const std::vector<std::string> refused{
        "",
        "eventType == logEvent ",
        "subsystem == \"x\"",                          // clause without parentheses
        "(subsystem == \"x\") AND (process == \"y\")",  // not the alternative the export writes
        "(subsystem == \"x\")OR (process == \"y\")",
        "(subsystem == \"x\") OR ",
        "(subsystem == \"x)",
        "(subsystem == \"x\\n\")",  // only \\ and \" are escapes
        "(subsystem BEGINSWITH \"x\")",
        "(category == \"x\")",
        "(messageType == error)",
        "(subsystem == \"x\") OR (subsystem == \"y\") trailing",
    };
    // ADD_FAILURE does not leave the loop, so one wrongly accepted predicate does not hide the
    // rest.
    for (const auto& predicate : refused) {
        try {
            LogTool::journalctlArguments(predicate, 1);
            ADD_FAILURE() << "accepted: " << predicate;
        } catch (const LogToolError& error) {
            EXPECT_EQ(error.code(), LogToolErrorCode::unsupportedPredicate) << predicate;
            // Only the common prefix is compared, which leaves the reason in parentheses free to
            // change.
            EXPECT_NE(std::string(error.what()).find("Unsupported log predicate"), std::string::npos);
        }
    }
}

TEST(LogToolTest, HourCountBecomesTheSinceArgument) {
    // back() is the --since argument here because this predicate adds no matches after it. Zero is
    // the smallest hour count accepted.
    EXPECT_EQ(LogTool::journalctlArguments("eventType == logEvent", 0).back(), "--since=-0h");
    EXPECT_EQ(LogTool::journalctlArguments("eventType == logEvent", 168).back(), "--since=-168h");
    try {
        LogTool::journalctlArguments("eventType == logEvent", -1);
        ADD_FAILURE();
    } catch (const LogToolError& error) {
        EXPECT_EQ(error.code(), LogToolErrorCode::invalidArgument);
    }
}

}  // namespace
}  // namespace platform
