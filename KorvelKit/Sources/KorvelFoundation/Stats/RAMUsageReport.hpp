#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/RAMUsageSample.hpp"
#include "KorvelFoundation/Stats/SwapUsageSample.hpp"

namespace korvel {

// One memory and one swap reading. Stays inside the daemon.
struct RAMUsageReport {
    SwapUsageSample swapUsage;
    RAMUsageSample ramUsage;
    double timestamp = 0;  // seconds since 1970-01-01 00:00 UTC

    friend bool operator==(const RAMUsageReport&, const RAMUsageReport&) = default;
};

void to_json(JSON& json, const RAMUsageReport& value);
void from_json(const JSON& json, RAMUsageReport& value);

}  // namespace korvel
