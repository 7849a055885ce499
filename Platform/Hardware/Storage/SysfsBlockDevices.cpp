#include "Platform/Hardware/Storage/SysfsBlockDevices.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {
namespace fs = std::filesystem;

namespace {

std::optional<std::uint64_t> readUnsigned(const fs::path& file) {
    const auto text = readSysfsText(file);
    if (!text) return std::nullopt;
    return parseUnsigned(*text);
}

std::optional<bool> readFlag(const fs::path& file) {
    const auto value = readUnsigned(file);
    if (!value || *value > 1) return std::nullopt;
    return *value == 1;
}

// "254:0" → (254, 0).
void readDeviceNumbers(const fs::path& file, BlockDevice& device) {
    const auto text = readSysfsText(file);
    if (!text) return;
    const auto colon = text->find(':');
    if (colon == std::string::npos) return;
    const auto major = parseUnsigned(std::string_view(*text).substr(0, colon));
    const auto minor = parseUnsigned(std::string_view(*text).substr(colon + 1));
    if (!major || !minor || *major > UINT32_MAX || *minor > UINT32_MAX) return;
    device.major = static_cast<std::uint32_t>(*major);
    device.minor = static_cast<std::uint32_t>(*minor);
}

std::vector<std::string> entryNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (isBlockDeviceName(name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A vendor field that is a bus's numeric identifier (virtio's "0x1af4") names no maker.
std::optional<std::string> vendorName(std::optional<std::string> text) {
    if (text && text->rfind("0x", 0) == 0) return std::nullopt;
    return text;
}

std::string relativeDevicePath(const fs::path& sysRoot, const fs::path& entry) {
    std::error_code error;
    const fs::path resolved = fs::canonical(entry, error);
    if (error) return {};
    const fs::path base = fs::canonical(sysRoot, error);
    if (error) return {};
    const fs::path relative = resolved.lexically_relative(base);
    if (relative.empty() || *relative.begin() == "..") return {};
    return relative.generic_string();
}

bool isControllerName(std::string_view name) {
    if (name.size() <= 4 || name.substr(0, 4) != "nvme") return false;
    return std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void readCommon(const fs::path& folder, BlockDevice& device) {
    readDeviceNumbers(folder / "dev", device);
    if (const auto sectors = readUnsigned(folder / "size"); sectors && *sectors <= UINT64_MAX / 512)
        device.sizeBytes = *sectors * 512;
    device.readOnly = readFlag(folder / "ro");
    device.holders = entryNames(folder / "holders");
}

BlockDevice readWholeDevice(const fs::path& sysRoot, const std::string& name) {
    const fs::path folder = sysRoot / "block" / name;
    BlockDevice device;
    device.name = name;
    readCommon(folder, device);
    device.slaves = entryNames(folder / "slaves");
    device.removable = readFlag(folder / "removable");
    device.rotational = readFlag(folder / "queue" / "rotational");
    if (const auto size = readUnsigned(folder / "queue" / "logical_block_size"); size && *size <= INT64_MAX)
        device.logicalBlockSize = static_cast<std::int64_t>(*size);

    const fs::path hardware = folder / "device";
    std::error_code error;
    device.hasHardwareDevice = fs::exists(hardware, error);
    if (device.hasHardwareDevice) {
        device.model = readSysfsText(hardware / "model");
        device.vendor = vendorName(readSysfsText(hardware / "vendor"));
        device.serial = readSysfsText(hardware / "serial");
        device.firmwareRevision = readSysfsText(hardware / "firmware_rev");
        if (!device.firmwareRevision) device.firmwareRevision = readSysfsText(hardware / "rev");
        // A namespace's "device" link leads to its controller.
        const fs::path controller = fs::canonical(hardware, error);
        if (!error && isControllerName(controller.filename().string()))
            device.nvmeController = controller.filename().string();
    }
    if (!device.serial) device.serial = readSysfsText(folder / "serial");  // virtio publishes it here
    device.mapperName = readSysfsText(folder / "dm" / "name");
    device.mapperUUID = readSysfsText(folder / "dm" / "uuid");
    device.raidLevel = readSysfsText(folder / "md" / "level");
    device.backingFile = readSysfsText(folder / "loop" / "backing_file");
    device.devicePath = relativeDevicePath(sysRoot, folder);
    return device;
}

}  // namespace

std::optional<std::string> readSysfsText(const fs::path& file) {
    auto text = readProcFile("/", file.string());
    if (!text) return std::nullopt;
    const auto isBlank = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\0'; };
    const auto first = std::find_if_not(text->begin(), text->end(), isBlank);
    const auto last = std::find_if_not(text->rbegin(), std::string::reverse_iterator(first), isBlank).base();
    if (first >= last) return std::nullopt;
    return std::string(first, last);
}

bool isBlockDeviceName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name.front() == '.' || name.front() == '-') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.' || c == ':' || c == '+' || c == '!';
    });
}

std::vector<BlockDevice> readBlockDevices(const fs::path& root) {
    const fs::path sysRoot = root / "sys";
    std::vector<BlockDevice> devices;
    for (const std::string& name : entryNames(sysRoot / "block")) {
        BlockDevice whole = readWholeDevice(sysRoot, name);
        const fs::path folder = sysRoot / "block" / name;
        std::vector<BlockDevice> partitions;
        std::error_code error;
        for (const std::string& child : entryNames(folder)) {
            if (!fs::exists(folder / child / "partition", error)) continue;
            BlockDevice partition;
            partition.name = child;
            partition.wholeDisk = name;
            readCommon(folder / child, partition);
            partition.devicePath = relativeDevicePath(sysRoot, folder / child);
            partitions.push_back(std::move(partition));
        }
        devices.push_back(std::move(whole));
        for (auto& partition : partitions) devices.push_back(std::move(partition));
    }
    return devices;
}

}  // namespace platform
