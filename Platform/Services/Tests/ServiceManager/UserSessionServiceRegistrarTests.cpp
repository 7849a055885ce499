/*
 * Runs a UserSessionServiceRegistrar against real processes and follows the child through start,
 * stop, restart and reaping. Most tests build their options with shell(), register, and keep the
 * child's pid so that they can still ask the system about it once the registrar has let go of it.
 * Since the children belong to the test process, one that ended without being waited for stays
 * visible as a zombie and fails the test.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "Platform/Services/ServiceManager/ServiceManagerError.hpp"
#include "Platform/Services/ServiceManager/UserSessionServiceRegistrar.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace platform {
namespace {

using namespace std::chrono_literals;

// True once no process has this id any more (ours are reaped, so it is neither running nor a zombie).
bool processIsGone(pid_t pid) {
    // 500 rounds of 10 ms allow about 5 s for the process to disappear.
    for (int i = 0; i < 500; ++i) {
        // Signal 0 delivers nothing and only looks the pid up. Other errors, such as EPERM, mean
        // that a process exists, so only ESRCH counts.
        if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

UserSessionServiceRegistrar::Options shell(const char* script) {
    UserSessionServiceRegistrar::Options options;
    options.executable = "/bin/sh";
    options.arguments = {"-c", script};
    // Short, to keep the tests quick; the test of an ignored SIGTERM measures against this same
    // 200 ms.
    options.stopGrace = 200ms;
    return options;
}

TEST(UserSessionServiceRegistrar, RegisterStartsTheChildAndUnregisterStopsAndReapsIt) {
    // With exec the shell becomes the sleep, so the pid under test is the sleeping process itself
    // and stopping it leaves no grandchild behind.
    UserSessionServiceRegistrar registrar(shell("exec sleep 30"));
    EXPECT_EQ(registrar.status(), ServiceStatus::notRegistered);
    EXPECT_EQ(registrar.childProcessID(), std::nullopt);

    registrar.registerService();
    EXPECT_EQ(registrar.status(), ServiceStatus::enabled);
    const auto pid = registrar.childProcessID();
    ASSERT_TRUE(pid.has_value());
    registrar.registerService();  // a second registration keeps the running child
    EXPECT_EQ(registrar.childProcessID(), pid);

    registrar.unregisterService();
    EXPECT_EQ(registrar.status(), ServiceStatus::notRegistered);
    EXPECT_TRUE(processIsGone(*pid));
    registrar.unregisterService();  // nothing left to stop
}

TEST(UserSessionServiceRegistrar, AChildIgnoringTerminationIsKilledAfterTheGrace) {
    // Held by pointer so that the folder can be removed before the child is stopped.
    auto marker = std::make_unique<korvel::testsupport::TemporaryFolder>("korvel-trap", "/tmp");
    const std::string ready = (marker->path() / "ready").string();
    // The file is made after the trap is set, so its presence proves the trap. The one-second
    // sleeps mean that a sleep outliving the killed shell soon ends.
    const std::string script = "trap '' TERM; : > " + ready + "; while :; do sleep 1; done";
    UserSessionServiceRegistrar registrar(shell(script.c_str()));
    registrar.registerService();
    const auto pid = registrar.childProcessID();
    ASSERT_TRUE(pid.has_value());
    // The trap must be set before the stop, or SIGTERM ends the shell at once and the grace is never tested.
    for (int i = 0; i < 3000 && !std::filesystem::exists(ready); ++i) std::this_thread::sleep_for(10ms);
    // Read before the reset, which deletes the file along with its folder.
    const bool trapped = std::filesystem::exists(ready);
    marker.reset();
    ASSERT_TRUE(trapped) << "the child did not set its trap within 30 s";
    // Taken before the call, so the measured time covers the whole grace.
    const auto started = std::chrono::steady_clock::now();
    registrar.unregisterService();
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
    EXPECT_TRUE(processIsGone(*pid));
}

TEST(UserSessionServiceRegistrar, AChildThatEndedIsReapedAndStartedAgain) {
    // The 0.2 s leave time to read the first pid while the child still runs.
    auto options = shell("sleep 0.2; exit 3");
    options.restartDelay = 0ms;
    UserSessionServiceRegistrar registrar(options);
    registrar.registerService();
    const auto first = registrar.childProcessID();
    ASSERT_TRUE(first.has_value());
    // Polls for up to about 5 s. This relies on childProcessID() not starting a replacement; the
    // status read below does that.
    for (int i = 0; i < 500 && registrar.childProcessID(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(registrar.childProcessID(), std::nullopt);  // ended
    EXPECT_EQ(registrar.status(), ServiceStatus::enabled);  // still registered, and a new child runs
    // The ended child was reaped: waiting for it finds no child of that id.
    EXPECT_EQ(::waitpid(*first, nullptr, WNOHANG), -1);
}

TEST(UserSessionServiceRegistrar, AChildThatEndsIsReapedAtOnceWithoutAStatusRead) {
    korvel::testsupport::TemporaryFolder folder("korvel-reap", "/tmp");
    const std::string go = (folder.path() / "go").string();
    // The child ends when told, so its pid is known while it runs.
    const std::string script = "while [ ! -e " + go + " ]; do sleep 0.01; done; exit 3";
    UserSessionServiceRegistrar registrar(shell(script.c_str()));
    registrar.registerService();
    const auto pid = registrar.childProcessID();
    ASSERT_TRUE(pid.has_value());
    // The registrar is not called after this, so a status read cannot be what reaps the child.
    folder.write("go", "");
    // A zombie still answers kill(pid, 0); only a reaped child is gone.
    EXPECT_TRUE(processIsGone(*pid)) << "the ended child is left a zombie";
}

TEST(UserSessionServiceRegistrar, NoChildIsStartedWhileAnotherServerServesTheSocket) {
    // Under /tmp the socket path stays at 42 characters, well within the 108 bytes that sun_path
    // has on Linux.
    korvel::testsupport::TemporaryFolder folder("korvel-serving", "/tmp");
    const auto socketPath = folder.path() / "org.test.Daemon";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // From here a client can connect without the test ever calling accept, as connections wait in
    // the backlog.
    ASSERT_EQ(::listen(listener, 4), 0);

    auto options = shell("exec sleep 30");
    // No delay, so it cannot be the reason why no child runs, and the read after the close can
    // start one at once.
    options.restartDelay = 0ms;
    options.servingSocket = socketPath;
    UserSessionServiceRegistrar registrar(options);
    registrar.registerService();
    EXPECT_EQ(registrar.childProcessID(), std::nullopt) << "a second server was started";
    // Registration counts as enabled even while the other server does the work; this read must not
    // start a child either.
    EXPECT_EQ(registrar.status(), ServiceStatus::enabled);
    EXPECT_EQ(registrar.childProcessID(), std::nullopt);

    // The other server ends (its socket file stays): the next read starts ours.
    ::close(listener);
    // The leftover socket file alone must not count as a server, since connecting to it is now
    // refused.
    EXPECT_EQ(registrar.status(), ServiceStatus::enabled);
    EXPECT_TRUE(registrar.childProcessID().has_value());
}

TEST(UserSessionServiceRegistrar, TheDestructorReapsARunningChild) {
    // Declared outside the block because it is checked after the registrar is destroyed.
    pid_t pid = 0;
    {
        UserSessionServiceRegistrar registrar(shell("exec sleep 30"));
        registrar.registerService();
        pid = registrar.childProcessID().value_or(0);
        // Stops here if there was no child: kill with pid 0 would address the test's own process
        // group and never report it gone.
        ASSERT_GT(pid, 0);
    }
    EXPECT_TRUE(processIsGone(pid));
}

TEST(UserSessionServiceRegistrar, AMissingExecutableIsNotFound) {
    UserSessionServiceRegistrar::Options options;
    options.executable = "/nonexistent/korvel-daemon";
    UserSessionServiceRegistrar registrar(options);
    EXPECT_EQ(registrar.status(), ServiceStatus::notFound);
    try {
        registrar.registerService();
        FAIL() << "registering a missing executable succeeded";
    } catch (const ServiceManagerError& error) {
        EXPECT_EQ(error.code(), ServiceManagerErrorCode::notFound);
    }
    // The failed registration must leave no trace that turns the status to enabled.
    EXPECT_EQ(registrar.status(), ServiceStatus::notFound);
}

}  // namespace
}  // namespace platform
