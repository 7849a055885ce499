// The stand-in over its socket: started as our child in user mode, it answers the real statistics client with
// the recorded laptop's catalogues and batches. Real time, so few and short.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelKit/Daemon/DaemonClient.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "Platform/IPC/IPCError.hpp"
#include "Platform/Services/ServiceManager/UserSessionServiceRegistrar.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kLaptopDaemon = KORVEL_LAPTOP_DAEMON;

std::optional<StatsUpdateBatch> next(StatsClient::Stream& stream, std::chrono::seconds limit) {
    std::stop_source stop;
    auto batch = std::async(std::launch::async, [&] { return stream.next(stop.get_token()); });
    if (batch.wait_for(limit) != std::future_status::ready) stop.request_stop();
    return batch.get();
}

TEST(LaptopDaemon, ServesTheRecordedLaptopOverTheDaemonsSocket) {
    testsupport::TemporaryFolder runtime{"korvel-laptop", "/tmp"};
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    platform::UserSessionServiceRegistrar::Options options;
    options.executable = kLaptopDaemon;
    options.arguments = {"--user", "--recording", KORVEL_LAPTOP_RECORDING, "--program-path",
                         "korvel=" + std::filesystem::read_symlink("/proc/self/exe").string()};
    auto registrar = std::make_shared<platform::UserSessionServiceRegistrar>(options);
    registrar->registerService();
    const auto endpoint = DaemonEndpoint::userSession(kLaptopDaemon);

    // It answers the daemon's ping, as the daemon we started (the endpoint check accepts it).
    const DaemonClient daemon(MonitorAppIdentity::daemonMachServiceName(), endpoint);
    bool answered = false;
    for (int i = 0; i < 500 && !answered; ++i) {
        try {
            daemon.ping();
            answered = true;
        } catch (const platform::ipc::IPCError&) {
            std::this_thread::sleep_for(10ms);
        }
    }
    ASSERT_TRUE(answered);

    StatsClient::Options clientOptions;
    clientOptions.endpoint = endpoint;
    auto client = std::make_shared<StatsClient>(std::nullopt, clientOptions);
    EXPECT_EQ(client->hardwareCatalog().gpus.size(), 2u);
    EXPECT_EQ(client->displayCatalog().displays.size(), 2u);
    EXPECT_EQ(client->systemInventory().machine.modelIdentifier, "Lumen 15 G3");

    auto stream = client->updatesForStatistics(
        {WidgetStatistic::fanSpeed, WidgetStatistic::cpuTemperatureSensor, WidgetStatistic::cpuGroupTemperatureSensor,
         WidgetStatistic::cpuUsage},
        StatisticUpdateFrequency::veryFast);
    const auto batch = next(stream, 10s);
    ASSERT_TRUE(batch.has_value());
    EXPECT_EQ(batch->fans.size(), 2u);
    // Seven processor sensors and their group's mean; nothing else was asked for.
    EXPECT_EQ(batch->temperatures.size(), 8u);
    for (const auto& reading : batch->temperatures)
        EXPECT_TRUE(reading.statistic == WidgetStatistic::cpuTemperatureSensor ||
                    reading.statistic == WidgetStatistic::cpuGroupTemperatureSensor);
    stream.cancel();
    registrar->unregisterService();
}

}  // namespace
}  // namespace korvel
