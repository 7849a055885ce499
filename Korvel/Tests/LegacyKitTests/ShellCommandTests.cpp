/*
 * Runs real programs through `runShellCommand` and checks the status and the two texts its
 * callback delivers. `run` turns that callback into a return value: it blocks on a condition
 * variable and gives back an empty optional if nothing arrives in time. Each test asserts the
 * optional before reading it, so a lost completion fails the test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>

#include "Korvel/Legacy/LegacyKit/Extensions/ShellCommand.hpp"

namespace korvel {
namespace {

struct Outcome {
    int status = 0;
    std::string output, error;
};

// Runs and waits, with generous patience, for the one completion.
std::optional<Outcome> run(const std::string& path, const std::vector<std::string>& arguments) {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Outcome> outcome;
    runShellCommand(path, arguments, [&](int status, std::string output, std::string error) {
        std::lock_guard lock(mutex);
        outcome = Outcome{status, std::move(output), std::move(error)};
        done.notify_one();
    });
    std::unique_lock lock(mutex);
    // The predicate covers a completion that came before the wait began, whose notification nobody
    // heard, and wakeups without one.
    done.wait_for(lock, std::chrono::seconds(60), [&] { return outcome.has_value(); });
    return outcome;
}

TEST(ShellCommandTest, ReportsStatusAndTrimmedStreams) {
    auto word = run("/bin/sh", {"-c", "echo word"});
    ASSERT_TRUE(word);
    EXPECT_EQ(word->status, 0);
    EXPECT_EQ(word->output, "word");
    EXPECT_EQ(word->error, "");
    auto failing = run("/bin/sh", {"-c", "printf '  broken pipe \\n\\n' >&2; exit 2"});
    ASSERT_TRUE(failing);
    EXPECT_EQ(failing->status, 2);
    EXPECT_EQ(failing->output, "");
    EXPECT_EQ(failing->error, "broken pipe");
    // Only the ends are trimmed: the newline between the two words stays.
    auto inner = run("/bin/sh", {"-c", "printf '\\n\\n  one\\ntwo  \\n\\n'"});
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->output, "one\ntwo");
}

TEST(ShellCommandTest, ArgumentsReachTheProgramUnread) {
    // `/bin/echo` joins its arguments with single blanks, so unexpanded text shows that no shell
    // read them on the way.
    auto outcome = run("/bin/echo", {"$HOME", "; rm -rf /", "`id`"});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->output, "$HOME ; rm -rf / `id`");
}

TEST(ShellCommandTest, LargeOutputWithCharactersAcrossReadsArrivesWhole) {
    // 40,000 two-byte characters: far more than one pipe read, so some characters straddle reads.
    auto outcome = run("/bin/sh", {"-c", "i=0; while [ $i -lt 2000 ]; do printf '\\303\\251\\303\\251\\303\\251\\303\\251\\303\\251\\303\\251\\303\\251\\303\\251\\303\\251\\303\\251\\303\\251\\303\\251\\303\\251\\303\\251\\303\\251\\303\\251\\303\\251\\303\\251\\303\\251\\303\\251'; i=$((i+1)); done"});
    ASSERT_TRUE(outcome);
    // 2,000 rounds of 20 characters at two bytes each make 80,000.
    EXPECT_EQ(outcome->output.size(), 80000u);
    EXPECT_EQ(outcome->output.find("\xEF\xBF\xBD"), std::string::npos);  // no replacement characters
}

TEST(ShellCommandTest, AProgramThatCannotStartReportsInsteadOfHanging) {
    auto outcome = run("/nonexistent/program", {});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->status, -1);
    EXPECT_FALSE(outcome->error.empty());
    // A bare name is refused with the same status, not looked up on the search path.
    auto relative = run("sh", {"-c", "true"});
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->status, -1);
}

}  // namespace
}  // namespace korvel
