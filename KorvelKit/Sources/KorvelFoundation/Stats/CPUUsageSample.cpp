/*
 * Turns raw tick counts into shares of their total and converts samples to and from JSON. The
 * counts are kept next to the fractions, so a caller can sum them and compute new shares.
 * Additions stop at the 64-bit maximum, which keeps the denominator at least as large as any part.
 */
#include "KorvelFoundation/Stats/CPUUsageSample.hpp"

namespace korvel {

namespace {

// A wrapped sum would be smaller than its parts and push a share above 1.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

}  // namespace

CPUUsageSample CPUUsageSample::make(std::uint64_t user, std::uint64_t system, std::uint64_t idle,
                                    std::uint64_t nice) {
    // Fractions start at 0 and stay so if the early return below is taken.
    CPUUsageSample sample{user, system, idle, nice, 0, 0, 0, 0, 0};
    const std::uint64_t busy = saturatingAdd(saturatingAdd(user, system), nice);
    // With user 30, system 10, idle 50 and nice 10, busy is 50 and the denominator 100, so
    // userFraction is 0.3 and usageFraction 0.5.
    const std::uint64_t denominator = saturatingAdd(busy, idle);
    // Without this, 0 divided by 0 would make every fraction NaN.
    if (denominator == 0) return sample;
    const auto share = [&](std::uint64_t count) {
        return static_cast<double>(count) / static_cast<double>(denominator);
    };
    sample.userFraction = share(user);
    sample.systemFraction = share(system);
    sample.idleFraction = share(idle);
    sample.niceFraction = share(nice);
    sample.usageFraction = share(busy);
    return sample;
}

void to_json(JSON& json, const CPUUsageSample& value) {
    KeyedEncoder encoder(json);
    encoder.required("user", value.user);
    encoder.required("system", value.system);
    encoder.required("idle", value.idle);
    encoder.required("nice", value.nice);
    encoder.required("userFraction", value.userFraction);
    encoder.required("systemFraction", value.systemFraction);
    encoder.required("idleFraction", value.idleFraction);
    encoder.required("niceFraction", value.niceFraction);
    encoder.required("usageFraction", value.usageFraction);
}

// The fractions are taken from the JSON as they stand, not recomputed from the counts.
void from_json(const JSON& json, CPUUsageSample& value) {
    KeyedDecoder decoder(json);
    decoder.required("user", value.user);
    decoder.required("system", value.system);
    decoder.required("idle", value.idle);
    decoder.required("nice", value.nice);
    decoder.required("userFraction", value.userFraction);
    decoder.required("systemFraction", value.systemFraction);
    decoder.required("idleFraction", value.idleFraction);
    decoder.required("niceFraction", value.niceFraction);
    decoder.required("usageFraction", value.usageFraction);
}

}  // namespace korvel
