/*
 * Turns a uevent text into a map of properties and answers questions about them. The parser puts
 * keys in lower case, so lookups must use lower case as well. Values stay text until a number is
 * asked for.
 */
#include "Platform/Hardware/PowerSupply/PowerSupply.hpp"

#include <cctype>
#include <charconv>

namespace platform {

std::optional<std::string> PowerSupply::text(std::string_view key) const {
    const auto found = properties.find(key);
    if (found == properties.end()) return std::nullopt;
    return found->second;
}

std::optional<std::int64_t> PowerSupply::integer(std::string_view key) const {
    const auto found = properties.find(key);
    if (found == properties.end() || found->second.empty()) return std::nullopt;
    const std::string& value = found->second;
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return number;
}

bool PowerSupply::isSystemBattery() const {
    // An absent property compares unequal to any text: a supply without a type is refused here,
    // while one without a scope passes the last test. A "present" that is not a number counts as
    // not saying.
    if (text("type") != "Battery") return false;
    if (const auto present = integer("present"); present && *present == 0) return false;
    return text("scope") != "Device";
}

std::map<std::string, std::string, std::less<>> parsePowerSupplyUevent(std::string_view text) {
    constexpr std::string_view prefix = "POWER_SUPPLY_";
    std::map<std::string, std::string, std::less<>> properties;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        // The prefix holds no '=', so past this test the sign lies beyond it and the key length
        // below is at least 1: in "POWER_SUPPLY_TYPE=Battery" it is 17 - 13 = 4.
        if (!line.starts_with(prefix) || equals == std::string_view::npos || equals == prefix.size()) continue;
        std::string key(line.substr(prefix.size(), equals - prefix.size()));
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The value runs from the first '=' to the end of the line and may hold further ones; a
        // repeated key keeps its last value.
        properties[std::move(key)] = std::string(line.substr(equals + 1));
    }
    return properties;
}

}  // namespace platform
