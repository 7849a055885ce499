#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "KorvelDaemonStats/Temperatures/ThermalSensorSource.hpp"
#include "Platform/Hardware/Hwmon/HwmonTree.hpp"

namespace korvel {

// The kernel's temperature sensors: every hwmon temperature channel (but the Mac controller driver's, which the
// controller transport serves as controller keys) and every thermal zone without a hwmon device of its own. Each
// channel is its own group, "<chip> <label>", in the tree's listing order. The channels are found once; until
// some are found, every call looks again.
class HwmonThermalSource final : public ThermalSensorSource {
public:
    explicit HwmonThermalSource(std::filesystem::path root = "/");

    std::vector<ThermalSensorSample> samples() override;

    // The category of a channel: by its chip's driver, else by the words of its label, else other.
    static TemperatureCategory category(const std::string& chipName, const std::optional<std::string>& label);

private:
    struct Channel {
        TemperatureGroupKey key;
        std::filesystem::path file;  // millidegrees Celsius
    };

    std::vector<Channel> discover() const;

    platform::HwmonTree tree_;
    std::optional<std::vector<Channel>> channels_;
};

}  // namespace korvel
