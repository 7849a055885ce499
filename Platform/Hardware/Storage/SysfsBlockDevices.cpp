/*
 * Turns the sysfs tree under a given root into a list of block devices. readBlockDevices takes the
 * names in sys/block, reads each whole device and then adds partitions: those with a size for full
 * detail, or just the ones that stacked devices stand on. Attribute values come through
 * readSysfsText, so a missing, unreadable or blank file becomes an absent value, not an error.
 * Size is read first and decides whether the rest is read. readBlockDeviceListing is a separate,
 * cheaper path that looks at directory entries alone.
 */
#include "Platform/Hardware/Storage/SysfsBlockDevices.hpp"

#include <algorithm>
#include <charconv>
#include <memory>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "Platform/Core/UniqueFd.hpp"

#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {
namespace fs = std::filesystem;

namespace {

std::optional<std::uint64_t> readUnsigned(const fs::path& file) {
    const auto text = readSysfsText(file);
    if (!text) return std::nullopt;
    return parseUnsigned(*text);
}

// Anything but 0 or 1 gives no value, so an unexpected 2 is not taken for true.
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
    // Both halves must parse and fit 32 bits before either is stored, so a device never ends up
    // with a major number from this file but no minor.
    if (!major || !minor || *major > UINT32_MAX || *minor > UINT32_MAX) return;
    device.major = static_cast<std::uint32_t>(*major);
    device.minor = static_cast<std::uint32_t>(*minor);
}

// A missing folder gives an empty list, and an error midway ends the walk with the names found so
// far. The sort is by plain text, so "sda10" comes before "sda2".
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

// Where a /sys/block entry points, relative to /sys: the kernel makes each entry a link into /sys/devices.
// Resolved from the link text alone, without walking every folder on the way.
std::string devicePathOf(const fs::path& sysRoot, const std::string& name) {
    std::error_code error;
    const fs::path target = fs::read_symlink(sysRoot / "block" / name, error);
    if (error) return "block/" + name;
    // The link is relative to the block folder, so it is joined to "block" and the dots are
    // folded: "../devices/x/block/sda" becomes "block/../devices/x/block/sda" and then
    // "devices/x/block/sda".
    const fs::path resolved = (fs::path("block") / target).lexically_normal();
    // A leading ".." after folding means the target lies outside /sys; such a device gets an empty
    // path, and readPartition then leaves its partitions without one too.
    if (resolved.empty() || *resolved.begin() == "..") return {};
    return resolved.generic_string();
}

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

bool isControllerName(std::string_view name) {
    // The length test keeps a bare "nvme" out, because all_of is true for an empty range. "nvme0"
    // passes, while the namespace "nvme0n1" fails on its "n".
    if (name.size() <= 4 || name.substr(0, 4) != "nvme") return false;
    return std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Size first: a device without a medium is not read any further.
bool readCommon(const fs::path& folder, BlockDevice& device) {
    // The kernel counts size in 512-byte sectors whatever the logical block size: 2048 gives
    // 1048576 bytes. A count whose product would overflow 64 bits is treated as absent.
    if (const auto sectors = readUnsigned(folder / "size"); sectors && *sectors <= UINT64_MAX / 512)
        device.sizeBytes = *sectors * 512;
    // An absent size counts as zero here. The device numbers and the read-only flag then stay
    // unset.
    if (device.sizeBytes.value_or(0) == 0) return false;
    readDeviceNumbers(folder / "dev", device);
    device.readOnly = readFlag(folder / "ro");
    return true;
}

BlockDevice readWholeDevice(const fs::path& sysRoot, const std::string& name, BlockDeviceDetail detail) {
    const fs::path folder = sysRoot / "block" / name;
    BlockDevice device;
    device.name = name;
    // Without a medium (a detached loop device, an empty card reader) nothing else is worth reading.
    if (!readCommon(folder, device)) return device;
    const bool full = detail == BlockDeviceDetail::full;
    if (full) {
        device.removable = readFlag(folder / "removable");
        device.rotational = readFlag(folder / "queue" / "rotational");
        if (const auto size = readUnsigned(folder / "queue" / "logical_block_size"); size && *size <= INT64_MAX)
            device.logicalBlockSize = static_cast<std::int64_t>(*size);
    }

    // Only mapped and RAID devices stand on other devices; the kernel names them dm-N and mdN.
    if (startsWith(name, "dm-") || startsWith(name, "md")) {
        device.slaves = entryNames(folder / "slaves");
        device.holders = entryNames(folder / "holders");
        device.mapperName = readSysfsText(folder / "dm" / "name");
        device.raidLevel = readSysfsText(folder / "md" / "level");
    }
    if (full && startsWith(name, "loop")) device.backingFile = readSysfsText(folder / "loop" / "backing_file");

    const fs::path hardware = folder / "device";
    std::error_code error;
    // The link is read before the folder test because its text is needed below. When it is no
    // link, read_symlink gives an empty path, which isControllerName rejects, and a real folder
    // still counts as hardware.
    const fs::path link = fs::read_symlink(hardware, error);
    device.hasHardwareDevice = !error || fs::is_directory(hardware, error);
    // A namespace's "device" link leads to its controller.
    if (isControllerName(link.filename().string())) device.nvmeController = link.filename().string();
    if (device.hasHardwareDevice && full) {
        device.model = readSysfsText(hardware / "model");
        device.vendor = vendorName(readSysfsText(hardware / "vendor"));
        device.serial = readSysfsText(hardware / "serial");
        device.firmwareRevision = readSysfsText(hardware / "firmware_rev");
        // NVMe publishes "firmware_rev" and SCSI disks "rev", so the second is tried just when the
        // first gave nothing.
        if (!device.firmwareRevision) device.firmwareRevision = readSysfsText(hardware / "rev");
        if (!device.serial) device.serial = readSysfsText(folder / "serial");  // virtio publishes it here
    }
    device.devicePath = devicePathOf(sysRoot, name);
    return device;
}

}  // namespace

std::optional<std::string> readSysfsText(const fs::path& file) {
    // An attribute is at most a page, handed out by the first read; one open, one read and one close.
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return std::nullopt;
    std::string buffer(4096, '\0');
    ssize_t count;
    // A signal can interrupt the read before any data arrives; that is retried, and other failures
    // give no value.
    do {
        count = ::read(fd.get(), buffer.data(), buffer.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(count));
    std::optional<std::string> text = std::move(buffer);
    const auto isBlank = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\0'; };
    const auto first = std::find_if_not(text->begin(), text->end(), isBlank);
    // The backward search stops at first, and base() turns its result into the position after the
    // last character kept: " sda\n" gives "sda". For blank text both ends meet, and the test below
    // returns no value.
    const auto last = std::find_if_not(text->rbegin(), std::string::reverse_iterator(first), isBlank).base();
    if (first >= last) return std::nullopt;
    return std::string(first, last);
}

bool isBlockDeviceName(std::string_view name) {
    // Refusing a leading dot rules out "." and "..", and "/" is not in the accepted set, so a name
    // cannot lead out of its folder. The "!" is accepted because sysfs writes it where a device
    // name has a slash.
    if (name.empty() || name.size() > 64 || name.front() == '.' || name.front() == '-') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.' || c == ':' || c == '+' || c == '!';
    });
}

namespace {

// The result of readCommon is ignored on purpose of the two callers' rules: the full listing drops
// a partition without a size, the stacking one keeps it.
BlockDevice readPartition(const fs::path& sysRoot, const BlockDevice& whole, const std::string& name) {
    BlockDevice partition;
    partition.name = name;
    partition.wholeDisk = whole.name;
    readCommon(sysRoot / "block" / whole.name / name, partition);
    if (!whole.devicePath.empty()) partition.devicePath = whole.devicePath + "/" + name;
    return partition;
}

// A matching prefix is not enough: "sdaa1" also starts with "sda". The "partition" attribute
// inside the disk's own folder settles it.
bool isPartitionFolder(const fs::path& sysRoot, const std::string& disk, const std::string& child) {
    // The kernel names partitions after their disk ("sda1", "nvme0n1p2"); other entries are attributes.
    if (child.size() <= disk.size() || child.compare(0, disk.size(), disk) != 0) return false;
    std::error_code error;
    return fs::exists(sysRoot / "block" / disk / child / "partition", error);
}

}  // namespace

std::vector<BlockDevice> readBlockDevices(const fs::path& root, BlockDeviceDetail detail) {
    const fs::path sysRoot = root / "sys";
    std::vector<BlockDevice> wholeDevices;
    for (const std::string& name : entryNames(sysRoot / "block"))
        wholeDevices.push_back(readWholeDevice(sysRoot, name, detail));

    std::vector<BlockDevice> devices;
    if (detail == BlockDeviceDetail::full) {
        for (auto& whole : wholeDevices) {
            std::vector<BlockDevice> partitions;
            if (whole.sizeBytes.value_or(0) > 0) {
                for (const std::string& child : entryNames(sysRoot / "block" / whole.name)) {
                    if (!isPartitionFolder(sysRoot, whole.name, child)) continue;
                    BlockDevice partition = readPartition(sysRoot, whole, child);
                    if (partition.sizeBytes.value_or(0) > 0) partitions.push_back(std::move(partition));
                }
            }
            // The disk is moved out after its partitions are read, since readPartition still needs
            // its name and path. Adding it first keeps each disk ahead of its partitions.
            devices.push_back(std::move(whole));
            for (auto& partition : partitions) devices.push_back(std::move(partition));
        }
        return devices;
    }

    // Stacking only: of the partitions, just those that mapped or RAID devices stand on.
    std::vector<BlockDevice> partitions;
    for (const auto& device : wholeDevices) {
        for (const std::string& slave : device.slaves) {
            // A slave may be a whole device already listed, or a partition found through another
            // mapped device. Two volumes on "sda2" therefore add it once.
            const bool known = std::any_of(wholeDevices.begin(), wholeDevices.end(), [&](const auto& d) { return d.name == slave; }) ||
                               std::any_of(partitions.begin(), partitions.end(), [&](const auto& p) { return p.name == slave; });
            if (known) continue;
            for (const auto& disk : wholeDevices) {
                if (!isPartitionFolder(sysRoot, disk.name, slave)) continue;
                partitions.push_back(readPartition(sysRoot, disk, slave));
                break;
            }
        }
    }
    // The move has to wait until the search is over, as the loops above read wholeDevices
    // throughout. In this mode partitions follow after all whole devices.
    devices = std::move(wholeDevices);
    for (auto& partition : partitions) devices.push_back(std::move(partition));
    return devices;
}

BlockDeviceListing readBlockDeviceListing(const fs::path& root) {
    BlockDeviceListing listing;
    const std::string path = (root / "sys/block").string();
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(path.c_str()), &::closedir);
    if (!directory) return listing;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") listing.emplace_back(std::string(name), static_cast<std::uint64_t>(entry->d_ino));
    }
    // readdir promises no order; sorting lets two listings be compared directly to notice a
    // change.
    std::sort(listing.begin(), listing.end());
    return listing;
}

}  // namespace platform
