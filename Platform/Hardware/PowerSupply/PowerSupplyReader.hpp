#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Hardware/PowerSupply/PowerSupply.hpp"

namespace platform {

// The power supplies under <root>/sys/class/power_supply. Each reading is one read of the supply's uevent.
class PowerSupplyReader {
public:
    explicit PowerSupplyReader(std::filesystem::path root = "/");

    // Every supply's name, sorted (BAT0 before BAT1, AC before them).
    std::vector<std::string> names() const;
    // Absent when the supply is gone or its uevent cannot be read.
    std::optional<PowerSupply> read(std::string_view name) const;
    // The first supply, by name, that is the system's own battery.
    std::optional<PowerSupply> firstSystemBattery() const;

private:
    std::filesystem::path root_;
};

}  // namespace platform
