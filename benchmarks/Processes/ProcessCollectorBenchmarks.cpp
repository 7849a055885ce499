// The process collector over this machine's /proc beside one frame of top with the same processes, each
// measured in processor time (user and system) per snapshot; the second argument adds that many sleeping
// processes for the length of the run. Run with --benchmark_counters_tabular=true.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "KorvelDaemonStats/Processes/ProcessStatsCollector.hpp"
#include "KorvelDaemonStats/Processes/ProcfsProcessUsageSource.hpp"

extern char** environ;

namespace {

const korvel::StatisticSet allFour{korvel::WidgetStatistic::processCPUUsage, korvel::WidgetStatistic::processRAMUsage,
                                   korvel::WidgetStatistic::processRAMRealUsage, korvel::WidgetStatistic::processEnergyUsage};

// Sleeping children that live until the object goes.
class SleepingProcesses {
public:
    explicit SleepingProcesses(int count) {
        for (int i = 0; i < count; ++i) {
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

std::size_t processCount() {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) ++count;
    }
    return count;
}

double seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; }

void BM_ProcessCollectorSnapshot(benchmark::State& state) {
    const SleepingProcesses extra(static_cast<int>(state.range(0)));
    korvel::ProcessStatsCollector collector(std::make_unique<korvel::ProcfsProcessUsageSource>(), 1ULL << 34, nullptr,
                                            [](std::string_view) {});
    collector.processUsageSnapshots(allFour);  // the first collection opens the files and names the processes
    std::size_t snapshots = 0;
    for (auto _ : state) {
        const auto result = collector.processUsageSnapshots(allFour);
        snapshots += result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["processes"] = static_cast<double>(processCount());
    state.counters["records"] = benchmark::Counter(static_cast<double>(snapshots), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProcessCollectorSnapshot)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

// One frame of top in batch mode, its output thrown away; the time measured is the child's processor time.
void BM_TopOneFrame(benchmark::State& state) {
    const char* top = "/usr/bin/top";
    if (::access(top, X_OK) != 0) {
        state.SkipWithError("no /usr/bin/top");
        return;
    }
    const SleepingProcesses extra(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char* const arguments[] = {const_cast<char*>(top), const_cast<char*>("-b"), const_cast<char*>("-n"),
                                   const_cast<char*>("1"), nullptr};
        pid_t child = 0;
        const int error = ::posix_spawn(&child, top, &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            state.SkipWithError("top could not be started");
            return;
        }
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        state.SetIterationTime(seconds(usage.ru_utime) + seconds(usage.ru_stime));
    }
    state.counters["processes"] = static_cast<double>(processCount());
}
BENCHMARK(BM_TopOneFrame)->Arg(0)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
