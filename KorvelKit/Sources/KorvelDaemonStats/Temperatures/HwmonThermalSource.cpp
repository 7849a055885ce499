/*
 * Lists the kernel's temperature channels with a category and a readable name, then reads their
 * files on each request. Discovery walks the chips first and the thermal zones second, and its
 * result is kept once it is not empty. Later calls only reread the kept files, so the order and
 * number of samples stay the same from then on.
 */
#include "KorvelDaemonStats/Temperatures/HwmonThermalSource.hpp"

#include <map>

#include "KorvelDaemonStats/Temperatures/ThermalGrouping.hpp"
#include "Platform/Hardware/SMC/HwmonSMCTransport.hpp"

namespace korvel {

HwmonThermalSource::HwmonThermalSource(std::filesystem::path root) : tree_(std::move(root)) {}

TemperatureCategory HwmonThermalSource::category(const std::string& chipName, const std::optional<std::string>& label) {
    // The driver decides before the label does, so a label that suggests something else cannot
    // move a channel of a known chip.
    if (const auto byChip = thermalChipCategory(chipName)) return *byChip;
    if (label) {
        if (const auto byName = hidGroupKey(*label)) return byName->category;
    }
    return TemperatureCategory::other;
}

std::vector<HwmonThermalSource::Channel> HwmonThermalSource::discover() const {
    std::vector<Channel> found;
    const auto chips = tree_.chips();
    const auto zones = tree_.thermalZones();

    // Two chips of one driver (two drives) are told apart by their place in the listing: "nvme 1", "nvme 2".
    std::map<std::string, int> sameName;
    // Chips and zones are counted together, and before any name is built, because the first of two
    // namesakes must already know that it needs a number.
    for (const auto& chip : chips) ++sameName[chip.name];
    for (const auto& zone : zones) ++sameName[zone.type];
    std::map<std::string, int> seen;
    const auto displayName = [&](const std::string& name) {
        if (sameName[name] < 2) return name;
        // Each call uses up a number, so it is called once per chip, outside the channel loop. The
        // second "nvme" chip's unlabelled channel 1 becomes "nvme 2 temp1".
        return name + " " + std::to_string(++seen[name]);
    };

    for (const platform::HwmonChip& chip : chips) {
        const std::string chipName = displayName(chip.name);
        for (const platform::HwmonChannel& channel : chip.temperatures) {
            if (platform::HwmonSMCTransport::isControllerKeyChannel(chip.name, channel.label)) continue;
            const std::string label = channel.label ? *channel.label : "temp" + std::to_string(channel.number);
            found.push_back({{category(chip.name, channel.label), chipName + " " + label},
                             chip.folder / ("temp" + std::to_string(channel.number) + "_input")});
        }
    }
    for (const platform::ThermalZone& zone : zones) {
        if (zone.type.empty()) continue;
        found.push_back({{category(zone.type, std::nullopt), displayName(zone.type)}, zone.folder / "temp"});
    }
    return found;
}

std::vector<ThermalSensorSample> HwmonThermalSource::samples() {
    if (!channels_) {
        auto found = discover();
        // An empty result is not kept, so sensors that appear later are still found.
        if (found.empty()) return {};
        channels_ = std::move(found);
    }
    std::vector<ThermalSensorSample> result;
    result.reserve(channels_->size());
    for (const Channel& channel : *channels_) {
        ThermalSensorSample sample{channel.key, std::nullopt};
        const platform::HwmonReading reading = platform::HwmonTree::readInteger(channel.file);
        // A failed read leaves celsius empty but keeps the sample in its place. A reading of 45500
        // becomes 45.5.
        if (reading.status == platform::HwmonReadStatus::ok) sample.celsius = static_cast<double>(reading.value) / 1000.0;
        result.push_back(std::move(sample));
    }
    return result;
}

}  // namespace korvel
