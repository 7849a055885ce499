/*
 * Builds the environment for the running machine from the platform's own probes and readers,
 * leaving root at its default.
 */
#include "KorvelDaemonStats/Storage/StorageEnvironment.hpp"

namespace korvel {

StorageEnvironment StorageEnvironment::system(std::shared_ptr<platform::Clock> clock) {
    StorageEnvironment environment;
    environment.identityProbe = platform::systemBlockIdentityProbe();
    environment.fileSystems = std::make_shared<platform::StatvfsFileSystemStatistics>();
    environment.nvmeLogs = std::make_shared<platform::NVMeAdminHealthLogReader>();
    environment.diskUtility = std::make_shared<platform::SmartctlDiskUtility>();
    environment.clock = clock ? std::move(clock) : platform::Clock::system();
    // Shared rather than newly made: separate stores would keep one collector's verdicts from
    // reaching another.
    environment.smartVerdicts = StorageSmartVerdicts::shared();
    return environment;
}

}  // namespace korvel
