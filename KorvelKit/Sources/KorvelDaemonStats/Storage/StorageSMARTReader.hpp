#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "KorvelDaemonStats/Storage/StorageEnvironment.hpp"
#include "KorvelFoundation/Stats/StatsStorageSmartReportSnapshot.hpp"
#include "Platform/Hardware/Storage/StorageRegistry.hpp"

namespace korvel {

// The health report of every whole drive that has an NVMe health log or a SMART verdict from the SMART tool,
// one per drive, in natural order of identifier. Media stacked on a drive (partitions, mappings) resolve to
// that drive. Loop, RAM and zram devices have no health to read and never start the tool.
//
// The tool's answers (including "no answer") are kept for kToolAnswerLifetime, so collections every few
// seconds do not start a process per drive each time; NVMe logs are read on every call. The device tree is read
// again when the list of <root>/sys/block changes (a device added, removed or made anew), and at least as often
// as the tool is asked. Every call hands each drive's SMART verdict to the environment's verdict store, for the
// storage catalogue. Used from one queue.
class StorageSMARTReader {
public:
    static constexpr std::chrono::seconds kToolAnswerLifetime{60};

    StorageSMARTReader();
    explicit StorageSMARTReader(const StorageEnvironment& environment);

    std::vector<StatsStorageSmartReportSnapshot> reports();

    // The kernel name of the bottom of the entry's stack (its own when it stands on nothing).
    static std::optional<std::string> driveIdentifier(const platform::StorageRegistry& registry,
                                                      const platform::StorageRegistryEntry& entry);
    // The entry itself or the nearest one below it that is an NVMe controller's namespace.
    static const platform::StorageRegistryEntry* smartCapableAncestor(const platform::StorageRegistry& registry,
                                                                      const platform::StorageRegistryEntry& entry);
    std::optional<platform::NVMeHealthLog> readNVMeSMARTLog(const platform::StorageRegistryEntry& device) const;
    std::optional<StatsStorageSmartReportSnapshot> nvmeReport(const std::string& identifier,
                                                              const platform::StorageRegistry& registry,
                                                              const platform::StorageRegistryEntry& entry) const;
    // The tool's report for a drive, from the kept answer while it is fresh.
    std::optional<StatsStorageSmartReportSnapshot> diskutilReport(const std::string& identifier);

    // Whether the device with this kernel name is backed by memory or a file rather than by a drive.
    static bool hasNoDriveHealth(const std::string& name);
    // The SMART verdict an NVMe health log gives, as the tool words it: "Failing" when the controller flags any
    // critical warning, else "Verified".
    static std::string nvmeVerdict(const platform::NVMeHealthLog& log);

private:
    struct ToolAnswer {
        std::optional<StatsStorageSmartReportSnapshot> report;
        std::optional<std::string> verdict;  // its "SMARTStatus", also when that gives no report
        platform::Clock::MonotonicTime readAt;
    };

    StatsStorageSmartReportSnapshot nvmeReport(const std::string& identifier, const platform::NVMeHealthLog& log) const;
    const ToolAnswer& toolAnswer(const std::string& identifier);

    Date now() const;
    const platform::StorageRegistry& registry();

    std::filesystem::path root_;
    std::shared_ptr<const platform::NVMeHealthLogReading> nvmeLogs_;
    std::shared_ptr<const platform::DiskUtilityInfo> diskUtility_;
    std::shared_ptr<platform::Clock> clock_;
    std::shared_ptr<StorageSmartVerdicts> verdicts_;
    std::map<std::string, ToolAnswer> toolAnswers_;
    std::vector<std::pair<std::string, std::uint64_t>> registryListing_;  // the /sys/block it was read under
    std::optional<platform::StorageRegistry> registry_;
    platform::Clock::MonotonicTime registryReadAt_{};
};

}  // namespace korvel
