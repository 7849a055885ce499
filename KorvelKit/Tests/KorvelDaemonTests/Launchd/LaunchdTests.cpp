/*
 * Runs the launch item code in process against a fake file tree and a shell script standing in for
 * systemctl, so nothing on the real machine is switched. A switch goes through the route handler
 * with a made-up caller. The tests then judge it by the script's call log, by the files left in
 * the tree, or by the type and text of the exception. Path checks and service targets are also
 * asked for directly, and one test outside the fixture starts real processes to read their
 * environment.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "../Privileged/PrivilegedFixture.hpp"
#include "KorvelDaemon/Launchd/LaunchItemRoute.hpp"
#include "KorvelDaemon/Launchd/Launchd.hpp"
#include "KorvelDaemon/Privileged/DaemonRouteValidationError.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Launchd::ItemKind;
using testing::FakeRoot;

// The test framework builds a new fixture for each test, so a changed mode, state file or account
// does not reach the next one. The script and the tests share the files under /tools: calls is the
// log, state-<unit> is what the manager knows, and fail-<verb> makes a verb fail.
class LaunchdTest : public ::testing::Test {
protected:
    // The tree holds items that must pass beside near misses: a unit one folder too deep, a text
    // file, another user's entry, and links that lead into and out of the unit folder.
    void SetUp() override {
        root.file("/etc/systemd/system/backup.service", "[Service]\nExecStart=/bin/true\n");
        root.file("/etc/systemd/system/deep/inner.service");
        root.file("/etc/systemd/system/notes.txt");
        root.file("/etc/systemd/user/sync.service");
        root.file("/etc/xdg/autostart/clock.desktop", "[Desktop Entry]\nName=Clock\nExec=clock\n");
        root.file("/home/alice/.config/autostart/notes.desktop", "[Desktop Entry]\nName=Notes\n");
        root.file("/home/alice/.config/systemd/user/mine.timer");
        root.file("/home/bob/.config/autostart/bob.desktop", "[Desktop Entry]\nName=Bob\n");
        root.link("/home/alice/units", "/etc/systemd/system");
        root.link("/home/alice/elsewhere", "/tmp");
        // A manager that knows the units with a state file (only one that is enabled or disabled can be switched)
        // and answers is-enabled as systemctl does.
        const std::string tools = root.at("/tools").string();
        // The script logs its arguments before anything else, so failed runs and the --user flag
        // show up in the log. The fail marker is looked up before --user is shifted away, so
        // fail-stop hits "stop x" but not "--user stop x". "$1d" turns the verb into the state,
        // enable into enabled. is-enabled exits 0 only for enabled; a disabled unit prints its
        // state and exits 1. Other verbs do nothing and exit 0.
        tool = root.script("/tools/systemctl",
                           "echo \"$*\" >> '" + tools + "/calls'\n"
                           "[ -e '" + tools + "/fail-'\"$1\" ] && { echo \"cannot $1\"; exit 3; }\n"
                           "[ \"$1\" = --user ] && shift\n"
                           "state='" + tools + "/state-'\"$2\"\n"
                           "case \"$1\" in\n"
                           "enable|disable) case \"$(cat \"$state\" 2>/dev/null)\" in enabled|disabled) echo \"$1d\" > \"$state\" ;; esac ;;\n"
                           "is-enabled) [ -e \"$state\" ] || { echo \"Failed to get unit file state for $2: No such file or directory\" >&2; exit 1; }\n"
                           "  cat \"$state\"; [ \"$(cat \"$state\")\" = enabled ] || exit 1 ;;\n"
                           "esac\n"
                           "exit 0\n");
        // These units start out enabled. A unit with no state file is one the manager does not
        // know.
        for (const char* unit : {"backup.service", "sync.service", "mine.timer"})
            root.file(std::string("/tools/state-") + unit, "enabled\n");
    }
    // The setpriv path does not exist, so a run that went through it would never reach the script.
    // The caller's units still work here because alice has the uid this process runs under.
    Launchd::Environment environment() {
        return {root.path(), platform::LaunchControl({tool, "/nonexistent/setpriv", 5s, ::geteuid()}), false};
    }
    // Exceptions from the handler pass through to the test. The authority is new on each call, so
    // its count covers the latest switch only.
    void switchItem(const std::string& path, bool enabled, bool administrator = true) {
        authority = std::make_shared<testing::FakeAuthority>(administrator);
        PrivilegedCaller caller(platform::ipc::PeerIdentity{}, alice, authority);
        handleSetLaunchItemEnabled({path, enabled}, caller, environment());
    }
    // Gives one line per run, oldest first, and an empty string when the tool has not run yet. The
    // script appends, so a test that switches twice empties the log in between.
    std::string calls() { return root.exists("/tools/calls") ? root.read("/tools/calls") : ""; }

    FakeRoot root;
    fs::path tool;
    // Not const, because a test gives this account a configuration folder of its own.
    CallerAccount alice = testing::account(::geteuid(), "alice", "/home/alice");
    // Kept after the switch so that a test can see whether the caller was asked to prove
    // administrator rights.
    std::shared_ptr<testing::FakeAuthority> authority;
};

TEST_F(LaunchdTest, OnlyItemsDirectlyInTheLaunchItemFoldersPass) {
    struct Row {
        const char* path;
        std::optional<ItemKind> kind;
        // The path the item must come back with when it differs from the one given; null means it
        // comes back as given.
        const char* judgedAs = nullptr;
    };
    // Links and ".." are resolved before the folder is judged, so units/backup.service passes as
    // the system unit while elsewhere/x.service, which leads to /tmp, does not. The extension must
    // suit the folder, and names that look like an option or contain a space are refused.
    // backup.timer passes although no such file was made: this check does not ask whether the item
    // exists.
    const Row rows[] = {
        {"/etc/systemd/system/backup.service", ItemKind::systemUnit},
        {"/etc/systemd/system/backup.timer", ItemKind::systemUnit},
        {"/etc/systemd/system/../system/backup.service", ItemKind::systemUnit, "/etc/systemd/system/backup.service"},
        {"/home/alice/units/backup.service", ItemKind::systemUnit, "/etc/systemd/system/backup.service"},
        {"/etc/systemd/user/sync.service", ItemKind::userUnit},
        {"/home/alice/.config/systemd/user/mine.timer", ItemKind::userUnit},
        {"/etc/xdg/autostart/clock.desktop", ItemKind::systemAutostart},
        {"/home/alice/.config/autostart/notes.desktop", ItemKind::userAutostart},
        {"/etc/systemd/system/deep/inner.service", std::nullopt},
        {"/etc/systemd/system/notes.txt", std::nullopt},
        {"/etc/systemd/system/backup.desktop", std::nullopt},
        {"/etc/xdg/autostart/clock.service", std::nullopt},
        {"/etc/systemd/system", std::nullopt},
        {"/etc/systemd/system/--now.service", std::nullopt},
        {"/etc/systemd/system/a b.service", std::nullopt},
        {"/lib/systemd/system/ssh.service", std::nullopt},
        {"/home/bob/.config/autostart/bob.desktop", std::nullopt},
        {"/home/alice/elsewhere/x.service", std::nullopt},
        {"etc/systemd/system/backup.service", std::nullopt},
    };
    for (const Row& row : rows) {
        const auto item = Launchd::validatedLaunchItemURL(row.path, alice, root.path());
        // Has to stop the test on a mismatch, since the lines below read both optionals.
        ASSERT_EQ(item.has_value(), row.kind.has_value()) << row.path;
        if (!item) continue;
        EXPECT_EQ(item->kind, *row.kind) << row.path;
        EXPECT_EQ(item->path, row.judgedAs ? row.judgedAs : row.path);
    }
}

// The unit file state is changed and read back before the running unit is touched. After the
// disable, is-enabled exits 1 and the switch still succeeds, so the printed state counts and not
// the exit code. When enabling, daemon-reload comes before restart.
TEST_F(LaunchdTest, SwitchesASystemUnitWithTheToolInOrder) {
    switchItem("/etc/systemd/system/backup.service", false);
    EXPECT_EQ(calls(), "disable backup.service\nis-enabled backup.service\nstop backup.service\n");
    root.file("/tools/calls", "");
    switchItem("/etc/systemd/system/backup.service", true);
    EXPECT_EQ(calls(), "enable backup.service\nis-enabled backup.service\ndaemon-reload\nrestart backup.service\n");
}

TEST_F(LaunchdTest, ASystemUnitNeedsAnAdministrator) {
    try {
        switchItem("/etc/systemd/system/backup.service", true, false);
        ADD_FAILURE() << "a non-administrator switched a system unit";
    } catch (const DaemonRouteValidationError& error) {
        // The refusal has to come before the first run of the tool, which the empty log below
        // confirms.
        EXPECT_EQ(error.code(), DaemonRouteValidationErrorCode::notAuthorized);
    }
    EXPECT_EQ(calls(), "");
    // The caller's own units need no administrator.
    switchItem("/etc/systemd/user/sync.service", false, false);
    // Zero means the handler never asked, not that it asked and was refused.
    EXPECT_EQ(authority->asked, 0);
    EXPECT_EQ(calls(), "--user disable sync.service\n--user is-enabled sync.service\n--user stop sync.service\n");
}

TEST_F(LaunchdTest, TheDecidingRunFailsTheSwitchWithTheToolsOutputAndLaterRunsAreSkipped) {
    // The marker makes the script print "cannot enable" and exit with 3, before it touches the
    // state file.
    root.file("/tools/fail-enable", "");
    try {
        switchItem("/etc/systemd/system/backup.service", true);
        ADD_FAILURE() << "a failed enable reported success";
    } catch (const Launchd::Error& error) {
        EXPECT_EQ(error.code(), Launchd::ErrorCode::processFailed);
        // The tool's output is carried into the message as it came, with its line end.
        EXPECT_STREQ(error.what(), "systemctl enable backup.service failed with exit code 3: cannot enable\n");
        EXPECT_EQ(error.exitCode(), 3);
    }
    EXPECT_EQ(calls(), "enable backup.service\n");

    // Failures after the deciding run do not fail the switch.
    root.file("/tools/calls", "");
    std::filesystem::remove(root.at("/tools/fail-enable"));
    // By the time stop runs, the unit has been read back as disabled, so its exit code of 3 is
    // tolerated.
    root.file("/tools/fail-stop", "");
    EXPECT_NO_THROW(switchItem("/etc/systemd/system/backup.service", false));
    EXPECT_EQ(calls(), "disable backup.service\nis-enabled backup.service\nstop backup.service\n");
}

// "disable" of a unit the manager does not know exits 0, as does a switch of a static unit: the state read back
// decides, and the failure says why.
TEST_F(LaunchdTest, ASwitchThatChangedNothingFailsWithItsReason) {
    struct Row {
        const char* path;
        const char* state;  // none: the manager does not know the unit
        bool enabled;
        const char* error;
    };
    // The script changes only enabled or disabled units, so a static one stays static although the
    // verb exits 0. With no state file, is-enabled complains of "No such file or directory", which
    // is reported as a unit systemd does not know. Another failure text, such as "Connection
    // refused", is quoted without its line end, and a blank answer gets wording of its own.
    const Row rows[] = {
        {"/home/alice/.config/systemd/user/mine.timer", nullptr, false,
         "systemctl disable mine.timer changed nothing: systemd does not know mine.timer"},
        {"/etc/systemd/system/backup.service", "static\n", false,
         "systemctl disable backup.service changed nothing: systemd lists backup.service as static"},
        {"/etc/systemd/system/backup.service", "static\n", true,
         "systemctl enable backup.service changed nothing: systemd lists backup.service as static"},
        {"/etc/systemd/user/sync.service", nullptr, true,
         "systemctl enable sync.service changed nothing: systemd does not know sync.service"},
        {"/etc/systemd/system/backup.service", "Failed to get unit file state: Connection refused\n", false,
         "systemctl disable backup.service changed nothing: systemd says: Failed to get unit file state: "
         "Connection refused"},
        {"/etc/systemd/system/backup.service", "\n", true,
         "systemctl enable backup.service changed nothing: systemd said nothing of it"},
    };
    for (const Row& row : rows) {
        const std::string unit = fs::path(row.path).filename().string();
        // Several rows use the same unit, so each one sets the state it needs and does not rely on
        // the row before.
        if (row.state) root.file("/tools/state-" + unit, row.state);
        else fs::remove(root.at("/tools/state-" + unit));
        root.file("/tools/calls", "");
        try {
            switchItem(row.path, row.enabled);
            ADD_FAILURE() << row.path << ": a switch that changed nothing reported success";
        } catch (const Launchd::Error& error) {
            EXPECT_EQ(error.code(), Launchd::ErrorCode::unchanged) << row.path;
            EXPECT_STREQ(error.what(), row.error);
        }
        // Nothing runs after the reading: no restart nor stop of a unit that was not switched.
        EXPECT_TRUE(calls().ends_with("is-enabled " + unit + "\n")) << calls();
    }
}

TEST_F(LaunchdTest, RefusedAndMissingItemsRunNothing) {
    // Must exist before the switch, because the refusal is logged while the handler runs.
    testing::LogCapture log;
    try {
        switchItem("/home/bob/.config/autostart/bob.desktop", false);
        ADD_FAILURE();
    } catch (const DaemonRouteValidationError& error) {
        EXPECT_EQ(error.code(), DaemonRouteValidationErrorCode::pathNotAllowed);
        EXPECT_STREQ(error.what(),
                     "Path is not allowed for this privileged operation: /home/bob/.config/autostart/bob.desktop");
    }
    EXPECT_TRUE(log.contains("Rejected launch item mutation outside allowlist: /home/bob/.config/autostart/bob.desktop"));
    try {
        // The folder and the name are allowed, so this gets past the path check and fails because
        // no such file exists. That is why the error type differs from the one above.
        switchItem("/etc/systemd/system/gone.service", true);
        ADD_FAILURE();
    } catch (const Launchd::Error& error) {
        EXPECT_EQ(error.code(), Launchd::ErrorCode::invalidURL);
        EXPECT_STREQ(error.what(), "Invalid launch item URL: /etc/systemd/system/gone.service");
    }
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(root.read("/home/bob/.config/autostart/bob.desktop"), "[Desktop Entry]\nName=Bob\n");
}

// Hidden is added right after the group header, and the second switch changes that same line
// instead of adding another. The tool is not involved in autostart entries.
TEST_F(LaunchdTest, AUserAutostartEntryIsSwitchedInPlaceKeepingItsMode) {
    const std::string path = "/home/alice/.config/autostart/notes.desktop";
    ::chmod(root.at(path).c_str(), 0640);
    switchItem(path, false);
    EXPECT_EQ(root.read(path), "[Desktop Entry]\nHidden=true\nName=Notes\n");
    switchItem(path, true);
    EXPECT_EQ(root.read(path), "[Desktop Entry]\nHidden=false\nName=Notes\n");
    struct stat info {};
    ASSERT_EQ(::stat(root.at(path).c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permission bits, which must survive both
    // rewrites.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(calls(), "");
}

// The system file is shared by all users, so switching it off writes a copy of the same name with
// Hidden=true into the caller's own autostart folder.
TEST_F(LaunchdTest, ASystemAutostartEntryIsSwitchedByTheCallersOverride) {
    const std::string system = "/etc/xdg/autostart/clock.desktop";
    const std::string override = "/home/alice/.config/autostart/clock.desktop";
    switchItem(system, true);  // on already: nothing to write
    EXPECT_FALSE(root.exists(override));
    switchItem(system, false);
    EXPECT_EQ(root.read(override), "[Desktop Entry]\nHidden=true\nName=Clock\nExec=clock\n");
    // Now an override exists, so it is rewritten to Hidden=false and stays in place, unlike the
    // first switch, which had nothing to undo.
    switchItem(system, true);
    EXPECT_EQ(root.read(override), "[Desktop Entry]\nHidden=false\nName=Clock\nExec=clock\n");
    EXPECT_EQ(root.read(system), "[Desktop Entry]\nName=Clock\nExec=clock\n");
}

// The folders the optimizer lists: the caller's XDG_CONFIG_HOME, when it is a folder of its own nobody else can change.
TEST_F(LaunchdTest, TheCallersConfigurationFolderIsItsOwnOnlyWhenNobodyElseCanChangeIt) {
    root.file("/srv/conf/autostart/work.desktop", "[Desktop Entry]\nName=Work\n");
    root.file("/srv/conf/systemd/user/work.service");
    ASSERT_EQ(::chmod(root.at("/srv/conf").c_str(), 0700), 0);
    alice.configHome = "/srv/conf";
    // Holds alice by reference and checks the path anew on each call, so later changes to the
    // account or to the folder's mode show in its answer.
    const auto kind = [&](const char* path) -> std::optional<ItemKind> {
        const auto item = Launchd::validatedLaunchItemURL(path, alice, root.path());
        return item ? std::optional(item->kind) : std::nullopt;
    };
    EXPECT_EQ(kind("/srv/conf/autostart/work.desktop"), ItemKind::userAutostart);
    EXPECT_EQ(kind("/srv/conf/systemd/user/work.service"), ItemKind::userUnit);
    // A configuration folder of the caller's own replaces the one in the home; the two are not
    // both accepted.
    EXPECT_EQ(kind("/home/alice/.config/autostart/notes.desktop"), std::nullopt) << "the desktop does not read it";
    switchItem("/etc/xdg/autostart/clock.desktop", false);
    EXPECT_EQ(root.read("/srv/conf/autostart/clock.desktop"), "[Desktop Entry]\nHidden=true\nName=Clock\nExec=clock\n");
    EXPECT_FALSE(root.exists("/home/alice/.config/autostart/clock.desktop"));
    // systemctl looks for the caller's units in that folder, not in the home's.
    const auto target = Launchd::serviceTarget({"/srv/conf/systemd/user/work.service", ItemKind::userUnit}, alice,
                                               environment());
    ASSERT_TRUE(target);
    EXPECT_EQ(target->domain.configHome, "/srv/conf");
    // Without a configuration folder in the account, the target carries none and does not fall
    // back to a path in the home.
    EXPECT_EQ(Launchd::serviceTarget({"/etc/systemd/user/sync.service", ItemKind::userUnit},
                                     testing::account(::geteuid(), "alice", "/home/alice"), environment())
                  ->domain.configHome,
              std::nullopt);

    // A folder that others can change is not the caller's: none of its items pass, and an override is refused
    // with the reason, not written where the desktop would not read it.
    ASSERT_EQ(::chmod(root.at("/srv/conf").c_str(), 0777), 0);
    EXPECT_EQ(kind("/srv/conf/autostart/work.desktop"), std::nullopt);
    // There is no falling back to the home's folder either while the configured one is open to
    // others.
    EXPECT_EQ(kind("/home/alice/.config/autostart/notes.desktop"), std::nullopt);
    try {
        switchItem("/etc/xdg/autostart/clock.desktop", true);
        ADD_FAILURE() << "switched";
    } catch (const DaemonRouteValidationError& error) {
        EXPECT_NE(std::string(error.what()).find("/srv/conf can be changed by other users"), std::string::npos)
            << error.what();
    }
    // Still Hidden=true from the earlier switch, so the refused one wrote nothing.
    EXPECT_EQ(root.read("/srv/conf/autostart/clock.desktop"), "[Desktop Entry]\nHidden=true\nName=Clock\nExec=clock\n");
    ASSERT_EQ(::chmod(root.at("/srv/conf").c_str(), 0700), 0);
}

// The daemon reads the variable from the calling process, not from anything the request says.
TEST(CallerConfigHome, ComesFromTheEnvironmentTheCallersProcessStartedWith) {
    // The strings are taken by value because the environment array needs writable pointers, and it
    // must end in a null. The child sleeps for 30 seconds so that it is still there when its
    // environment is read.
    const auto start = [](std::vector<std::string> environment) {
        std::vector<char*> pointers;
        for (auto& entry : environment) pointers.push_back(entry.data());
        pointers.push_back(nullptr);
        char program[] = "/bin/sleep", seconds[] = "30";
        char* arguments[] = {program, seconds, nullptr};
        pid_t pid = 0;
        EXPECT_EQ(::posix_spawn(&pid, program, nullptr, nullptr, arguments, pointers.data()), 0);
        return pid;
    };
    // The lookalike names show that the whole variable name must match: neither XDG_CONFIG_HOME_X
    // nor MY_XDG_CONFIG_HOME may be taken for it.
    const pid_t with = start({"LANG=C", "XDG_CONFIG_HOME=/srv/conf", "XDG_CONFIG_HOME_X=/other"});
    const pid_t without = start({"LANG=C", "MY_XDG_CONFIG_HOME=/srv/conf"});
    EXPECT_EQ(CallerAccount::configHomeOf(with, ::getuid()), std::optional<std::string>("/srv/conf"));
    EXPECT_EQ(CallerAccount::configHomeOf(without, ::getuid()), std::nullopt);
    // The process does carry the variable, but its owner is not the given uid, so nothing is
    // returned.
    EXPECT_EQ(CallerAccount::configHomeOf(with, ::getuid() + 1), std::nullopt) << "another user's process";
    EXPECT_EQ(CallerAccount::configHomeOf(0, ::getuid()), std::nullopt);
    // Ends the sleepers early and waits for each, so that no child outlives the test or stays
    // behind as a zombie.
    for (const pid_t pid : {with, without}) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

TEST_F(LaunchdTest, AnItemOfTheCallersNeedsItsAccount) {
    const Launchd::LaunchItem item{"/etc/systemd/user/sync.service", ItemKind::userUnit};
    try {
        // A user unit is run in its owner's domain, so with no account there is no target and the
        // call throws.
        Launchd::serviceTarget(item, std::nullopt, environment());
        ADD_FAILURE();
    } catch (const Launchd::Error& error) {
        EXPECT_STREQ(error.what(), "No active console user is available for this launch agent.");
    }
}

// Rewriting a user's file as root keeps its owner.
TEST_F(LaunchdTest, ARewrittenFileKeepsItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "changing a file's owner needs root";
    const std::string path = "/home/alice/.config/autostart/notes.desktop";
    // Owner and group differ from each other, so a mix-up of the two would show. They also differ
    // from root, which is both the process and the caller here.
    ASSERT_EQ(::chown(root.at(path).c_str(), 4242, 4243), 0);
    switchItem(path, false);
    struct stat info {};
    ASSERT_EQ(::stat(root.at(path).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4242u);
    EXPECT_EQ(info.st_gid, 4243u);
}

}  // namespace
}  // namespace korvel
