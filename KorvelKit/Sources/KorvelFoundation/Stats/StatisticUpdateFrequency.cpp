/*
 * Maps an update frequency to its text and tick count by using the enum's integer value as an
 * index into two parallel tables, and derives the shared cycle length from the tick table.
 */
#include "KorvelFoundation/Stats/StatisticUpdateFrequency.hpp"

#include <array>
#include <numeric>

namespace korvel {

namespace {

// Indexed by raw value, so the order must follow the enumerators.
constexpr std::array<std::string_view, 7> kDescriptions{
    "Very fast", "Fast", "Medium", "Slow", "Very slow", "Super slow", "Ultra slow",
};

// Not a sequence of doublings: slow is 6 ticks.
constexpr std::array<std::int64_t, 7> kTickMultipliers{1, 2, 4, 6, 12, 24, 48};

// Folds from 1, the neutral value for lcm; the running results are 1, 2, 4, 12, 12, 24, 48.
std::int64_t computeCycleLength() {
    std::int64_t accumulator = 1;
    for (const auto frequency : allCases<StatisticUpdateFrequency>()) {
        accumulator = std::lcm(accumulator, tickMultiplier(frequency));
    }
    return accumulator;
}

}  // namespace

std::string_view description(StatisticUpdateFrequency frequency) {
    // at() throws std::out_of_range for a value cast from outside 0 to 6.
    return kDescriptions.at(static_cast<std::size_t>(frequency));
}

std::int64_t tickMultiplier(StatisticUpdateFrequency frequency) {
    return kTickMultipliers.at(static_cast<std::size_t>(frequency));
}

double frequencyBaseTickInterval() { return 1.0; }

std::int64_t frequencyCycleLength() {
    static const std::int64_t cycleLength = computeCycleLength();
    return cycleLength;
}

}  // namespace korvel
