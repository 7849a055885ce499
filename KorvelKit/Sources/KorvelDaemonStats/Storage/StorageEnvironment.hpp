#pragma once

#include <filesystem>
#include <memory>

#include "KorvelDaemonStats/Storage/StorageSmartVerdicts.hpp"
#include "Platform/Core/Clock.hpp"
#include "Platform/Hardware/Storage/BlockIdentity.hpp"
#include "Platform/Hardware/Storage/DiskUtilityInfo.hpp"
#include "Platform/Hardware/Storage/FileSystemStatistics.hpp"
#include "Platform/Hardware/Storage/NVMeHealthLogReader.hpp"

namespace korvel {

// Where the storage collectors read the machine: a root folder for /sys and /proc, the content probe (none
// means no disk descriptions), file-system figures, NVMe health logs, the SMART tool, the clock, and the store
// through which the drive health reader hands its verdicts to the catalogue (none: they are not handed on).
// Tests point the root at a fixture tree and put fakes in the rest.
struct StorageEnvironment {
    std::filesystem::path root = "/";
    std::shared_ptr<const platform::BlockIdentityProbing> identityProbe;
    std::shared_ptr<const platform::FileSystemStatistics> fileSystems;
    std::shared_ptr<const platform::NVMeHealthLogReading> nvmeLogs;
    std::shared_ptr<const platform::DiskUtilityInfo> diskUtility;
    std::shared_ptr<platform::Clock> clock;
    std::shared_ptr<StorageSmartVerdicts> smartVerdicts;

    // This machine: libblkid, statvfs, the NVMe admin command, smartctl, the given clock (the system clock
    // when null), and the process's one verdict store.
    static StorageEnvironment system(std::shared_ptr<platform::Clock> clock = nullptr);
};

}  // namespace korvel
