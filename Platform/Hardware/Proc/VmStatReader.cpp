/*
 * Parses the name and number lines of /proc/vmstat into a map of counters, which the reader fills
 * from its kept file. Blank lines are skipped, but one malformed line or repeated name makes the
 * whole result absent.
 */
#include "Platform/Hardware/Proc/VmStatReader.hpp"

#include <utility>

#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {

std::optional<std::uint64_t> VirtualMemoryStatistics::value(std::string_view name) const {
    const auto found = counters.find(name);
    if (found == counters.end()) return std::nullopt;
    return found->second;
}

std::optional<VirtualMemoryStatistics> parseVmStat(std::string_view text) {
    VirtualMemoryStatistics statistics;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;

        const std::size_t blank = line.find(' ');
        // A blank at position 0 would mean an empty name.
        if (blank == std::string_view::npos || blank == 0) return std::nullopt;
        // All that follows the first space must be digits, so a second space or a trailing blank
        // refuses the text.
        const auto number = parseUnsigned(line.substr(blank + 1));
        if (!number) return std::nullopt;
        if (!statistics.counters.emplace(std::string(line.substr(0, blank)), *number).second) {
            return std::nullopt;
        }
    }
    return statistics;
}

VmStatReader::VmStatReader(std::filesystem::path root) : root_(std::move(root)), file_(root_, "proc/vmstat") {}

std::optional<VirtualMemoryStatistics> VmStatReader::read() {
    const auto text = file_.read();
    if (!text) return std::nullopt;
    // The counters hold their own copies of the names, so they stay valid when the next read
    // overwrites the text.
    return parseVmStat(*text);
}

}  // namespace platform
