/*
 * Checks how ProcessSession decides that one process belongs to another's session, and how it
 * reads the facts for that decision. Sessions built by hand feed a table of contains() cases,
 * while a temporary folder laid out like /proc stands in for the system when another process is
 * read. The last test uses the real process and changes its environment variables.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Platform/Core/ProcessSession.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace platform {
namespace {

using korvel::testsupport::TemporaryFolder;

// A null argument leaves its field unset, which differs from an empty string. The environment
// counts as known even when no field is set, so the cases without a display still compare as
// readable.
ProcessSession withDisplay(const char* display, const char* runtime, const char* wayland = nullptr) {
    ProcessSession session;
    if (display) session.display = display;
    if (wayland) session.waylandDisplay = wayland;
    if (runtime) session.runtimeDirectory = runtime;
    session.environmentKnown = true;
    return session;
}

ProcessSession inLogin(const char* name, ProcessSession session = withDisplay(":0", "/run/user/1000")) {
    session.loginSession = name;
    return session;
}

// The name becomes part of the generated test's name, so it must be unique and hold only letters
// and digits.
struct SessionCase {
    const char* name;
    ProcessSession mine;
    ProcessSession theirs;
    bool contained;
};

class ProcessSessionContains : public testing::TestWithParam<SessionCase> {};

TEST_P(ProcessSessionContains, FollowsTheLoginSessionElseTheDisplayAndRuntimeFolder) {
    EXPECT_EQ(GetParam().mine.contains(GetParam().theirs), GetParam().contained);
}

// Equal login sessions win even when display and runtime folder differ. If only one side has a
// login session, the display and folder decide, and a default session with an unknown environment
// is not contained.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessSessionContains,
    testing::Values(
        SessionCase{"SameLoginSession", inLogin("3"), inLogin("3", withDisplay(":1", "/tmp/b")), true},
        SessionCase{"OtherLoginSession", inLogin("3"), inLogin("4"), false},
        SessionCase{"OnlyOneInALoginSessionSameDisplay", inLogin("3"), withDisplay(":0", "/run/user/1000"), true},
        SessionCase{"OnlyOneInALoginSessionOtherDisplay", inLogin("3"), withDisplay(":1", "/run/user/1000"), false},
        SessionCase{"SameDisplayAndRuntime", withDisplay(":5", "/tmp/a"), withDisplay(":5", "/tmp/a"), true},
        SessionCase{"ScreenNumberIsTheSameDisplay", withDisplay(":5", "/tmp/a"), withDisplay(":5.0", "/tmp/a"), true},
        SessionCase{"OtherDisplay", withDisplay(":5", "/tmp/a"), withDisplay(":6", "/tmp/a"), false},
        SessionCase{"OtherRuntimeFolder", withDisplay(":5", "/tmp/a"), withDisplay(":5", "/tmp/b"), false},
        SessionCase{"SameWayland", withDisplay(nullptr, "/run/user/1", "wayland-0"),
                    withDisplay(nullptr, "/run/user/1", "wayland-0"), true},
        SessionCase{"OtherWayland", withDisplay(nullptr, "/run/user/1", "wayland-0"),
                    withDisplay(nullptr, "/run/user/1", "wayland-1"), false},
        SessionCase{"NoDisplayOnEitherSameRuntime", withDisplay(nullptr, "/tmp/a"), withDisplay(nullptr, "/tmp/a"),
                    true},
        SessionCase{"NoDisplayOnEitherOtherRuntime", withDisplay(nullptr, "/tmp/a"), withDisplay(nullptr, "/tmp/b"),
                    false},
        SessionCase{"OnlyOneHasADisplay", withDisplay(nullptr, "/tmp/a"), withDisplay(":1", "/tmp/a"), false},
        SessionCase{"UnreadableEnvironment", withDisplay(":5", "/tmp/a"), ProcessSession{}, false}),
    [](const testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

TEST(ProcessSessionTest, ReadsAnotherProcessFromItsEnvironmentFile) {
    TemporaryFolder proc("korvel-proc");
    // The entries are separated by NUL, so the length is passed explicitly; a plain literal would
    // stop after "PATH=/bin". The 78 bytes are 10 + 13 + 27 + 17 + 11, each entry counted with its
    // NUL, and must be updated when the text changes.
    const std::string environ("PATH=/bin\0DISPLAY=:7.0\0XDG_RUNTIME_DIR=/tmp/run-a\0WAYLAND_DISPLAY=\0"
                              "DISPLAY=:9\0",
                              78);
    proc.write("321/environ", environ);
    // The folder and the login session lookup are both passed in, so no real process 321 is
    // consulted.
    const auto session = ProcessSession::of(321, proc.path(), [](pid_t pid) -> std::optional<std::string> {
        if (pid == 321) return "c2";
        return std::nullopt;
    });
    EXPECT_TRUE(session.environmentKnown);
    EXPECT_EQ(session.loginSession, "c2");
    EXPECT_EQ(session.display, ":7") << "the first entry counts, without the screen";
    EXPECT_EQ(session.waylandDisplay, std::nullopt) << "empty is unset";
    EXPECT_EQ(session.runtimeDirectory, "/tmp/run-a");
    // No environ file exists for 999, and the null lookup is accepted.
    EXPECT_FALSE(ProcessSession::of(999, proc.path(), nullptr).environmentKnown);
}

TEST(ProcessSessionTest, ThisProcessIsInItsOwnSession) {
    // Taken before the variables change, so only the login session is compared with the later
    // reading; the displays may differ.
    const auto mine = ProcessSession::of(::getpid());
    ::setenv("DISPLAY", ":42", 1);
    ::setenv("XDG_RUNTIME_DIR", "/tmp/korvel-session-test", 1);
    const auto current = ProcessSession::current();
    EXPECT_EQ(current.display, ":42");
    EXPECT_TRUE(current.contains(current));
    EXPECT_EQ(mine.loginSession, current.loginSession);
}

}  // namespace
}  // namespace platform
