// Against the real korvel-daemon in user mode, run by the user-session service manager as our child. These run
// in real time (the daemon's engine ticks on the real clock), so they are few and short.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <future>
#include <thread>

#include "DaemonTestSupport.hpp"
#include "KorvelKit/Daemon/DaemonClient.hpp"
#include "KorvelKit/Daemon/DaemonManager.hpp"
#include "KorvelKit/Daemon/EndpointCompatibility.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelFoundation/Inventory/InventoryDates.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "Platform/IPC/IPCError.hpp"
#include "Platform/Services/ServiceManager/UserSessionServiceRegistrar.hpp"

namespace korvel {
namespace {

using namespace testing;
using Clock = std::chrono::steady_clock;

const std::filesystem::path kDaemon = std::filesystem::path(KORVEL_BINARY_DIR) / "bin" / "korvel-daemon";

class DaemonEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kDaemon)) << kDaemon;
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        DaemonManager::setShared(nullptr);
        platform::UserSessionServiceRegistrar::Options options;
        options.executable = kDaemon;
        // This test program stands in for Korvel, which both services accept.
        options.arguments = {"--user", "--program-path",
                             "korvel=" + std::filesystem::read_symlink("/proc/self/exe").string()};
        registrar = std::make_shared<platform::UserSessionServiceRegistrar>(options);
    }

    DaemonEndpoint endpoint() const { return DaemonEndpoint::userSession(kDaemon); }
    bool waitUntilAnswering() {
        const DaemonClient client(privilegedName, endpoint());
        for (int i = 0; i < 500; ++i) {
            try {
                client.ping();
                return true;
            } catch (const platform::ipc::IPCError&) {
                std::this_thread::sleep_for(10ms);
            }
        }
        return false;
    }
    // The next batch, or none after `limit`.
    static std::optional<StatsUpdateBatch> next(StatsClient::Stream& stream, std::chrono::seconds limit) {
        std::stop_source stop;
        auto batch = std::async(std::launch::async, [&] { return stream.next(stop.get_token()); });
        if (batch.wait_for(limit) != std::future_status::ready) stop.request_stop();
        return batch.get();
    }

    TemporaryFolder runtime{"korvel-daemon-client", "/tmp"};
    LogCapture log;
    std::shared_ptr<platform::UserSessionServiceRegistrar> registrar;
    const std::string privilegedName = MonitorAppIdentity::daemonMachServiceName();
};

TEST_F(DaemonEndToEnd, TheStreamSurvivesADaemonRestartWithItsSubscription) {
    registrar->registerService();
    ASSERT_TRUE(waitUntilAnswering());
    StatsClient::Options options;
    options.endpoint = endpoint();
    auto client = std::make_shared<StatsClient>(std::nullopt, options);
    auto stream = client->updatesForStatistics({WidgetStatistic::cpuUsage}, StatisticUpdateFrequency::fast);

    // The first batch answers the subscription and a follow-up brings the processor's first measured figures;
    // from the third on they follow the engine's ticks.
    const auto first = next(stream, 5s);
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(next(stream, 5s).has_value());
    ASSERT_TRUE(next(stream, 5s).has_value());
    const auto secondAt = Clock::now();
    const auto second = next(stream, 5s);
    ASSERT_TRUE(second.has_value());
    const double interval = std::chrono::duration<double>(Clock::now() - secondAt).count();
    EXPECT_GT(interval, 1.5);  // batches come about every 2 s at this frequency
    EXPECT_LT(interval, 2.5);
    EXPECT_EQ(second->subscriptionID, first->subscriptionID);

    registrar->unregisterService();  // the daemon goes away...
    std::this_thread::sleep_for(1s);
    registrar->registerService();  // ...and comes back
    const auto restartedAt = Clock::now();
    const auto resumed = next(stream, 8s);
    ASSERT_TRUE(resumed.has_value());
    // Reconnecting waits at most 4 s between attempts (the 5 s cap is never reached), plus the first tick.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - restartedAt).count(), 7.0);
    EXPECT_EQ(resumed->subscriptionID, first->subscriptionID);
    EXPECT_GE(log.count("Stats subscription interrupted: ") + log.count("Stats subscription reset XPC transport: "), 1u);
    stream.cancel();
}

TEST_F(DaemonEndToEnd, TheEndpointCheckAcceptsOnlyTheDaemonWeStarted) {
    registrar->registerService();
    ASSERT_TRUE(waitUntilAnswering());
    const DaemonClient daemon(privilegedName, endpoint());
    StatsClient::Options options;
    options.endpoint = endpoint();
    const auto stats = std::make_shared<StatsClient>(std::nullopt, options);
    EXPECT_EQ(EndpointCompatibility::checkPrivileged("privileged", &daemon), EndpointCompatibility::compatible());
    EXPECT_EQ(EndpointCompatibility::checkStats("stats", stats.get()), EndpointCompatibility::compatible());

    // The same daemon, but we expect another executable: it is not ours.
    const DaemonClient impostor(privilegedName, DaemonEndpoint::userSession("/usr/bin/env"));
    EXPECT_EQ(EndpointCompatibility::checkPrivileged("privileged", &impostor),
              EndpointCompatibility::insecure("privileged XPC rejected security requirements"));
}

TEST_F(DaemonEndToEnd, TheManagerRegistersTheDaemonAtStartUpAndSeesItConnected) {
    TemporaryFolder defaults{"korvel-daemon-client", "/tmp"};
    DaemonManager::Dependencies dependencies;
    dependencies.service = registrar;
    dependencies.endpoint = endpoint();
    dependencies.defaults = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel", defaults.path());
    dependencies.hostBuild = [] { return std::optional<std::string>("1"); };
    auto manager = DaemonManager::create(std::nullopt, dependencies);
    manager->runStartupCheck();
    EXPECT_EQ(manager->status(), DaemonStatus::connected);
    EXPECT_EQ(log.count("Daemon first status was notRegistered, recovering..."), 1u);
    EXPECT_TRUE(registrar->childProcessID().has_value());
    EXPECT_TRUE(DaemonClient::shared()->isCompatible());

    // The three catalogues come from the daemon's inventory cache in one send each. The retry waits (there
    // should be none) run on a test clock so that a failure takes no 15 s.
    auto clock = std::make_shared<TestClock>();
    StatsClient::Options options;
    options.endpoint = endpoint();
    options.clock = clock;
    auto client = std::make_shared<StatsClient>(std::nullopt, options);
    const auto fetch = [&](auto request) {
        auto pending = std::async(std::launch::async, request);
        while (pending.wait_for(1ms) != std::future_status::ready)
            if (clock->pendingCount() > 0) clock->advanceToNextAlarm();
        return pending.get();
    };
    const HardwareCatalogSnapshot hardware = fetch([&] { return client->hardwareCatalog(); });
    const SystemInventorySnapshot system = fetch([&] { return client->systemInventory(); });
    const DisplayCatalogSnapshot displays = fetch([&] { return client->displayCatalog(); });
    EXPECT_EQ(log.count("Stats snapshot request failed; retrying: "), 0u);
    EXPECT_FALSE(hardware.storage.disks.empty());  // this machine has at least one block device
    EXPECT_EQ(system.cpu.logicalCores, static_cast<std::int64_t>(std::thread::hardware_concurrency()));
    EXPECT_NE(system.generatedAt, kDistantPast);
    EXPECT_NE(displays.generatedAt, kDistantPast);
    registrar->unregisterService();
    EXPECT_EQ(registrar->childProcessID(), std::nullopt);
}

}  // namespace
}  // namespace korvel
