/*
 * Turns the text of the kernel's route and wireless tables into typed records; the caller supplies
 * the whole text. Both parsers walk it line by line, split a line into words and convert those
 * strictly, so a line whose required words do not convert is dropped while the others still count.
 * The words are views into the caller's text, and what a record keeps is copied out of it.
 */
#include "Platform/Hardware/Network/ProcNetTables.hpp"

#include <algorithm>
#include <charconv>

namespace platform {

namespace {

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) result.push_back(line.substr(start, i - start));
    }
    return result;
}

// The number must fill the whole text: from_chars stops at the first character it cannot use, so
// the end check refuses "12x", and a value too large for Number comes back as an error. Base 16
// takes digits without a "0x" prefix.
template <typename Number>
std::optional<Number> parse(std::string_view text, int base = 10) {
    if (text.empty()) return std::nullopt;
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

template <typename Visit>
void forEachLine(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // A last line without a newline is visited too: substr with npos takes all that is left.
        visit(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
}

// "54." -> 54: the dot marks a figure updated since the last read.
std::optional<std::int64_t> wirelessFigure(std::string_view text) {
    if (!text.empty() && text.back() == '.') text.remove_suffix(1);
    return parse<std::int64_t>(text);
}

}  // namespace

std::optional<std::string> dottedAddressFromKernelHex(std::string_view hex) {
    if (hex.size() != 8) return std::nullopt;
    const auto value = parse<std::uint32_t>(hex, 16);
    if (!value) return std::nullopt;
    // The lowest byte is the first part of the address: 0x010200C0 gives 0xC0 = 192, then 0x00 =
    // 0, 0x02 = 2 and 0x01 = 1. The shift binds tighter than the mask, so no parentheses are
    // needed.
    return std::to_string(*value & 0xff) + "." + std::to_string(*value >> 8 & 0xff) + "." +
           std::to_string(*value >> 16 & 0xff) + "." + std::to_string(*value >> 24 & 0xff);
}

std::vector<DefaultRoute> parseDefaultRoutes(std::string_view routeTable) {
    constexpr std::uint32_t routeUp = 0x1;
    std::vector<DefaultRoute> routes;
    forEachLine(routeTable, [&](std::string_view line) {
        // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
        const auto fields = words(line);
        if (fields.size() < 8) return;
        const auto destination = parse<std::uint32_t>(fields[1], 16);
        const auto gateway = parse<std::uint32_t>(fields[2], 16);
        const auto flags = parse<std::uint32_t>(fields[3], 16);
        const auto metric = parse<std::uint64_t>(fields[6]);
        const auto mask = parse<std::uint32_t>(fields[7], 16);
        if (!destination || !gateway || !flags || !metric || !mask) return;  // also the header line
        if (*destination != 0 || *mask != 0 || (*flags & routeUp) == 0) return;
        DefaultRoute route{std::string(fields[0]), std::nullopt, *metric};
        if (*gateway != 0) route.gateway = dottedAddressFromKernelHex(fields[2]);
        routes.push_back(std::move(route));
    });
    // Stable, so routes with equal metrics keep the order of the table.
    std::stable_sort(routes.begin(), routes.end(),
                     [](const DefaultRoute& a, const DefaultRoute& b) { return a.metric < b.metric; });
    return routes;
}

std::vector<WirelessLine> parseWirelessTable(std::string_view text) {
    std::vector<WirelessLine> lines;
    forEachLine(text, [&](std::string_view line) {
        // " wlan0: 0000   54.  -56.  -256        0      0      0      0      0        0"
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return;
        const auto name = words(line.substr(0, colon));
        const auto fields = words(line.substr(colon + 1));
        // The size is tested first because the status word and the three figures after it are then
        // read by index.
        if (name.size() != 1 || fields.size() < 4 || !parse<std::uint32_t>(fields[0], 16)) return;  // headers
        WirelessLine entry{std::string(name[0]), wirelessFigure(fields[1]), wirelessFigure(fields[2]),
                           wirelessFigure(fields[3])};
        // -256 and anything below it counts as no reading, for the signal as for the noise: the
        // sample line above keeps its signal of -56 and loses its noise.
        if (entry.noiseLevel && *entry.noiseLevel <= -256) entry.noiseLevel.reset();
        if (entry.signalLevel && *entry.signalLevel <= -256) entry.signalLevel.reset();
        lines.push_back(std::move(entry));
    });
    return lines;
}

}  // namespace platform
