#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "KorvelDaemonStats/Storage/StorageEnvironment.hpp"
#include "KorvelDaemonStats/Storage/StorageMediaKindClassifier.hpp"
#include "KorvelDaemonStats/Storage/StorageProperties.hpp"
#include "KorvelFoundation/Inventory/HardwareStorageCatalog.hpp"
#include "Platform/Hardware/Storage/DiskDescriptionSession.hpp"
#include "Platform/Hardware/Storage/StorageRegistry.hpp"

namespace korvel {

// Describes every storage object the machine has (drives, partitions, mapped and RAID devices, volumes, disk
// images, network disks) as one flat catalogue of items linked by kernel name. Every call reads sysfs, the
// content of the media and the mount table anew; nothing is kept between calls, logged or thrown.
//
// A drive's SMART verdict is its NVMe health log's, read with the catalogue, else the one the drive health reader
// last found (through the environment's verdict store): the catalogue never starts the SMART tool or waits for
// it. Media stacked on a drive take the drive's verdict.
//
// One instance per owner, used from one queue at a time; instances share nothing.
class StorageCatalogCollector {
public:
    // One value of the media information, already converted to the type of its key.
    using MediaInfoValue = std::variant<std::string, bool, std::uint64_t, std::int64_t>;
    using MediaInfo = std::map<std::string, MediaInfoValue>;
    // The SMART verdict text of each drive that has one, by kernel name.
    using DriveVerdicts = std::map<std::string, std::string>;

    // One medium while a catalogue is built.
    struct MediaRecord {
        std::string identifier;
        std::optional<std::string> parentIdentifier;
        std::set<std::string> childIdentifiers;
        MediaInfo info;

        friend bool operator==(const MediaRecord&, const MediaRecord&) = default;
    };

    // Reads this machine.
    StorageCatalogCollector();
    // Reads the environment's root; without an identity probe there is no description session (no labels,
    // contents, mount points or capacities).
    explicit StorageCatalogCollector(const StorageEnvironment& environment);

    // The items ordered by identifier in natural text order, `index` their position.
    HardwareStorageCatalog catalog() const;

    std::map<std::string, MediaRecord> mediaRecords() const;
    std::map<std::string, MediaRecord> mediaRecords(const platform::StorageRegistry& registry) const;
    static HardwareDiskCatalogItem buildCatalog(std::int64_t index, const MediaRecord& record);
    MediaInfo mediaInfo(const std::string& bsdName, const platform::StorageRegistry& registry,
                        const platform::StorageRegistryEntry& entry, const StorageDictionary& description,
                        const DriveVerdicts& verdicts = {}) const;
    // The verdicts of the drives at the bottom of the registry's stacks, loop, RAM and zram devices left out.
    DriveVerdicts driveVerdicts(const platform::StorageRegistry& registry) const;

    static std::optional<std::string> parentBSDName(const platform::StorageRegistry& registry,
                                                    const platform::StorageRegistryEntry& entry);
    static StorageDictionary characteristics(const std::string& key, const platform::StorageRegistry& registry,
                                             const platform::StorageRegistryEntry& entry);
    static const StorageProperty* registryValue(const std::string& key, const platform::StorageRegistry& registry,
                                                const platform::StorageRegistryEntry& entry);
    static std::optional<std::string> smartStatusText(const platform::StorageRegistry& registry,
                                                      const platform::StorageRegistryEntry& entry,
                                                      const StorageDictionary& description,
                                                      const StorageDictionary& deviceCharacteristics,
                                                      const DriveVerdicts& verdicts = {});
    static std::optional<bool> smartCapability(const platform::StorageRegistry& registry,
                                               const platform::StorageRegistryEntry& entry,
                                               const StorageDictionary& deviceCharacteristics);
    static std::optional<bool> solidState(const StorageDictionary& deviceCharacteristics,
                                          const std::optional<std::string>& mediaName);
    struct SmartState {
        HardwareSmartStatus status = HardwareSmartStatus::unknown;
        bool capable = false;
        friend bool operator==(const SmartState&, const SmartState&) = default;
    };
    static SmartState smartState(const std::optional<std::string>& status, std::optional<bool> capable);
    static HardwareDiskKind mediaKind(const std::string& identifier, const std::optional<std::string>& parentIdentifier,
                                      const MediaInfo& info);

    // The bus protocol a RAID set reports.
    static constexpr const char* kRAIDProtocolName = "Software RAID";

private:
    std::filesystem::path root_;
    std::optional<platform::DiskDescriptionSession> session_;
    std::shared_ptr<const platform::FileSystemStatistics> fileSystems_;
    std::shared_ptr<const platform::NVMeHealthLogReading> nvmeLogs_;
    std::shared_ptr<const StorageSmartVerdicts> verdicts_;
};

}  // namespace korvel
