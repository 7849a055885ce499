/*
 * Places thermal sensors into categories by name, using two tables read from top to bottom where
 * the first match wins. Product names are matched by lower-case substring and also yield a base
 * name, which decides the sensors that are averaged together. Driver names are matched whole or by
 * prefix, with case kept, and yield only a category.
 */
#include "KorvelDaemonStats/Temperatures/ThermalGrouping.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace korvel {

namespace {

using C = TemperatureCategory;

std::string lowercased(std::string_view text) {
    std::string result(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// Needles must be lower case, since they are searched for in a lower-case name.
struct NameRule {
    std::string_view needle;
    C category;
    std::string_view base;
};

// Tested in order; the first that the lower-case name contains wins.
constexpr std::array<NameRule, 11> kNameRules{{
    {"gas gauge", C::battery, "Battery"},
    {"battery", C::battery, "Battery"},
    {"nand", C::storage, "Storage"},
    {"ssd", C::storage, "Storage"},
    {"pacc", C::cpu, "CPU performance core"},
    {"eacc", C::cpu, "CPU efficiency core"},
    {"gpu", C::gpu, "GPU"},
    {"ane", C::neuralEngine, "Neural Engine"},
    {"neural", C::neuralEngine, "Neural Engine"},
    {"isp", C::imageProcessor, "Image Processor"},
    {"image", C::imageProcessor, "Image Processor"},
}};

// Names must be spelled with underscores, because dashes are replaced before the comparison.
struct ChipRule {
    std::string_view name;
    bool prefix;
    C category;
};

constexpr std::array<ChipRule, 16> kChipRules{{
    {"coretemp", false, C::cpu},
    {"k10temp", false, C::cpu},
    {"zenpower", false, C::cpu},
    {"x86_pkg_temp", false, C::cpu},
    {"cpu_thermal", false, C::cpu},
    {"amdgpu", false, C::gpu},
    {"radeon", false, C::gpu},
    {"nouveau", false, C::gpu},
    {"nvme", false, C::storage},
    {"drivetemp", false, C::storage},
    {"iwlwifi", true, C::wifi},
    {"acpitz", false, C::logicBoard},
    {"pch_", true, C::logicBoard},
    {"BAT", true, C::battery},
    {"jc42", false, C::memory},
    {"spd5118", false, C::memory},
}};

}  // namespace

std::optional<TemperatureGroupKey> hidGroupKey(std::string_view rawName) {
    const std::string lower = lowercased(rawName);
    const auto contains = [&](std::string_view needle) { return lower.find(needle) != std::string::npos; };
    // Must come before the rules, or a name such as "battery tcal" would count as a battery.
    if (contains("tcal") || contains("calibrat")) return std::nullopt;
    for (const NameRule& rule : kNameRules) {
        if (contains(rule.needle)) return TemperatureGroupKey{rule.category, std::string(rule.base)};
    }
    // What remains of the name stays in the base, so dies are kept apart: "PMU tdie3" becomes "Die
    // 3" and a bare "PMU tdie" becomes "Die".
    if (contains("tdie")) {
        std::string_view name = rawName;
        if (name.substr(0, 4) == "PMU ") name.remove_prefix(4);
        std::string rest = lowercased(name);
        for (auto at = rest.find("tdie"); at != std::string::npos; at = rest.find("tdie")) rest.erase(at, 4);
        return TemperatureGroupKey{C::soc, rest.empty() ? std::string("Die") : "Die " + rest};
    }
    // These broad words are tried last, so a name with both "cpu" and "tdie" is grouped as a die.
    if (contains("cpu")) return TemperatureGroupKey{C::cpu, "CPU"};
    if (contains("soc")) return TemperatureGroupKey{C::soc, "SoC"};
    return std::nullopt;
}

std::optional<TemperatureCategory> thermalChipCategory(std::string_view chipName) {
    // Thermal zone types may use dashes where hwmon names use underscores.
    std::string name(chipName);
    std::replace(name.begin(), name.end(), '-', '_');
    for (const ChipRule& rule : kChipRules) {
        // rfind from position 0 matches only at the start: "BAT0" fits the prefix rule "BAT",
        // while "nvme0" does not equal "nvme".
        if (rule.prefix ? name.rfind(rule.name, 0) == 0 : name == rule.name) return rule.category;
    }
    return std::nullopt;
}

}  // namespace korvel
