/*
 * Parses the kernel's text forms of processor lists, cpuinfo blocks and cache sizes, and builds
 * the processor topology from sysfs. readCpuTopology starts from the online list, since that
 * decides which cpuN folders are visited, and adds one record for each number. The counting
 * methods work on those records alone and touch no files. Parsers that return an optional reject
 * damaged text as a whole instead of giving a partial result.
 */
#include "Platform/Hardware/Host/CpuTopology.hpp"

#include <charconv>

#include "Platform/Hardware/Host/SysfsAttribute.hpp"
#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {

namespace {

// from_chars skips no blanks and may stop early, so the end check turns 12x into absent instead of
// 12. A minus sign is accepted.
std::optional<std::int64_t> parseSigned(std::string_view text) {
    std::int64_t value = 0;
    if (text.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::vector<CpuInfoBlock> parseCpuInfo(std::string_view text) {
    std::vector<CpuInfoBlock> blocks;
    CpuInfoBlock current;
    // clear follows the move because a moved-from map has unspecified contents, and it also drops
    // the lines of a block that is not kept.
    auto finish = [&] {
        if (current.count("processor")) blocks.push_back(std::move(current));
        current.clear();
    };
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (trimmedText(line).empty()) {
            finish();
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string key = trimmedText(line.substr(0, colon));
        if (key.empty()) continue;
        // emplace keeps the first value when a key occurs twice in a block.
        current.emplace(std::move(key), trimmedText(line.substr(colon + 1)));
    }
    finish();
    return blocks;
}

std::optional<std::set<unsigned>> parseCpuList(std::string_view text) {
    const std::string list = trimmedText(text);
    std::set<unsigned> numbers;
    if (list.empty()) return numbers;
    std::string_view rest = list;
    while (true) {
        const auto comma = rest.find(',');
        const std::string_view range = rest.substr(0, comma);
        const auto dash = range.find('-');
        const auto first = parseUnsigned(range.substr(0, dash));
        // A lone number is a range of one: 0-3,8 gives 0, 1, 2, 3 and 8.
        const auto last = dash == std::string_view::npos ? first : parseUnsigned(range.substr(dash + 1));
        // A bound on the range keeps a damaged list from filling memory.
        if (!first || !last || *last < *first || *last > 65535) return std::nullopt;
        for (auto n = *first; n <= *last; ++n) numbers.insert(static_cast<unsigned>(n));
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    return numbers;
}

std::optional<std::uint64_t> parseCacheSize(std::string_view text) {
    const std::string size = trimmedText(text);
    if (size.empty()) return std::nullopt;
    std::uint64_t multiplier = 1;
    std::string_view digits = size;
    switch (size.back()) {
        case 'K': multiplier = 1024; break;
        case 'M': multiplier = 1024 * 1024; break;
        case 'G': multiplier = 1024ull * 1024 * 1024; break;
        default: break;
    }
    if (multiplier != 1) digits.remove_suffix(1);
    const auto value = parseUnsigned(digits);
    // Dividing the limit tests for overflow before the multiplication; 32K passes and gives 32 x
    // 1024 = 32768.
    if (!value || *value > UINT64_MAX / multiplier) return std::nullopt;
    return *value * multiplier;
}

// Four processors in package 0 with core ids 0, 0, 1 and 1 make two cores. A missing package
// counts as 0, but one selected processor without a core id makes the whole count absent, as a
// partial one could be too low.
std::optional<std::int64_t> CpuTopology::physicalCoreCount(const std::set<unsigned>& among) const {
    std::set<std::pair<std::int64_t, std::int64_t>> cores;
    for (const auto& processor : processors) {
        if (!among.count(processor.number)) continue;
        if (!processor.coreID) return std::nullopt;
        cores.emplace(processor.packageID.value_or(0), *processor.coreID);
    }
    return static_cast<std::int64_t>(cores.size());
}

std::set<unsigned> CpuTopology::numbers() const {
    std::set<unsigned> numbers;
    for (const auto& processor : processors) numbers.insert(processor.number);
    return numbers;
}

CpuTopology readCpuTopology(const std::filesystem::path& root) {
    CpuTopology topology;
    const auto online = readSysfsText(root, "sys/devices/system/cpu/online");
    const auto numbers = online ? parseCpuList(*online) : std::nullopt;
    if (!numbers) return topology;
    for (const unsigned number : *numbers) {
        const std::string base = "sys/devices/system/cpu/cpu" + std::to_string(number) + "/";
        // Attributes that cannot be read stay absent; the processor is still listed, so the
        // logical count does not depend on them.
        CpuTopology::Processor processor;
        processor.number = number;
        if (const auto text = readSysfsText(root, base + "topology/physical_package_id"))
            processor.packageID = parseSigned(*text);
        if (const auto text = readSysfsText(root, base + "topology/core_id")) processor.coreID = parseSigned(*text);
        processor.capacity = readSysfsUnsigned(root, base + "cpu_capacity");
        topology.processors.push_back(processor);
    }
    return topology;
}

}  // namespace platform
