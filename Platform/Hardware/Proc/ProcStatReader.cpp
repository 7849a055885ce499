/*
 * Extracts the processor counters from /proc/stat, with the reader supplying the text from its
 * kept file. Each line is split into a fixed array of words, its label decides whether it is the
 * total, a core or something to skip, and its counters are converted in column order. One
 * malformed processor line discards the whole result, so total and cores come from the same
 * complete text.
 */
#include "Platform/Hardware/Proc/ProcStatReader.hpp"

#include <array>
#include <utility>

#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {

namespace {

constexpr std::size_t requiredCounters = 4;  // user nice system idle: present on every kernel
constexpr std::size_t keptCounters = 8;      // up to steal; guest and guest_nice are inside user and nice

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Splits one line into blank-separated words, at most `limit`; the rest of the line is ignored.
template <std::size_t N>
std::size_t splitWords(std::string_view line, std::array<std::string_view, N>& words) {
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < line.size() && count < N) {
        while (i < line.size() && isBlank(line[i])) ++i;
        // Blanks at the end of a line must not count as an empty word.
        if (i == line.size()) break;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        words[count++] = line.substr(start, i - start);
    }
    return count;
}

// Accepts "cpu" and "cpu" followed by digits alone, so a label like "cpux" is not a processor.
// isTotal is set only when the answer is true or the label at least starts with "cpu".
bool isProcessorLabel(std::string_view label, bool& isTotal) {
    if (label.substr(0, 3) != "cpu") return false;
    const std::string_view number = label.substr(3);
    if (number.empty()) {
        isTotal = true;
        return true;
    }
    isTotal = false;
    return parseUnsigned(number).has_value();
}

std::optional<ProcessorTimes> parseTimes(const std::array<std::string_view, keptCounters + 1>& words,
                                         std::size_t count) {
    // words[0] is the label
    if (count < requiredCounters + 1) return std::nullopt;
    // Starts at zero, so columns the line does not have stay 0.
    std::array<std::uint64_t, keptCounters> values{};
    for (std::size_t i = 1; i < count; ++i) {
        const auto value = parseUnsigned(words[i]);
        if (!value) return std::nullopt;
        values[i - 1] = *value;
    }
    // Filled by position: the fields of ProcessorTimes must keep the order of the columns.
    return ProcessorTimes{values[0], values[1], values[2], values[3],
                          values[4], values[5], values[6], values[7]};
}

}  // namespace

std::optional<ProcessorStatistics> parseProcStat(std::string_view text) {
    ProcessorStatistics statistics;
    bool sawTotal = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        // Room for the label and eight counters; splitting stops there, so later columns are not
        // even checked.
        std::array<std::string_view, keptCounters + 1> words{};
        const std::size_t count = splitWords(line, words);
        bool isTotal = false;
        if (count == 0 || !isProcessorLabel(words[0], isTotal)) continue;
        auto times = parseTimes(words, count);
        if (!times) return std::nullopt;
        if (isTotal) {
            // A second total line would leave it open which one holds, so the text is refused.
            if (sawTotal) return std::nullopt;
            statistics.total = *times;
            sawTotal = true;
        } else {
            // The index is the position among the core lines, not the number in the label: with
            // cpu0 and cpu2 alone, cpu2 lands at index 1.
            statistics.cores.push_back(*times);
        }
    }
    if (!sawTotal) return std::nullopt;
    return statistics;
}

// file_ is built from root_, which must therefore stay declared first.
ProcStatReader::ProcStatReader(std::filesystem::path root) : root_(std::move(root)), file_(root_, "proc/stat") {}

std::optional<ProcessorStatistics> ProcStatReader::read() {
    const auto text = file_.read();
    if (!text) return std::nullopt;
    return parseProcStat(*text);
}

}  // namespace platform
