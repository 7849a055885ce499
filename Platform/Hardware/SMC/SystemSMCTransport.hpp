#pragma once

#include <filesystem>
#include <memory>

#include "Platform/Hardware/SMC/SMCTransport.hpp"

namespace platform {

// The controller transport for this machine: the Mac controller driver where it is loaded, otherwise the
// hwmon chips (which may be none at all; the transport then never opens).
std::unique_ptr<SMCTransport> makeSystemSMCTransport(const std::filesystem::path& root = "/");

}  // namespace platform
