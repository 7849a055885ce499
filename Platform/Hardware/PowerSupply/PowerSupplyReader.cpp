/*
 * Lists the entries of the power supply folder and reads them one by one; the battery search
 * follows the sorted names and stops at the first match, so its choice does not depend on the
 * order of the directory.
 */
#include "Platform/Hardware/PowerSupply/PowerSupplyReader.hpp"

#include <algorithm>
#include <system_error>
#include <utility>

#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {

PowerSupplyReader::PowerSupplyReader(std::filesystem::path root) : root_(std::move(root)) {}

std::vector<std::string> PowerSupplyReader::names() const {
    std::vector<std::string> names;
    std::error_code error;
    // With an error code a missing folder gives an empty list instead of an exception, and an
    // error midway ends the list early.
    for (std::filesystem::directory_iterator it(root_ / "sys/class/power_supply", error), end; !error && it != end;
         it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<PowerSupply> PowerSupplyReader::read(std::string_view name) const {
    // The name becomes one part of a path, so it must not lead to another folder.
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") return std::nullopt;
    const auto uevent = readProcFile(root_, "sys/class/power_supply/" + std::string(name) + "/uevent");
    if (!uevent) return std::nullopt;
    return PowerSupply{std::string(name), parsePowerSupplyUevent(*uevent)};
}

std::optional<PowerSupply> PowerSupplyReader::firstSystemBattery() const {
    for (const auto& name : names())
        if (auto supply = read(name); supply && supply->isSystemBattery()) return supply;
    return std::nullopt;
}

}  // namespace platform
