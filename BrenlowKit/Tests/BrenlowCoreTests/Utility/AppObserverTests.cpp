/*
 * Runs the process scanner and the application observer against a made-up proc tree, so that which
 * processes exist is decided by the test. The first fixture writes the tree in a temporary folder;
 * the second builds on it and hands out observers that read that tree and do not scan by
 * themselves. The tests therefore drive the order: an initial scan, then updates with a given set
 * of clients. The last test uses a real child process, because the end of a watched process has to
 * reach the observer through the event loop.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "BrenlowCore/Utility/AppObserver.hpp"
#include "BrenlowCore/Utility/ProcessScanner.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace brenlow {
namespace {

namespace fs = std::filesystem;

// A small proc tree: processes are folders with an exe link and a stat line.
class ProcFixture : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "opt/korvel");
        executable = root / "opt/korvel/korvel";
        std::ofstream(executable) << "binary";
        other = root / "opt/korvel/other";
        std::ofstream(other) << "binary";
    }
    // The name in the stat line holds a space and parentheses of its own, so the state is found
    // only after the last closing parenthesis: for "10 (korvel (x)) S" that is S. The suffix
    // becomes part of the link's target, which need not exist for the link to be made.
    void process(pid_t pid, const fs::path& exe, char state = 'S', const std::string& suffix = {}) {
        const fs::path folder = root / "proc" / std::to_string(pid);
        fs::create_directories(folder);
        fs::create_symlink(exe.string() + suffix, folder / "exe");
        std::ofstream(folder / "stat") << pid << " (korvel (x)) " << state << " 1 1 1\n";
    }
    // Must stay declared before root, whose initializer asks it for the path; members are
    // initialized in order of declaration.
    korvel::testsupport::TemporaryFolder scratch{"korvel-proc"};
    fs::path root = scratch.path();
    fs::path executable, other;
};

TEST_F(ProcFixture, FindsTheProcessesOfOneExecutableOnly) {
    process(10, executable);
    process(11, other);
    process(12, executable, 'Z');                 // ended, not yet reaped
    process(13, executable, 'R', " (deleted)");   // running a binary replaced since
    fs::create_directories(root / "proc/self");   // not a process number
    fs::create_directories(root / "proc/14");     // no readable executable
    const auto found = ProcessScanner::processesRunning(executable, root / "proc");
    std::vector<pid_t> pids;
    for (const auto& [pid, path] : found) pids.push_back(pid);
    // Of the five folders only 10 and 13 remain: 11 runs the other binary, 12 is a zombie, and 14
    // has no exe link. The comparison also fixes the order, lower process number first.
    EXPECT_EQ(pids, (std::vector<pid_t>{10, 13}));
}

class AppObserverTest : public ProcFixture {
protected:
    static void SetUpTestSuite() {
        // QCoreApplication keeps references to argc and argv for its whole life, so they are
        // static, as is the executor, which is installed once however many suites call this.
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        static auto executor = platform::QtMainExecutor::install();
        AppLogger::configure("org.brenlow.tests");
    }

    // The default info is what the tests see as "2.1 (310)". With periodic scanning off, clients
    // change only when a test calls for it or a watched process ends.
    std::shared_ptr<AppObserver> observer(std::optional<Bundle::Info> info = Bundle::Info("org.brenlow.Korvel", "2.1", "310")) {
        AppObserver::Options options;
        options.procRoot = root / "proc";
        options.application = ObservedApplication{executable, info};
        options.scanPeriodically = false;
        return AppObserver::make("org.brenlow.Korvel", options);
    }
};

TEST_F(AppObserverTest, InitialScanTakesTheRunningInstancesWithoutWatchingThem) {
    process(20, executable);
    process(21, other);
    auto observing = observer();
    observing->initialScan();
    ASSERT_EQ(observing->clients().get().size(), 1u);
    EXPECT_EQ(observing->clients().get().at(20).info->description(), "2.1 (310)");
    EXPECT_EQ(observing->watchCount(), 0u);
    // Its end is noticed by a later scan.
    fs::remove_all(root / "proc/20");
    // The folder of process 20 is gone, so the scan comes back without it, and updateClients drops
    // clients missing from the set it is given.
    observing->updateClients(observing->scan());
    EXPECT_TRUE(observing->clients().get().empty());
}

TEST_F(AppObserverTest, UnregisteredApplicationHasNoClients) {
    process(30, executable);
    // The process does run in the tree, but with no application given there is no executable to
    // match it with.
    auto observing = AppObserver::make("org.brenlow.Unknown", AppObserver::Options{root / "proc", std::nullopt, nullptr, false});
    observing->initialScan();
    EXPECT_TRUE(observing->clients().get().empty());
    EXPECT_EQ(AppObserver::versionText(std::nullopt), "Unknown");
}

TEST_F(AppObserverTest, AnInstanceThatStartsLaterIsWatchedAndItsExitNoticedAtOnce) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    auto observing = observer();
    observing->initialScan();
    std::vector<AppObserver::Clients> published;
    auto subscription = observing->clients().publisher().sink([&](const AppObserver::Clients& c) { published.push_back(c); });

    // Process numbers first seen through updateClients get a watch, unlike those taken by
    // initialScan. The child is passed in directly, as the fake tree has no folder for it.
    observing->updateClients({{child, AppObserver::Client{child, std::nullopt}}});
    EXPECT_EQ(observing->watchCount(), 1u);
    ASSERT_EQ(observing->clients().get().count(child), 1u);

    ::kill(child, SIGKILL);
    QElapsedTimer waited;
    waited.start();
    // The exit is delivered by the event loop, so events are processed until the client
    // disappears, for ten seconds at most. The child is reaped only afterwards: its removal must
    // not depend on waitpid having been called here.
    while (observing->clients().get().count(child) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(observing->clients().get().count(child), 0u);
    EXPECT_EQ(observing->watchCount(), 0u);
    // The next scan finds nothing more to remove.
    const std::size_t changes = published.size();
    observing->updateClients(observing->clients().get());
    // An update that changes nothing still publishes, exactly once. Counting from the size taken
    // just before keeps the check independent of how many values came earlier.
    EXPECT_EQ(published.size(), changes + 1);
    EXPECT_TRUE(published.back().empty());
}

}  // namespace
}  // namespace brenlow
