/*
 * Picks the controller backend by looking for the driver's key_count file under the given root.
 */
#include "Platform/Hardware/SMC/SystemSMCTransport.hpp"

#include <system_error>

#include "Platform/Hardware/SMC/AppleSMCSysfsTransport.hpp"
#include "Platform/Hardware/SMC/HwmonSMCTransport.hpp"

namespace platform {

std::unique_ptr<SMCTransport> makeSystemSMCTransport(const std::filesystem::path& root) {
    std::error_code error;
    // With the error code overload, a failed lookup counts as absent instead of throwing, and
    // hwmon is used.
    if (std::filesystem::exists(SysfsAppleSMCKeyAccess::deviceFolder(root) / "key_count", error)) {
        return std::make_unique<AppleSMCSysfsTransport>(std::make_unique<SysfsAppleSMCKeyAccess>(root));
    }
    return std::make_unique<HwmonSMCTransport>(root);
}

}  // namespace platform
