#pragma once

#include <cstdint>
#include <string>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// One performance level of the processor, with its core counts.
struct SystemCPUPerformanceLevel {
    std::string name;
    std::int64_t physicalCores = 0;
    std::int64_t logicalCores = 0;

    friend bool operator==(const SystemCPUPerformanceLevel&, const SystemCPUPerformanceLevel&) = default;
};

void to_json(JSON& json, const SystemCPUPerformanceLevel& value);
void from_json(const JSON& json, SystemCPUPerformanceLevel& value);

}  // namespace korvel
