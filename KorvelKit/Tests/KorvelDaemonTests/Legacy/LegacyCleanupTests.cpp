#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "../Privileged/PrivilegedFixture.hpp"
#include "KorvelDaemon/Legacy/LegacyCleanup.hpp"
#include "KorvelDaemon/Legacy/LegacyInstall.hpp"
#include "Platform/Core/Subprocess.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::FakeRoot;

class LegacyCleanupTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool = root.script("/tools/systemctl",
                           "echo \"$*\" >> '" + root.at("/tools/calls").string() + "'\n"
                           "[ -e '" + root.at("/tools/").string() + "'\"fail-$1\" ] && exit 5\n"
                           "exit 0\n");
    }
    void cleanUp(bool administrator = true, bool withAccount = true) {
        auto authority = std::make_shared<testing::FakeAuthority>(administrator);
        std::optional<CallerAccount> account;
        if (withAccount) account = testing::account(::geteuid(), "alice", "/home/alice");
        PrivilegedCaller caller(platform::ipc::PeerIdentity{}, account, authority);
        LegacyCleanup cleanup({root.path(), platform::LaunchControl({tool, "/nonexistent", 5s, ::geteuid()}),
                               {"/proc", 300ms}, false});
        cleanup.handleUninstallLegacyFiles(caller);
        interactive = authority->lastInteraction;
    }
    std::string calls() { return root.exists("/tools/calls") ? root.read("/tools/calls") : ""; }
    // A running copy of sleep (or a shell) under a name and folder of our choosing.
    platform::Subprocess start(const std::string& systemPath, const char* original, std::vector<std::string> arguments,
                               bool piped = false) {
        fs::create_directories(root.at(systemPath).parent_path());
        fs::copy_file(original, root.at(systemPath));
        fs::permissions(root.at(systemPath), fs::perms::owner_all);
        platform::Subprocess::Options options{root.at(systemPath).string(), std::move(arguments)};
        if (piped) options.standardOutput = platform::StdioChoice::pipe();
        return platform::Subprocess::spawn(options);
    }

    FakeRoot root;
    fs::path tool;
    bool interactive = true;
};

TEST_F(LegacyCleanupTest, WithNothingLeftOnlyTheOldDaemonsAreStopped) {
    testing::LogCapture log;
    root.file("/tools/fail-disable");  // neither old daemon is loaded
    cleanUp();
    EXPECT_EQ(calls(), "disable --now org.brenlow.KorvelDaemon.service\ndisable --now com.brenlow.KorvelDaemon.service\n");
    EXPECT_TRUE(log.contains("Uninstalling Legacy monitor..."));
    EXPECT_TRUE(log.contains("Nothing to uninstall \u2014 all target files are missing."));
    EXPECT_FALSE(log.contains("Booted out legacy daemon service"));
    EXPECT_FALSE(interactive);
}

TEST_F(LegacyCleanupTest, DeletesEveryLegacyPathAndLogsEachOne) {
    const auto paths = LegacyInstall::paths(false);
    root.file(paths[4]);  // only the helper tool is left
    root.file("/etc/systemd/system/other.service");
    testing::LogCapture log;
    cleanUp();
    EXPECT_EQ(calls(), "disable --now org.brenlow.KorvelDaemon.service\ndisable --now com.brenlow.KorvelDaemon.service\n"
                       "--user stop app-org.brenlow.KorvelMonitor@autostart.service\n");
    EXPECT_TRUE(log.contains("Booted out legacy daemon service: org.brenlow.KorvelDaemon"));
    EXPECT_TRUE(log.contains("Booted out LaunchAgent for uid " + std::to_string(::geteuid())));
    EXPECT_TRUE(log.contains("Deleted: /usr/local/libexec/org.brenlow.KorvelHelper"));
    EXPECT_TRUE(log.contains("Failed to delete /opt/Korvel/KorvelMonitor.app: No such file or directory"));
    EXPECT_FALSE(root.exists(paths[4]));
    EXPECT_TRUE(root.exists("/etc/systemd/system/other.service"));
}

TEST_F(LegacyCleanupTest, RemovesALinkAtALegacyPathWithoutFollowingIt) {
    root.file("/srv/important/data");
    root.link(LegacyInstall::paths(false)[2], "/srv/important");
    cleanUp();
    EXPECT_FALSE(root.exists(LegacyInstall::paths(false)[2]));
    EXPECT_TRUE(root.exists("/srv/important/data"));
}

TEST_F(LegacyCleanupTest, WithoutAnAccountTheLoginItemIsSkippedAndTheRestRuns) {
    root.file(LegacyInstall::paths(false)[1]);
    testing::LogCapture log;
    cleanUp(true, false);
    EXPECT_TRUE(log.contains("No console user found; skipping bootout"));
    EXPECT_EQ(calls().find("--user"), std::string::npos);
    EXPECT_FALSE(root.exists(LegacyInstall::paths(false)[1]));
}

TEST_F(LegacyCleanupTest, ANonAdministratorChangesNothing) {
    root.file(LegacyInstall::paths(false)[4]);
    testing::LogCapture log;
    cleanUp(false);
    EXPECT_EQ(calls(), "");
    EXPECT_TRUE(root.exists(LegacyInstall::paths(false)[4]));
    EXPECT_TRUE(log.contains("Skipping the legacy clean-up"));
}

TEST_F(LegacyCleanupTest, EndsOnlyTheOldMonitorAndKillsItOnlyWhenItIgnoresTerm) {
    const std::string folder = LegacyInstall::paths(false)[0];
    platform::Subprocess old = start(folder + "/bin/KorvelMonitor", "/bin/sleep", {"30"});
    platform::Subprocess stubborn = start(folder + "/libexec/KorvelMonitor", "/bin/sh",
                                          {"-c", "trap '' TERM; echo ready; while :; do sleep 1; done"}, true);
    platform::Subprocess current = start("/usr/bin/KorvelMonitor", "/bin/sleep", {"30"});
    platform::Subprocess helper = start(folder + "/bin/KorvelMonitorHelper", "/bin/sleep", {"30"});
    platform::Subprocess debug = start(folder + "/bin/KorvelMonitor-debug", "/bin/sleep", {"30"});
    // The shell has set its trap once it says so.
    char ready[6] = {};
    ASSERT_EQ(::read(stubborn.standardOutput().get(), ready, 5), 5);
    testing::LogCapture log;
    cleanUp();

    EXPECT_EQ(old.wait().terminationSignal, SIGTERM);
    EXPECT_EQ(stubborn.wait().terminationSignal, SIGKILL);
    EXPECT_TRUE(log.contains("Killed KorvelMonitor with pid " + std::to_string(old.pid())));
    for (platform::Subprocess* survivor : {&current, &helper, &debug}) {
        EXPECT_FALSE(survivor->hasExited());
        survivor->signalGroup(SIGKILL);
        survivor->wait();
    }
    EXPECT_FALSE(root.exists(folder));
}

}  // namespace
}  // namespace korvel
