#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelDaemon/Privileged/PrivilegedRoutes.hpp"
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
    void start(bool administrator) {
        root.file("/home/alice/.cache/old.bin");
        root.file("/var/log/syslog.1");
        authority = std::make_shared<testing::FakeAuthority>(administrator);
        PrivilegedRoutesOptions options;
        options.root = root.path();
        options.authority = authority;
        options.accounts = [this](uid_t uid) -> std::optional<CallerAccount> {
            askedFor = static_cast<int>(uid);
            return testing::account(uid, "alice", "/home/alice");
        };
        options.actAsCaller = false;
        options.launchControl = {root.at("/no/systemctl"), root.at("/no/setpriv"), 1s, ::geteuid()};
        options.firmware = std::make_shared<platform::TrimTimerVariableStore>(
            platform::TrimTimerVariableStore::Options{root.path(), root.at("/no/systemctl"), 1s});
        server = std::make_unique<platform::ipc::Server>("org.brenlow.Korvel.Daemon", directory, sameUser);
        registerPrivilegedRoutes(*server, options);
        server->start();
    }
    void TearDown() override { server.reset(); }

    // The error text a failed call reaches the client with.
    template <class Call>
    std::string failureOf(Call call) {
        try {
            call();
        } catch (const platform::ipc::IPCError& error) {
            return error.what();
        }
        return "(no error)";
    }

    testing::FakeRoot root;
    testing::FakeRoot sockets;
    SocketDirectory directory{sockets.path() / "korvel", SocketDirectory::Scope::user};
    PeerRequirement sameUser = PeerRequirement::user(::getuid());
    std::shared_ptr<testing::FakeAuthority> authority;
    std::atomic<int> askedFor{-1};
    std::unique_ptr<platform::ipc::Server> server;
    platform::ipc::Client client{"org.brenlow.Korvel.Daemon", directory, sameUser};
};

TEST_F(PrivilegedRoutesTest, DeletesForTheConnectionsPeer) {
    start(false);
    const std::vector<bool> results = client.call(
        ipcRoute(Routes::deleteFiles()),
        PrivilegedFileDeleteRequest{{"/home/alice/.cache/old.bin", "/var/log/syslog.1"},
                                    PrivilegedFileDeleteRequest::Reason::userConfirmedCleanup});
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_EQ(askedFor, static_cast<int>(::getuid()));
    EXPECT_FALSE(root.exists("/home/alice/.cache/old.bin"));
    EXPECT_TRUE(root.exists("/var/log/syslog.1"));
}

TEST_F(PrivilegedRoutesTest, TrimNeedsAnAdministratorAndASystemThatCanSwitchIt) {
    start(false);
    EXPECT_NE(failureOf([&] { client.call(ipcRoute(Routes::toggleTrim()), true); })
                  .find("Administrator rights are required for this privileged operation: switching TRIM"),
              std::string::npos);
    EXPECT_FALSE(client.call(ipcRoute(Routes::getTrimStatus())));
    authority->administrator = true;
    EXPECT_NE(failureOf([&] { client.call(ipcRoute(Routes::toggleTrim()), false); })
                  .find("TRIM cannot be switched on this system"),
              std::string::npos);
}

TEST_F(PrivilegedRoutesTest, ARefusedLaunchItemFailsTheCallWithThePath) {
    start(true);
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

}  // namespace
}  // namespace korvel
