#include "WidgetFixture.hpp"

#include <cmath>

namespace korvel::testing_support {

WidgetFixture WidgetFixture::make(WidgetDataProvider::Scheduler scheduler, int batches) {
    WidgetFixture fixture;
    fixture.provider = std::make_shared<WidgetDataProvider>(std::move(scheduler));
    for (const auto statistic : allCases<WidgetStatistic>()) fixture.tracked.insert(statistic);
    for (int step = 0; step < batches; ++step) fixture.applyBatch(step);
    return fixture;
}

void WidgetFixture::applyBatch(int step) {
    using S = WidgetStatistic;
    StatsUpdateBatch batch;
    batch.services = {DaemonService::cpu, DaemonService::ram, DaemonService::battery, DaemonService::gpuUsage,
                      DaemonService::sensors};
    const Date now = Date::fromUnixTime(1'700'000'000 + 2.0 * step);
    const double wave = 0.5 + 0.35 * std::sin(step / 4.0);
    const auto value = [&](S statistic, std::int64_t index, double v, std::optional<double> fraction) {
        batch.values.push_back({statistic, index, v, fraction, std::nullopt, now});
    };
    value(S::cpuUsage, 0, wave, wave);
    value(S::cpuUserUsage, 0, wave * 0.7, wave * 0.7);
    value(S::cpuSystemUsage, 0, wave * 0.3, wave * 0.3);
    for (int core = 0; core < 8; ++core) {
        const double f = std::fmod(wave + core * 0.11, 1.0);
        value(S::cpuCore, core, f, f);
    }
    value(S::memoryPressure, 0, 0.31, 0.31);
    value(S::ramActive, 0, 6.2e9, std::nullopt);
    value(S::ramWired, 0, 1.8e9, std::nullopt);
    value(S::ramAvailable, 0, 7.4e9, std::nullopt);
    value(S::ramCompressed, 0, 0.4e9, std::nullopt);
    value(S::memorySwapFile, 0, 0.5e9, 0.12);
    value(S::batteryCharge, 0, 0.64, 0.64);
    value(S::batteryHealth, 0, 0.92, 0.92);
    value(S::batteryCycles, 0, 213, std::nullopt);
    for (int gpu = 0; gpu < 2; ++gpu) {
        StatsGPUUsageSnapshot s;
        s.index = gpu;
        s.identifier = gpu == 0 ? "pci-0000:00:02.0" : "pci-0000:01:00.0";
        s.name = gpu == 0 ? "Integrated Graphics" : "Discrete Graphics";
        s.usageFraction = gpu == 0 ? wave * 0.4 : 0.08;
        s.memoryUsedBytes = gpu == 0 ? 512e6 : 1.5e9;
        s.memoryUsedFraction = gpu == 0 ? 0.25 : 0.19;
        s.updatedAt = now;
        batch.gpuUsages.push_back(s);
    }
    for (int fan = 0; fan < 2; ++fan) {
        StatsFanSnapshot s;
        s.index = fan;
        s.identifier = "fan" + std::to_string(fan + 1);
        s.name = fan == 0 ? "CPU Fan" : "Case Fan";
        s.currentRPM = fan == 0 ? 1800 + 200 * wave : 0;
        s.maximumRPM = 4000;
        s.updatedAt = now;
        batch.fans.push_back(s);
    }
    provider->apply(batch, tracked, HardwareCatalogSnapshot{});
}

}  // namespace korvel::testing_support
