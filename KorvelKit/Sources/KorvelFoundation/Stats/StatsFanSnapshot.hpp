/*
 * Holds one fan's identity and speeds as a comparable value with JSON conversion.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// One fan's readings.
struct StatsFanSnapshot {
    std::int64_t index = 0;
    std::string identifier;
    std::string name;
    // Each speed is separately optional, so a fan may have a current speed but no known limits; 0
    // is a reading, not a sign of absence.
    std::optional<double> currentRPM;
    std::optional<double> targetRPM;
    std::optional<double> minimumRPM;
    std::optional<double> maximumRPM;
    std::optional<double> fraction;  // present speed relative to the highest
    Date updatedAt;

    // Includes updatedAt, so a later reading at the same speed is unequal.
    friend bool operator==(const StatsFanSnapshot&, const StatsFanSnapshot&) = default;
};

void to_json(JSON& json, const StatsFanSnapshot& value);
void from_json(const JSON& json, StatsFanSnapshot& value);

}  // namespace korvel
