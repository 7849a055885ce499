/*
 * Checks how log sources become a predicate, how tool output is cut into lines, and how the export
 * runs journalctl and tail. The first three tests are plain string work and start no process. The
 * others use a fixture that writes shell scripts into a temporary folder and passes their paths to
 * the export in `tools`. A test then looks at the collected lines, at the arguments a script
 * recorded, or at the error that came back through the future.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BrenlowFoundation/LogExport/LogExport.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace brenlow {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using AppLogger::LogSource;

TEST(LogPredicateTest, BuildsOneAlternativePerClause) {
    struct Case {
        std::vector<LogSource> sources;
        std::string predicate;
    };
    // An absent and an empty field both count as no clause, and with no clause left the predicate
    // falls back to matching every log event. A source with both fields gives two alternatives,
    // not one combined condition. The last row fixes the escaping: backslash and quote must come
    // out as three backslashes and a quote. Escaping quotes first and backslashes afterwards would
    // give four backslashes and a bare quote, which ends the string early.
    const std::vector<Case> cases{
        {{}, "eventType == logEvent"},
        {{{std::nullopt, std::nullopt}, {"", ""}}, "eventType == logEvent"},
        {{{"org.brenlow.Korvel", std::nullopt}}, R"((subsystem == "org.brenlow.Korvel"))"},
        {{{"org.brenlow.Korvel", "Korvel"}, {std::nullopt, "KorvelDaemon"}},
         R"((subsystem == "org.brenlow.Korvel") OR (process == "Korvel") OR (process == "KorvelDaemon"))"},
        {{{R"(a"b\c)", std::nullopt}}, R"((subsystem == "a\"b\\c"))"},
        {{{R"(\")", std::nullopt}}, R"((subsystem == "\\\""))"},
    };
    for (const auto& c : cases) EXPECT_EQ(AppLogger::logPredicate(c.sources), c.predicate);
}

TEST(LogPredicateTest, ClausesOfOneSource) {
    // The extra parentheses keep the commas inside the braces from being read as separators of
    // macro arguments.
    EXPECT_EQ((LogSource{"s", "p"}.predicateClauses()), (Lines{R"(subsystem == "s")", R"(process == "p")"}));
    EXPECT_EQ((LogSource{"", "p"}.predicateClauses()), (Lines{R"(process == "p")"}));
    EXPECT_TRUE((LogSource{}.predicateClauses()).empty());
}

TEST(LogOutputTest, SplitsAtEveryLineBreakAndDropsEmptyPieces) {
    struct Case {
        std::string output;
        Lines lines;
    };
    // "\r\n" is two breaks with an empty piece between them, which is dropped. The bytes C2 85, E2
    // 80 A8 and E2 80 A9 are the Unicode line breaks; the ellipsis E2 80 A6 shares two bytes with
    // them and must survive. The literals are split after a hex escape because a following "b" or
    // "c" would be taken as another hex digit. Invalid or truncated UTF-8 empties the whole
    // result, including the good line before it.
    const std::vector<Case> cases{
        {"", {}},
        {"\n\n", {}},
        {"one", {"one"}},
        {"one\ntwo\n", {"one", "two"}},
        {"a\r\nb\rc\vd\fe", {"a", "b", "c", "d", "e"}},
        {"a\n\n\nb\n", {"a", "b"}},
        {"a\xC2\x85" "b\xE2\x80\xA8" "c\xE2\x80\xA9" "d", {"a", "b", "c", "d"}},
        {"caf\xC3\xA9 \xE2\x80\xA6\n", {"caf\xC3\xA9 \xE2\x80\xA6"}},
        {"fine\nbroken \xFF\n", {}},
        {"truncated \xE2\x80", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(AppLogger::detail::splitOutputLines(c.output), c.lines) << c.output;
}

// Fake tools: small scripts that record their arguments and print what the test gives them.
class LogExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        tools.journalctl = (folder / "journalctl").string();
        tools.tail = (folder / "tail").string();
        tools.timeLimit = std::chrono::seconds(20);
        // This tail records its arguments and then becomes the real one, so tests see true
        // trimming without a script of their own.
        writeTool("tail", "exec /usr/bin/tail \"$@\"");
    }
    void writeFile(const std::string& name, const std::string& content) {
        // Binary mode keeps the bytes as given, and the temporary stream is closed at the end of
        // the statement, so the file is complete before a script reads it.
        std::ofstream(folder / name, std::ios::binary) << content;
    }
    // A tool that records its arguments, one per line, in <name>.args and then runs `body`.
    void writeTool(const std::string& name, const std::string& body) {
        const auto path = folder / name;
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                            << (folder / (name + ".args")).string() << "'\n"
                            << body << "\n";
        // The script is already closed here, because its stream was a temporary. Linux refuses to
        // execute a file that is still open for writing.
        fs::permissions(path, fs::perms::owner_all);
    }
    // The texts go through files and cat instead of into the script, so quotes and invalid bytes
    // need no shell quoting. Standard output is written first, then standard error, then the
    // script ends with `status`.
    void journalPrints(const std::string& output, const std::string& errorText = {}, int status = 0) {
        writeFile("journal.out", output);
        writeFile("journal.err", errorText);
        writeTool("journalctl", "cat '" + (folder / "journal.out").string() + "'\ncat '" +
                                    (folder / "journal.err").string() + "' >&2\nexit " + std::to_string(status));
    }
    Lines argumentsOf(const std::string& name) const {
        std::ifstream in(folder / (name + ".args"));
        Lines lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The redirection in the script creates the file even when there are no arguments, so its
    // existence alone means that the tool was started.
    bool ran(const std::string& name) const { return fs::exists(folder / (name + ".args")); }

    // get() waits for the collection and rethrows its error here. The message is copied to
    // `lastMessage` because the error object is gone after the handler. If nothing is thrown, the
    // test is marked as failed and some code still has to be returned; ADD_FAILURE allows that,
    // whereas FAIL cannot be used in a function that returns a value.
    AppLogger::LogExportErrorCode failureOf(const std::string& predicate, bool allLines) {
        try {
            AppLogger::collectLogLines(predicate, 24, 5000, allLines, tools).get();
        } catch (const AppLogger::LogExportError& error) {
            lastMessage = error.what();
            return error.code();
        }
        ADD_FAILURE() << "the collection succeeded";
        return AppLogger::LogExportErrorCode::invalidArgument;
    }

    // Must stay above `folder`, which is initialised from it; members are built in the order of
    // their declaration.
    korvel::testsupport::TemporaryFolder scratch{"log-export"};
    fs::path folder = scratch.path();
    AppLogger::LogExportTools tools;
    std::string lastMessage;
};

TEST_F(LogExportTest, AllLinesRunsTheJournalAloneWithTranslatedArguments) {
    journalPrints("Jan 01 10:00:00 host korvel[1]: [app][main] first\n\nJan 01 10:00:01 host korvel[1]: second\n");
    const auto lines = AppLogger::collectLogLinesForSources({{"org.brenlow.Korvel", "korvel"}}, 24, 5000, true,
                                                            tools).get();
    EXPECT_EQ(lines, (Lines{"Jan 01 10:00:00 host korvel[1]: [app][main] first",
                            "Jan 01 10:00:01 host korvel[1]: second"}));
    // The 24 hours become --since=-24h, and the two clauses become two field matches joined by
    // "+", which journalctl reads as "or". The limit of 5000 shows up nowhere, because all lines
    // were asked for.
    EXPECT_EQ(argumentsOf("journalctl"), (Lines{"--no-pager", "--quiet", "--output=short", "--since=-24h",
                                                "KORVEL_SUBSYSTEM=org.brenlow.Korvel", "+",
                                                "SYSLOG_IDENTIFIER=korvel"}));
    EXPECT_FALSE(ran("tail"));
}

TEST_F(LogExportTest, NewestLinesComeThroughTail) {
    std::string output;
    for (int i = 1; i <= 10; ++i) output += "line " + std::to_string(i) + "\n";
    journalPrints(output);
    // A limit of 3 out of ten lines leaves 8 to 10. The predicate without clauses adds no match
    // after the four fixed options.
    const auto lines = AppLogger::collectLogLines("eventType == logEvent", 1, 3, false, tools).get();
    EXPECT_EQ(lines, (Lines{"line 8", "line 9", "line 10"}));
    EXPECT_EQ(argumentsOf("tail"), (Lines{"-n", "3"}));
    EXPECT_EQ(argumentsOf("journalctl"), (Lines{"--no-pager", "--quiet", "--output=short", "--since=-1h"}));
}

TEST_F(LogExportTest, ErrorOutputIsNeverTakenForLogLines) {
    journalPrints("real line\n", "Hint: some warning on stderr\n", 0);
    // Both modes are tried because only the first one sends the output through tail.
    EXPECT_EQ(AppLogger::collectLogLines("eventType == logEvent", 24, 10, false, tools).get(), (Lines{"real line"}));
    EXPECT_EQ(AppLogger::collectLogLines("eventType == logEvent", 24, 10, true, tools).get(), (Lines{"real line"}));
}

TEST_F(LogExportTest, FailingJournalIsAFailureCarryingItsComplaint) {
    journalPrints("partial line\n", "Failed to open journal: Permission denied\n", 1);
    // With tail in use, tail itself succeeds on the partial line, so the exit status of the
    // journal has to be checked as well. Otherwise "partial line" would pass for a complete
    // result.
    for (const bool allLines : {true, false}) {
        EXPECT_EQ(failureOf("eventType == logEvent", allLines), AppLogger::LogExportErrorCode::toolFailed);
        EXPECT_NE(lastMessage.find("exit status 1"), std::string::npos) << lastMessage;
        EXPECT_NE(lastMessage.find("Permission denied"), std::string::npos) << lastMessage;
    }
}

TEST_F(LogExportTest, FailingTailIsAFailure) {
    journalPrints("line\n");
    // Replaces the tail from SetUp. Its exit status and its own standard error must both reach the
    // message, although the journal succeeded.
    writeTool("tail", "echo 'tail: broken' >&2\nexit 3");
    EXPECT_EQ(failureOf("eventType == logEvent", false), AppLogger::LogExportErrorCode::toolFailed);
    EXPECT_NE(lastMessage.find("tail failed with exit status 3: tail: broken"), std::string::npos) << lastMessage;
}

TEST_F(LogExportTest, MissingToolFailsToLaunch) {
    journalPrints("line\n");
    tools.tail = (folder / "no-such-tail").string();
    EXPECT_EQ(failureOf("eventType == logEvent", false), AppLogger::LogExportErrorCode::launchFailed);
    tools.journalctl = (folder / "no-such-journalctl").string();
    // tail is still missing at this point but plays no part, since collecting all lines does not
    // start it.
    EXPECT_EQ(failureOf("eventType == logEvent", true), AppLogger::LogExportErrorCode::launchFailed);
}

TEST_F(LogExportTest, UnsupportedPredicateRunsNothing) {
    journalPrints("line\n");
    EXPECT_EQ(failureOf("subsystem BEGINSWITH \"org\"", false), AppLogger::LogExportErrorCode::unsupportedPredicate);
    EXPECT_NE(lastMessage.find("Unsupported log predicate"), std::string::npos);
    // Neither argument file exists, so the predicate was refused before a process was started.
    EXPECT_FALSE(ran("journalctl"));
    EXPECT_FALSE(ran("tail"));
}

TEST_F(LogExportTest, NegativeCountsAreRefused) {
    journalPrints("line\n");
    try {
        // Everything but the line limit is valid here, and everything but the hours in the second
        // call, so each refusal can be traced to one number.
        AppLogger::collectLogLines("eventType == logEvent", 24, -5, false, tools).get();
        ADD_FAILURE();
    } catch (const AppLogger::LogExportError& error) {
        EXPECT_EQ(error.code(), AppLogger::LogExportErrorCode::invalidArgument);
    }
    try {
        AppLogger::collectLogLines("eventType == logEvent", -1, 10, true, tools).get();
        ADD_FAILURE();
    } catch (const AppLogger::LogExportError& error) {
        EXPECT_EQ(error.code(), AppLogger::LogExportErrorCode::invalidArgument);
    }
    EXPECT_FALSE(ran("journalctl"));
}

TEST_F(LogExportTest, UndecodableOutputGivesNoLines) {
    journalPrints("fine\n\xFF\xFE broken\n");
    // The tool exits with 0, so this is not reported as an error: the result is just empty, and
    // "fine" is lost together with the broken line.
    EXPECT_TRUE(AppLogger::collectLogLines("eventType == logEvent", 24, 10, true, tools).get().empty());
}

TEST_F(LogExportTest, HangingToolIsStoppedAndReported) {
    // exec turns the shell into sleep itself, so stopping the process the export started also
    // stops the sleep. The 30 seconds are far beyond the limit of 200 ms set below.
    writeTool("journalctl", "exec sleep 30");
    tools.timeLimit = std::chrono::milliseconds(200);
    EXPECT_EQ(failureOf("eventType == logEvent", false), AppLogger::LogExportErrorCode::toolFailed);
    EXPECT_NE(lastMessage.find("did not finish in time"), std::string::npos) << lastMessage;
}

}  // namespace
}  // namespace brenlow
