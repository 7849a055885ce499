#include "Platform/Hardware/Storage/NVMeHealthLogReader.hpp"

#include <fcntl.h>
#include <linux/nvme_ioctl.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>

#include "Platform/Core/UniqueFd.hpp"

namespace platform {
namespace {

constexpr std::uint8_t kGetLogPage = 0x02;
constexpr std::uint32_t kHealthLogIdentifier = 0x02;
constexpr std::uint32_t kAllNamespaces = 0xFFFFFFFF;

bool isControllerName(const std::string& name) {
    return name.size() > 4 && name.compare(0, 4, "nvme") == 0 &&
           std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<NVMeHealthLog> NVMeAdminHealthLogReader::readHealthLog(const std::string& controller) const {
    // The name becomes a path under /dev: only controller names get that far.
    if (!isControllerName(controller)) return std::nullopt;
    const std::string path = deviceFolder_ + "/" + controller;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return std::nullopt;

    NVMeHealthLog log{};
    nvme_admin_cmd command{};
    command.opcode = kGetLogPage;
    command.nsid = kAllNamespaces;
    command.addr = reinterpret_cast<std::uintptr_t>(log.data());
    command.data_len = static_cast<std::uint32_t>(log.size());
    // Number of dwords minus one in bits 16-27, the log identifier in bits 0-7.
    command.cdw10 = ((static_cast<std::uint32_t>(log.size() / 4) - 1) << 16) | kHealthLogIdentifier;
    int result;
    do {
        result = ::ioctl(fd.get(), NVME_IOCTL_ADMIN_CMD, &command);
    } while (result < 0 && errno == EINTR);
    // A positive result is the controller's status code: the command failed.
    if (result != 0) return std::nullopt;
    return log;
}

std::optional<NVMeHealthLog> FixedNVMeHealthLogs::readHealthLog(const std::string& controller) const {
    ++reads_;
    const auto found = logs_.find(controller);
    if (found == logs_.end()) return std::nullopt;
    return found->second;
}

}  // namespace platform
