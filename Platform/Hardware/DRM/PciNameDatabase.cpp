/*
 * Finds readable names for PCI devices in a pci.ids list. lookUp answers from its cache or reads
 * the list and passes it to findPciNames, which runs parsePciList with a visitor that stops as
 * soon as the answer is settled. graphicsDeviceName then combines the names found with a built-in
 * table of short vendor names, and falls back to the bare identifiers.
 */
#include "Platform/Hardware/DRM/PciNameDatabase.hpp"

#include <array>
#include <charconv>
#include <cstdio>

#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {

namespace {

// Reads exactly four hexadecimal digits at the start of the text and ignores what follows. Fewer
// digits give nothing, so "C 03" is refused.
std::optional<std::uint32_t> parseHex4(std::string_view text) {
    if (text.size() < 4) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + 4, value, 16);
    if (error != std::errc() || end != text.data() + 4) return std::nullopt;
    return value;
}

// "1002  Advanced Micro Devices" -> the name after the identifier and its blanks.
std::string_view nameAfterIdentifier(std::string_view line) {
    // Callers must pass at least four characters, since substr throws when its start lies past the
    // end.
    std::string_view rest = line.substr(4);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.remove_suffix(1);
    return rest;
}

struct ShortVendor {
    std::uint32_t id;
    std::string_view name;
};

// The list's vendor names are legal names ("Advanced Micro Devices, Inc. [AMD/ATI]"); people know these
// vendors by a shorter one.
constexpr std::array<ShortVendor, 9> kShortVendorNames{{
    {0x1002, "AMD"},
    {0x1022, "AMD"},
    {0x8086, "Intel"},
    {0x10de, "NVIDIA"},
    {0x106b, "Apple"},
    {0x1af4, "Virtio"},
    {0x15ad, "VMware"},
    {0x1234, "QEMU"},
    {0x1a03, "ASPEED"},
}};

std::optional<std::string_view> shortVendorName(std::uint32_t vendorID) {
    for (const auto& row : kShortVendorNames)
        if (row.id == vendorID) return row.name;
    return std::nullopt;
}

// The mask limits the value to four digits, which fit the buffer with their terminating NUL.
std::string hex4(std::uint32_t value) {
    std::array<char, 8> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%04x", value & 0xffffu);
    return buffer.data();
}

}  // namespace

PciNameDatabase::PciNameDatabase(std::filesystem::path root) : root_(std::move(root)) {}

PciNameDatabase::Names PciNameDatabase::lookUp(std::uint32_t vendorID, std::uint32_t deviceID) {
    const auto key = std::make_pair(vendorID, deviceID);
    // Empty results are cached too, so a device the list doesn't know, or a system without a list,
    // costs file reads only once per pair of identifiers.
    if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
    Names names;
    for (const char* path : {"usr/share/misc/pci.ids", "usr/share/hwdata/pci.ids"}) {
        if (const auto list = readProcFile(root_, path)) {
            names = findPciNames(*list, vendorID, deviceID);
            // The first readable list decides, even if it lacks the device; the second path is no
            // source for missing entries.
            break;
        }
    }
    cache_.emplace(key, names);
    return names;
}

// Entries carry views into the list, so a visitor that keeps a name must copy it.
void parsePciList(std::string_view list, const std::function<bool(const PciListEntry&)>& visit) {
    // Where the walk stands: the current vendor and device, each only while its line parsed.
    std::optional<std::uint32_t> vendor;
    std::optional<std::uint32_t> device;
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        const std::string_view line = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;

        PciListEntry entry;
        if (line.front() != '\t') {
            // A new line in column 0 ends the previous vendor's section. Clearing both values,
            // even when this line doesn't parse, keeps the indented lines below it from being
            // credited to the wrong vendor.
            device.reset();
            vendor = line.size() > 4 && line[4] == ' ' ? parseHex4(line) : std::nullopt;
            if (!vendor) continue;
            entry.kind = PciListEntry::Kind::vendor;
            entry.vendorID = *vendor;
            entry.name = nameAfterIdentifier(line);
        } else if (line.size() > 1 && line[1] != '\t') {
            if (!vendor) continue;
            const std::string_view rest = line.substr(1);
            // A device line that fails to parse clears the device, so its subsystem lines are
            // skipped as well.
            device = rest.size() > 4 && (rest[4] == ' ' || rest[4] == '\t') ? parseHex4(rest) : std::nullopt;
            if (!device) continue;
            entry.kind = PciListEntry::Kind::device;
            entry.vendorID = *vendor;
            entry.deviceID = *device;
            entry.name = nameAfterIdentifier(rest);
        } else {
            if (!vendor || !device) continue;
            const std::string_view rest = line.substr(2);
            const auto subvendor = parseHex4(rest);
            const auto subdevice = rest.size() > 9 && rest[4] == ' ' ? parseHex4(rest.substr(5)) : std::nullopt;
            if (!subvendor || !subdevice) continue;
            entry.kind = PciListEntry::Kind::subsystem;
            entry.vendorID = *vendor;
            entry.deviceID = *device;
            entry.subvendorID = *subvendor;
            entry.subdeviceID = *subdevice;
            // Skipping the first identifier and its blank leaves "0001  name" from "1028 0001
            // name", the form nameAfterIdentifier expects.
            entry.name = nameAfterIdentifier(rest.substr(5));
        }
        if (!visit(entry)) return;
    }
}

// Device numbers are unique only within a vendor, so device entries count only once the wanted
// vendor has been seen. The next vendor entry ends the search, leaving the device name empty if
// there was no match.
PciNameDatabase::Names findPciNames(std::string_view list, std::uint32_t vendorID, std::uint32_t deviceID) {
    PciNameDatabase::Names names;
    parsePciList(list, [&](const PciListEntry& entry) {
        if (entry.kind == PciListEntry::Kind::vendor) {
            if (names.vendor) return false;  // the vendor's devices are over
            if (entry.vendorID == vendorID) names.vendor = std::string(entry.name);
            return true;
        }
        if (!names.vendor || entry.kind != PciListEntry::Kind::device || entry.deviceID != deviceID) return true;
        names.device = std::string(entry.name);
        return false;
    });
    return names;
}

std::string graphicsDeviceName(std::uint32_t vendorID, std::uint32_t deviceID, const PciNameDatabase::Names& names) {
    std::string vendor;
    if (const auto shortName = shortVendorName(vendorID)) vendor = *shortName;
    else if (names.vendor) vendor = *names.vendor;

    if (names.device) {
        std::string device = *names.device;
        // "Navi 14 [Radeon Pro 5500M]": the bracketed part is the name on the box.
        const auto open = device.rfind('[');
        const auto close = device.rfind(']');
        // Needs at least one character between the brackets; with "[]" or a lone bracket the whole
        // entry is kept.
        if (open != std::string::npos && close != std::string::npos && close > open + 1)
            device = device.substr(open + 1, close - open - 1);
        // Avoids doubling the vendor: a device name that already begins with "Intel" stays as it
        // is, while "Radeon Pro 5500M" from vendor 0x1002 becomes "AMD Radeon Pro 5500M".
        if (vendor.empty() || device.rfind(vendor, 0) == 0) return device;
        return vendor + " " + device;
    }
    // With no device name, vendor 0x1002 and device 0x7340 give "AMD GPU [1002:7340]"; an unknown
    // vendor gives "Graphics device" before the brackets.
    const std::string identifiers = hex4(vendorID) + ":" + hex4(deviceID);
    return (vendor.empty() ? std::string("Graphics device") : vendor + " GPU") + " [" + identifiers + "]";
}

}  // namespace platform
