// The process collector beside top, in processor time per second at one collection (one frame) per second,
// both measured in the same iteration over the same processes. The argument is the number of processes to
// run with: sleeping children are added up to it (a busier machine may already have more; the "processes"
// counter says how many there were). Run with --benchmark_counters_tabular=true.
//
// collector_ms_per_s: processor time of one collection of all four process statistics, as the daemon makes
// once a second for a full dashboard (averaged over 20 collections, so the tenth-collection refresh of the
// energy counters is included). top_ms_per_s: processor time of `top -b -d 1` per frame after its first,
// from one run of 1 frame and one of 4 frames. ratio = collector / top (the target is at most 0.5).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KorvelDaemonStats/Processes/ProcessStatsCollector.hpp"
#include "KorvelDaemonStats/Processes/ProcfsProcessUsageSource.hpp"

extern char** environ;

namespace {

const korvel::StatisticSet allFour{korvel::WidgetStatistic::processCPUUsage, korvel::WidgetStatistic::processRAMUsage,
                                   korvel::WidgetStatistic::processRAMRealUsage, korvel::WidgetStatistic::processEnergyUsage};

std::size_t processCount() {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) ++count;
    }
    return count;
}

// Sleeping children that live until the object goes.
class SleepingProcesses {
public:
    explicit SleepingProcesses(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::pause();
                ::_exit(0);
            }
            if (child > 0) children_.push_back(child);
        }
    }
    ~SleepingProcesses() {
        for (const pid_t child : children_) ::kill(child, SIGKILL);
        for (const pid_t child : children_) ::waitpid(child, nullptr, 0);
    }
    SleepingProcesses(const SleepingProcesses&) = delete;
    SleepingProcesses& operator=(const SleepingProcesses&) = delete;

private:
    std::vector<pid_t> children_;
};

double seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; }

double threadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The processor time (user and system) of `top -b -d 1 -n frames`, its output thrown away.
std::optional<double> topSeconds(int frames) {
    const char* top = "/usr/bin/top";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string count = std::to_string(frames);
    char* const arguments[] = {const_cast<char*>(top), const_cast<char*>("-b"), const_cast<char*>("-d"),
                               const_cast<char*>("1"), const_cast<char*>("-n"), count.data(), nullptr};
    pid_t child = 0;
    const int error = ::posix_spawn(&child, top, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return std::nullopt;
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_ProcessCollectorBesideTop(benchmark::State& state) {
    if (::access("/usr/bin/top", X_OK) != 0) return state.SkipWithError("no /usr/bin/top");
    const std::size_t wanted = static_cast<std::size_t>(state.range(0));
    const std::size_t present = processCount();
    const SleepingProcesses extra(wanted > present ? wanted - present : 0);

    korvel::ProcessStatsCollector collector(std::make_unique<korvel::ProcfsProcessUsageSource>(), 1ULL << 34, 8, nullptr,
                                            [](std::string_view) {});
    collector.processUsageSnapshots(allFour);  // the first collection opens the files and names the processes
    constexpr int kCollections = 20;
    double collectorTotal = 0, topTotal = 0;
    int iterations = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        for (int i = 0; i < kCollections; ++i) benchmark::DoNotOptimize(collector.processUsageSnapshots(allFour).data());
        const double perCollection = (threadSeconds() - start) / kCollections;
        const auto one = topSeconds(1);
        const auto four = topSeconds(4);
        if (!one || !four) return state.SkipWithError("top failed");
        const double perFrame = std::max(*four - *one, 0.0) / 3;
        state.SetIterationTime(perCollection);
        collectorTotal += perCollection;
        topTotal += perFrame;
        ++iterations;
    }
    state.counters["processes"] = static_cast<double>(processCount());
    state.counters["collector_ms_per_s"] = collectorTotal * 1000 / iterations;
    state.counters["top_ms_per_s"] = topTotal * 1000 / iterations;
    state.counters["ratio"] = topTotal > 0 ? collectorTotal / topTotal : 0;
}
BENCHMARK(BM_ProcessCollectorBesideTop)->Arg(200)->Arg(1200)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// A new subscription's first collection of the dashboard's two process figures (processor and footprint), from a
// collector made for it: what the first batch waits for. first_ms is the wall time of that collection, averaged
// over the iterations, each with a new collector (and so new descriptors) over the same processes.
void BM_ProcessCollectorFirstCollection(benchmark::State& state) {
    const korvel::StatisticSet dashboard{korvel::WidgetStatistic::processCPUUsage, korvel::WidgetStatistic::processRAMUsage};
    const std::size_t wanted = static_cast<std::size_t>(state.range(0));
    const std::size_t present = processCount();
    const SleepingProcesses extra(wanted > present ? wanted - present : 0);
    for (auto _ : state) {
        korvel::ProcessStatsCollector collector(std::make_unique<korvel::ProcfsProcessUsageSource>(), 1ULL << 34, 8,
                                                nullptr, [](std::string_view) {});
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(collector.processUsageSnapshots(dashboard).data());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["processes"] = static_cast<double>(processCount());
}
BENCHMARK(BM_ProcessCollectorFirstCollection)->Arg(200)->Arg(1250)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
