/*
 * Checks how the controller starts, replaces and stops the monitor program, without touching real
 * processes. Session plays the operating system: it holds the processes, hands out handles to them
 * and counts launches and quit notifications. The fixture connects it to the controller through
 * the callbacks in Environment, and a fake scheduler makes time pass only when a test calls
 * advance. A typical test adds processes, calls the controller, moves the clock past a waiting
 * period and then reads which signals each process got.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "Korvel/New/MonitorBridge/MonitorAppController.hpp"
#include "Korvel/Tests/ShellTests/FakeScheduler.hpp"

namespace korvel {
namespace {

const std::filesystem::path kInstalled = "/usr/bin/korvel-monitor";
// What identify reports for the installed path. A running monitor counts as current only if both
// its path and its file match, so the tests make a stale one by changing either.
const FileIdentity kInstalledFile{1, 42};

/// The processes of the session: monitors that end on SIGKILL, and on SIGTERM or the quit notification when
/// they are willing to.
struct Session {
    struct Process {
        pid_t pid;
        std::filesystem::path executable;
        FileIdentity file;
        // This flag and the next set how hard the process is to end: a quit notification may be
        // enough, or SIGTERM, or only SIGKILL.
        bool quitsOnNotification;
        bool endsOnTerm;
        // Must stay behind the fields that add() fills by position, so that it keeps its default
        // there.
        bool running = true;
        // Records each signal delivered while the process ran, in order, even one that it ignored.
        std::vector<int> signals;
    };
    // Ended processes stay in the list. The pointers are shared with handles and tests, so a test
    // can still read the signals after the end.
    std::vector<std::shared_ptr<Process>> processes;
    int launches = 0;
    int quitsPosted = 0;
    pid_t nextPid = 500;

    class Handle final : public ProcessHandle {
    public:
        explicit Handle(std::shared_ptr<Process> p) : process_(std::move(p)) {}
        // Returns false without recording anything once the process has ended. Otherwise the
        // signal is delivered and the result is true even if the process carries on, so true
        // doesn't mean that it ended.
        bool signal(int signalNumber) override {
            if (!process_->running) return false;
            process_->signals.push_back(signalNumber);
            if (signalNumber == SIGKILL || (signalNumber == SIGTERM && process_->endsOnTerm)) process_->running = false;
            return true;
        }
        bool hasExited() override { return !process_->running; }

    private:
        std::shared_ptr<Process> process_;
    };

    // The defaults describe a willing process that ends at the first request. Each one gets the
    // next pid, starting at 500.
    std::shared_ptr<Process> add(std::filesystem::path executable, FileIdentity file, bool quits = true,
                                 bool endsOnTerm = true) {
        auto process = std::make_shared<Process>(Process{nextPid++, std::move(executable), file, quits, endsOnTerm});
        processes.push_back(process);
        return process;
    }
    // Builds the list anew at each call and leaves out what has ended, so a list taken earlier can
    // hold a monitor that has since stopped. Its handle still reports that, because it shares the
    // process.
    std::vector<RunningMonitor> running() const {
        std::vector<RunningMonitor> list;
        for (const auto& p : processes)
            if (p->running) list.push_back({p->pid, p->executable, false, p->file, std::make_shared<Handle>(p)});
        return list;
    }
};

class MonitorAppControllerTest : public testing::Test {
protected:
    test::FakeScheduler scheduler;
    Session session;
    std::vector<bool> exports;
    std::optional<bool> stored;
    bool installedExists = true;

    // The callbacks capture the fixture, so the controller must not outlive it. They read the
    // fixture's state when called: a test may change installedExists or add processes after this
    // call too.
    MonitorAppController make() {
        MonitorAppController::Environment e;
        e.monitorExecutable = kInstalled;
        e.runningMonitors = [this] { return session.running(); };
        e.identify = [this](const std::filesystem::path& path) -> std::optional<FileIdentity> {
            // Any path but the installed one gives no identity, and so does the installed one when
            // a test removes the program.
            if (path != kInstalled || !installedExists) return std::nullopt;
            return kInstalledFile;
        };
        e.launch = [this](const std::filesystem::path& path) {
            ++session.launches;
            // The new process runs as soon as launch returns, which lets a start with nothing to
            // wait for finish without moving the clock.
            session.add(path, kInstalledFile);
            return true;
        };
        e.postQuit = [this] {
            ++session.quitsPosted;
            // The notification is a broadcast: it reaches all processes, and those willing to quit
            // end at once without a signal.
            for (auto& p : session.processes)
                if (p->quitsOnNotification) p->running = false;
        };
        e.exportConfiguration = [this](bool runAtLogin) { exports.push_back(runAtLogin); };
        // Always true, whatever was stored. This is why a start at launch exports true even after
        // a test has switched the setting off.
        e.runAtLogin = [] { return true; };
        e.storeRunAtLogin = [this](bool on) { stored = on; };
        return MonitorAppController(std::move(e), scheduler.make());
    }
};

TEST_F(MonitorAppControllerTest, StartLaunchesTheInstalledMonitorWhenNoneRuns) {
    auto controller = make();
    bool done = false;
    controller.startMonitor([&] { done = true; });
    // The completion has already run here, with the clock untouched, since there was no old
    // monitor to wait for.
    EXPECT_TRUE(done);
    EXPECT_EQ(session.launches, 1);
    EXPECT_TRUE(controller.isMonitorRunning.get());
    EXPECT_FALSE(controller.isChangingMonitorRuntime.get());
    EXPECT_FALSE(controller.isLaunchingMonitor());
}

TEST_F(MonitorAppControllerTest, ACurrentMonitorIsLeftRunningAndNothingIsLaunched) {
    auto current = session.add(kInstalled, kInstalledFile);
    auto controller = make();
    controller.startMonitor();
    EXPECT_EQ(session.launches, 0);
    EXPECT_TRUE(current->signals.empty());
    EXPECT_TRUE(controller.isMonitorRunning.get());
}

TEST_F(MonitorAppControllerTest, OtherCopiesAndStaleOnesAreEndedBeforeTheInstalledOneStarts) {
    // Two ways not to be the current monitor: this one has the right file identity under another
    // path, the next one the right path with another identity.
    auto elsewhere = session.add("/opt/old/korvel-monitor", kInstalledFile);
    auto updated = session.add(kInstalled, FileIdentity{1, 41}, true, /*endsOnTerm=*/false);
    auto controller = make();
    controller.startMonitor();
    EXPECT_EQ(elsewhere->signals, std::vector<int>{SIGTERM});
    EXPECT_EQ(session.launches, 0) << "launching waits for the stale ones to end";
    EXPECT_TRUE(controller.isChangingMonitorRuntime.get());

    // A second start while the first waits is refused.
    controller.startMonitor();
    // The extra 0.1 takes the clock just past the deadline. The process that ignored SIGTERM is
    // then killed, and only after that does the launch happen.
    scheduler.advance(MonitorAppController::terminationWait + 0.1);
    EXPECT_EQ(updated->signals, (std::vector<int>{SIGTERM, SIGKILL}));
    // Still one launch after two calls to startMonitor: the second was dropped, not queued.
    EXPECT_EQ(session.launches, 1);
    EXPECT_FALSE(controller.isChangingMonitorRuntime.get());
    EXPECT_TRUE(controller.isMonitorRunning.get());
}

TEST_F(MonitorAppControllerTest, WithoutTheInstalledProgramNothingIsEndedOrLaunched) {
    installedExists = false;
    auto other = session.add("/opt/old/korvel-monitor", kInstalledFile);
    auto controller = make();
    controller.startMonitor();
    EXPECT_TRUE(other->signals.empty());
    EXPECT_EQ(session.launches, 0);
    // The old copy counts as running although it isn't the installed one. Ending it would leave no
    // monitor at all, as there is nothing to launch in its place.
    EXPECT_TRUE(controller.isMonitorRunning.get());
}

TEST_F(MonitorAppControllerTest, StopWithNothingRunningPostsNothingAndDoesNotWait) {
    auto controller = make();
    controller.stopMonitor();
    EXPECT_EQ(session.quitsPosted, 0);
    // No pending timer shows that the stop ended at once and didn't sit out a waiting period.
    EXPECT_EQ(scheduler.pendingTimers(), 0u);
    EXPECT_FALSE(controller.isChangingMonitorRuntime.get());
}

TEST_F(MonitorAppControllerTest, StopAsksToQuitThenTerminatesThenKillsWhatIsLeft) {
    // One process for each stage of the stop: the first ends on the notification, the second on
    // SIGTERM and the third only on SIGKILL.
    auto polite = session.add(kInstalled, kInstalledFile, /*quits=*/true);
    auto deaf = session.add(kInstalled, kInstalledFile, /*quits=*/false, /*endsOnTerm=*/true);
    auto stubborn = session.add(kInstalled, kInstalledFile, /*quits=*/false, /*endsOnTerm=*/false);
    auto controller = make();
    controller.stopMonitor();
    EXPECT_EQ(session.quitsPosted, 1);
    EXPECT_TRUE(controller.isChangingMonitorRuntime.get());
    controller.stopMonitor();  // ignored while stopping
    EXPECT_EQ(session.quitsPosted, 1);

    // After the first wait SIGTERM goes only to the two that ignored the notification. The one
    // that quit has no signal in its record.
    scheduler.advance(MonitorAppController::terminationWait + 0.1);
    EXPECT_TRUE(polite->signals.empty());
    EXPECT_EQ(deaf->signals, std::vector<int>{SIGTERM});
    EXPECT_EQ(stubborn->signals, std::vector<int>{SIGTERM});
    EXPECT_TRUE(stubborn->running);

    // A second full wait passes before SIGKILL, and it goes only to the process that is still
    // running.
    scheduler.advance(MonitorAppController::terminationWait + 0.1);
    EXPECT_EQ(stubborn->signals, (std::vector<int>{SIGTERM, SIGKILL}));
    EXPECT_FALSE(controller.isMonitorRunning.get());
    EXPECT_FALSE(controller.isChangingMonitorRuntime.get());
}

TEST_F(MonitorAppControllerTest, StopDuringAStartIsIgnored) {
    // Ignores SIGTERM, so the start is still waiting when the stop arrives.
    session.add("/opt/old/korvel-monitor", kInstalledFile, true, false);
    auto controller = make();
    controller.startMonitor();  // waits for the old copy to end
    controller.stopMonitor();
    // The stop is dropped and not kept for later: the start goes on, and its monitor is running at
    // the end.
    EXPECT_EQ(session.quitsPosted, 0);
    scheduler.advance(1);
    EXPECT_EQ(session.launches, 1);
    EXPECT_TRUE(controller.isMonitorRunning.get());
}

TEST_F(MonitorAppControllerTest, SwitchingRunAtLoginStoresExportsAndStarts) {
    session.add(kInstalled, kInstalledFile);
    auto controller = make();
    controller.setRunMonitorAtLogin(false);
    // The new value is both stored and exported, so the setting and the configuration that the
    // monitor reads agree.
    EXPECT_EQ(stored, false);
    EXPECT_EQ(exports, std::vector<bool>{false});
    EXPECT_EQ(session.launches, 0);  // the running one reads the new configuration
    controller.startMonitorAtLaunch();
    EXPECT_EQ(exports, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace korvel
