/*
 * Checks which processes count as running monitors of this user and session, and which of those
 * are no longer the installed program. Most tests build a small /proc tree of status files, exe
 * links and environment files in a temporary folder and let MonitorProcessTable scan it, with
 * handles that signal nobody. The candidates then go to invalidMonitorReason, which compares path,
 * deleted mark and file identity with the installed file. The last test uses a real child process
 * and a real pidfd, since that behaviour comes from the kernel.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <map>

#include "Korvel/New/MonitorBridge/MonitorProcesses.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;

// Claims to be alive and to accept any signal but reaches no process, because the pids in the fake
// tree may belong to real programs on the test machine.
class RecordingHandle final : public ProcessHandle {
public:
    bool signal(int) override { return true; }
    bool hasExited() override { return false; }
};

/// A /proc tree of processes with the status line and exe link each one shows.
class FakeProc : public testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("korvel-fake-proc-" + std::to_string(::getpid()));
    fs::path proc = root / "proc";
    fs::path installed = root / "prefix" / "bin" / "korvel-monitor";
    // Passed to the table as its user, so the results do not depend on who runs the tests.
    uid_t me = 1000;
    // Run by the handle opener in scan(), which lets a test change a process after it was first
    // seen and before its handle is there.
    std::map<pid_t, std::function<void()>> onOpen;

    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(installed.parent_path());
        std::ofstream(installed) << "program";
    }
    void TearDown() override { fs::remove_all(root); }

    // Writes a process or overwrites one. The Uid line has four numbers, real, effective, saved
    // and filesystem; only the effective one can differ here.
    void process(pid_t pid, uid_t real, uid_t effective, const std::string& exeTarget, const char* name = "x") {
        const auto folder = proc / std::to_string(pid);
        fs::create_directories(folder);
        std::ofstream(folder / "status") << "Name:\t" << name << "\nUmask:\t0022\nUid:\t" << real << "\t" << effective
                                         << "\t" << real << "\t" << real << "\nGid:\t100\t100\t100\t100\n";
        // create_symlink fails if the link already exists, so the old one goes first. This is what
        // lets a test give a pid another program.
        fs::remove(folder / "exe");
        fs::create_symlink(exeTarget, folder / "exe");
    }

    // Written in binary and unchanged: the entries must bring their own NUL separators, as in the
    // real file.
    void environ(pid_t pid, const std::string& entries) {
        std::ofstream(proc / std::to_string(pid) / "environ", std::ios::binary) << entries;
    }

    // Without a session the table is not asked to filter by one. A pid missing from logins has no
    // known login session.
    std::vector<RunningMonitor> scan(std::optional<platform::ProcessSession> session = std::nullopt,
                                     std::map<pid_t, std::string> logins = {}) {
        MonitorProcessTable::Options options;
        options.session = std::move(session);
        options.loginSessionOf = [logins](pid_t pid) -> std::optional<std::string> {
            if (auto found = logins.find(pid); found != logins.end()) return found->second;
            return std::nullopt;
        };
        options.procRoot = proc;
        options.uid = me;
        options.openHandle = [this](pid_t pid) -> std::shared_ptr<ProcessHandle> {
            if (auto hook = onOpen.find(pid); hook != onOpen.end()) hook->second();
            return std::make_shared<RecordingHandle>();
        };
        return MonitorProcessTable(options).runningMonitors();
    }
};

TEST_F(FakeProc, OnlyThisUsersProcessesRunningAMonitorExecutableAreCandidates) {
    const auto elsewhere = root / "old" / "korvel-monitor";
    fs::create_directories(elsewhere.parent_path());
    std::ofstream(elsewhere) << "old program";
    process(100, me, me, installed.string());
    process(101, 0, 0, installed.string());                      // another user's
    process(102, me, 0, installed.string());                     // set-uid: effective uid differs
    process(103, me, me, elsewhere.string());                    // an older copy elsewhere
    // Linux appends this mark to the link target once the file is gone. The scan must take it off
    // the path and report it as a flag, which the checks on 104 below expect.
    process(104, me, me, installed.string() + " (deleted)");     // replaced on disk since
    process(105, me, me, "/bin/sh", "korvel-monitor");           // only calls itself a monitor
    process(106, me, me, (root / "gone").string());              // no such file
    fs::create_directories(proc / "self");                       // not a pid

    std::map<pid_t, RunningMonitor> found;
    // Keyed by pid, since the order in which a folder is listed is not fixed.
    for (auto& monitor : scan()) found.emplace(monitor.pid, std::move(monitor));
    ASSERT_EQ(found.size(), 3u);
    // Must pass before found[...] is used below, because operator[] would quietly add an empty
    // monitor for a missing pid.
    ASSERT_TRUE(found.count(100) && found.count(103) && found.count(104));
    EXPECT_TRUE(found[100].handle);
    EXPECT_FALSE(found[100].executableDeleted);
    EXPECT_TRUE(found[104].executableDeleted);
    EXPECT_EQ(found[104].executable, installed);

    // 103 fails on its path. 104 has the right path once the mark is removed, so only its deleted
    // flag can give it away.
    const auto expected = fileIdentity(installed);
    EXPECT_EQ(invalidMonitorReason(found[100], installed, expected), std::nullopt);
    EXPECT_EQ(invalidMonitorReason(found[103], installed, expected),
              "Monitor 103 has wrong executable: " + elsewhere.string() + " != " + installed.string());
    EXPECT_EQ(invalidMonitorReason(found[104], installed, expected),
              "Monitor 104 is stale: its executable was deleted or replaced after launch");
}

TEST_F(FakeProc, OnlyMonitorsOfThisSessionAreListed) {
    using namespace std::string_literals;
    for (pid_t pid : {300, 301, 302, 303, 304}) process(pid, me, me, installed.string());
    // The s suffix keeps the whole literal; as a plain C string it would end at the first NUL,
    // after DISPLAY.
    environ(300, "DISPLAY=:3\0XDG_RUNTIME_DIR=/tmp/b\0"s);  // this session
    environ(301, "DISPLAY=:2\0XDG_RUNTIME_DIR=/tmp/a\0"s);  // the user's other X server
    environ(302, "DISPLAY=:3\0XDG_RUNTIME_DIR=/tmp/a\0"s);  // another runtime folder
    environ(303, "XDG_RUNTIME_DIR=/tmp/b\0"s);               // no display at all
    // 304 has no environment file: it cannot be placed, so it is left alone.
    platform::ProcessSession mine;
    mine.display = ":3";
    mine.runtimeDirectory = "/tmp/b";
    mine.environmentKnown = true;
    // Display and runtime folder must both match: 301 differs in both, 302 only in the folder, and
    // 303 has the right folder but no display.
    auto found = scan(mine);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].pid, 300);

    // With logind the login session decides, whatever the environment says.
    mine.loginSession = "c1";
    // The outcome turns round: 300 has the matching environment but login c2 and is dropped, while
    // 301 has the wrong display but login c1 and is kept.
    found = scan(mine, {{300, "c2"}, {301, "c1"}, {302, "c2"}, {303, "c2"}, {304, "c2"}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].pid, 301);
    EXPECT_EQ(scan().size(), 5u) << "without a session every monitor of the user";
}

TEST_F(FakeProc, APidThatChangesProgramWhileItsHandleOpensIsDropped) {
    process(200, me, me, installed.string());
    process(201, me, me, installed.string());
    // The change falls between the first look at the exe link and the opened handle, so the table
    // can notice it only by looking again afterwards. Otherwise the handle would belong to /bin/sh
    // and later signals would hit the wrong program.
    onOpen[200] = [this] { process(200, me, me, "/bin/sh"); };  // ended, and the pid went to another program
    const auto found = scan();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].pid, 201);
}

// The three flags in the middle describe the running copy; stale is the expected verdict.
struct ReasonCase {
    const char* name;
    bool samePath;
    bool deleted;
    bool sameFile;
    bool stale;
};
class CurrentMonitor : public testing::TestWithParam<ReasonCase> {};
TEST_P(CurrentMonitor, IsTheInstalledFileItself) {
    const auto& c = GetParam();
    RunningMonitor monitor;
    monitor.pid = 7;
    monitor.executable = c.samePath ? "/usr/bin/korvel-monitor" : "/opt/old/korvel-monitor";
    monitor.executableDeleted = c.deleted;
    // The device number is the same in every case, so the identities differ only by inode. For
    // ReplacedByUpdate the path matches and no deleted mark is set, yet 41 against 42 must still
    // give a reason.
    monitor.runningFile = FileIdentity{1, c.sameFile ? ino_t(42) : ino_t(41)};
    const auto reason = invalidMonitorReason(monitor, "/usr/bin/korvel-monitor", FileIdentity{1, 42});
    EXPECT_EQ(reason.has_value(), c.stale) << reason.value_or("");
}
// A package update rewrites the file in place of the old one and keeps its modification time; only the inode
// tells the running copy from the new one.
INSTANTIATE_TEST_SUITE_P(Checks, CurrentMonitor,
                         testing::Values(ReasonCase{"SameFile", true, false, true, false},
                                         ReasonCase{"OtherFolder", false, false, true, true},
                                         ReasonCase{"DeletedMark", true, true, true, true},
                                         ReasonCase{"ReplacedByUpdate", true, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pidfd, SignalsTheProcessItWasOpenedForAndSeesItEnd) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child must never return into the test code. It sleeps until SIGTERM ends it by
        // default action.
        for (;;) ::pause();
    }
    auto handle = openPidfd(child);
    ASSERT_TRUE(handle) << "pidfd_open is not available";
    EXPECT_FALSE(handle->hasExited());
    EXPECT_TRUE(handle->signal(SIGTERM));
    int status = 0;
    // Waits for the end and reaps the child, so the checks below do not race with the signal still
    // being delivered.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_TRUE(handle->hasExited());
    // Reaped: whatever process gets that pid next, this handle reaches nobody.
    EXPECT_FALSE(handle->signal(SIGKILL));
}

}  // namespace
}  // namespace korvel
