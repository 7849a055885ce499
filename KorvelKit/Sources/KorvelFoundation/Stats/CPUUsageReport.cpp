/*
 * Adds up the tick counts of all processors and has CPUUsageSample compute the shares of the sum,
 * so busy processors weigh by their ticks and the fractions are not averaged. JSON conversion
 * carries the stored total and does not recompute it.
 */
#include "KorvelFoundation/Stats/CPUUsageReport.hpp"

namespace korvel {

CPUUsageReport CPUUsageReport::make(std::vector<CPUUsageSample> cores, double timestamp) {
    std::uint64_t user = 0, system = 0, idle = 0, nice = 0;
    const auto add = [](std::uint64_t& sum, std::uint64_t value) {
        // A sum that overflows stays at the maximum and does not wrap to a small number.
        if (__builtin_add_overflow(sum, value, &sum)) sum = UINT64_MAX;
    };
    for (const auto& core : cores) {
        add(user, core.user);
        add(system, core.system);
        add(idle, core.idle);
        add(nice, core.nice);
    }
    const auto total = CPUUsageSample::make(user, system, idle, nice);
    // The samples are moved out only after the loop has read them.
    return CPUUsageReport{std::move(cores), total, timestamp};
}

void to_json(JSON& json, const CPUUsageReport& value) {
    KeyedEncoder encoder(json);
    encoder.required("cores", value.cores);
    encoder.required("total", value.total);
    encoder.required("timestamp", value.timestamp);
}

void from_json(const JSON& json, CPUUsageReport& value) {
    KeyedDecoder decoder(json);
    decoder.required("cores", value.cores);
    decoder.required("total", value.total);
    decoder.required("timestamp", value.timestamp);
}

}  // namespace korvel
