/*
 * Turns cumulative block device counters into per-second rates by comparing each reading with the
 * one before. A pass finds the physical drives, reads their counters, stamps the measurement and
 * keeps it as the next baseline, so rates need at least two calls. The drive set is cached and
 * checked against a cheap device listing before the catalogue is read again. Health reports come
 * straight from the SMART reader.
 */
#include "KorvelDaemonStats/Storage/StorageStatsCollector.hpp"

#include <functional>

#include "Platform/Hardware/Storage/BlockDeviceStat.hpp"
#include "Platform/Hardware/Storage/SysfsBlockDevices.hpp"

namespace korvel {
namespace {

// Fills in the clock up front, so the collector can use it without null checks and hands the same
// one to its SMART reader and catalogue collector.
StorageEnvironment withClock(StorageEnvironment environment) {
    if (!environment.clock) environment.clock = platform::Clock::system();
    return environment;
}

std::uint64_t saturatingProduct(std::uint64_t value, std::uint64_t factor) {
    std::uint64_t product = 0;
    // An overflowing product becomes the largest value instead of wrapping round to a small one,
    // which would look like a counter reset.
    return __builtin_mul_overflow(value, factor, &product) ? UINT64_MAX : product;
}

}  // namespace

StorageStatsCollector::StorageStatsCollector() : StorageStatsCollector(StorageEnvironment::system()) {}

StorageStatsCollector::StorageStatsCollector(const StorageEnvironment& environment)
    : environment_(withClock(environment)),
      smartReader_(environment_),
      catalogCollector_(environment_),
      mountWatch_(environment_.root) {}

std::vector<StatsStorageSmartReportSnapshot> StorageStatsCollector::smartReports() { return smartReader_.reports(); }

std::set<std::string> StorageStatsCollector::physicalDriveIdentifiers() {
    const auto now = environment_.clock->monotonicNow();
    if (physicalDriveIdentifiersCache_ && now - physicalDriveIdentifiersCache_->collectedAt < kDriveIdentifierLifetime)
        return physicalDriveIdentifiersCache_->identifiers;
    // Past its lifetime the list still stands while /sys/block lists the same devices with the same sizes (a
    // card put into a reader changes its size); a new catalogue reads every attribute of every device.
    auto listing = platform::readBlockDeviceListing(environment_.root);
    for (auto& [name, key] : listing) {
        const auto size = platform::readSysfsText(environment_.root / "sys/block" / name / "size");
        // Folds the size into the inode, so that a change in either almost surely changes the key.
        // Overflow just wraps, which is harmless because keys are only compared for equality. A
        // missing size counts as empty text.
        key = key * 1'000'003u + std::hash<std::string>()(size.value_or(""));
    }
    // An empty listing proves nothing about the devices, so it always leads to a new catalogue.
    if (physicalDriveIdentifiersCache_ && !listing.empty() && listing == physicalDriveIdentifiersCache_->listing) {
        // Starts a new lifetime for the set, so the listing is not read again on every call
        // either.
        physicalDriveIdentifiersCache_->collectedAt = now;
        return physicalDriveIdentifiersCache_->identifiers;
    }
    std::set<std::string> identifiers;
    for (const auto& drive : catalogCollector_.catalog().physicalDrives()) identifiers.insert(drive.identifier);
    physicalDriveIdentifiersCache_ = IdentifierCache{identifiers, now, std::move(listing)};
    return identifiers;
}

std::optional<StorageStatsCollector::Counters> StorageStatsCollector::blockStorageCounters(const std::string& identifier) const {
    const auto stat = platform::readBlockDeviceStat(environment_.root, identifier);
    if (!stat) return std::nullopt;
    using Kind = StatsStorageStatisticKind;
    constexpr std::uint64_t kSectorBytes = 512;
    constexpr std::uint64_t kNanosecondsPerMillisecond = 1'000'000;
    // With these factors, 10 sectors become 5120 bytes and 3 ms become 3,000,000 ns. Operation
    // counts need no conversion.
    return Counters{
        {Kind::readOperations, stat->readOperations},
        {Kind::writeOperations, stat->writeOperations},
        {Kind::readBytes, saturatingProduct(stat->readSectors, kSectorBytes)},
        {Kind::writeBytes, saturatingProduct(stat->writeSectors, kSectorBytes)},
        {Kind::readTotalTime, saturatingProduct(stat->readMilliseconds, kNanosecondsPerMillisecond)},
        {Kind::writeTotalTime, saturatingProduct(stat->writeMilliseconds, kNanosecondsPerMillisecond)},
    };
}

StorageStatsCollector::Measurement StorageStatsCollector::readDriveCounters() {
    Measurement measurement;
    for (const auto& identifier : physicalDriveIdentifiers()) {
        // A drive whose counters cannot be read is left out of this measurement, so it has no
        // baseline for the next one and skips that round of rates too.
        if (auto counters = blockStorageCounters(identifier)) measurement.samples[identifier] = std::move(*counters);
    }
    // Taken after all drives have been read; the elapsed time between two measurements therefore
    // runs from the end of one pass to the end of the next.
    measurement.timestamp = environment_.clock->monotonicNow();
    measurement.date = Date::fromTimePoint(environment_.clock->now());
    return measurement;
}

// The caller must pass an elapsed time above zero, since it is the divisor. A byte counter going
// from 1000 to 6120 in 2 seconds gives 2560 bytes per second.
std::vector<StatsStorageStatisticSnapshot> StorageStatsCollector::rateSnapshots(const std::string& identifier,
                                                                                const Counters& counters,
                                                                                const Samples& previous,
                                                                                double elapsedSeconds, Date updatedAt) {
    std::vector<StatsStorageStatisticSnapshot> snapshots;
    const auto before = previous.find(identifier);
    // A drive seen for the first time has nothing to be measured against and gives no rates yet.
    if (before == previous.end()) return snapshots;
    for (const auto& [kind, value] : counters) {
        const auto earlier = before->second.find(kind);
        // A counter that went down was reset (the device was re-created): the new value is the next baseline.
        if (earlier == before->second.end() || value < earlier->second) continue;
        snapshots.push_back(StatsStorageStatisticSnapshot{
            identifier, kind, static_cast<double>(value - earlier->second) / elapsedSeconds, updatedAt});
    }
    return snapshots;
}

std::vector<StatsStorageStatisticSnapshot> StorageStatsCollector::statisticSnapshots() {
    Measurement current = readDriveCounters();
    std::vector<StatsStorageStatisticSnapshot> snapshots;
    if (lastStatisticsMeasurement_) {
        const double elapsed = std::chrono::duration<double>(current.timestamp - lastStatisticsMeasurement_->timestamp).count();
        // Two readings at the same instant would mean dividing by zero, so they give no rates.
        if (elapsed > 0) {
            for (const auto& [identifier, counters] : current.samples) {
                auto rates = rateSnapshots(identifier, counters, lastStatisticsMeasurement_->samples, elapsed, current.date);
                snapshots.insert(snapshots.end(), rates.begin(), rates.end());
            }
        }
    }
    // Done last, because the loop above still reads the old measurement. It happens on every call,
    // including the first, which returns nothing but sets the baseline.
    lastStatisticsMeasurement_ = std::move(current);
    return snapshots;
}

}  // namespace korvel
