#pragma once

// What this machine says about itself, read straight from the kernel, to check the daemon's figures against.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvel::machine {

// Processor numbers of the cpuN lines of /proc/stat, in their order.
std::vector<int> processorsInStatOrder();
// Processors this process may run on.
std::vector<int> allowedProcessors();

// One processor's tick counters: busy is user, nice, system, irq and softirq; total adds idle and iowait (time
// stolen by a hypervisor is neither).
struct ProcessorTicks {
    std::uint64_t busy = 0;
    std::uint64_t total = 0;
};
// Every cpuN line of /proc/stat, in its order.
std::vector<ProcessorTicks> processorTicks();
// The busy share of each processor between two readings of processorTicks (0 where no tick passed).
std::vector<double> processorUsage(const std::vector<ProcessorTicks>& before, const std::vector<ProcessorTicks>& after);
// User plus system time of a process so far, in seconds.
std::optional<double> processCPUSeconds(int pid);

// A /proc/meminfo figure in bytes ("MemTotal", "SwapTotal", ...).
std::optional<std::uint64_t> memInfoBytes(const std::string& name);

struct NetworkInterface {
    std::string name;
    int arpType = 0;
    bool wireless = false;
    std::string deviceType;  // DEVTYPE of the uevent, empty when none
    std::string address;     // as the address file has it
};
// Every interface of /sys/class/net whose operstate is "up", loopback excluded.
std::vector<NetworkInterface> upInterfaces();
// Every name /sys/class/net lists.
std::set<std::string> interfaceNames();
// The interface of the default route with the lowest metric in /proc/net/route.
std::optional<std::string> defaultRouteInterface();

// The whole disks (names under /sys/block) that hold the file system of `path`, through partitions, mapped
// devices and loop devices' backing files; empty when no block device backs it (tmpfs, overlay).
std::set<std::string> disksBacking(const std::filesystem::path& path);
// The file-system type of the mount at "/" ("ext4", "overlay", ...).
std::string rootFileSystemType();
// True when /proc/filesystems marks the type "nodev" (it needs no block device).
bool isVirtualFileSystem(const std::string& type);

}  // namespace korvel::machine
