#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform {

// The 512-byte SMART / Health Information log page (log identifier 02h) of an NVMe controller.
using NVMeHealthLog = std::array<std::uint8_t, 512>;

// Reads the health log of an NVMe controller, by controller name ("nvme0").
class NVMeHealthLogReading {
public:
    virtual ~NVMeHealthLogReading() = default;
    // Absent when the controller cannot be opened or the command fails.
    virtual std::optional<NVMeHealthLog> readHealthLog(const std::string& controller) const = 0;
};

// Sends Get Log Page for log 02h, for all namespaces, through the admin-command ioctl of /dev/<controller>.
// This is the only command it ever sends; it needs the rights of root.
class NVMeAdminHealthLogReader final : public NVMeHealthLogReading {
public:
    explicit NVMeAdminHealthLogReader(std::string deviceFolder = "/dev") : deviceFolder_(std::move(deviceFolder)) {}
    std::optional<NVMeHealthLog> readHealthLog(const std::string& controller) const override;

private:
    std::string deviceFolder_;
};

// Fixed logs per controller, for tests; counts the reads.
class FixedNVMeHealthLogs final : public NVMeHealthLogReading {
public:
    explicit FixedNVMeHealthLogs(std::map<std::string, NVMeHealthLog> logs = {}) : logs_(std::move(logs)) {}
    std::optional<NVMeHealthLog> readHealthLog(const std::string& controller) const override;
    int reads() const { return reads_; }

private:
    std::map<std::string, NVMeHealthLog> logs_;
    mutable int reads_ = 0;
};

}  // namespace platform
