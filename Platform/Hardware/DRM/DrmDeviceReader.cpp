/*
 * Builds the list of graphics processors from sysfs. devices() gathers the card nodes, sorts them
 * and has readDevice fill one record per card, using a DeviceFiles for the card node and another
 * for its device folder. Identity comes first, from uevent and the identifier files, then the
 * name, then memory figures, sensors and clocks. A figure that can't be read or parsed is left
 * empty and doesn't stop the rest. The two parsers at namespace level work on text alone and touch
 * no files.
 */
#include "Platform/Hardware/DRM/DrmDeviceReader.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>
#include <utility>

#include "Platform/Hardware/Host/SysfsAttribute.hpp"
#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {

namespace {

namespace fs = std::filesystem;

// The result views the caller's characters, so it must not outlive them.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) text.remove_suffix(1);
    return text;
}

// Accepts a number only if it fills the whole trimmed text: "300\n" gives 300, while "300 MHz", an
// empty text or a value too large for Number gives nothing. std::from_chars doesn't understand a
// "0x" prefix, so it is cut off first for base 16.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text, int base = 10) {
    text = trimmed(text);
    if (base == 16 && (text.starts_with("0x") || text.starts_with("0X"))) text.remove_prefix(2);
    if (text.empty()) return std::nullopt;
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Reads the attribute files of one folder, given relative to the root. The value readers treat a
// missing file and unparsable content alike: both give nothing. The root is held by reference and
// must outlive the object.
class DeviceFiles {
public:
    DeviceFiles(const fs::path& root, std::string folder) : root_(root), folder_(std::move(folder)) {}

    std::optional<std::string> text(std::string_view name) const {
        return readProcFile(root_, folder_ + "/" + std::string(name));
    }
    std::optional<std::uint64_t> unsignedValue(std::string_view name) const {
        const auto content = text(name);
        return content ? parseNumber<std::uint64_t>(*content) : std::nullopt;
    }
    std::optional<std::int64_t> signedValue(std::string_view name) const {
        const auto content = text(name);
        return content ? parseNumber<std::int64_t>(*content) : std::nullopt;
    }
    std::optional<std::uint32_t> hexValue(std::string_view name) const {
        const auto content = text(name);
        return content ? parseNumber<std::uint32_t>(*content, 16) : std::nullopt;
    }
    fs::path absolute(std::string_view name = {}) const {
        return name.empty() ? root_ / folder_ : root_ / folder_ / std::string(name);
    }
    const std::string& folder() const { return folder_; }

private:
    const fs::path& root_;
    std::string folder_;
};

// The rest of the name must be a number in full, which keeps connectors out: "card1" gives 1, but
// "card1-DP-1" fails at the dash.
std::optional<unsigned> cardNumber(std::string_view name) {
    if (!name.starts_with("card")) return std::nullopt;
    return parseNumber<unsigned>(name.substr(4));
}

// The first hwmon folder of the device ("hwmon/hwmon3"), relative to the root.
std::optional<std::string> hwmonFolder(const DeviceFiles& device) {
    std::error_code error;
    std::vector<std::string> names;
    for (fs::directory_iterator it(device.absolute("hwmon"), error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().starts_with("hwmon")) names.push_back(it->path().filename().string());
    if (names.empty()) return std::nullopt;
    // Directory order is unspecified, so sorting makes the choice repeatable when there are
    // several folders. The order is that of text, not of numbers.
    std::sort(names.begin(), names.end());
    return device.folder() + "/hwmon/" + names.front();
}

// Converts the sensor files' integers to the record's units: temp1_input counts thousandths of a
// degree, so 45000 becomes 45.0, and the power files count microwatts, so 35000000 becomes 35.0.
// The temperature is parsed as signed because it may be below zero.
void readSensors(const fs::path& root, const DeviceFiles& device, DrmDevice& result) {
    const auto folder = hwmonFolder(device);
    if (!folder) return;
    const DeviceFiles hwmon(root, *folder);
    if (const auto milli = hwmon.signedValue("temp1_input")) result.temperatureCelsius = static_cast<double>(*milli) / 1000.0;
    auto micro = hwmon.unsignedValue("power1_average");
    if (!micro) micro = hwmon.unsignedValue("power1_input");
    if (micro) result.powerWatts = static_cast<double>(*micro) / 1e6;
}

// The clock tables in the device folder take precedence; the card node's files fill only the core
// clock values still empty afterwards. Current and highest are checked separately, so a table with
// no starred line can still get its current clock from the card node.
void readClocks(const DeviceFiles& card, const DeviceFiles& device, DrmDevice& result) {
    if (const auto table = device.text("pp_dpm_sclk")) {
        const auto levels = parseClockLevels(*table);
        result.coreClockMHz = levels.currentMHz;
        result.coreClockMaxMHz = levels.highestMHz;
    }
    if (const auto table = device.text("pp_dpm_mclk")) {
        const auto levels = parseClockLevels(*table);
        result.memoryClockMHz = levels.currentMHz;
        result.memoryClockMaxMHz = levels.highestMHz;
    }
    // Intel's drivers put the render clock on the card node: the current one and the hardware's highest (RP0).
    if (!result.coreClockMHz) {
        if (const auto current = card.unsignedValue("gt_cur_freq_mhz")) result.coreClockMHz = static_cast<double>(*current);
    }
    if (!result.coreClockMaxMHz) {
        auto highest = card.unsignedValue("gt_RP0_freq_mhz");
        // Used only when the RP0 file gives no number.
        if (!highest) highest = card.unsignedValue("gt_max_freq_mhz");
        if (highest) result.coreClockMaxMHz = static_cast<double>(*highest);
    }
}

}  // namespace

std::optional<std::uint64_t> packedPciAddress(std::string_view slot) {
    // dddd:bb:dd.f
    if (slot.size() != 12 || slot[4] != ':' || slot[7] != ':' || slot[10] != '.') return std::nullopt;
    // The fixed length and separators checked above make these substring positions valid.
    const auto domain = parseNumber<std::uint64_t>(slot.substr(0, 4), 16);
    const auto bus = parseNumber<std::uint64_t>(slot.substr(5, 2), 16);
    const auto device = parseNumber<std::uint64_t>(slot.substr(8, 2), 16);
    const auto function = parseNumber<std::uint64_t>(slot.substr(11, 1), 16);
    // The device number has five bits and the function three; larger values would spill into the
    // neighbouring field of the packed number.
    if (!domain || !bus || !device || !function || *device > 31 || *function > 7) return std::nullopt;
    // "0000:03:02.1" becomes 3 << 8 | 2 << 3 | 1 = 785. Four hexadecimal digits of domain keep the
    // result below 2^32.
    return *domain << 16 | *bus << 8 | *device << 3 | *function;
}

// Goes line by line and skips any line that doesn't fit, so one odd line doesn't spoil the table.
// For "0: 300Mhz" and "1: 1800Mhz *" both current and highest are 1800; with the star on the first
// line, current would be 300 and highest still 1800.
ClockLevels parseClockLevels(std::string_view text) {
    ClockLevels levels;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view rest = trimmed(line.substr(colon + 1));
        const bool isCurrent = rest.ends_with('*');
        // The star follows a blank, so the text is trimmed again to bring the unit to its end.
        if (isCurrent) rest = trimmed(rest.substr(0, rest.size() - 1));
        // "1800Mhz" (amdgpu writes Mhz; accept any case of MHz)
        if (rest.size() < 4) continue;
        std::string unit(rest.substr(rest.size() - 3));
        std::transform(unit.begin(), unit.end(), unit.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (unit != "mhz") continue;
        const auto mhz = parseNumber<std::uint64_t>(rest.substr(0, rest.size() - 3));
        if (!mhz) continue;
        const double value = static_cast<double>(*mhz);
        if (isCurrent) levels.currentMHz = value;
        // Compares every level instead of taking the last line, so the table needn't be in
        // ascending order.
        if (!levels.highestMHz || value > *levels.highestMHz) levels.highestMHz = value;
    }
    return levels;
}

// root_ is declared before names_ and so is initialised first: it copies the path before names_
// moves it away.
DrmDeviceReader::DrmDeviceReader(fs::path root) : root_(root), names_(std::move(root)) {}

std::vector<DrmDevice> DrmDeviceReader::devices() {
    std::vector<std::pair<unsigned, std::string>> cards;
    std::error_code error;
    // The error_code overloads don't throw. A missing folder sets the error at once and the loop
    // body never runs; an error midway ends the walk with the cards found so far.
    for (fs::directory_iterator it(root_ / "sys/class/drm", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (const auto number = cardNumber(name)) cards.emplace_back(*number, name);
    }
    // The number leads each pair, so card2 comes before card10.
    std::sort(cards.begin(), cards.end());

    std::vector<DrmDevice> devices;
    for (const auto& [number, name] : cards)
        if (auto device = readDevice(name, number)) devices.push_back(std::move(*device));
    return devices;
}

std::optional<DrmDevice> DrmDeviceReader::readDevice(std::string_view cardName, unsigned cardNumber) {
    const DeviceFiles card(root_, "sys/class/drm/" + std::string(cardName));
    const DeviceFiles device(root_, card.folder() + "/device");
    std::error_code error;
    if (!fs::is_directory(device.absolute(), error)) return std::nullopt;

    DrmDevice result;
    result.cardName = std::string(cardName);
    const std::string uevent = device.text("uevent").value_or("");
    result.pciSlot = ueventValue(uevent, "PCI_SLOT_NAME");
    result.driver = ueventValue(uevent, "DRIVER");
    // Without a DRIVER entry, the last path component of the "driver" link's target serves as the
    // driver's name.
    if (!result.driver) {
        const auto link = fs::read_symlink(device.absolute("driver"), error);
        if (!error && !link.filename().empty()) result.driver = link.filename().string();
    }
    const auto packed = result.pciSlot ? packedPciAddress(*result.pciSlot) : std::nullopt;
    // Packed PCI addresses stay below 2^32, so adding the card number to 2^32 can't collide with
    // one: card 1 without a usable slot gets 4294967297.
    result.identifier = packed ? *packed : (std::uint64_t{1} << 32) + cardNumber;
    result.vendorID = device.hexValue("vendor");
    result.deviceID = device.hexValue("device");

    // Both identifiers are needed for a lookup. Otherwise the name comes from the driver, or
    // failing that from the card node, so it is never empty.
    if (result.vendorID && result.deviceID)
        result.name = graphicsDeviceName(*result.vendorID, *result.deviceID, names_.lookUp(*result.vendorID, *result.deviceID));
    else
        result.name = result.driver ? *result.driver + " GPU" : std::string("Graphics device ") + std::string(cardName);

    if (const auto busy = device.unsignedValue("gpu_busy_percent")) result.busyPercent = static_cast<double>(*busy);
    result.vramTotalBytes = device.unsignedValue("mem_info_vram_total");
    result.vramUsedBytes = device.unsignedValue("mem_info_vram_used");
    result.gttTotalBytes = device.unsignedValue("mem_info_gtt_total");
    result.gttUsedBytes = device.unsignedValue("mem_info_gtt_used");
    readSensors(root_, device, result);
    readClocks(card, device, result);
    return result;
}

}  // namespace platform
