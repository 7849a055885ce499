#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/StatsStorageDriveKind.hpp"

namespace korvel {

// The capacity of one mounted volume.
struct StatsStorageVolumeSnapshot {
    std::int64_t index = 0;
    std::string identifier;  // the start-up volume's is "/"
    std::string name;
    StatsStorageDriveKind driveKind = StatsStorageDriveKind::solidState;
    std::uint64_t freeBytes = 0;
    std::uint64_t totalBytes = 0;
    std::uint64_t usedBytes = 0;
    std::uint64_t availableBytes = 0;  // purgeable space counted as available
    std::uint64_t purgeableBytes = 0;
    std::optional<std::int64_t> health;
    Date updatedAt;
    // The container or drive whose capacity the volume shares: volumes with equal values report one pool of
    // space and are counted once in a capacity summary. Absent when the collector cannot tell.
    std::optional<std::string> containerIdentifier;

    // Derives usedBytes and availableBytes when not given.
    static StatsStorageVolumeSnapshot make(std::int64_t index, std::string identifier, std::string name,
                                           StatsStorageDriveKind driveKind, std::uint64_t freeBytes,
                                           std::uint64_t totalBytes, std::optional<std::uint64_t> usedBytes,
                                           std::optional<std::uint64_t> availableBytes,
                                           std::uint64_t purgeableBytes, std::optional<std::int64_t> health,
                                           Date updatedAt,
                                           std::optional<std::string> containerIdentifier = std::nullopt);

    // total − free, or 0 when free exceeds total.
    static std::uint64_t derivedUsedBytes(std::uint64_t freeBytes, std::uint64_t totalBytes);
    // free + purgeable when that neither overflows nor reaches total; otherwise total.
    static std::uint64_t derivedAvailableBytes(std::uint64_t freeBytes, std::uint64_t purgeableBytes,
                                               std::uint64_t totalBytes);

    friend bool operator==(const StatsStorageVolumeSnapshot&, const StatsStorageVolumeSnapshot&) = default;
};

// Missing or null driveKind, purgeableBytes, usedBytes, availableBytes and updatedAt take their defaults
// (solid state, 0, derived, derived, the time of decoding).
void to_json(JSON& json, const StatsStorageVolumeSnapshot& volume);
void from_json(const JSON& json, StatsStorageVolumeSnapshot& volume);

}  // namespace korvel
