// The daemon's steady state: korvel-daemon --user serving one `veryFast` subscription to every statistic and
// every service, as a full dashboard asks. Each iteration waits for one batch (every second); the counters
// are the daemon's resident memory at the end and its processor time per batch served (= per second).
// benchmarks/steady-state-beside-top.sh runs it and measures top and htop in the same window.
//
// Runs in real time against the real daemon, so it takes about half a minute. KORVEL_STEADY_BATCHES sets the
// number of batches (30). SIGTERM ends the run after the batch in hand, its daemon stopped and its folder
// removed as at its end: a script that measures a window of its own serves more batches than it needs and
// stops the benchmark when its window is over, so the daemon never runs dry inside it.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelFoundation/Stats/DaemonService.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "Platform/IPC/Client.hpp"

extern char** environ;

namespace {

using S = korvel::WidgetStatistic;

volatile sig_atomic_t stopAsked = 0;
void askToStop(int) { stopAsked = 1; }

long residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// utime + stime in clock ticks
double processorSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void DaemonSteadyState(benchmark::State& state) {
    struct sigaction stop {};
    stop.sa_handler = askToStop;
    stop.sa_flags = SA_RESTART;  // the batch awaited comes within a second
    ::sigaction(SIGTERM, &stop, nullptr);
    char folderPattern[] = "/tmp/korvel-steady-XXXXXX";
    if (::mkdtemp(folderPattern) == nullptr) return state.SkipWithError("mkdtemp failed");
    const std::string runtime = folderPattern;
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    const std::string daemonPath = KORVEL_DAEMON_EXECUTABLE;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> arguments{daemonPath, "--user", "--program-path", "korvel=" + self};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t daemon = 0;
    if (::posix_spawn(&daemon, daemonPath.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return state.SkipWithError("cannot start korvel-daemon");

    const bool debug = korvel::MonitorAppIdentity::isDebugBuild();
    const platform::ipc::Client client(korvel::MonitorAppIdentity::statsMachServiceIdentifier(debug),
                                       platform::ipc::SocketDirectory::user(),
                                       platform::ipc::PeerRequirement::executable(daemonPath));
    std::set<S> statistics;
    for (const S statistic : korvel::kWidgetStatisticRawValues.allCases()) statistics.insert(statistic);
    std::set<korvel::DaemonService> services;
    for (const auto service : korvel::kDaemonServiceRawValues.allCases()) services.insert(service);
    const korvel::StatsSubscriptionRequest request(korvel::StatsClientID::random(), korvel::StatsSubscriptionID::random(),
                                                   statistics, services, korvel::StatisticUpdateFrequency::veryFast);
    std::optional<platform::ipc::ReplyStream<korvel::StatsUpdateBatch>> stream;
    for (int attempt = 0; attempt < 50 && !stream; ++attempt) {
        try {
            stream.emplace(client.stream(korvel::ipcRoute(korvel::Routes::statsSubscribe()), request));
            stream->next();  // the immediate batch
        } catch (const std::exception&) {
            stream.reset();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the daemon is still starting
        }
    }
    if (!stream) {
        ::kill(daemon, SIGTERM);
        ::waitpid(daemon, nullptr, 0);
        return state.SkipWithError("no stream from korvel-daemon");
    }

    stream->next();  // settle: one regular tick
    const double startSeconds = processorSeconds(daemon);
    std::int64_t batches = 0;
    bool serving = true;
    for (auto _ : state) {
        // Asked to stop, the remaining iterations pass without waiting (leaving the loop early is an error).
        if (!serving || stopAsked) continue;
        serving = static_cast<bool>(stream->next());
        if (serving) ++batches;
    }
    const double usedSeconds = processorSeconds(daemon) - startSeconds;
    state.counters["batches"] = static_cast<double>(batches);
    state.counters["daemon_rss_kB"] = static_cast<double>(residentKilobytes(daemon));
    state.counters["daemon_cpu_ms_per_batch"] = batches ? usedSeconds * 1000.0 / static_cast<double>(batches) : 0;

    ::kill(daemon, SIGTERM);
    ::waitpid(daemon, nullptr, 0);
    std::filesystem::remove_all(runtime);
}
int batchCount() {
    const char* text = std::getenv("KORVEL_STEADY_BATCHES");
    const int count = text ? std::atoi(text) : 0;
    return count > 0 ? count : 30;
}

BENCHMARK(DaemonSteadyState)->Iterations(batchCount())->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
