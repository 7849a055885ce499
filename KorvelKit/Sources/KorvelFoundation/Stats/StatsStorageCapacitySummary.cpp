/*
 * Reduces storage volumes to one set of capacity figures and converts that set to and from JSON. A
 * list is first searched for the start-up volume, whose figures then stand alone; without one, the
 * volumes are added up with each shared container counted once.
 */
#include "KorvelFoundation/Stats/StatsStorageCapacitySummary.hpp"

#include <limits>
#include <set>
#include <string>

namespace korvel {

namespace {

// The builtin returns true on overflow, so the maximum plus 1 gives the maximum instead of
// wrapping to 0.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::uint64_t>::max() : sum;
}

}  // namespace

StatsStorageCapacitySummary StatsStorageCapacitySummary::of(const StatsStorageVolumeSnapshot& volume) {
    // Filled by position: the order must match the struct's members, and as they share one type a
    // swap would still compile.
    return {volume.freeBytes, volume.totalBytes, volume.usedBytes, volume.availableBytes,
            volume.purgeableBytes};
}

StatsStorageCapacitySummary StatsStorageCapacitySummary::of(
    const std::vector<StatsStorageVolumeSnapshot>& volumes) {
    // A full pass before any adding, so the start-up volume wins wherever it stands in the list.
    for (const auto& volume : volumes) {
        if (volume.identifier == "/") return of(volume);
    }
    // Equal capacities alone do not make volumes one drive: two distinct 1 TB drives add up to 2 TB.
    StatsStorageCapacitySummary sum;
    std::set<std::string> countedContainers;
    for (const auto& volume : volumes) {
        // insert().second is false for a container already seen. Volumes of 100 and 100 in one
        // container plus 50 with none total 150, not 250.
        if (volume.containerIdentifier && !countedContainers.insert(*volume.containerIdentifier).second)
            continue;
        sum.freeBytes = saturatingAdd(sum.freeBytes, volume.freeBytes);
        sum.totalBytes = saturatingAdd(sum.totalBytes, volume.totalBytes);
        sum.usedBytes = saturatingAdd(sum.usedBytes, volume.usedBytes);
        sum.availableBytes = saturatingAdd(sum.availableBytes, volume.availableBytes);
        sum.purgeableBytes = saturatingAdd(sum.purgeableBytes, volume.purgeableBytes);
    }
    return sum;
}

void to_json(JSON& json, const StatsStorageCapacitySummary& summary) {
    KeyedEncoder encoder(json);
    encoder.required("freeBytes", summary.freeBytes);
    encoder.required("totalBytes", summary.totalBytes);
    encoder.required("usedBytes", summary.usedBytes);
    encoder.required("availableBytes", summary.availableBytes);
    encoder.required("purgeableBytes", summary.purgeableBytes);
}

void from_json(const JSON& json, StatsStorageCapacitySummary& summary) {
    KeyedDecoder decoder(json);
    decoder.required("freeBytes", summary.freeBytes);
    decoder.required("totalBytes", summary.totalBytes);
    decoder.required("usedBytes", summary.usedBytes);
    decoder.required("availableBytes", summary.availableBytes);
    decoder.required("purgeableBytes", summary.purgeableBytes);
}

}  // namespace korvel
