/*
 * Finds the boot time by scanning for the btime line; the reading function fetches the file under
 * the given root and hands its text to the parser, so an unreadable file and an unusable line both
 * end in an absent value.
 */
#include "Platform/Hardware/PowerSupply/BootTime.hpp"

#include <limits>

#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {

std::optional<std::int64_t> parseBootTime(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.starts_with("btime ")) continue;
        line.remove_prefix(6);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
        const auto seconds = parseUnsigned(line);
        // The first btime line decides, and a bad number there ends the search. A figure above the
        // signed maximum is refused, since the cast below would make it negative.
        if (!seconds || *seconds > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(*seconds);
    }
    return std::nullopt;
}

std::optional<std::int64_t> readBootTime(const std::filesystem::path& root) {
    const auto text = readProcFile(root, "proc/stat");
    if (!text) return std::nullopt;
    return parseBootTime(*text);
}

}  // namespace platform
