/*
 * Presents hwmon fans and temperatures as controller keys. open scans the chips once and records
 * where each key's value comes from: a sysfs file, a stored label or the fan count. keyInfo
 * answers from that record alone, while readKey reads a sensor's file again at each call and
 * encodes the number. Values are therefore current, but the key list stays as it was at open until
 * close and another open.
 */
#include "Platform/Hardware/SMC/HwmonSMCTransport.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kFanIDBytes = 16;
constexpr std::size_t kFanIDLabelOffset = 4;

// Least significant byte first, whatever the host's order: 1.0 has the bits 0x3F800000 and gives
// 00 00 80 3F.
std::vector<std::uint8_t> floatBytes(double value) {
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

}  // namespace

HwmonSMCTransport::HwmonSMCTransport(std::filesystem::path root) : tree_(std::move(root)) {}

// A label passes only if it can serve as a key unchanged: "TC0P" on an applesmc chip does, a
// longer descriptive label or the same text on another chip does not.
bool HwmonSMCTransport::isControllerKeyChannel(const std::string& chipName, const std::optional<std::string>& label) {
    if (chipName != "applesmc" || !label || label->size() != 4 || label->front() != 'T') return false;
    for (unsigned char c : *label) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

bool HwmonSMCTransport::open() {
    if (open_) return true;
    if (!tree_.exists()) return false;
    entries_.clear();
    keys_.clear();
    fanCount_ = 0;
    for (const HwmonChip& chip : tree_.chips()) {
        for (const HwmonChannel& fan : chip.fans) {
            // The number runs on across chips: if the first chip has two fans, the next chip's
            // first fan gets F2, whatever its own fan.number.
            const std::uint32_t index = fanCount_++;
            // Fans from the eleventh on would need five-character keys; they are counted but not served.
            if (index >= 10) continue;
            const std::string prefix = "F" + std::to_string(index);
            const std::string stem = "fan" + std::to_string(fan.number);
            entries_[prefix + "Ac"] = {Source::rpm, chip.folder / (stem + "_input"), {}};
            const std::pair<const char*, const char*> limits[] = {{"Mn", "_min"}, {"Mx", "_max"}, {"Tg", "_target"}};
            for (const auto& [suffix, attribute] : limits) {
                const auto file = chip.folder / (stem + attribute);
                std::error_code error;
                // Limits and targets are optional, so their keys exist only if the file does; with
                // the error_code a failed check counts as missing instead of throwing.
                if (std::filesystem::exists(file, error)) entries_[prefix + suffix] = {Source::rpm, file, {}};
            }
            if (fan.label) entries_[prefix + "ID"] = {Source::label, {}, *fan.label};
        }
        for (const HwmonChannel& temperature : chip.temperatures) {
            if (!isControllerKeyChannel(chip.name, temperature.label)) continue;
            const auto file = chip.folder / ("temp" + std::to_string(temperature.number) + "_input");
            // The first channel with a label keeps the key and later duplicates are ignored. These
            // keys start with T, so they cannot collide with the fans' F keys.
            entries_.try_emplace(*temperature.label, Entry{Source::millidegrees, file, {}});
        }
    }
    entries_["FNum"] = {Source::fanCount, {}, {}};
    // Gives keyAt a fixed position for each key, so it has to run once entries_ is complete, FNum
    // included.
    for (const auto& [key, entry] : entries_) keys_.push_back(key);
    open_ = true;
    return true;
}

void HwmonSMCTransport::close() {
    open_ = false;
    entries_.clear();
    keys_.clear();
}

std::optional<std::string> HwmonSMCTransport::keyAt(std::uint32_t index) {
    if (index >= keys_.size()) return std::nullopt;
    return keys_[index];
}

std::optional<SMCKeyInfo> HwmonSMCTransport::keyInfo(const std::string& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) return std::nullopt;
    switch (found->second.source) {
    case Source::fanCount: return SMCKeyInfo{"ui8 ", 1};
    case Source::label: return SMCKeyInfo{"{fds", static_cast<std::uint32_t>(kFanIDBytes)};
    case Source::rpm:
    case Source::millidegrees: return SMCKeyInfo{"flt ", 4};
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> HwmonSMCTransport::readKey(const std::string& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) return std::nullopt;
    const Entry& entry = found->second;
    switch (entry.source) {
    case Source::fanCount:
        // One byte holds the count, so 300 fans would read as 255, not as the 44 that plain
        // narrowing gives.
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(std::min<std::uint32_t>(fanCount_, 255))};
    case Source::label: {
        // Bytes 4-15 carry the name, zero-padded; a longer label is cut to fit.
        std::vector<std::uint8_t> bytes(kFanIDBytes, 0);
        const std::size_t length = std::min(entry.text.size(), kFanIDBytes - kFanIDLabelOffset);
        std::memcpy(bytes.data() + kFanIDLabelOffset, entry.text.data(), length);
        return bytes;
    }
    case Source::rpm:
    case Source::millidegrees: {
        const HwmonReading reading = HwmonTree::readInteger(entry.file);
        if (reading.status != HwmonReadStatus::ok) return std::nullopt;
        // Temperatures arrive in thousandths of a degree, so 45500 becomes 45.5; fan speeds pass
        // unscaled.
        const double value = entry.source == Source::rpm ? static_cast<double>(reading.value)
                                                         : static_cast<double>(reading.value) / 1000.0;
        return floatBytes(value);
    }
    }
    return std::nullopt;
}

}  // namespace platform
