#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// Swap space with a ready-made text.
struct SwapUsageSample {
    std::uint64_t total = 0;
    std::uint64_t used = 0;
    std::uint64_t free = 0;  // as the system reports it; not used below
    double fractionUsed = 0;
    std::string formattedValue;  // "<used> / <total>" in memory-style byte counts

    static SwapUsageSample make(std::uint64_t total, std::uint64_t used, std::uint64_t free);

    friend bool operator==(const SwapUsageSample&, const SwapUsageSample&) = default;
};

void to_json(JSON& json, const SwapUsageSample& value);
void from_json(const JSON& json, SwapUsageSample& value);

}  // namespace korvel
