#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One key as the Mac controller driver shows it.
struct AppleSMCEntry {
    std::string name;   // four characters
    std::string type;   // four characters, blank-padded
    std::uint32_t length = 0;
    std::vector<std::uint8_t> data;  // only when asked for

    friend bool operator==(const AppleSMCEntry&, const AppleSMCEntry&) = default;
};

// The driver's key-by-index interface.
class AppleSMCKeyAccess {
public:
    virtual ~AppleSMCKeyAccess() = default;
    virtual std::optional<std::uint32_t> keyCount() = 0;
    virtual std::optional<AppleSMCEntry> entry(std::uint32_t index, bool withData) = 0;
};

// Over the driver's sysfs folder (<root>/sys/devices/platform/applesmc.768): write the index to key_at_index,
// then read key_at_index_name, _type, _data_length and _data. The selected index is one setting for the whole
// machine, so every select-and-read runs under one process-wide lock.
class SysfsAppleSMCKeyAccess final : public AppleSMCKeyAccess {
public:
    explicit SysfsAppleSMCKeyAccess(std::filesystem::path root = "/");

    static std::filesystem::path deviceFolder(const std::filesystem::path& root);

    std::optional<std::uint32_t> keyCount() override;
    std::optional<AppleSMCEntry> entry(std::uint32_t index, bool withData) override;

private:
    std::filesystem::path folder_;
};

}  // namespace platform
