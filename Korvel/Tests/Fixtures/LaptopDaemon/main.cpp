// korvel-laptop-daemon: the daemon's two services over the sockets and protocol of korvel-daemon --user, serving
// a recorded laptop (battery, two graphics processors, two displays, fans and 30 temperature sensors) so that the
// hardware pages can be seen on a machine without that hardware. Processor, memory, network, storage and
// processes are this machine's. For tests and screenshots only; run-with-laptop.sh starts it beside a program.
//
//   korvel-laptop-daemon [--recording FILE] --user [korvel-daemon's other options]

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelDaemon/DaemonOptions.hpp"
#include "KorvelDaemon/DaemonServer.hpp"
#include "KorvelDaemon/ShutdownSignals.hpp"
#include "KorvelDaemon/StatsRoutes/StatsRoutes.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "MachineRecording.hpp"
#include "Platform/Core/Logging/StreamLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"
#include "Platform/Core/RunLoop.hpp"

namespace {

using namespace korvel;

constexpr int kUsageStatus = 64;

// A recording has no sleep and wake: the power observer registers and then only waits to be stopped.
class NoPowerEvents final : public PowerNotificationSource {
public:
    bool registerForSystemPower(Callback) override { return true; }
    void run() override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopped_; });
    }
    void stop() override {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
    }
    void allowPowerChange(std::uint64_t) override {}

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopped_ = false;
};

// The catalogue routes answer the recorded catalogues, generated now.
void registerRecordedCatalogs(platform::ipc::Server& server, std::shared_ptr<const fixtures::RecordingPlayer> player) {
    server.route(ipcRoute(Routes::hardwareCatalog()), [player] {
        auto catalog = player->recording().hardwareCatalog;
        catalog.generatedAt = player->now();
        return catalog;
    });
    server.route(ipcRoute(Routes::systemInventory()), [player] {
        auto inventory = player->recording().systemInventory;
        inventory.generatedAt = player->now();
        return inventory;
    });
    server.route(ipcRoute(Routes::displayCatalog()), [player] {
        auto catalog = player->recording().displayCatalog;
        catalog.generatedAt = player->now();
        return catalog;
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path recordingFile = KORVEL_LAPTOP_RECORDING;
    std::vector<std::string> daemonArguments;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--recording") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "korvel-laptop-daemon: --recording needs a file\n");
                return kUsageStatus;
            }
            recordingFile = argv[++i];
        } else {
            daemonArguments.push_back(argument);
        }
    }
    DaemonOptions options;
    try {
        options = DaemonOptions::parse(daemonArguments);
    } catch (const DaemonOptionsError& error) {
        std::fprintf(stderr, "korvel-laptop-daemon: %s\n", error.what());
        return kUsageStatus;
    }
    // A stand-in never takes the place of the system daemon.
    if (!options.userMode) {
        std::fprintf(stderr, "korvel-laptop-daemon: runs only with --user\n");
        return kUsageStatus;
    }

    std::shared_ptr<const fixtures::RecordingPlayer> player;
    try {
        auto recording = std::make_shared<const fixtures::MachineRecording>(fixtures::MachineRecording::load(recordingFile));
        player = std::make_shared<const fixtures::RecordingPlayer>(recording, platform::Clock::system());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvel-laptop-daemon: %s\n", error.what());
        return EXIT_FAILURE;
    }

    std::signal(SIGPIPE, SIG_IGN);
    if (options.logToStandardError) platform::UnifiedLog::addSink(std::make_shared<platform::StreamLogSink>(2));
    brenlow::AppLogger::configure(std::string(MonitorAppIdentity::daemonReleaseMachService), std::string("daemon"),
                                  std::nullopt);
    try {
        DaemonServer::Settings settings;
        settings.userMode = true;
        settings.programPaths = options.programPaths;
        settings.memoryLimitMB = options.memoryLimitMB.value_or(DaemonServer::memoryLimitMB);
        settings.memoryInterval = options.memoryInterval.value_or(DaemonServer::watchdogInterval);
        DaemonServer::setSharedSettings(std::move(settings));
        DaemonServer& server = DaemonServer::shared();
        // No privileged routes: a recording deletes nothing and switches nothing. Ping answers as the daemon's.
        server.addStatsRoutes([player](platform::ipc::Server& stats, DaemonServer&) { registerRecordedCatalogs(stats, player); });
        StatsServiceOptions stats;
        stats.engine = StatsEngine::create(nullptr, fixtures::recordedCollectorFactory(
                                                        player, systemStatsCollectorFactory(platform::Clock::system())));
        stats.powerSource = std::make_unique<NoPowerEvents>();
        installStatsService(server, std::move(stats));
        ShutdownSignals::install(platform::RunLoop::main(), [&server](int) { server.stop(); });
        brenlow::AppLogger::info("Serving the recording " + recordingFile.string());
        server.start();
    } catch (const std::exception& error) {
        brenlow::AppLogger::critical(std::string("Daemon start failed: ") + error.what());
        std::fprintf(stderr, "korvel-laptop-daemon: %s\n", error.what());
        return EXIT_FAILURE;
    }
    std::fflush(nullptr);
    ::_exit(EXIT_SUCCESS);
}
