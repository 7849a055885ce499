#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One numbered input of a chip (fanN_*, tempN_*).
struct HwmonChannel {
    int number = 0;
    std::optional<std::string> label;  // the chip's own name for it (tempN_label), when it gives one

    friend bool operator==(const HwmonChannel&, const HwmonChannel&) = default;
};

// One hwmon chip: a driver's set of sensors.
struct HwmonChip {
    std::string name;               // the driver's chip name ("coretemp", "nvme", "acpitz")
    std::filesystem::path folder;   // where its attribute files are
    std::vector<HwmonChannel> fans;          // by channel number
    std::vector<HwmonChannel> temperatures;  // by channel number

    friend bool operator==(const HwmonChip&, const HwmonChip&) = default;
};

// A thermal zone that has no hwmon device of its own (zones with one are read through hwmon).
struct ThermalZone {
    int number = 0;
    std::string type;
    std::filesystem::path folder;

    friend bool operator==(const ThermalZone&, const ThermalZone&) = default;
};

enum class HwmonReadStatus { ok, missing, unreadable };

struct HwmonReading {
    HwmonReadStatus status = HwmonReadStatus::missing;
    std::int64_t value = 0;  // meaningful only when status is ok

    friend bool operator==(const HwmonReading&, const HwmonReading&) = default;
};

// The kernel's hardware-monitoring and thermal-zone folders under a root folder ("/" on a live system, a
// fixture tree in tests). Listing is deterministic: chips by the path of the device they belong to, then by
// hwmon number, so the same hardware lists the same way at every boot.
class HwmonTree {
public:
    explicit HwmonTree(std::filesystem::path root = "/");

    // Whether <root>/sys/class/hwmon exists at all.
    bool exists() const;
    std::vector<HwmonChip> chips() const;
    std::vector<ThermalZone> thermalZones() const;

    // Reads one integer attribute (millidegrees, rpm). Drivers answer some reads with an error (a sleeping
    // disk, a sensor not ready), which is "unreadable", told apart from a file that is not there.
    static HwmonReading readInteger(const std::filesystem::path& file);
    static std::optional<std::string> readText(const std::filesystem::path& file);

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace platform
