// The cost of the statistics engine's tick over the real processor and memory samplers of this machine.
//
//   TickWork/50        one collection for the union of 50 due subscriptions plus their 50 batches: the work of
//                      a cycle-0 tick, on the calling thread
//   EngineTick/50      the engine itself, driven tick by tick through a manual clock: the average tick over
//                      the 48-tick cycle with 50 subscriptions of mixed frequencies, CPU time of all threads
//   SamplerReadings    one processor and one memory reading, the floor under every tick

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

#include "KorvelDaemonStats/CPU/CPUUsageSampler.hpp"
#include "KorvelDaemonStats/Engine/StatsBatchAssembly.hpp"
#include "KorvelDaemonStats/Engine/StatsEngine.hpp"
#include "KorvelDaemonStats/Memory/RAMUsageSampler.hpp"
#include "Platform/Core/ManualClock.hpp"

namespace {

using S = korvel::WidgetStatistic;
using F = korvel::StatisticUpdateFrequency;

// Subscriptions as the two programs make them: totals, per-core views, memory figures, at every frequency.
std::vector<korvel::StatsSubscriptionRequest> mixedRequests(std::size_t count) {
    const std::array<std::set<S>, 5> statistics{{{S::cpuUsage},
                                                 {S::cpuCore},
                                                 {S::cpuUserUsage, S::cpuSystemUsage},
                                                 {S::ramWired, S::ramActive, S::ramCompressed, S::ramAvailable},
                                                 {S::memoryPressure, S::memorySwapFile, S::cpuUsage}}};
    const auto frequencies = korvel::kStatisticUpdateFrequencyRawValues.allCases();
    std::vector<korvel::StatsSubscriptionRequest> requests;
    for (std::size_t i = 0; i < count; ++i) {
        requests.emplace_back(korvel::StatsClientID::random(), korvel::StatsSubscriptionID::random(),
                              statistics[i % statistics.size()], std::set<korvel::DaemonService>{},
                              frequencies[i % frequencies.size()]);
    }
    return requests;
}

void TickWork(benchmark::State& state) {
    auto clock = platform::Clock::system();
    korvel::StatsCollectorHub hub(korvel::systemStatsCollectorFactory(clock), clock);
    const auto requests = mixedRequests(static_cast<std::size_t>(state.range(0)));
    std::set<S> statistics;
    std::set<korvel::DaemonService> services;
    for (const auto& request : requests) {
        for (const auto& entry : request.statistics.entries) statistics.insert(entry.first);
        const auto required = request.requiredServices();
        services.insert(required.begin(), required.end());
    }
    hub.collect(statistics, services);  // makes and primes the samplers
    std::size_t sent = 0;
    for (auto _ : state) {
        const auto snapshot = hub.collect(statistics, services);
        const korvel::Date now = korvel::Date::fromTimePoint(clock->now());
        for (const auto& request : requests) {
            auto batch = korvel::assembleUpdateBatch(request, snapshot, now);
            benchmark::DoNotOptimize(batch);
            sent += batch ? 1 : 0;
        }
    }
    state.counters["batches/tick"] = benchmark::Counter(static_cast<double>(sent) / state.iterations());
}
BENCHMARK(TickWork)->Arg(50)->Unit(benchmark::kMicrosecond);

void EngineTick(benchmark::State& state) {
    auto clock = std::make_shared<platform::ManualClock>();
    auto engine = korvel::StatsEngine::create(clock, korvel::systemStatsCollectorFactory(clock));
    const auto requests = mixedRequests(static_cast<std::size_t>(state.range(0)));
    for (const auto& request : requests) {
        engine->subscribe(request, [](const korvel::StatsUpdateBatch& batch) { benchmark::DoNotOptimize(batch); },
                          [] {});
    }
    engine->waitForPendingWork();
    std::size_t ticks = 0;
    for (auto _ : state) {
        clock->advance(std::chrono::seconds(1));  // returns once the tick has run on the engine's queue
        // renew the leases as the clients do, well within 90 s
        if (++ticks % 30 == 0)
            for (const auto& request : requests) engine->updateSubscription(request);
    }
    if (engine->state().subscriptionCount != requests.size()) state.SkipWithError("subscriptions were lost");
}
BENCHMARK(EngineTick)->Arg(50)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void SamplerReadings(benchmark::State& state) {
    korvel::CPUUsageSampler cpu;
    korvel::RAMUsageSampler ram;
    cpu.sample();
    for (auto _ : state) {
        benchmark::DoNotOptimize(cpu.sample());
        benchmark::DoNotOptimize(ram.sample());
        benchmark::DoNotOptimize(ram.swapUsage());
    }
}
BENCHMARK(SamplerReadings)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
