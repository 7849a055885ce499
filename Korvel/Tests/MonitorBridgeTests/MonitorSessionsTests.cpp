#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "Korvel/New/MonitorBridge/MonitorAppController.hpp"
#include "Korvel/Tests/ShellTests/FakeScheduler.hpp"
#include "Platform/Core/Subprocess.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using platform::Subprocess;

constexpr const char* kXvfb = "/usr/bin/Xvfb";

/// A private X server on a display it picks itself (-displayfd), ended with the test.
std::optional<std::pair<Subprocess, std::string>> startXServer() {
    Subprocess::Options options;
    options.executable = kXvfb;
    options.arguments = {"-displayfd", "1", "-screen", "0", "320x200x24", "-nolisten", "tcp"};
    options.standardOutput = platform::StdioChoice::pipe();
    options.standardError = platform::StdioChoice::null();
    auto server = Subprocess::spawn(options);
    std::string number;
    char c = 0;
    pollfd ready{server.standardOutput().get(), POLLIN, 0};
    while (::poll(&ready, 1, 60'000) > 0 && ::read(server.standardOutput().get(), &c, 1) == 1 && c != '\n')
        number += c;
    if (number.empty()) return std::nullopt;
    return std::pair{std::move(server), ":" + number};
}

/// Sets a variable for the test's life and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

bool ends(Subprocess& process) {
    pollfd exited{process.pidFd(), POLLIN, 0};
    return ::poll(&exited, 1, 60'000) > 0;
}

// One user, two X servers with their own runtime folders: Korvel in the second session neither counts nor stops
// the monitor of the first, and starts one of its own.
TEST(MonitorSessions, AMonitorOfTheUsersOtherSessionIsNeitherCountedNorStopped) {
    if (::access(kXvfb, X_OK) != 0) GTEST_SKIP() << "Xvfb is missing (scripts/setup installs it)";
    korvel::testsupport::TemporaryFolder work("korvel-two-sessions", "/tmp");
    auto first = startXServer();
    auto second = startXServer();
    ASSERT_TRUE(first && second) << "Xvfb did not start";
    const auto runA = work.path() / "run-a";
    const auto runB = work.path() / "run-b";
    fs::create_directories(runA);
    fs::create_directories(runB);
    // A stand-in monitor: a program whose executable file is called korvel-monitor and that waits.
    const auto monitor = work.path() / "bin" / "korvel-monitor";
    fs::create_directories(monitor.parent_path());
    fs::copy_file("/bin/sleep", monitor);
    fs::permissions(monitor, fs::perms::owner_all);
    auto startMonitorIn = [&](const std::string& display, const fs::path& runtime) {
        Subprocess::Options options;
        options.executable = monitor.string();
        options.arguments = {"600"};
        options.environment = std::map<std::string, std::string>{
            {"DISPLAY", display}, {"XDG_RUNTIME_DIR", runtime.string()}, {"PATH", "/usr/bin:/bin"}};
        return Subprocess::spawn(options);
    };
    auto monitorOfA = startMonitorIn(first->second, runA);

    // Korvel runs in the second session.
    ScopedVariable display("DISPLAY", second->second);
    ScopedVariable runtime("XDG_RUNTIME_DIR", runB.string());
    ScopedVariable wayland("WAYLAND_DISPLAY", std::nullopt);
    auto environment = MonitorAppController::programEnvironment();
    environment.monitorExecutable = monitor;
    int launches = 0;
    int quitsPosted = 0;
    environment.launch = [&](const fs::path&) { return ++launches > 0; };
    environment.postQuit = [&] { ++quitsPosted; };
    environment.exportConfiguration = [](bool) {};
    environment.runAtLogin = [] { return true; };
    environment.storeRunAtLogin = [](bool) {};
    test::FakeScheduler scheduler;
    MonitorAppController controller(environment, scheduler.make());
    EXPECT_FALSE(controller.isMonitorRunning.get()) << "the other session's monitor is not this session's";

    controller.stopMonitor();
    scheduler.advance(2);
    controller.startMonitor();
    scheduler.advance(2);
    EXPECT_EQ(launches, 1) << "this session gets a monitor of its own";
    EXPECT_EQ(quitsPosted, 0);

    // This session's own monitor is counted and stopped; the first session's stays.
    auto monitorOfB = startMonitorIn(second->second, runB);
    controller.refreshRunningState();
    EXPECT_TRUE(controller.isMonitorRunning.get());
    controller.stopMonitor();
    scheduler.advance(0.5);
    ASSERT_TRUE(ends(monitorOfB));
    scheduler.advance(1);
    EXPECT_FALSE(monitorOfA.hasExited()) << "the first session's monitor was stopped from the second";
    EXPECT_FALSE(controller.isMonitorRunning.get());
}

// The state follows the monitor's end as it happens, not at the next time someone asks.
TEST(MonitorSessions, TheRunningStateFollowsTheMonitorsEnd) {
    static int argc = 1;
    static char name[] = "MonitorBridgeTests";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> loop;  // the GUI loop that watches the process
    if (!QCoreApplication::instance()) loop = std::make_unique<QCoreApplication>(argc, argv);
    korvel::testsupport::TemporaryFolder work("korvel-monitor-end", "/tmp");
    const auto monitor = work.path() / "bin" / "korvel-monitor";
    fs::create_directories(monitor.parent_path());
    fs::copy_file("/bin/sleep", monitor);
    fs::permissions(monitor, fs::perms::owner_all);
    ScopedVariable display("DISPLAY", ":99");
    ScopedVariable runtime("XDG_RUNTIME_DIR", work.path().string());
    ScopedVariable wayland("WAYLAND_DISPLAY", std::nullopt);
    Subprocess::Options options;
    options.executable = monitor.string();
    options.arguments = {"600"};
    auto running = Subprocess::spawn(options);  // our environment: this session's monitor

    auto environment = MonitorAppController::programEnvironment();
    environment.monitorExecutable = monitor;
    test::FakeScheduler scheduler;
    MonitorAppController controller(environment, scheduler.make());
    ASSERT_TRUE(controller.isMonitorRunning.get());
    running.signalGroup(SIGKILL);  // it quits on its own (here: is killed from outside)
    // Only the event loop runs: nothing asks the controller to look again.
    const QDeadlineTimer patience(30'000);
    while (controller.isMonitorRunning.get() && !patience.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_FALSE(controller.isMonitorRunning.get()) << "still shown as running after the monitor ended";
}

}  // namespace
}  // namespace korvel
