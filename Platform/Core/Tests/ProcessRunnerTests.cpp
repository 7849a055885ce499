/*
 * Runs real system tools through ProcessRunner and Subprocess and checks their status, output,
 * time limits and cleanup. Scripts that test killing print their shell's pid first, which the test
 * reads back as the process group to search for in /proc. Many tests end by asserting that this
 * process has no children left, so a child leaked by one test can fail a later one.
 */
#include "Platform/Core/ProcessRunner.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
using platform::ProcessError;
using platform::ProcessErrorCode;
using platform::ProcessRequest;
using platform::ProcessRunner;
using platform::StdioChoice;
using platform::Subprocess;

namespace {

// The script is one argument to sh -c, so $$ in it expands to the pid of the shell that was
// started.
ProcessRequest shell(const std::string& script) { return {.executable = "/bin/sh", .arguments = {"-c", script}}; }

/// Live processes (not zombies, which init reaps) whose process group is `group`, read from /proc.
std::vector<pid_t> livingInGroup(pid_t group) {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only all-digit names in /proc are processes; entries such as "self" or "meminfo" are
        // passed over.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // A process may exit between the listing and this read, so an unreadable stat is skipped
        // and not treated as an error.
        if (!std::getline(stat, line)) continue;
        // The command name sits in parentheses and may itself hold spaces or ')', so fields are
        // counted from the last one. For "12 (a) b) S 1 12" the rest is "S 1 12": state S, parent
        // 1, group 12.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(line.substr(close + 2));
        std::string state;
        pid_t parent = 0, pgrp = 0;
        fields >> state >> parent >> pgrp;
        if (pgrp == group && state != "Z") found.push_back(std::stoi(name));
    }
    return found;
}

/// True once no live process is left in `group`. A killed process disappears a moment after the signal, so
/// this looks again for a while before giving up.
bool groupGone(pid_t group) {
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (!livingInGroup(group).empty()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

/// No child of ours is left, reaped or not.
bool noChildrenLeft() {
    // With WNOHANG, waitpid returns 0 while a child still runs and a pid when it finds a zombie,
    // so only -1 with ECHILD means there are none. Finding a zombie also reaps it, so a second
    // call could give a different answer.
    errno = 0;
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

}  // namespace

TEST(ProcessRunner, ReportsExitCodesAndTerminatingSignals) {
    struct Case {
        const char* script;
        std::optional<int> exitCode;
        std::optional<int> signal;
    };
    // Exactly one of the two optionals is set in each row: a child either exits with a code or is
    // ended by a signal.
    const Case cases[] = {
        {"exit 0", 0, std::nullopt},
        {"exit 3", 3, std::nullopt},
        {"exit 255", 255, std::nullopt},
        {"kill -TERM $$", std::nullopt, SIGTERM},
        {"kill -KILL $$", std::nullopt, SIGKILL},
        {"kill -SEGV $$", std::nullopt, SIGSEGV},
    };
    for (const auto& c : cases) {
        const auto result = ProcessRunner::run(shell(c.script));
        EXPECT_EQ(result.status.exitCode, c.exitCode) << c.script;
        EXPECT_EQ(result.status.terminationSignal, c.signal) << c.script;
        EXPECT_FALSE(result.timedOut);
        // An empty optional never equals 0, so a row ended by a signal expects succeeded() to be
        // false.
        EXPECT_EQ(result.succeeded(), c.exitCode == 0) << c.script;
    }
    EXPECT_TRUE(noChildrenLeft());
}

TEST(ProcessRunner, RefusesRelativePathsAndReportsUnstartableExecutables) {
    for (const char* path : {"sh", "bin/sh", "./sh", ""}) {
        try {
            ProcessRunner::run({.executable = path});
            ADD_FAILURE() << "started " << path;
        } catch (const ProcessError& error) {
            EXPECT_EQ(error.code(), ProcessErrorCode::relativeExecutable) << path;
            EXPECT_NE(std::string(error.what()).find("absolute path"), std::string::npos);
        }
    }
    try {
        ProcessRunner::run({.executable = "/nonexistent/tool"});
        ADD_FAILURE() << "started a missing executable";
    } catch (const ProcessError& error) {
        EXPECT_EQ(error.code(), ProcessErrorCode::spawnFailed);
        EXPECT_NE(std::string(error.what()).find("No such file or directory"), std::string::npos) << error.what();
    }
    // The explicit length 3 keeps the NUL inside the string; exec arguments end at the first NUL,
    // so the child could only ever have seen "a".
    EXPECT_THROW(ProcessRunner::run({.executable = "/bin/echo", .arguments = {std::string("a\0b", 3)}}),
                 ProcessError);
    // In an environment entry the first '=' ends the name, so "A=B" set to "1" would reach the
    // child as A with the value "B=1".
    EXPECT_THROW(ProcessRunner::run({.executable = "/usr/bin/env", .environment = {{{"A=B", "1"}}}}), ProcessError);
    EXPECT_TRUE(noChildrenLeft());
}

TEST(ProcessRunner, PassesArgumentsVerbatimWithoutAShell) {
    const auto result = ProcessRunner::run({.executable = "/bin/echo", .arguments = {"$HOME", "a b", "; rm -rf /"}});
    EXPECT_EQ(result.standardOutput, "$HOME a b ; rm -rf /\n");
}

TEST(ProcessRunner, UsesAnExactEnvironmentOrInheritsOurs) {
    const auto exact = ProcessRunner::run({.executable = "/usr/bin/env", .environment = {{{"A", "1"}, {"B", "x y"}}}});
    EXPECT_EQ(exact.standardOutput, "A=1\nB=x y\n");
    // An environment that is given but empty leaves the child with no variables, while leaving the
    // field out, as further down, passes on ours.
    const auto empty = ProcessRunner::run({.executable = "/usr/bin/env", .environment = {{}}});
    EXPECT_EQ(empty.standardOutput, "");

    ::setenv("KORVEL_PROCESS_TEST", "inherited", 1);
    const auto inherited = ProcessRunner::run({.executable = "/usr/bin/env"});
    ::unsetenv("KORVEL_PROCESS_TEST");
    EXPECT_NE(inherited.standardOutput.find("KORVEL_PROCESS_TEST=inherited\n"), std::string::npos);
}

TEST(ProcessRunner, FeedsStandardInputWhileDrainingBothOutputs) {
    // More than any pipe buffer in each direction at once: only concurrent feeding and draining finishes.
    std::string input;
    // The lines add up to 2,288,890 bytes, and tee sends all of them to both outputs.
    for (int i = 0; i < 200'000; ++i) input += "line " + std::to_string(i) + "\n";
    const auto result = ProcessRunner::run(
        {.executable = "/bin/sh", .arguments = {"-c", "tee /dev/stderr"}, .standardInput = input, .timeLimit = 60s});
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.standardOutput, input);
    EXPECT_EQ(result.standardError, input);

    // /bin/true exits without reading, so most of the input can't be delivered; that must neither
    // raise an error nor end this process through SIGPIPE.
    const auto closedEarly = ProcessRunner::run({.executable = "/bin/true", .standardInput = input});
    EXPECT_TRUE(closedEarly.succeeded()) << "a child that never reads its input is no failure of ours";
    const auto none = ProcessRunner::run({.executable = "/bin/cat"});
    EXPECT_EQ(none.standardOutput, "") << "no input is /dev/null";
}

TEST(ProcessRunner, DiscardsStandardErrorWhenAsked) {
    auto request = shell("echo out; echo err >&2");
    request.standardError = ProcessRequest::StandardError::discard;
    const auto discarded = ProcessRunner::run(request);
    EXPECT_EQ(discarded.standardOutput, "out\n");
    EXPECT_EQ(discarded.standardError, "");
    request.standardError = ProcessRequest::StandardError::capture;
    EXPECT_EQ(ProcessRunner::run(request).standardError, "err\n");
}

TEST(ProcessRunner, KillsAChildThatFloodsStandardErrorAndHangsAtItsTimeLimit) {
    // The shell prints its pid (its process group), writes 1 MiB to stderr, then waits on a grandchild.
    auto request = shell("echo $$; head -c 1048576 /dev/zero >&2; sleep 1000");
    request.timeLimit = 300ms;
    const auto start = std::chrono::steady_clock::now();
    const auto result = ProcessRunner::run(request);
    // The bound is loose for slow machines yet far below the 1000 seconds the script would sleep.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_TRUE(result.timedOut);
    EXPECT_FALSE(result.succeeded());
    // The shell leaves SIGTERM at its default action, so the first signal ends it and SIGKILL
    // isn't needed.
    EXPECT_EQ(result.status.terminationSignal, SIGTERM);
    EXPECT_EQ(result.standardError.size(), 1048576u);
    // stoi stops at the newline after the pid. The pid serves as a group id because the child is
    // expected to lead its own process group.
    const pid_t group = std::stoi(result.standardOutput);
    EXPECT_TRUE(groupGone(group)) << "the grandchild died with it";
    EXPECT_TRUE(noChildrenLeft()) << "reaped: no zombie";
}

TEST(ProcessRunner, FollowsSigtermWithSigkillWhenIgnored) {
    // An ignored signal stays ignored across exec, so sleep disregards SIGTERM as well and only
    // SIGKILL can end either process.
    auto request = shell("trap '' TERM; echo $$; sleep 1000");
    request.timeLimit = 200ms;
    request.killGrace = 200ms;
    const auto result = ProcessRunner::run(request);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.status.terminationSignal, SIGKILL);
    EXPECT_TRUE(groupGone(std::stoi(result.standardOutput)));
    EXPECT_TRUE(noChildrenLeft());
}

TEST(ProcessRunner, DoesNotHangOnABackgroundProcessHoldingItsOutput) {
    // The background sleep inherits the shell's output, so waiting for end of file alone would
    // take 1000 seconds although the shell exits at once.
    const auto result = ProcessRunner::run(shell("echo $$; sleep 1000 & exit 0"));  // no time limit at all
    EXPECT_TRUE(result.succeeded());
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(groupGone(std::stoi(result.standardOutput))) << "the straggler was killed";
    EXPECT_TRUE(noChildrenLeft());
}

TEST(ProcessRunner, ChildGetsOnlyItsStandardStreams) {
    // Without O_CLOEXEC the descriptor would survive exec, so it would show up in the child's
    // listing unless the runner closes it.
    const int leaked = ::open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
    ASSERT_GE(leaked, 0);
    const auto result = ProcessRunner::run({.executable = "/bin/ls", .arguments = {"/proc/self/fd"}});
    ::close(leaked);
    EXPECT_EQ(result.standardOutput, "0\n1\n2\n3\n");  // 3 is ls's own handle on the folder
}

TEST(ProcessRunner, RunsAPipeline) {
    // The counter runs from 0 to 19999, so tail's last two lines prove that the whole stream went
    // through.
    ProcessRequest producer = shell("i=0; while [ $i -lt 20000 ]; do echo line $i; i=$((i+1)); done; echo oops >&2");
    producer.timeLimit = 60s;
    const ProcessRequest tail{.executable = "/usr/bin/tail", .arguments = {"-n", "2"}};
    const auto results = ProcessRunner::runPipeline({producer, tail});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].succeeded());
    EXPECT_TRUE(results[1].succeeded());
    // The first stage's output went to the next stage, so its own result holds none; its standard
    // error is still captured separately.
    EXPECT_EQ(results[0].standardOutput, "");
    EXPECT_EQ(results[0].standardError, "oops\n");
    EXPECT_EQ(results[1].standardOutput, "line 19998\nline 19999\n");

    ProcessRequest fed{.executable = "/bin/cat", .standardInput = "b\na\nc\n"};
    const auto sorted = ProcessRunner::runPipeline({fed, {.executable = "/usr/bin/sort"}});
    EXPECT_EQ(sorted.back().standardOutput, "a\nb\nc\n");

    // Only the first stage has a time limit. Once it is killed its end of the pipe closes, cat
    // reads end of file, and the pipeline can finish.
    ProcessRequest hanging = shell("sleep 1000");
    hanging.timeLimit = 200ms;
    const auto stopped = ProcessRunner::runPipeline({hanging, {.executable = "/bin/cat"}});
    EXPECT_TRUE(stopped[0].timedOut);
    EXPECT_EQ(stopped[0].status.terminationSignal, SIGTERM);
    EXPECT_TRUE(noChildrenLeft());

    // The first stage would run for 1000 seconds, so the failure to start the second must clean up
    // the first before the exception leaves.
    EXPECT_THROW(ProcessRunner::runPipeline({shell("sleep 1000"), {.executable = "/nonexistent"}}), ProcessError);
    EXPECT_TRUE(noChildrenLeft()) << "the started stage was killed and reaped";
}

TEST(Subprocess, ConnectsOneChildsOutputToAnothersInput) {
    auto first = Subprocess::spawn({.executable = "/bin/echo",
                                    .arguments = {"through the pipe"},
                                    .standardOutput = StdioChoice::pipe()});
    auto second = Subprocess::spawn({.executable = "/usr/bin/tr",
                                     .arguments = {"a-z", "A-Z"},
                                     .standardInput = StdioChoice::descriptor(first.standardOutput().get()),
                                     .standardOutput = StdioChoice::pipe()});
    // The descriptor has to stay open until the second child is spawned from it. Closing it
    // afterwards leaves tr as the pipe's reader, so the first child would notice if tr went away.
    first.closeStandardOutput();
    std::string output;
    char buffer[256];
    ssize_t count;
    while ((count = ::read(second.standardOutput().get(), buffer, sizeof buffer)) > 0) output.append(buffer, count);
    EXPECT_EQ(output, "THROUGH THE PIPE\n");
    EXPECT_EQ(first.wait().exitCode, 0);
    EXPECT_EQ(second.wait().exitCode, 0);
    EXPECT_EQ(second.wait().exitCode, 0) << "waiting again returns the same status";
}

TEST(Subprocess, DestructorKillsAndReapsAnUnfinishedChild) {
    pid_t pid = -1;
    {
        // The inner block matters: leaving it destroys both objects, and only the one that
        // received the child may kill and reap it.
        auto child = Subprocess::spawn({.executable = "/bin/sleep", .arguments = {"1000"}});
        pid = child.pid();
        EXPECT_FALSE(child.hasExited());
        Subprocess moved = std::move(child);  // the moved-from one owns nothing
        EXPECT_EQ(moved.pid(), pid);
    }
    errno = 0;
    // Signal 0 sends nothing and only checks that the pid exists. A zombie still exists, so ESRCH
    // shows the child was reaped as well as killed.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_TRUE(noChildrenLeft());
}
