#include "KorvelDaemonStats/Power/PowerReasonText.hpp"

#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "KorvelFoundation/Strings/UnicodeText.hpp"

namespace korvel::PowerReasonText {

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

constexpr std::array<Pair, 10> kSleepReasons{{
    {"Maintenance Sleep", "Maintenance"},
    {"Clamshell Sleep", "Lid Close"},
    {"Power Button Sleep", "Power Button"},
    {"Software Sleep", "Software"},
    {"OS Switch Sleep", "OS Switch"},
    {"Idle Sleep", "Idle"},
    {"Low Power Sleep", "Low Power"},
    {"Thermal Emergency Sleep", "Thermal Emergency"},
    {"Sleep Service Back to Sleep", "Return To Sleep"},
    {"Dark Wake Thermal Emergency", "Dark Wake Thermal Emergency"},
}};

constexpr std::array<Pair, 24> kWakeReasons{{
    {"smctrackpadkeyboard", "Trackpad/Keyboard"},
    {"smclid", "Lid Open"},
    {"eclidopen", "Lid Open"},
    {"eckeyboardtouchpad", "Trackpad/Keyboard"},
    {"wifimagicpacket", "Magic Wi-Fi Packet"},
    {"wifiscanoffload", "Wi-Fi Scan Off Load"},
    {"wifimdnsconflict", "Wi-Fi MDNS Conflict"},
    {"wifitcpdata", "Wi-Fi TCP Data"},
    {"wifitcptimeout", "Wi-Fi TCP Timeout"},
    {"wififirmwarecrash", "Wi-Fi Firmware Crash"},
    {"enetmagicpacket", "Ethernet Magic Packet"},
    {"enetmdnsconflict", "Ethernet MDNS Conflict"},
    {"enetmdnsservice", "Ethernet DNS Service"},
    {"enettcpdata", "Ethernet TCP Data"},
    {"enettcptimeout", "Ethernet TCP Timeout"},
    {"enetservice", "Ethernet Service"},
    {"enetlinktoggle", "Ethernet Link Toggle"},
    {"enetconflictresolution", "Ethernet Conflict Resolution"},
    {"enetpatternmatch", "Ethernet Pattern Match"},
    {"enettimer", "Ethernet Timer"},
    {"enetlinkuptimeout", "Ethernet Link Up Timeout"},
    {"enetlinkdown", "Ethernet Link Down"},
    {"usbdeviceattach", "USB Device Attach"},
    {"usbdevicedetach", "USB Device Detach"},
}};

template <std::size_t N>
std::optional<std::string_view> lookUp(const std::array<Pair, N>& table, std::string_view key) {
    for (const auto& [from, to] : table)
        if (from == key) return to;
    return std::nullopt;
}

bool isSpaceOrLineBreak(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpaceOrLineBreak(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpaceOrLineBreak(text.back())) text.remove_suffix(1);
    return text;
}

std::string lowerCased(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Beyond ASCII: punctuation, symbols and separators are dropped, everything else counts as a letter or
// mark (the reasons are ASCII in practice).
bool isNonASCIILetterOrDigit(char32_t scalar) {
    if (isDecimalDigit(scalar)) return true;
    if (isWhitespace(scalar)) return false;
    if (scalar <= 0xBF || scalar == 0xD7 || scalar == 0xF7) return false;
    if (scalar >= 0x2000 && scalar <= 0x2BFF) return false;
    if (scalar >= 0x3000 && scalar <= 0x303F) return false;
    if (scalar >= 0xFF00 && scalar <= 0xFF20) return scalar >= 0xFF10 && scalar <= 0xFF19;
    return true;
}

}  // namespace

std::string reasonKey(std::string_view text) {
    std::string key;
    const auto scalars = decodeUTF8(text);
    if (!scalars) {
        for (const char c : text)
            if (std::isalnum(static_cast<unsigned char>(c))) key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        return key;
    }
    for (const char32_t scalar : *scalars) {
        if (scalar < 0x80) {
            if (std::isalnum(static_cast<int>(scalar))) key.push_back(static_cast<char>(std::tolower(static_cast<int>(scalar))));
        } else if (isNonASCIILetterOrDigit(scalar)) {
            appendUTF8(key, scalar);
        }
    }
    return key;
}

bool containsWord(std::string_view text, std::string_view word) {
    const auto isUpper = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
    const auto isLower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    const auto isWordCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || (c & 0x80) != 0; };

    const std::string target = lowerCased(word);
    std::string current;
    const auto finish = [&]() {
        const bool found = !current.empty() && lowerCased(current) == target;
        current.clear();
        return found;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!isWordCharacter(c)) {
            if (finish()) return true;
            continue;
        }
        if (!current.empty()) {
            const char previous = current.back();
            const bool camel = isLower(previous) && isUpper(c);
            const bool acronymEnd = isUpper(previous) && isUpper(c) && i + 1 < text.size() && isLower(text[i + 1]);
            const bool digitChange = isDigit(previous) != isDigit(c);
            if ((camel || acronymEnd || digitChange) && finish()) return true;
        }
        current.push_back(c);
    }
    return finish();
}

std::string sleepReasonText(std::string_view raw) {
    const std::string_view t = trimmed(raw);
    if (t.empty()) return "Unknown";
    if (const auto text = lookUp(kSleepReasons, t)) return std::string(*text);
    const std::string k = reasonKey(t);
    // "lid" is matched as a word: inside another word ("Invalid") it names no lid.
    if (contains(k, "clamshell") || containsWord(t, "lid")) return "Lid Close";
    if (contains(k, "sleepservicebacktosleep") || contains(k, "backtosleep")) return "Return To Sleep";
    if (contains(k, "maintenance")) return "Maintenance";
    if (contains(k, "idle")) return "Idle";
    if (contains(k, "thermal")) return "Thermal Emergency";
    if (contains(k, "lowpower")) return "Low Power";
    return "Unknown";
}

namespace {

std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> result;
    while (true) {
        const std::size_t end = text.find(separator);
        const std::string_view piece = text.substr(0, end);
        if (!piece.empty()) result.push_back(piece);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return result;
}

}  // namespace

std::string wakeReasonText(std::string_view raw) {
    const std::string_view t = trimmed(raw);
    if (t.empty()) return "Unknown";
    const auto dotted = pieces(t, '.');
    if (!dotted.empty()) {
        const auto words = pieces(dotted.back(), ' ');
        if (!words.empty()) {
            const std::string key = lowerCased(std::string(dotted.front()) + std::string(words.back()));
            if (const auto text = lookUp(kWakeReasons, key)) return std::string(*text);
        }
    }
    const std::string k = reasonKey(t);
    const std::string l = lowerCased(t);
    const bool wifi = contains(k, "wifi");
    if (contains(k, "lidopen") || contains(k, "clamshell") || contains(l, " lid")) return "Lid Open";
    if (contains(k, "keyboard") || contains(k, "trackpad") || contains(k, "touchpad")) return "Trackpad/Keyboard";
    if (contains(k, "magicpacket")) return wifi ? "Magic Wi-Fi Packet" : "Ethernet Magic Packet";
    if (contains(k, "tcpdata")) return wifi ? "Wi-Fi TCP Data" : "Ethernet TCP Data";
    if (contains(k, "tcptimeout")) return wifi ? "Wi-Fi TCP Timeout" : "Ethernet TCP Timeout";
    if (contains(k, "mdnsconflict")) return wifi ? "Wi-Fi MDNS Conflict" : "Ethernet MDNS Conflict";
    if (contains(k, "firmwarecrash")) return "Wi-Fi Firmware Crash";
    if (contains(k, "usb") && contains(k, "attach")) return "USB Device Attach";
    if (contains(k, "usb") && contains(k, "detach")) return "USB Device Detach";
    if (contains(k, "maintenance") || contains(k, "timer")) return "Scheduled Wake";
    return "System Wake";
}

}  // namespace korvel::PowerReasonText
