/*
 * Checks which programs the daemon accepts as peers, without opening a connection. A policy is
 * built from a mode and a program folder; program() ties a client identifier to one executable,
 * while sameTeam() is a wider test, tried here on identities that running() makes from real files.
 * The later tests cover where the program folder comes from and which replaced paths the
 * constructor takes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "KorvelDaemon/DaemonPeerPolicy.hpp"
#include "Platform/Core/InstallLayout.hpp"
#include "Platform/Core/InstallPaths.hpp"
#include "Platform/IPC/IPCError.hpp"

namespace korvel {
namespace {

using platform::ipc::IPCError;
using platform::ipc::IPCErrorCode;
using platform::ipc::PeerExecutable;
using platform::ipc::PeerIdentity;

// Builds the identity of a process running the given file. Device and inode come from the disk, so
// a check against the real file can match; a missing file throws here instead of yielding an
// identity that is refused for the wrong reason.
PeerIdentity running(const std::filesystem::path& path, uid_t uid) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw std::runtime_error("no file " + path.string());
    return PeerIdentity{77, uid, uid, PeerExecutable{path.string(), info.st_dev, info.st_ino}};
}

TEST(DaemonPeerPolicyTests, ProgramsAreTheExecutablesBesideTheDaemon) {
    const DaemonPeerPolicy policy(DaemonPeerPolicy::Mode::system, "/usr/bin");
    EXPECT_EQ(policy.executableOf("korvel"), "/usr/bin/korvel");
    EXPECT_EQ(policy.executableOf("korvel-monitor"), "/usr/bin/korvel-monitor");
    EXPECT_EQ(policy.program("org.brenlow.Korvel").description(), "executable /usr/bin/korvel");
    // The -debug ending is accepted and does not change the name of the executable.
    EXPECT_EQ(policy.program("org.brenlow.KorvelMonitor-debug").description(), "executable /usr/bin/korvel-monitor");

    // Near misses: the daemon's own identifier, an ending other than -debug and one letter too
    // many. Matching by prefix would let some of them in.
    for (const char* identifier : {"org.brenlow.KorvelDaemon", "org.brenlow.Korvel-release", "org.brenlow.Korvelx", ""}) {
        SCOPED_TRACE(identifier);
        try {
            policy.program(identifier);
            ADD_FAILURE() << "accepted";
        } catch (const IPCError& error) {
            EXPECT_EQ(error.code(), IPCErrorCode::misconfigured);
            EXPECT_EQ(error.detail(), std::string("Invalid client requirement: identifier \"") + identifier + "\"");
        }
    }
}

TEST(DaemonPeerPolicyTests, SameTeamPerMode) {
    // An installed system file passes the system mode's test; the user mode wants our user and our tree.
    const DaemonPeerPolicy system(DaemonPeerPolicy::Mode::system, "/usr/bin");
    EXPECT_TRUE(system.sameTeam().isSatisfiedBy(running("/usr/bin/env", 1000)));

    const DaemonPeerPolicy user(DaemonPeerPolicy::Mode::user, "/usr/bin");
    // The tree is the parent of the program folder. /usr/bin gives /usr, which holds /usr/bin/env;
    // /usr/lib/x/bin below gives /usr/lib/x, which does not.
    EXPECT_EQ(user.treeRoot(), "/usr");
    EXPECT_TRUE(user.sameTeam().isSatisfiedBy(running("/usr/bin/env", ::geteuid())));
    // The same file under another uid: being inside the tree is not enough.
    EXPECT_FALSE(user.sameTeam().isSatisfiedBy(running("/usr/bin/env", ::geteuid() + 1)));
    const DaemonPeerPolicy elsewhere(DaemonPeerPolicy::Mode::user, "/usr/lib/x/bin");
    EXPECT_FALSE(elsewhere.sameTeam().isSatisfiedBy(running("/usr/bin/env", ::geteuid())));
}

TEST(DaemonPeerPolicyTests, InstalledDaemonInLibexecAcceptsTheProgramsInBin) {
    // The layout the package installs: the daemon in <prefix>/libexec/korvel, the GUI programs in <prefix>/bin.
    const auto layout = platform::InstallLayout::forExecutable(
        std::filesystem::path("/usr") / platform::install_paths::kLibexecDir / "korvel-daemon");
    const DaemonPeerPolicy system(DaemonPeerPolicy::Mode::system, layout.programs);
    // A policy that looked beside the daemon itself would give a path under libexec and fail here.
    EXPECT_EQ(system.program("org.brenlow.Korvel").description(),
              "executable " + (std::filesystem::path("/usr") / platform::install_paths::kBinDir / "korvel").string());

    // In user mode the daemon's own executable, in libexec, is inside the accepted tree as well.
    const DaemonPeerPolicy user(DaemonPeerPolicy::Mode::user, layout.programs);
    EXPECT_EQ(user.treeRoot(), "/usr");
}

TEST(DaemonPeerPolicyTests, RunningProgramFolderIsTheProgramsFolderOfTheRunningLayout) {
    EXPECT_EQ(DaemonPeerPolicy::runningProgramFolder(), platform::InstallLayout::current().programs);
}

TEST(DaemonPeerPolicyTests, ReplacedProgramPathsOnlyInUserModeAndInsideTheTree) {
    const DaemonPeerPolicy replaced(DaemonPeerPolicy::Mode::user, "/build/bin", {{"korvel", "/build/tests/probe"}});
    // Only the named program is replaced; the other still resolves in the program folder.
    EXPECT_EQ(replaced.executableOf("korvel"), "/build/tests/probe");
    EXPECT_EQ(replaced.executableOf("korvel-monitor"), "/build/bin/korvel-monitor");

    // The tree here is /build. "/build/../etc/probe" begins with it as text but leads to
    // /etc/probe, and "/buildx/probe" shares the letters but not the folder, so the check has to
    // resolve ".." and compare whole path components.
    const struct {
        DaemonPeerPolicy::Mode mode;
        std::filesystem::path path;
    } refused[] = {
        {DaemonPeerPolicy::Mode::system, "/usr/bin/probe"},
        {DaemonPeerPolicy::Mode::user, "/usr/bin/env"},
        {DaemonPeerPolicy::Mode::user, "/build/../etc/probe"},
        {DaemonPeerPolicy::Mode::user, "/buildx/probe"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path.string());
        // The refusal comes from the constructor, so no policy with such a path can exist.
        EXPECT_THROW(DaemonPeerPolicy(c.mode, "/build/bin", {{"korvel", c.path}}), IPCError);
    }
}

}  // namespace
}  // namespace korvel
