/*
 * Parses the lines of /proc/meminfo into a map of figures by name, and the reader feeds it from a
 * file it keeps between reads. One bad line discards the whole result. Names are copied into the
 * map, so a result outlives the reader's buffer, which the next read overwrites.
 */
#include "Platform/Hardware/Proc/MemInfoReader.hpp"

#include <limits>
#include <utility>

#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // substr would throw if it were given npos as its start.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::uint64_t> MemoryInfo::value(std::string_view name) const {
    const auto found = entries.find(name);
    if (found == entries.end()) return std::nullopt;
    return found->second;
}

std::optional<MemoryInfo> parseMemInfo(std::string_view text) {
    MemoryInfo info;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (trimmed(line).empty()) continue;

        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        const std::string_view name = trimmed(line.substr(0, colon));
        std::string_view rest = trimmed(line.substr(colon + 1));
        if (name.empty()) return std::nullopt;

        bool inKilobytes = false;
        const std::size_t blank = rest.find_first_of(" \t");
        if (blank != std::string_view::npos) {
            // Everything after the first word must be exactly the unit, so "12 34 kB" is refused.
            if (trimmed(rest.substr(blank)) != "kB") return std::nullopt;
            rest = rest.substr(0, blank);
            inKilobytes = true;
        }
        auto number = parseUnsigned(rest);
        if (!number) return std::nullopt;
        if (inKilobytes) {
            // Tested before multiplying, because an unsigned product would wrap silently; "16 kB"
            // becomes 16384.
            if (*number > std::numeric_limits<std::uint64_t>::max() / 1024) return std::nullopt;
            *number *= 1024;
        }
        // emplace leaves an existing entry alone and reports false, which is how a repeated name
        // is noticed.
        if (!info.entries.emplace(std::string(name), *number).second) return std::nullopt;
    }
    return info;
}

// Members are initialised in the order of their declaration, so root_ must stay declared before
// file_, which is built from it; the parameter has been moved from by then.
MemInfoReader::MemInfoReader(std::filesystem::path root) : root_(std::move(root)), file_(root_, "proc/meminfo") {}

std::optional<MemoryInfo> MemInfoReader::read() {
    const auto text = file_.read();
    if (!text) return std::nullopt;
    return parseMemInfo(*text);
}

}  // namespace platform
