#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// Tick counts of one processor (or of all together) with their shares. Niced work is busy time: the
// denominator is user + system + idle + nice, so a processor busy with niced jobs reads as busy and the four
// part fractions add up to 1.
struct CPUUsageSample {
    std::uint64_t user = 0;
    std::uint64_t system = 0;
    std::uint64_t idle = 0;
    std::uint64_t nice = 0;  // user mode at lowered priority
    double userFraction = 0;
    double systemFraction = 0;
    double idleFraction = 0;
    double niceFraction = 0;
    double usageFraction = 0;  // (user + system + nice) / denominator

    // Computes the fractions; all of them are 0 when no tick was counted.
    static CPUUsageSample make(std::uint64_t user, std::uint64_t system, std::uint64_t idle,
                               std::uint64_t nice);

    friend bool operator==(const CPUUsageSample&, const CPUUsageSample&) = default;
};

void to_json(JSON& json, const CPUUsageSample& value);
void from_json(const JSON& json, CPUUsageSample& value);

}  // namespace korvel
