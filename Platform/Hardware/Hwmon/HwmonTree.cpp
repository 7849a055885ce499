/*
 * Lists the sensor chips and thermal zones found under a root folder and reads their attribute
 * files. chips() and thermalZones() pick folders by their numbered names through numberAfter, and
 * channels() finds a chip's inputs the same way from its "_input" files. Directory order is
 * arbitrary, so each listing is put in a fixed order before it is returned. The tree keeps no
 * state but its root, so each call looks at the file system afresh. The paths it returns are what
 * callers pass on to readInteger for the actual figures.
 */
#include "Platform/Hardware/Hwmon/HwmonTree.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <tuple>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string trimmed(std::string text) {
    const auto isBlank = [](unsigned char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    while (!text.empty() && isBlank(static_cast<unsigned char>(text.back()))) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && isBlank(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

// "hwmon12" with prefix "hwmon" gives 12; anything else gives nothing.
std::optional<int> numberAfter(const std::string& text, const std::string& prefix) {
    if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    int number = 0;
    const char* first = text.data() + prefix.size();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, number);
    // The digits must run to the end of the name and may not be negative, so "hwmon12x" and
    // "hwmon-1" are both refused.
    if (error != std::errc() || end != last || number < 0) return std::nullopt;
    return number;
}

// "temp3_input" with kind "temp" gives 3.
std::optional<int> inputNumber(const std::string& fileName, const std::string& kind) {
    const std::string suffix = "_input";
    // At least one character must remain between kind and suffix. "temp_input" has 10 characters,
    // the same as 4 + 6, and is refused; the check also keeps the size subtraction below from
    // wrapping around.
    if (fileName.size() <= kind.size() + suffix.size()) return std::nullopt;
    if (fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0) return std::nullopt;
    return numberAfter(fileName.substr(0, fileName.size() - suffix.size()), kind);
}

std::vector<HwmonChannel> channels(const fs::path& folder, const std::string& kind) {
    // The map is keyed by number, not by file name, so fan2 comes before fan10 whatever order the
    // directory gives.
    std::map<int, HwmonChannel> found;
    std::error_code error;
    // With the error argument, a folder that cannot be opened gives an end iterator, so the chip
    // simply has no channels of this kind.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const auto number = inputNumber(entry.path().filename().string(), kind);
        if (!number) continue;
        HwmonChannel channel{*number, std::nullopt};
        if (auto label = HwmonTree::readText(folder / (kind + std::to_string(*number) + "_label"))) {
            if (!label->empty()) channel.label = std::move(*label);
        }
        found.emplace(*number, std::move(channel));
    }
    std::vector<HwmonChannel> result;
    for (auto& [number, channel] : found) result.push_back(std::move(channel));
    return result;
}

}  // namespace

HwmonTree::HwmonTree(fs::path root) : root_(std::move(root)) {}

bool HwmonTree::exists() const {
    std::error_code error;
    return fs::is_directory(root_ / "sys/class/hwmon", error);
}

std::vector<HwmonChip> HwmonTree::chips() const {
    struct Listed {
        std::string deviceKey;
        int number;
        HwmonChip chip;
    };
    std::vector<Listed> listed;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root_ / "sys/class/hwmon", error)) {
        const auto number = numberAfter(entry.path().filename().string(), "hwmon");
        if (!number) continue;
        const fs::path hwmonFolder = entry.path();
        // Older drivers keep their attributes (and name) in the device folder instead.
        fs::path folder = hwmonFolder;
        auto name = readText(hwmonFolder / "name");
        // Only a missing or unreadable name leads to the device folder. An empty name file keeps
        // the hwmon folder, and the chip is then called after that folder, such as "hwmon3".
        if (!name) {
            name = readText(hwmonFolder / "device/name");
            if (name) folder = hwmonFolder / "device";
        }
        std::error_code deviceError;
        // Resolving the device link gives the real device path, which does not depend on the hwmon
        // number. A chip without a resolvable device gets an empty key and is listed ahead of the
        // others.
        const fs::path device = fs::canonical(hwmonFolder / "device", deviceError);
        HwmonChip chip;
        chip.name = name && !name->empty() ? *name : hwmonFolder.filename().string();
        chip.folder = folder;
        chip.fans = channels(folder, "fan");
        chip.temperatures = channels(folder, "temp");
        listed.push_back({deviceError ? std::string() : device.string(), *number, std::move(chip)});
    }
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        // If hwmon0 belongs to device /b and hwmon1 to device /a, hwmon1 is listed first; the
        // number only orders chips of one device.
        return std::tie(a.deviceKey, a.number) < std::tie(b.deviceKey, b.number);
    });
    std::vector<HwmonChip> result;
    for (auto& item : listed) result.push_back(std::move(item.chip));
    return result;
}

std::vector<ThermalZone> HwmonTree::thermalZones() const {
    std::vector<ThermalZone> zones;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root_ / "sys/class/thermal", error)) {
        const auto number = numberAfter(entry.path().filename().string(), "thermal_zone");
        if (!number) continue;
        const fs::path folder = entry.path();
        bool hasHwmon = false;
        std::error_code childError;
        for (const auto& child : fs::directory_iterator(folder, childError)) {
            // The test is whether a number was found, not its value, so a child named "hwmon0"
            // counts too.
            if (numberAfter(child.path().filename().string(), "hwmon")) hasHwmon = true;
        }
        if (hasHwmon) continue;
        const auto type = readText(folder / "type");
        zones.push_back({*number, type ? *type : std::string(), folder});
    }
    std::sort(zones.begin(), zones.end(), [](const ThermalZone& a, const ThermalZone& b) { return a.number < b.number; });
    return zones;
}

std::optional<std::string> HwmonTree::readText(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return std::nullopt;
    std::ostringstream content;
    // For an empty file this sets the fail bit on content, not on stream, so the result is empty
    // text and not an absent value.
    content << stream.rdbuf();
    if (stream.bad()) return std::nullopt;
    return trimmed(content.str());
}

HwmonReading HwmonTree::readInteger(const fs::path& file) {
    std::error_code error;
    // Existence is checked before reading because readText gives the same absent result for a
    // missing file and for one that cannot be opened.
    if (!fs::exists(file, error)) return {HwmonReadStatus::missing, 0};
    const auto text = readText(file);
    if (!text || text->empty()) return {HwmonReadStatus::unreadable, 0};
    std::int64_t value = 0;
    const char* first = text->data();
    const char* last = text->data() + text->size();
    const auto [end, parseError] = std::from_chars(first, last, value);
    // The whole text must be one integer: "-5000" is accepted, while "45000 mC" or a number beyond
    // 64 bits is unreadable.
    if (parseError != std::errc() || end != last) return {HwmonReadStatus::unreadable, 0};
    return {HwmonReadStatus::ok, value};
}

}  // namespace platform
