/*
 * Turns a mounted file system's block counts, plus optional figures the volume reports itself,
 * into one consistent set of byte counts. Zero and missing figures are treated alike whenever one
 * of several candidates is chosen. The measurement settles the total first, caps free and
 * available space at it, and derives the rest by subtraction. No state is kept between calls.
 */
#include "KorvelDaemonStats/Storage/StorageVolumeCapacity.hpp"

#include <algorithm>

namespace korvel {
namespace {

std::optional<std::uint64_t> positive(const std::optional<std::int64_t>& value) {
    // The test has to come before the cast: -1 would otherwise turn into 18446744073709551615 and
    // win as the largest figure.
    if (!value || *value < 1) return std::nullopt;
    return static_cast<std::uint64_t>(*value);
}

std::optional<std::uint64_t> bytes(std::uint64_t blocks, std::uint64_t blockSize) {
    std::uint64_t product = 0;
    // A wrapped product would pass for a small, believable size, so an overflow yields nothing
    // instead.
    if (__builtin_mul_overflow(blocks, blockSize, &product)) return std::nullopt;
    return product;
}

}  // namespace

std::optional<std::uint64_t> largestPositive(std::initializer_list<std::optional<std::uint64_t>> values) {
    std::optional<std::uint64_t> largest;
    for (const auto& value : values)
        if (value && *value != 0 && (!largest || *value > *largest)) largest = value;
    return largest;
}

std::optional<std::uint64_t> firstPositive(std::initializer_list<std::optional<std::uint64_t>> values) {
    for (const auto& value : values)
        if (value && *value != 0) return value;
    return std::nullopt;
}

std::optional<StatfsCapacity> statfsCapacity(const std::string& path, const platform::FileSystemStatistics& fileSystems) {
    const auto figures = fileSystems.figures(path);
    if (!figures || figures->blockSize == 0) return std::nullopt;
    const auto total = bytes(figures->blocks, figures->blockSize);
    const auto free = bytes(figures->freeBlocks, figures->blockSize);
    const auto available = bytes(figures->availableBlocks, figures->blockSize);
    // One overflow drops all three figures, so callers never see a partial set.
    if (!total || !free || !available) return std::nullopt;
    return StatfsCapacity{*total, *free, *available};
}

std::optional<StorageVolumeCapacity> StorageVolumeCapacity::measure(const std::string& path,
                                                                    const std::optional<ResourceValues>& values,
                                                                    const platform::FileSystemStatistics& fileSystems) {
    const ResourceValues none;
    const ResourceValues& resource = values ? *values : none;
    const auto T = positive(resource.totalCapacity);
    const auto A = positive(resource.availableCapacity);
    const auto I = positive(resource.availableCapacityForImportantUsage);
    const auto O = positive(resource.availableCapacityForOpportunisticUsage);
    const auto S = statfsCapacity(path, fileSystems);
    const std::optional<std::uint64_t> sTotal = S ? std::optional(S->total) : std::nullopt;
    const std::optional<std::uint64_t> sFree = S ? std::optional(S->free) : std::nullopt;
    const std::optional<std::uint64_t> sAvailable = S ? std::optional(S->available) : std::nullopt;

    const auto total = largestPositive({T, sTotal});
    if (!total) return std::nullopt;
    // The file system's free blocks first, its blocks for ordinary users second, the volume's own figure last.
    const std::uint64_t free = std::min(*total, firstPositive({sFree, sAvailable, A}).value_or(0));
    // free is among the candidates, so available never falls below it, even where the file system
    // holds blocks back from ordinary users. With total 1000, free 200 and 150 for ordinary users,
    // available is 200 and purgeable 0; an important-usage figure of 350 would make them 350 and
    // 150.
    const std::uint64_t available = std::min(*total, largestPositive({I, O, A, sAvailable, free}).value_or(free));
    // free was capped at total above, so this subtraction cannot wrap.
    const std::uint64_t used = *total - free;
    const std::uint64_t purgeable = available > free ? std::min(used, available - free) : 0;
    return StorageVolumeCapacity{*total, free, available, used, purgeable};
}

}  // namespace korvel
