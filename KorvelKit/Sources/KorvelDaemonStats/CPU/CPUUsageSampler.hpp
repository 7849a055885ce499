#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "KorvelDaemonStats/Hub/StatsCollectors.hpp"
#include "Platform/Core/Clock.hpp"
#include "Platform/Hardware/Proc/ProcStatReader.hpp"

namespace korvel {

// One processor's cumulative clock ticks in the four states the usage figures are made of. Linux's finer
// states are folded in: interrupt time counts as system time and time waiting for I/O as idle time; time
// stolen by a hypervisor belongs to nobody here and is left out.
struct CPUTickRecord {
    std::uint64_t user = 0;
    std::uint64_t system = 0;
    std::uint64_t idle = 0;
    std::uint64_t nice = 0;

    static CPUTickRecord fromProcessorTimes(const platform::ProcessorTimes& times);

    friend bool operator==(const CPUTickRecord&, const CPUTickRecord&) = default;
};

// Processor usage per logical processor and in total over the interval between two readings of /proc/stat.
// Not thread-safe: the hub calls it from the engine's queue only.
class CPUUsageSampler final : public CPUUsageSampling {
public:
    explicit CPUUsageSampler(platform::ProcStatReader reader = platform::ProcStatReader(),
                             std::shared_ptr<platform::Clock> clock = nullptr);

    // Usage since the previous call. Absent on the first call, when the counters cannot be read (the
    // previous reading is kept) and when the number of processors changed (the new reading becomes the
    // baseline).
    std::optional<CPUUsageReport> sample() override;

    std::optional<std::vector<CPUTickRecord>> currentTicks();

    // Ticks that passed between two readings of one counter. The kernel's counters are 64-bit and do not
    // wrap; one that went backwards (per-processor I/O wait can) counts as no ticks instead of a huge figure.
    static std::uint64_t tickDifference(std::uint64_t current, std::uint64_t previous);

private:
    platform::ProcStatReader reader_;
    std::shared_ptr<platform::Clock> clock_;
    std::optional<std::vector<CPUTickRecord>> lastTicks_;
};

}  // namespace korvel
