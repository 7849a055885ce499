#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <utility>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// Physical memory by kind, in bytes and as shares of the installed memory, with a memory-pressure figure.
struct RAMUsageSample {
    enum class UsageType { wired, active, appMemory, compressed, available, used, pressure };

    std::uint64_t wired = 0;
    std::uint64_t active = 0;
    std::uint64_t appMemory = 0;
    std::uint64_t compressed = 0;
    std::uint64_t available = 0;
    std::uint64_t used = 0;  // wired + active + compressed
    double wiredFraction = 0;
    double activeFraction = 0;
    double appMemoryFraction = 0;
    double compressedFraction = 0;
    double availableFraction = 0;
    double usedFraction = 0;
    double pressureFraction = 0;

    // From page counts and the installed memory in bytes. Byte figures saturate rather than wrap; every
    // fraction is 0 when the installed memory is 0.
    static RAMUsageSample make(std::uint64_t wiredPages, std::uint64_t activePages, std::uint64_t appPages,
                               std::uint64_t compressedPages, std::uint64_t availablePages,
                               std::uint64_t installedBytes, std::uint64_t pageSize = systemPageSize());
    static RAMUsageSample empty() { return {}; }
    static std::uint64_t systemPageSize();

    // Bytes and fraction of the six kinds other than pressure.
    std::map<UsageType, std::pair<std::uint64_t, double>> usageByType() const;

    friend bool operator==(const RAMUsageSample&, const RAMUsageSample&) = default;
};

inline constexpr RawValueTable<RAMUsageSample::UsageType, std::string_view, 7> kRAMUsageTypeRawValues{{{
    {RAMUsageSample::UsageType::wired, "wired"},
    {RAMUsageSample::UsageType::active, "active"},
    {RAMUsageSample::UsageType::appMemory, "appMemory"},
    {RAMUsageSample::UsageType::compressed, "compressed"},
    {RAMUsageSample::UsageType::available, "available"},
    {RAMUsageSample::UsageType::used, "used"},
    {RAMUsageSample::UsageType::pressure, "pressure"},
}}};
KORVEL_RAW_VALUE_CODING(RAMUsageSample::UsageType, kRAMUsageTypeRawValues)

// "Wired", "Active", "App Memory", "Compressed", "Available", "Used", "Pressure".
std::string_view displayName(RAMUsageSample::UsageType type);

void to_json(JSON& json, const RAMUsageSample& sample);
void from_json(const JSON& json, RAMUsageSample& sample);

}  // namespace korvel
