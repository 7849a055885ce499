/*
 * Runs the privileged routes end to end: a real client calls a real server over a local socket,
 * while a fake root folder and a fake authority stand in for the system's files and rights. The
 * fixture's tests call start() first, which fills the root and registers the routes; each call
 * then goes through the socket to its route, and the test looks at the reply or error and, for
 * deletions, at what is left under the root. The last test builds a whole DaemonServer instead and
 * uses a mutex, a condition variable and two flags to stop it in the middle of a deletion.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelDaemon/DaemonServer.hpp"
#include "KorvelDaemon/Privileged/PrivilegedRoutes.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "Platform/Hardware/Firmware/TrimTimerVariableStore.hpp"
#include "Platform/IPC/Client.hpp"
#include "Platform/IPC/IPCError.hpp"
#include "PrivilegedFixture.hpp"

namespace korvel {
namespace {

using namespace std::chrono_literals;
using platform::ipc::PeerRequirement;
using platform::ipc::SocketDirectory;

// The routes on a server of their own over a fake root; the caller is whoever the kernel says connected.
class PrivilegedRoutesTest : public ::testing::Test {
protected:
    // Called by the tests themselves, since each picks whether the authority grants administrator
    // rights. The routes are registered before the server starts, so no call can arrive and find
    // them absent.
    void start(bool administrator) {
        root.file("/home/alice/.cache/old.bin");
        root.file("/var/log/syslog.1");
        authority = std::make_shared<testing::FakeAuthority>(administrator);
        PrivilegedRoutesOptions options;
        options.root = root.path();
        options.authority = authority;
        options.accounts = [this](uid_t uid) -> std::optional<CallerAccount> {
            askedFor = static_cast<int>(uid);
            // Pairs the real uid with a made-up name and home, so which paths count as the
            // caller's own does not depend on who runs the test.
            return testing::account(uid, "alice", "/home/alice");
        };
        options.actAsCaller = false;
        // Both tools are named at paths where start() creates nothing, so the machine's own
        // systemctl and setpriv are not the ones used.
        options.launchControl = {root.at("/no/systemctl"), root.at("/no/setpriv"), 1s, ::geteuid()};
        options.firmware = std::make_shared<platform::TrimTimerVariableStore>(
            platform::TrimTimerVariableStore::Options{root.path(), root.at("/no/systemctl"), 1s});
        server = std::make_unique<platform::ipc::Server>("org.brenlow.Korvel.Daemon", directory, sameUser);
        registerPrivilegedRoutes(*server, options);
        server->start();
    }
    // Takes the server down while every other member still lives. Left to declaration order, the
    // client would be destroyed before it.
    void TearDown() override { server.reset(); }

    // The error text a failed call reaches the client with.
    template <class Call>
    std::string failureOf(Call call) {
        try {
            call();
        } catch (const platform::ipc::IPCError& error) {
            return error.what();
        }
        // Contains none of the texts the tests search for, so a call that wrongly succeeds fails
        // their find() checks.
        return "(no error)";
    }

    testing::FakeRoot root;
    testing::FakeRoot sockets;
    // Initialised from sockets, so it must stay declared after it. Server and client share this
    // one folder and thereby meet at the same socket.
    SocketDirectory directory{sockets.path() / "korvel", SocketDirectory::Scope::user};
    PeerRequirement sameUser = PeerRequirement::user(::getuid());
    std::shared_ptr<testing::FakeAuthority> authority;
    // Atomic because the account lookup runs while the test's own thread is blocked in its call.
    // The -1 keeps a lookup that never ran from passing for the test's uid.
    std::atomic<int> askedFor{-1};
    std::unique_ptr<platform::ipc::Server> server;
    // Constructed before start() has made the server, so it may be used only after start().
    platform::ipc::Client client{"org.brenlow.Korvel.Daemon", directory, sameUser};
};

TEST_F(PrivilegedRoutesTest, DeletesForTheConnectionsPeer) {
    start(false);
    const std::vector<bool> results = client.call(
        ipcRoute(Routes::deleteFiles()),
        PrivilegedFileDeleteRequest{{"/home/alice/.cache/old.bin", "/var/log/syslog.1"},
                                    PrivilegedFileDeleteRequest::Reason::userConfirmedCleanup});
    // One answer for each path, in the order of the request: the file in alice's home is deleted
    // (true), the log outside it is refused (false), and the refusal does not fail the call.
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    // The request holds only paths and a reason, so the uid can only have come from the
    // connection.
    EXPECT_EQ(askedFor, static_cast<int>(::getuid()));
    EXPECT_FALSE(root.exists("/home/alice/.cache/old.bin"));
    EXPECT_TRUE(root.exists("/var/log/syslog.1"));
}

TEST_F(PrivilegedRoutesTest, TrimNeedsAnAdministratorAndASystemThatCanSwitchIt) {
    start(false);
    EXPECT_NE(failureOf([&] { client.call(ipcRoute(Routes::toggleTrim()), true); })
                  .find("Administrator rights are required for this privileged operation: switching TRIM"),
              std::string::npos);
    // Reading the status needs no administrator: it answers false here where switching threw.
    EXPECT_FALSE(client.call(ipcRoute(Routes::getTrimStatus())));
    // The routes hold the same authority object, so the next call sees the change without a
    // restart. The error then moves from missing rights to the system's inability, which shows
    // that rights are checked first.
    authority->administrator = true;
    EXPECT_NE(failureOf([&] { client.call(ipcRoute(Routes::toggleTrim()), false); })
                  .find("TRIM cannot be switched on this system"),
              std::string::npos);
}

TEST_F(PrivilegedRoutesTest, ARefusedLaunchItemFailsTheCallWithThePath) {
    start(true);
    // The caller is alice and the item lies in bob's home, so administrator rights alone do not
    // open the path.
    EXPECT_NE(failureOf([&] {
                  client.call(ipcRoute(Routes::setLaunchItemEnabled()),
                              LaunchItemMutationRequest{"/home/bob/.config/autostart/x.desktop", true});
              }).find("Path is not allowed for this privileged operation: /home/bob/.config/autostart/x.desktop"),
              std::string::npos);
}

TEST_F(PrivilegedRoutesTest, TheLegacyCleanUpAnswersEvenWhenItSkips) {
    start(false);
    EXPECT_NO_THROW(client.call(ipcRoute(Routes::uninstallLegacyFiles())));
}

// The daemon stops (what SIGTERM does) while a deletion is at work: the deletion ends before its next file and
// its caller is answered, with what was deleted so far, before the daemon's services are gone.
TEST(PrivilegedRoutesShutdown, AStoppingDaemonAnswersARunningDeletionWithWhatWasDeletedSoFar) {
    using Outcome = PrivilegedFileDeleteOutcome;
    testing::FakeRoot root;
    testing::FakeRoot runtime;
    root.file("/home/alice/.cache/first.bin");
    for (int i = 0; i < 3; ++i) root.file("/home/alice/.cache/big/f" + std::to_string(i));
    root.file("/home/alice/.cache/later.bin");
    const char* previousRuntime = std::getenv("XDG_RUNTIME_DIR");
    // Copied before setenv, which may invalidate the text getenv returned. The pointer itself
    // serves later only to tell an unset variable from a set one.
    const std::string savedRuntime = previousRuntime ? previousRuntime : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

    // This test program is Korvel here.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    DaemonServer::Settings settings;
    settings.userMode = true;
    // In user mode a replaced program path must lie in the tree around this folder, so the folder
    // is the one holding this test program.
    settings.programFolder = self.parent_path();
    settings.programPaths = {{"korvel", self}};
    DaemonServer daemon(settings);

    std::mutex mutex;
    std::condition_variable changed;
    // Both are guarded by mutex. walking lets the test go on once the removal of the big folder
    // has begun; stopping lets that removal go on once the shutdown step has run.
    bool walking = false, stopping = false;
    PrivilegedRoutesOptions options;
    options.root = root.path();
    options.authority = std::make_shared<testing::FakeAuthority>(false);
    options.accounts = [](uid_t uid) -> std::optional<CallerAccount> {
        return testing::account(uid, "alice", "/home/alice");
    };
    options.actAsCaller = false;
    options.launchControl = {root.at("/no/systemctl"), root.at("/no/setpriv"), 1s, ::geteuid()};
    // The big folder's removal has begun when the daemon is told to stop; it goes on once the stop is under way.
    options.deletionFolderHook = [&](const std::filesystem::path& folder) {
        // The hook gets the path as the caller named it, without the fake root in front. Other
        // folders pass without a pause.
        if (folder != "/home/alice/.cache/big") return;
        std::unique_lock lock(mutex);
        walking = true;
        changed.notify_all();
        // Waiting releases the mutex, which the shutdown step needs to set stopping. The time
        // limit keeps a failed stop from hanging the test for good.
        changed.wait_for(lock, 60s, [&] { return stopping; });
    };
    installPrivilegedRoutes(daemon, options);
    // Set from inside the shutdown, not by the test before stopServices(), since the deletion
    // could otherwise run to its end before the stop began.
    daemon.addShutdownStep([&] {
        std::lock_guard lock(mutex);
        stopping = true;
        changed.notify_all();
    });
    daemon.startServices();
    daemon.privilegedServer()->start();

    const platform::ipc::Client client(
        MonitorAppIdentity::daemonMachServiceIdentifier(MonitorAppIdentity::isDebugBuild()),
        SocketDirectory(runtime.path() / "korvel", SocketDirectory::Scope::user), PeerRequirement::user(::geteuid()));
    // The call blocks until the daemon answers, so it gets a thread of its own while this one
    // stops the daemon.
    auto reply = std::async(std::launch::async, [&] {
        return client.call(ipcRoute(Routes::deleteFilesWithOutcomes()),
                           PrivilegedFileDeleteRequest{{"/home/alice/.cache/first.bin", "/home/alice/.cache/big",
                                                        "/home/alice/.cache/later.bin"},
                                                       PrivilegedFileDeleteRequest::Reason::userConfirmedCleanup});
    });
    {
        // By the time walking is true, first.bin has been dealt with. The lock must be released
        // before stopServices(), or the shutdown step would wait for it.
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 60s, [&] { return walking; }));
    }
    const auto stopped = std::chrono::steady_clock::now();
    daemon.stopServices();
    // The answer reaches the caller within a generous bound of the stop (the daemon's own limit is 2 s).
    ASSERT_EQ(reply.wait_for(10s), std::future_status::ready);
    // Counts from before stopServices(), so it also bounds the time spent in there, which wait_for
    // does not see.
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 10s);
    // The first file went before the stop, the big folder was begun but not finished, and
    // later.bin was never reached.
    EXPECT_EQ(reply.get(), (std::vector<Outcome>{Outcome::deleted, Outcome::interrupted, Outcome::interrupted}));
    EXPECT_FALSE(root.exists("/home/alice/.cache/first.bin"));
    EXPECT_TRUE(root.exists("/home/alice/.cache/big/f0"));
    EXPECT_TRUE(root.exists("/home/alice/.cache/later.bin"));
    if (previousRuntime)
        ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace korvel
