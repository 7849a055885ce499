#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/CPUUsageSample.hpp"

namespace korvel {

// The samples of every processor and their sum. Stays inside the daemon.
struct CPUUsageReport {
    std::vector<CPUUsageSample> cores;  // in the order of the system's processor list
    CPUUsageSample total;               // recomputed from the summed ticks
    double timestamp = 0;               // seconds since 1970-01-01 00:00 UTC

    static CPUUsageReport make(std::vector<CPUUsageSample> cores, double timestamp);

    friend bool operator==(const CPUUsageReport&, const CPUUsageReport&) = default;
};

void to_json(JSON& json, const CPUUsageReport& value);
void from_json(const JSON& json, CPUUsageReport& value);

}  // namespace korvel
