#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "Platform/Hardware/Storage/FileSystemStatistics.hpp"

namespace korvel {

// One mounted volume's space in bytes. total > 0; free ≤ available ≤ total; used = total − free;
// purgeable = available − free, at most used.
struct StorageVolumeCapacity {
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;
    std::uint64_t availableBytes = 0;
    std::uint64_t usedBytes = 0;
    std::uint64_t purgeableBytes = 0;

    // Capacities a volume reports about itself besides the file system's block counts. This system has no
    // such figures, so the collectors pass none; a value of 0 or below counts as absent.
    struct ResourceValues {
        std::optional<std::int64_t> totalCapacity;
        std::optional<std::int64_t> availableCapacity;
        std::optional<std::int64_t> availableCapacityForImportantUsage;
        std::optional<std::int64_t> availableCapacityForOpportunisticUsage;

        friend bool operator==(const ResourceValues&, const ResourceValues&) = default;
    };

    // The capacity of the volume mounted at `path`, cross-checking the file system's figures with the resource
    // values; absent when neither gives a positive total.
    static std::optional<StorageVolumeCapacity> measure(const std::string& path,
                                                        const std::optional<ResourceValues>& values,
                                                        const platform::FileSystemStatistics& fileSystems);

    friend bool operator==(const StorageVolumeCapacity&, const StorageVolumeCapacity&) = default;
};

// The file system's total, free and available bytes; absent when it cannot be asked, reports a block size of
// 0, or a product overflows 64 bits.
struct StatfsCapacity {
    std::uint64_t total = 0;
    std::uint64_t free = 0;
    std::uint64_t available = 0;

    friend bool operator==(const StatfsCapacity&, const StatfsCapacity&) = default;
};
std::optional<StatfsCapacity> statfsCapacity(const std::string& path, const platform::FileSystemStatistics& fileSystems);

// The largest value that is present and not 0.
std::optional<std::uint64_t> largestPositive(std::initializer_list<std::optional<std::uint64_t>> values);
// The first value in order that is present and not 0.
std::optional<std::uint64_t> firstPositive(std::initializer_list<std::optional<std::uint64_t>> values);

}  // namespace korvel
