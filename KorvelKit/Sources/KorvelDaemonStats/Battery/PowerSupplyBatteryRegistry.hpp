#pragma once

#include <filesystem>
#include <optional>

#include "KorvelDaemonStats/Battery/BatteryRegistry.hpp"
#include "Platform/Hardware/PowerSupply/PowerSupply.hpp"
#include "Platform/Hardware/PowerSupply/PowerSupplyReader.hpp"

namespace korvel {

// The system battery of /sys/class/power_supply, its figures published under the property names the battery
// collector reads (see docs/samplers.md). A handle is the supply's name ("BAT0").
class PowerSupplyBatteryRegistry final : public BatteryRegistry {
public:
    explicit PowerSupplyBatteryRegistry(std::filesystem::path root = "/");

    std::optional<Handle> findBuiltInBattery() override;
    // Absent when the supply is gone or no longer a system battery.
    std::optional<RegistryDictionary> properties(const Handle& battery) override;

    static RegistryDictionary propertiesOf(const platform::PowerSupply& battery);

private:
    platform::PowerSupplyReader reader_;
};

}  // namespace korvel
