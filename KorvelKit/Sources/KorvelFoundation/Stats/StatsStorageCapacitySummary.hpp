#pragma once

#include <cstdint>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/StatsStorageVolumeSnapshot.hpp"

namespace korvel {

// Capacity figures of one volume or of several together.
struct StatsStorageCapacitySummary {
    std::uint64_t freeBytes = 0;
    std::uint64_t totalBytes = 0;
    std::uint64_t usedBytes = 0;
    std::uint64_t availableBytes = 0;
    std::uint64_t purgeableBytes = 0;

    static StatsStorageCapacitySummary of(const StatsStorageVolumeSnapshot& volume);

    // The start-up volume ("/") when the list has one. Otherwise the saturating sum over the distinct pools
    // of space: volumes that name the same containerIdentifier share one pool and count once (the first of
    // them); every volume without a container identifier is a pool of its own. An empty list gives zeros.
    static StatsStorageCapacitySummary of(const std::vector<StatsStorageVolumeSnapshot>& volumes);

    friend bool operator==(const StatsStorageCapacitySummary&, const StatsStorageCapacitySummary&) = default;
};

void to_json(JSON& json, const StatsStorageCapacitySummary& summary);
void from_json(const JSON& json, StatsStorageCapacitySummary& summary);

}  // namespace korvel
