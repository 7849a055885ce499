/*
 * Checks how a daemon's ping reply becomes a version, how versions and exceptions become a
 * compatibility verdict, and how the clients behave over a real socket. The parsing and verdict
 * tests are pure. The others start a service inside this process, on a socket in a temporary
 * folder, and reach it through a client given the same name and folder. A test steers the verdict
 * by changing the service's reply between calls, and reads what the handlers recorded once a call
 * has returned.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <mutex>
#include <stdexcept>

#include "DaemonTestSupport.hpp"
#include "KorvelKit/Daemon/APIVersion.hpp"
#include "KorvelKit/Daemon/DaemonClient.hpp"
#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelKit/Daemon/EndpointCompatibility.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "Platform/IPC/IPCError.hpp"
#include "Platform/IPC/Server.hpp"

namespace korvel {
namespace {

using namespace testing;
using platform::ipc::IPCError;
using platform::ipc::IPCErrorCode;

// After the "v" comes at most one sign, then digits up to the end of the text: "v+4" is 4, but
// "v+-3" has two signs and gives nothing. A parser that skips blanks or stops at the first odd
// character would wrongly take "v 19", "v19 " and "v1.5".
TEST(APIVersion, ParsesOnlyALowercaseVFollowedByAnInteger) {
    const struct {
        const char* reply;
        std::optional<std::int64_t> version;
    } cases[] = {
        {"v19", 19},
        {"v7", 7},
        {"v-3", -3},
        {"v+4", 4},
        {"v9223372036854775807", INT64_MAX},
        {"v9223372036854775808", std::nullopt},  // beyond 64 bits
        {"v", std::nullopt},
        {"19", std::nullopt},
        {"V19", std::nullopt},
        {"v19 ", std::nullopt},
        {" v19", std::nullopt},
        {"v 19", std::nullopt},
        {"v+", std::nullopt},
        {"v+-3", std::nullopt},
        {"v1.5", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(apiVersionFromPingReply(entry.reply), entry.version) << "reply \"" << entry.reply << "\"";
}

// The match is exact, so a newer version (20) is refused just as an older one (18). The first
// argument is only a label that opens the message.
TEST(EndpointCompatibility, VersionsOtherThanNineteenAreInsecure) {
    EXPECT_EQ(EndpointCompatibility::fromVersion("privileged", 19), EndpointCompatibility::compatible());
    EXPECT_EQ(EndpointCompatibility::fromVersion("privileged", 18),
              EndpointCompatibility::insecure("privileged API version 18 != expected 19"));
    EXPECT_EQ(EndpointCompatibility::fromVersion("stats", 20),
              EndpointCompatibility::insecure("stats API version 20 != expected 19"));
    EXPECT_EQ(EndpointCompatibility::fromVersion("privileged", std::nullopt),
              EndpointCompatibility::insecure("privileged returned an unparseable API version"));
    EXPECT_EQ(EndpointCompatibility::insecure("x").description(), "insecure(x)");
    EXPECT_EQ(EndpointCompatibility::unavailable("y").description(), "unavailable(y)");
    EXPECT_EQ(EndpointCompatibility::compatible().description(), "compatible");
    // Equality looks at the kind as well as the text.
    EXPECT_NE(EndpointCompatibility::insecure("x"), EndpointCompatibility::unavailable("x"));
}

TEST(EndpointCompatibility, ErrorsSplitIntoInsecureAndUnavailable) {
    // `auto` keeps the concrete type of the error. With a `const std::exception&` parameter,
    // make_exception_ptr would store a sliced copy, and the IPC code and the type name would be
    // lost.
    const auto verdict = [](auto error) {
        return EndpointCompatibility::fromError("stats", std::make_exception_ptr(error));
    };
    const IPCError missing(IPCErrorCode::routeNotRegistered, "ping");
    EXPECT_EQ(verdict(missing), EndpointCompatibility::insecure(std::string("stats route mismatch: ") + missing.what()));
    EXPECT_TRUE(verdict(IPCError(IPCErrorCode::routeMismatch, "ping")).isInsecure());
    // This verdict has a fixed text: the error's own detail ("refused") is not carried into it.
    EXPECT_EQ(verdict(IPCError(IPCErrorCode::insecure, "refused")),
              EndpointCompatibility::insecure("stats XPC rejected security requirements"));
    // These codes say that no usable answer came, not that the wrong party answered, so they must
    // not count as insecure.
    for (IPCErrorCode code : {IPCErrorCode::connectionInvalid, IPCErrorCode::connectionInterrupted,
                              IPCErrorCode::decodingFailed, IPCErrorCode::handlerFailed, IPCErrorCode::other}) {
        const IPCError error(code, "detail");
        EXPECT_EQ(verdict(error), EndpointCompatibility::unavailable(std::string("stats XPC ") + error.what()))
            << rawValue(code);
    }
    // An exception from outside the IPC layer is named by its type without the namespace, followed
    // by its message.
    EXPECT_EQ(verdict(std::runtime_error("boom")), EndpointCompatibility::unavailable("stats runtime_error: boom"));
}

// The privileged service, played by this process.
class FakePrivilegedService {
public:
    // The routes are registered before start(), so a client that connects once the constructor is
    // done finds them all. Peers must run as this process's effective user, which holds for
    // clients in the same process.
    FakePrivilegedService(const std::string& name, const std::filesystem::path& folder)
        : server_(name, platform::ipc::SocketDirectory(folder, platform::ipc::SocketDirectory::Scope::user),
                  platform::ipc::PeerRequirement::user(::geteuid())) {
        server_.route(ipcRoute(Routes::ping()), [this](const std::string& message) {
            std::lock_guard lock(mutex);
            pings.push_back(message);
            return reply;
        });
        // Touches no file: the answer comes from the text of each path, one flag per path in
        // request order, false where it contains "keep".
        server_.route(ipcRoute(Routes::deleteFiles()), [](const PrivilegedFileDeleteRequest& request) {
            std::vector<bool> results;
            for (const std::string& path : request.paths) results.push_back(path.find("keep") == std::string::npos);
            return results;
        });
        server_.route(ipcRoute(Routes::setLaunchItemEnabled()), [this](const LaunchItemMutationRequest& request) {
            std::lock_guard lock(mutex);
            launchItems.push_back(request);
        });
        server_.route(ipcRoute(Routes::toggleTrim()), [](bool enabled) { return enabled; });
        server_.start();
    }

    // The handlers hold it around `reply` and the records; a test holds it to change `reply` while
    // the server is running.
    std::mutex mutex;
    std::string reply = "v19";
    std::vector<std::string> pings;
    std::vector<LaunchItemMutationRequest> launchItems;

private:
    // Declared last and so destroyed first, while the mutex and the records that its handlers use
    // still exist.
    platform::ipc::Server server_;
};

// This fake daemon is older than the outcomes route: the client asks for the flags instead.
TEST(DaemonClient, DeletionOutcomesFromADaemonWithoutThatRouteAreItsFlags) {
    TemporaryFolder folder{"korvel-daemon-client", "/tmp"};
    FakePrivilegedService service("org.test.Daemon", folder.path());
    const DaemonClient client("org.test.Daemon", testEndpoint(folder.path()));
    using Outcome = PrivilegedFileDeleteOutcome;
    // The flags are true for "/tmp/a" and false for "/tmp/keep", which the client turns into
    // deleted and failed, in the same order.
    EXPECT_EQ(client.deleteFilesWithOutcomes({"/tmp/a", "/tmp/keep"}, PrivilegedFileDeleteRequest::Reason::userConfirmedCleanup),
              (std::vector<Outcome>{Outcome::deleted, Outcome::failed}));
}

TEST(DaemonClient, PrivilegedCallsCarryTheirMessagesUnchanged) {
    TemporaryFolder folder{"korvel-daemon-client", "/tmp"};
    FakePrivilegedService service("org.test.Daemon", folder.path());
    const DaemonClient client("org.test.Daemon", testEndpoint(folder.path()));

    EXPECT_EQ(client.ping(), "v19");
    // Must come before isCompatible(), which sends a ping too and would add a second entry.
    EXPECT_EQ(service.pings, std::vector<std::string>{"Ping from app"});
    EXPECT_TRUE(client.isCompatible());
    // An empty list gives an empty result, not an error.
    EXPECT_EQ(client.deleteFiles({}, PrivilegedFileDeleteRequest::Reason::userConfirmedCleanup), std::vector<bool>{});
    EXPECT_EQ(client.deleteFiles({"/tmp/a", "/tmp/keep", "/tmp/b"}, PrivilegedFileDeleteRequest::Reason::applicationUninstall),
              (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(client.toggleTrim(true));
    client.enableLaunchItem("/etc/xdg/autostart/a.desktop");
    client.disableLaunchItem("/etc/xdg/autostart/a.desktop");
    // Enabling and disabling share one route and differ only in the flag.
    EXPECT_EQ(service.launchItems, (std::vector<LaunchItemMutationRequest>{{"/etc/xdg/autostart/a.desktop", true},
                                                                           {"/etc/xdg/autostart/a.desktop", false}}));
    // A route the server does not have comes back as the layer's error, unchanged.
    try {
        client.getTrimStatus();
        FAIL() << "a missing route answered";
    } catch (const IPCError& error) {
        EXPECT_EQ(error.code(), IPCErrorCode::routeNotRegistered);
    }
}

TEST(DaemonClient, IsCompatibleOnlyWithVersionNineteenAndThrowsWhenThePingFails) {
    TemporaryFolder folder{"korvel-daemon-client", "/tmp"};
    FakePrivilegedService service("org.test.Daemon", folder.path());
    const DaemonClient client("org.test.Daemon", testEndpoint(folder.path()));
    // "v18" parses to the wrong version and "hello" does not parse at all. Both are answers, so
    // the result is false and nothing is thrown.
    for (const char* reply : {"v18", "hello"}) {
        {
            // The lock must be released before the client calls: the ping handler takes the same
            // mutex, and the test would wait for an answer that could not be given.
            std::lock_guard lock(service.mutex);
            service.reply = reply;
        }
        EXPECT_FALSE(client.isCompatible()) << reply;
    }
    // No server has this name, so there is no answer to judge, and callers must expect an
    // exception besides true and false.
    const DaemonClient absent("org.test.Absent", testEndpoint(folder.path()));
    EXPECT_THROW(absent.isCompatible(), IPCError);
}

// Unlike isCompatible(), these checks turn a failed ping into a verdict instead of letting the
// exception out.
TEST(EndpointCompatibility, ChecksJudgeTheAnsweringEndpoints) {
    TemporaryFolder folder{"korvel-daemon-client", "/tmp"};
    FakePrivilegedService privileged("org.test.Daemon", folder.path());
    FakeStatsService stats("org.test.Daemon.stats", folder.path());
    const DaemonClient daemon("org.test.Daemon", testEndpoint(folder.path()));
    StatsClient::Options options;
    options.endpoint = testEndpoint(folder.path());
    const auto statsClient = std::make_shared<StatsClient>("org.test.Daemon.stats", options);

    EXPECT_EQ(EndpointCompatibility::checkPrivileged("privileged", &daemon), EndpointCompatibility::compatible());
    EXPECT_EQ(EndpointCompatibility::checkStats("stats", statsClient.get()), EndpointCompatibility::compatible());
    {
        std::lock_guard lock(privileged.mutex);
        privileged.reply = "v18";
    }
    // The same client was compatible a moment ago, so each check must ask again and not keep an
    // earlier verdict.
    EXPECT_EQ(EndpointCompatibility::checkPrivileged("privileged", &daemon),
              EndpointCompatibility::insecure("privileged API version 18 != expected 19"));

    // A server that is not the executable we accept is refused as insecure, whatever it answers.
    DaemonEndpoint strict = testEndpoint(folder.path());
    strict.serverRequirement = platform::ipc::PeerRequirement::executable("/usr/bin/env");
    const DaemonClient impostor("org.test.Daemon", strict);
    // The reply is still "v18", so a ping that got through would give the version text seen above.
    // The text expected here shows that the refusal decides first.
    EXPECT_EQ(EndpointCompatibility::checkPrivileged("privileged", &impostor),
              EndpointCompatibility::insecure("privileged XPC rejected security requirements"));

    const DaemonClient nobody("org.test.Nobody", testEndpoint(folder.path()));
    const EndpointCompatibility away = EndpointCompatibility::checkPrivileged("privileged", &nobody);
    ASSERT_TRUE(away.isUnavailable()) << away.description();
    // rfind from position 0 tests only the beginning, which leaves the wording of the IPC error
    // open.
    EXPECT_EQ(away.description().rfind("unavailable(privileged XPC ", 0), 0u) << away.description();
}

}  // namespace
}  // namespace korvel
