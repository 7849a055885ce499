#include "BrenlowCore/Utility/DeviceInfo.hpp"

#include <cctype>
#include <fstream>
#include <sstream>

#include <systemd/sd-id128.h>

namespace brenlow {

namespace {

// Korvel's application key for the machine identity (random, fixed for all time: changing it changes every
// machine's identifier).
constexpr sd_id128_t applicationKey =
    SD_ID128_MAKE(6b, 2e, 91, d4, 0c, 57, 4f, 3a, 9d, 18, e2, 7a, 44, c5, b0, 61);

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

std::string trimmed(std::string text) {
    while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.back())) || text.back() == '\0'))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

// One value of an os-release file: KEY=value, the value possibly quoted, with backslash escapes in quotes.
std::optional<std::string> osReleaseValue(const std::string& contents, const std::string& key) {
    std::istringstream lines(contents);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string value = trimmed(line.substr(key.size() + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            const char quote = value.front();
            std::string unquoted;
            for (std::size_t i = 1; i + 1 < value.size(); ++i) {
                if (quote == '"' && value[i] == '\\' && i + 2 < value.size()) ++i;
                unquoted += value[i];
            }
            value = unquoted;
        }
        return value;
    }
    return std::nullopt;
}

// Placeholders that firmware puts in DMI fields it does not fill.
bool isPlaceholder(const std::string& value) {
    std::string lower;
    for (char c : value) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.empty() || lower == "none" || lower == "not specified" || lower == "to be filled by o.e.m." ||
           lower == "system product name" || lower == "default string" || lower == "not applicable";
}

std::string uuidText(sd_id128_t id) {
    char text[SD_ID128_UUID_STRING_MAX];
    sd_id128_to_uuid_string(id, text);
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

}  // namespace

std::optional<std::string> DeviceInfo::machineIdentifier() {
    sd_id128_t id;
    if (sd_id128_get_machine_app_specific(applicationKey, &id) < 0) return std::nullopt;
    return uuidText(id);
}

std::string DeviceInfo::osVersionText(const std::string& osRelease, const std::string& kernelRelease) {
    std::string text = osReleaseValue(osRelease, "NAME").value_or("Linux");
    if (text.empty()) text = "Linux";
    if (const auto version = osReleaseValue(osRelease, "VERSION_ID"); version && !version->empty()) text += " " + *version;
    const std::string kernel = trimmed(kernelRelease);
    if (!kernel.empty()) text += " (" + kernel + ")";
    return text;
}

std::string DeviceInfo::hardwareModel(const std::filesystem::path& root) {
    if (const auto name = readFile(root / "sys/class/dmi/id/product_name")) {
        const std::string product = trimmed(*name);
        if (!isPlaceholder(product)) {
            const std::string version = trimmed(readFile(root / "sys/class/dmi/id/product_version").value_or(""));
            return isPlaceholder(version) ? product : product + " " + version;
        }
    }
    if (const auto model = readFile(root / "proc/device-tree/model")) {
        const std::string text = trimmed(model->substr(0, model->find('\0')));
        if (!text.empty()) return text;
    }
    return {};
}

std::optional<DeviceInfo> DeviceInfo::current(const std::filesystem::path& root,
                                              const std::function<std::optional<std::string>()>& identifier) {
    auto uuid = identifier ? identifier() : std::nullopt;
    if (!uuid) return std::nullopt;
    std::string osRelease = readFile(root / "etc/os-release").value_or("");
    if (osRelease.empty()) osRelease = readFile(root / "usr/lib/os-release").value_or("");
    const std::string kernel = readFile(root / "proc/sys/kernel/osrelease").value_or("");
    return DeviceInfo{std::move(*uuid), osVersionText(osRelease, kernel), hardwareModel(root)};
}

std::optional<DeviceInfo> DeviceInfo::current() { return current("/", machineIdentifier); }

std::string DeviceInfo::debugDescription() const {
    return "DeviceInfo:\nUUID: " + uuid + "\nOS Version: " + osVersion + "\nModel: " + model;
}

void to_json(nlohmann::json& json, const DeviceInfo& info) {
    json = nlohmann::json{{"uuid", info.uuid}, {"osVersion", info.osVersion}, {"model", info.model}};
}

void from_json(const nlohmann::json& json, DeviceInfo& info) {
    // at() throws for a missing key and get<std::string>() for a wrong type: both are decoding errors.
    info.uuid = json.at("uuid").get<std::string>();
    info.osVersion = json.at("osVersion").get<std::string>();
    info.model = json.at("model").get<std::string>();
}

}  // namespace brenlow

std::size_t std::hash<brenlow::DeviceInfo>::operator()(const brenlow::DeviceInfo& info) const noexcept {
    std::size_t seed = std::hash<std::string>{}(info.uuid);
    for (const auto* part : {&info.osVersion, &info.model})
        seed ^= std::hash<std::string>{}(*part) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}
