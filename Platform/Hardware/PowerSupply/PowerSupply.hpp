#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One entry of /sys/class/power_supply as its uevent file lists it: the POWER_SUPPLY_ properties, keyed by
// their attribute names in lower case ("type", "status", "charge_now", "voltage_now"...), values as written.
struct PowerSupply {
    std::string name;  // "BAT0"
    std::map<std::string, std::string, std::less<>> properties;

    std::optional<std::string> text(std::string_view key) const;
    // A whole decimal number (the kernel writes µAh, µV, µA, µW and tenths of a degree); absent otherwise.
    std::optional<std::int64_t> integer(std::string_view key) const;

    // type Battery, present (or not saying), and powering the system rather than a peripheral (scope Device
    // marks the batteries of mice and headsets).
    bool isSystemBattery() const;

    bool operator==(const PowerSupply&) const = default;
};

// Properties of a uevent text; lines that are not POWER_SUPPLY_NAME=value are left out.
std::map<std::string, std::string, std::less<>> parsePowerSupplyUevent(std::string_view text);

}  // namespace platform
