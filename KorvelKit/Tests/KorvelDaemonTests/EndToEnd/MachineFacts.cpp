/*
 * Collects reference figures from /proc, /sys and a few system calls. Small readers turn a file
 * into lines and words, and the public functions pick their fields from those. Nothing is kept
 * between calls, so a usage figure needs two readings of processorTicks handed to processorUsage.
 * Finding the disks behind a path goes from the path to a device number, then down through the
 * device's sysfs folders, and starts over when a loop device leads to another file.
 */
#include "MachineFacts.hpp"

#include <sched.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace korvel::machine {
namespace {

namespace fs = std::filesystem;

// Empty when the file is missing or unreadable, which callers use as "no such attribute".
std::string firstLine(const fs::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

std::vector<std::string> lines(const fs::path& path) {
    std::ifstream file(path);
    std::vector<std::string> result;
    for (std::string line; std::getline(file, line);) result.push_back(line);
    return result;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> result;
    for (std::string word; stream >> word;) result.push_back(word);
    return result;
}

struct Mount {
    std::string point;
    std::string type;
    std::string source;
};

// /proc/self/mountinfo in order: "ID PARENT MAJ:MIN ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE OPTIONS".
std::vector<Mount> mounts() {
    std::vector<Mount> result;
    for (const auto& line : lines("/proc/self/mountinfo")) {
        const auto fields = words(line);
        // Six fixed fields precede a varying number of tags, so the search for "-" starts at index
        // 6. In "40 1 8:2 / /data rw shared:5 - ext4 /dev/sda2 rw" it stops at 7, giving point
        // "/data", type "ext4" and source "/dev/sda2".
        std::size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-") ++separator;
        if (fields.size() < 5 || separator + 2 >= fields.size()) continue;
        result.push_back({fields[4], fields[separator + 1], fields[separator + 2]});
    }
    return result;
}

std::optional<dev_t> blockDeviceOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    // A nonzero major number already names a real device.
    if (major(info.st_dev) != 0) return info.st_dev;
    // Anonymous device numbers (btrfs, overlay, tmpfs): the mount's source, when that is a block device.
    std::error_code error;
    // Mount points are listed as absolute paths, so symbolic links must be resolved before
    // comparing.
    const fs::path canonical = fs::canonical(path, error);
    if (error) return std::nullopt;
    std::optional<Mount> best;
    for (const auto& mount : mounts()) {
        const std::string& point = mount.point;
        const std::string text = canonical.string();
        // The added slash keeps a mount at "/data" from claiming "/database".
        const bool inside = point == "/" || text == point || text.starts_with(point + "/");
        // The longest matching point wins; on a tie the later mount does, as it covers the earlier
        // one.
        if (inside && (!best || point.size() >= best->point.size())) best = mount;
    }
    struct stat source {};
    if (!best || ::stat(best->source.c_str(), &source) != 0 || !S_ISBLK(source.st_mode)) return std::nullopt;
    // st_rdev is the device that the node stands for; st_dev would be the file system holding the
    // node.
    return source.st_rdev;
}

}  // namespace

// Declared ahead because collectDisks and disksBacking call each other, and outside the unnamed
// namespace so that it names the public function.
std::set<std::string> disksBacking(const std::filesystem::path& path);

namespace {

// Follows one sysfs device folder down to whole disks and adds their names to `disks`. For a
// mapped device on sda2, the entry under "slaves" leads to the partition sda2, whose parent folder
// is sda.
void collectDisks(const fs::path& device, std::set<std::string>& disks, int depth) {
    std::error_code error;
    const fs::path folder = fs::canonical(device, error);
    if (error || depth > 8) return;
    if (fs::exists(folder / "partition")) {
        collectDisks(folder.parent_path(), disks, depth + 1);
        return;
    }
    // A loop device's blocks end up on the disks of its backing file.
    const std::string backingFile = firstLine(folder / "loop" / "backing_file");
    if (!backingFile.empty()) {
        const auto behind = disksBacking(backingFile);
        disks.insert(behind.begin(), behind.end());
        return;
    }
    bool mapped = false;
    // With the error argument a missing "slaves" folder gives an empty loop instead of an
    // exception.
    for (const auto& slave : fs::directory_iterator(folder / "slaves", error)) {
        mapped = true;
        collectDisks(slave.path(), disks, depth + 1);
    }
    const std::string name = folder.filename().string();
    // Only a device with nothing beneath it counts as a disk; a mapped one is represented by what
    // it lies on.
    if (!mapped && fs::exists(fs::path("/sys/block") / name)) disks.insert(name);
}

}  // namespace

std::vector<int> processorsInStatOrder() {
    std::vector<int> result;
    for (const auto& line : lines("/proc/stat")) {
        // The digit test leaves out the summary line "cpu". Numbers may have gaps when a processor
        // is offline, so a position in the result is not a processor number.
        if (line.size() > 3 && line.starts_with("cpu") && std::isdigit(static_cast<unsigned char>(line[3])))
            result.push_back(std::stoi(line.substr(3)));
    }
    return result;
}

std::vector<ProcessorTicks> processorTicks() {
    std::vector<ProcessorTicks> result;
    for (const auto& line : lines("/proc/stat")) {
        if (line.size() <= 3 || !line.starts_with("cpu") || !std::isdigit(static_cast<unsigned char>(line[3])))
            continue;
        const auto fields = words(line);
        if (fields.size() < 8) continue;
        const auto tick = [&](std::size_t i) { return std::stoull(fields[i]); };
        ProcessorTicks ticks;
        // For "cpu0 100 5 20 800 10 1 4" busy is 100 + 5 + 20 + 1 + 4 = 130, and total adds 800
        // and 10 to make 940.
        ticks.busy = tick(1) + tick(2) + tick(3) + tick(6) + tick(7);
        ticks.total = ticks.busy + tick(4) + tick(5);
        result.push_back(ticks);
    }
    return result;
}

std::vector<double> processorUsage(const std::vector<ProcessorTicks>& before, const std::vector<ProcessorTicks>& after) {
    std::vector<double> usage;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        // Converted before subtracting, so a counter that went back gives a negative number
        // instead of a huge unsigned one. Busy rising by 60 while total rises by 100 gives 0.6.
        const double total = static_cast<double>(after[i].total) - static_cast<double>(before[i].total);
        const double busy = static_cast<double>(after[i].busy) - static_cast<double>(before[i].busy);
        usage.push_back(total > 0 ? std::clamp(busy / total, 0.0, 1.0) : 0.0);
    }
    return usage;
}

std::optional<double> processCPUSeconds(int pid) {
    const std::string text = firstLine("/proc/" + std::to_string(pid) + "/stat");
    // The command name is in parentheses and may hold blanks: fields are counted after its closing one.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    const auto fields = words(text.substr(close + 1));
    // State is field 3 of the line, utime 14 and stime 15: here 0, 11 and 12.
    if (fields.size() < 13) return std::nullopt;
    const double ticks = static_cast<double>(std::stoull(fields[11]) + std::stoull(fields[12]));
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::vector<int> allowedProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> result;
    // Process 0 means the calling thread; a failed call gives an empty list.
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return result;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) result.push_back(cpu);
    return result;
}

std::optional<std::uint64_t> memInfoBytes(const std::string& name) {
    for (const auto& line : lines("/proc/meminfo")) {
        const auto fields = words(line);
        // The colon makes the match exact. A "kB" figure is in units of 1024 bytes: 2048 kB
        // becomes 2097152.
        if (fields.size() >= 2 && fields[0] == name + ":") {
            const std::uint64_t number = std::stoull(fields[1]);
            return fields.size() >= 3 && fields[2] == "kB" ? number * 1024 : number;
        }
    }
    return std::nullopt;
}

std::vector<NetworkInterface> upInterfaces() {
    std::vector<NetworkInterface> result;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/sys/class/net", error)) {
        const fs::path folder = entry.path();
        NetworkInterface interface;
        interface.name = folder.filename().string();
        try {
            interface.arpType = std::stoi(firstLine(folder / "type"));
        } catch (const std::exception&) {
            // An entry whose type is missing or not a number is skipped, without losing the
            // others.
            continue;
        }
        if (interface.arpType == 772 || firstLine(folder / "operstate") != "up") continue;
        interface.wireless = fs::exists(folder / "wireless") || fs::exists(folder / "phy80211");
        for (const auto& line : lines(folder / "uevent"))
            if (line.starts_with("DEVTYPE=")) interface.deviceType = line.substr(8);
        interface.address = firstLine(folder / "address");
        result.push_back(interface);
    }
    return result;
}

std::set<std::string> interfaceNames() {
    std::set<std::string> result;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/sys/class/net", error)) result.insert(entry.path().filename());
    return result;
}

std::optional<std::string> defaultRouteInterface() {
    std::optional<std::string> best;
    long bestMetric = 0;
    const auto table = lines("/proc/net/route");
    // Row 0 holds the column headings.
    for (std::size_t i = 1; i < table.size(); ++i) {
        const auto fields = words(table[i]);
        // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; flag 0x1 is "up".
        if (fields.size() < 8 || fields[1] != "00000000" || fields[7] != "00000000") continue;
        if ((std::stoul(fields[3], nullptr, 16) & 0x1) == 0) continue;
        const long metric = std::stol(fields[6]);
        // The strict comparison keeps the first listed route when metrics are equal.
        if (!best || metric < bestMetric) {
            best = fields[0];
            bestMetric = metric;
        }
    }
    return best;
}

std::set<std::string> disksBacking(const std::filesystem::path& path) {
    std::set<std::string> disks;
    const auto device = blockDeviceOf(path);
    if (!device) return disks;
    // /sys/dev/block has a link named by device number, such as "8:2", to the device's folder.
    const fs::path link =
        fs::path("/sys/dev/block") / (std::to_string(major(*device)) + ":" + std::to_string(minor(*device)));
    collectDisks(link, disks, 0);
    return disks;
}

std::string rootFileSystemType() {
    std::string type;
    for (const auto& mount : mounts())
        if (mount.point == "/") type = mount.type;  // a later mount on "/" covers an earlier one
    return type;
}

bool isVirtualFileSystem(const std::string& type) {
    for (const auto& line : lines("/proc/filesystems")) {
        const auto fields = words(line);
        // Types that need a block device have no first word "nodev", so their lines hold one word
        // and never match; an unlisted type gives false too.
        if (fields.size() == 2 && fields[0] == "nodev" && fields[1] == type) return true;
    }
    return false;
}

}  // namespace korvel::machine
