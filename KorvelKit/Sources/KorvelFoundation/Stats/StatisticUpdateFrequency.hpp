#pragma once

#include <cstdint>
#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// How often a subscription is served, in engine ticks. Travels as its integer raw value.
enum class StatisticUpdateFrequency : std::int64_t {
    veryFast = 0,
    fast = 1,
    medium = 2,
    slow = 3,
    verySlow = 4,
    superSlow = 5,
    ultraSlow = 6,
};

inline constexpr RawValueTable<StatisticUpdateFrequency, std::int64_t, 7> kStatisticUpdateFrequencyRawValues{
    {{
        {StatisticUpdateFrequency::veryFast, 0},
        {StatisticUpdateFrequency::fast, 1},
        {StatisticUpdateFrequency::medium, 2},
        {StatisticUpdateFrequency::slow, 3},
        {StatisticUpdateFrequency::verySlow, 4},
        {StatisticUpdateFrequency::superSlow, 5},
        {StatisticUpdateFrequency::ultraSlow, 6},
    }}};
KORVEL_RAW_VALUE_CODING(StatisticUpdateFrequency, kStatisticUpdateFrequencyRawValues)

// "Very fast", "Fast", ... ; also the frequency's text in messages and log lines.
std::string_view description(StatisticUpdateFrequency frequency);

// Engine ticks between two updates: 1, 2, 4, 6, 12, 24, 48.
std::int64_t tickMultiplier(StatisticUpdateFrequency frequency);

// The engine's tick period in seconds (1.0). Fixed for the process: nothing needs to change it.
double frequencyBaseTickInterval();

// The least common multiple of all tick multipliers (48): after this many ticks every frequency is due at the
// same tick again. Computed once, on first use, thread-safely.
std::int64_t frequencyCycleLength();

}  // namespace korvel
