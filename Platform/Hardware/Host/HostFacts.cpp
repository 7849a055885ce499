/*
 * Gathers facts about the host from proc and sysfs files under a root folder.
 * HostFactsReader::read tries sources for the logical processor count in turn: the sysfs topology,
 * the cpuinfo blocks, then sysconf for the real root. That count must be settled before the
 * physical one, which can fall back to it, and the same topology is handed on to
 * performanceLevels. speedAndCaches is independent of read and looks at cpu0 alone. The reader
 * keeps just the root and the machine name, so both methods read the files afresh.
 */
#include "Platform/Hardware/Host/HostFacts.hpp"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <utility>

#include "Platform/Hardware/DMI/MachineIdentity.hpp"
#include "Platform/Hardware/Host/CpuTopology.hpp"
#include "Platform/Hardware/Host/SysfsAttribute.hpp"
#include "Platform/Hardware/Proc/MemInfoReader.hpp"
#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {

namespace {

// An unknown vendor gives an empty text, which architectureText then leaves out.
std::string vendorName(const std::string& vendorID) {
    static const std::map<std::string, std::string> names{
        {"AuthenticAMD", "AMD"}, {"GenuineIntel", "Intel"}, {"HygonGenuine", "Hygon"}};
    const auto found = names.find(vendorID);
    return found == names.end() ? std::string{} : found->second;
}

std::string firstValue(const std::vector<CpuInfoBlock>& blocks, const char* key) {
    for (const auto& block : blocks) {
        const auto found = block.find(key);
        if (found != block.end() && !found->second.empty()) return found->second;
    }
    return {};
}

// Levels of a hybrid machine: Intel's two processor kinds have PMUs of their own, whose "cpus" lists say which
// processors are which; elsewhere (Arm) two distinct capacities mark the big and the little cores.
std::vector<PerformanceLevelFacts> performanceLevels(const std::filesystem::path& root, const CpuTopology& topology) {
    std::vector<std::pair<std::string, std::set<unsigned>>> groups;
    const auto core = readSysfsText(root, "sys/devices/cpu_core/cpus");
    const auto atom = readSysfsText(root, "sys/devices/cpu_atom/cpus");
    if (core && atom) {
        const auto performance = parseCpuList(*core);
        const auto efficiency = parseCpuList(*atom);
        // Both lists exist, so this is a machine with two processor kinds; when one list is
        // damaged, no levels are given rather than falling back to capacities.
        if (!performance || !efficiency) return {};
        groups = {{"Performance", *performance}, {"Efficiency", *efficiency}};
    } else {
        // Descending order puts the larger capacity first. With processors 0 to 3 at 446 and 4 to
        // 5 at 1024, the first entry holds 4 and 5, which become the performance group.
        std::map<std::uint64_t, std::set<unsigned>, std::greater<>> byCapacity;
        for (const auto& processor : topology.processors) {
            // One processor without a capacity would leave the groups incomplete, so no levels are
            // reported.
            if (!processor.capacity) return {};
            byCapacity[*processor.capacity].insert(processor.number);
        }
        if (byCapacity.size() != 2) return {};
        groups = {{"Performance", byCapacity.begin()->second}, {"Efficiency", std::next(byCapacity.begin())->second}};
    }
    std::vector<PerformanceLevelFacts> levels;
    for (auto& [name, numbers] : groups) {
        std::set<unsigned> online;
        for (const unsigned n : numbers)
            if (topology.numbers().count(n)) online.insert(n);
        // A group whose processors are all offline is dropped, so the result can hold a single
        // level.
        if (online.empty()) continue;
        const auto physical = topology.physicalCoreCount(online);
        // Without core ids each online processor counts as one core.
        levels.push_back({name, physical.value_or(static_cast<std::int64_t>(online.size())),
                          static_cast<std::int64_t>(online.size())});
    }
    return levels;
}

}  // namespace

std::string architectureName(const std::string& machine) {
    static const std::map<std::string, std::string> names{
        {"x86_64", "x86-64"}, {"amd64", "x86-64"}, {"i386", "x86"}, {"i486", "x86"}, {"i586", "x86"},
        {"i686", "x86"},      {"aarch64", "ARM64"}, {"arm64", "ARM64"}, {"riscv64", "RISC-V 64"}};
    const auto found = names.find(machine);
    if (found != names.end()) return found->second;
    if (machine.rfind("armv", 0) == 0) return "ARM";
    return machine;
}

std::string HostFacts::architectureText() const {
    if (isAppleSilicon) return "Apple Silicon";
    const std::string architecture = architectureName(machine);
    if (architecture.empty()) return {};
    return cpuVendor.empty() ? architecture : cpuVendor + " " + architecture;
}

HostFactsReader::HostFactsReader(std::filesystem::path root, std::string machine)
    : root_(std::move(root)), machine_(std::move(machine)) {}

HostFactsReader HostFactsReader::live() {
    struct utsname name {};
    std::string machine;
    // A failed uname leaves the name empty, which architectureName passes through unchanged.
    if (::uname(&name) == 0) machine = name.machine;
    return HostFactsReader("/", machine);
}

HostFacts HostFactsReader::read() const {
    HostFacts facts;
    facts.machine = machine_;

    const auto cpuInfoText = readProcFile(root_, "proc/cpuinfo");
    const auto blocks = cpuInfoText ? parseCpuInfo(*cpuInfoText) : std::vector<CpuInfoBlock>{};
    facts.cpuBrandString = firstValue(blocks, "model name");
    facts.cpuVendor = vendorName(firstValue(blocks, "vendor_id"));
    if (const auto family = parseUnsigned(firstValue(blocks, "cpu family"))) facts.cpuFamily = *family;

    if (const auto memory = MemInfoReader(root_).read())
        facts.physicalMemory = memory->value("MemTotal").value_or(0);

    const auto topology = readCpuTopology(root_);
    if (!topology.processors.empty()) {
        facts.logicalCPUCount = static_cast<std::int64_t>(topology.processors.size());
    } else if (!blocks.empty()) {
        facts.logicalCPUCount = static_cast<std::int64_t>(blocks.size());
    } else if (root_ == "/") {
        // sysconf describes the running machine, so it must not answer for a tree under another
        // root. Its -1 on failure becomes 0.
        facts.logicalCPUCount = std::max<long>(0, ::sysconf(_SC_NPROCESSORS_ONLN));
    }
    // An empty topology would give a count of 0 instead of absent, so it is ruled out first to
    // reach the cpuinfo fallback.
    if (const auto physical = topology.processors.empty() ? std::nullopt
                                                          : topology.physicalCoreCount(topology.numbers())) {
        facts.physicalCPUCount = *physical;
    } else {
        std::set<std::pair<std::string, std::string>> cores;
        // Starts false without blocks, since an empty set would otherwise report zero cores.
        bool complete = !blocks.empty();
        for (const auto& block : blocks) {
            const auto core = block.find("core id");
            if (core == block.end()) {
                complete = false;
                break;
            }
            const auto package = block.find("physical id");
            // Core ids can repeat between packages, so the pair identifies a core: two packages
            // with a core id 0 each make two cores.
            cores.emplace(package == block.end() ? std::string{} : package->second, core->second);
        }
        // Without core numbers every processor counts as a core of its own.
        facts.physicalCPUCount = complete ? static_cast<std::int64_t>(cores.size()) : facts.logicalCPUCount;
    }

    const auto identity = readMachineIdentity(root_);
    facts.model = identity.productName.value_or("");
    // architectureName folds aarch64 and arm64 into one name, so either spelling passes.
    const bool arm = architectureName(machine_) == "ARM64";
    facts.isAppleSilicon = arm && std::any_of(identity.deviceTreeCompatible.begin(),
                                              identity.deviceTreeCompatible.end(),
                                              [](const std::string& entry) { return entry.rfind("apple,", 0) == 0; });
    facts.performanceLevels = performanceLevels(root_, topology);
    return facts;
}

ProcessorSpeedAndCaches HostFactsReader::speedAndCaches() const {
    ProcessorSpeedAndCaches figures;
    const std::string cpu0 = "sys/devices/system/cpu/cpu0/";
    // The base frequency is preferred; the maximum stands in where no base frequency can be read.
    auto kilohertz = readSysfsUnsigned(root_, cpu0 + "cpufreq/base_frequency");
    if (!kilohertz) kilohertz = readSysfsUnsigned(root_, cpu0 + "cpufreq/cpuinfo_max_freq");
    // sysfs gives kilohertz: 2400000 becomes 2400000000 Hz. The bound keeps the product from
    // wrapping.
    if (kilohertz && *kilohertz > 0 && *kilohertz <= UINT64_MAX / 1000) figures.frequencyHz = *kilohertz * 1000;

    // The scan ends at the first index without a readable level, or after 16 entries.
    for (int index = 0; index < 16; ++index) {
        const std::string base = cpu0 + "cache/index" + std::to_string(index) + "/";
        const auto level = readSysfsUnsigned(root_, base + "level");
        if (!level) break;
        if (readSysfsText(root_, base + "type") == std::optional<std::string>("Instruction")) continue;
        const auto size = readSysfsText(root_, base + "size");
        const auto bytes = size ? parseCacheSize(*size) : std::nullopt;
        if (!bytes || *bytes > static_cast<std::uint64_t>(INT64_MAX)) continue;
        std::optional<std::int64_t>* slot = *level == 2   ? &figures.l2CacheBytes
                                            : *level == 3 ? &figures.l3CacheBytes
                                                          : nullptr;
        // The first usable cache of a level wins, and levels other than 2 and 3 have no slot. An
        // 8M cache at level 3 is stored as 8388608.
        if (slot && !*slot) *slot = static_cast<std::int64_t>(*bytes);
    }
    return figures;
}

}  // namespace platform
