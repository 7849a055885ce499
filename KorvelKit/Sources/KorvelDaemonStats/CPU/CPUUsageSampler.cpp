/*
 * Measures per-core CPU use as the difference between two successive readings of the kernel's
 * running tick counters. Each sample call compares the new reading with the one kept from before
 * and then stores it as the next baseline, so the interval covered is the time between calls.
 */
#include "KorvelDaemonStats/CPU/CPUUsageSampler.hpp"

#include <utility>

namespace korvel {

CPUTickRecord CPUTickRecord::fromProcessorTimes(const platform::ProcessorTimes& times) {
    // Interrupt time is counted as system and I/O wait as idle.
    return CPUTickRecord{times.user, times.system + times.irq + times.softirq, times.idle + times.iowait,
                         times.nice};
}

CPUUsageSampler::CPUUsageSampler(platform::ProcStatReader reader, std::shared_ptr<platform::Clock> clock)
    : reader_(std::move(reader)), clock_(clock ? std::move(clock) : platform::Clock::system()) {}

std::uint64_t CPUUsageSampler::tickDifference(std::uint64_t current, std::uint64_t previous) {
    // A counter that went backwards counts as no progress; unsigned subtraction would wrap to a
    // huge number.
    return current >= previous ? current - previous : 0;
}

std::optional<std::vector<CPUTickRecord>> CPUUsageSampler::currentTicks() {
    const auto statistics = reader_.read();
    if (!statistics) return std::nullopt;
    std::vector<CPUTickRecord> ticks;
    ticks.reserve(statistics->cores.size());
    for (const auto& core : statistics->cores) ticks.push_back(CPUTickRecord::fromProcessorTimes(core));
    return ticks;
}

std::optional<CPUUsageReport> CPUUsageSampler::sample() {
    auto current = currentTicks();
    // A failed read keeps the old baseline, so the next report spans the longer interval.
    if (!current) return std::nullopt;
    // Cores are paired by index, so the first reading, or one with a different core count, only
    // sets a new baseline.
    if (!lastTicks_ || lastTicks_->size() != current->size()) {
        lastTicks_ = std::move(current);
        return std::nullopt;
    }

    std::vector<CPUUsageSample> cores;
    cores.reserve(current->size());
    for (std::size_t i = 0; i < current->size(); ++i) {
        const auto& now = (*current)[i];
        const auto& before = (*lastTicks_)[i];
        cores.push_back(CPUUsageSample::make(tickDifference(now.user, before.user),
                                             tickDifference(now.system, before.system),
                                             tickDifference(now.idle, before.idle), tickDifference(now.nice, before.nice)));
    }
    const double timestamp = Date::fromTimePoint(clock_->now()).unixTime();
    // Replaced only after the loop, which still needs the old ticks.
    lastTicks_ = std::move(current);
    return CPUUsageReport::make(std::move(cores), timestamp);
}

}  // namespace korvel
