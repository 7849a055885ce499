/*
 * Turns the text of a process's stat, status and io files into plain structs, and repairs raw
 * bytes into valid UTF-8. The parsers work on string views of the caller's text and copy out only
 * numbers, the state letter and the command name. The stat text is split by position, while status
 * and io go through a shared walk over "key: value" lines that a visitor can stop. A malformed
 * figure that is needed makes the whole result absent, so callers never get a half-filled struct.
 */
#include "Platform/Hardware/Processes/ProcessFileParsers.hpp"

#include <array>
#include <charconv>
#include <cstdint>

namespace platform {

namespace {

// Strict decimal: a sign, a blank or trailing text makes it absent, as does a value above 64 bits,
// since from_chars must consume the whole view.
std::optional<std::uint64_t> number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// "  1234 kB" -> bytes; a figure without a unit stays as it is.
std::optional<std::uint64_t> sizeValue(std::string_view text) {
    text = trimmed(text);
    if (text.ends_with(" kB")) {
        const auto kilobytes = number(trimmed(text.substr(0, text.size() - 3)));
        // Checked before multiplying, so a huge figure is refused and does not wrap around. "1234
        // kB" gives 1263616.
        if (!kilobytes || *kilobytes > UINT64_MAX / 1024) return std::nullopt;
        return *kilobytes * 1024;
    }
    return number(text);
}

// Splits at the first colon of each line and skips lines without one. The visitor returns false to
// stop the walk, and that false is passed on; the last line needs no newline.
template <typename Visit>
bool forEachKeyValue(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        if (!visit(line.substr(0, colon), line.substr(colon + 1))) return false;
    }
    return true;
}

}  // namespace

// The pid is passed in because the parsed fields do not hold it.
bool ProcessStatFields::isKernelThread(std::int32_t processID) const {
    constexpr std::uint32_t kernelThreadFlag = 0x00200000;  // PF_KTHREAD
    constexpr std::int32_t threadDaemon = 2;                // kthreadd
    return (flags & kernelThreadFlag) != 0 || processID == threadDaemon || parentProcessID == threadDaemon;
}

std::optional<ProcessStatFields> parseProcessStat(std::string_view text, std::uint64_t* threads) {
    const std::size_t open = text.find('(');
    // The last bracket counts because the name may contain some: "7 (a) b) S 1" gives the name "a)
    // b", then S as field 3 and 1 as field 4.
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    std::string_view rest = text.substr(close + 1);

    // Fields after the name, counted from 3 (state) as in proc(5): utime 14, stime 15, starttime 22, rss 24.
    constexpr std::size_t first = 3, last = 24;
    // Slots 0 to 2 stay empty so that an index equals the field's number.
    std::array<std::string_view, last + 1> fields{};
    std::size_t index = first;
    std::size_t i = 0;
    while (index <= last) {
        while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\n')) ++i;
        if (i == rest.size()) return std::nullopt;
        const std::size_t start = i;
        while (i < rest.size() && rest[i] != ' ' && rest[i] != '\n') ++i;
        fields[index++] = rest.substr(start, i - start);
    }
    const auto user = number(fields[14]);
    const auto system = number(fields[15]);
    const auto start = number(fields[22]);
    // rss is signed in the kernel's format; a negative count never occurs for a live process.
    const auto rss = number(fields[24]);
    const auto parent = number(fields[4]);
    const auto flags = number(fields[9]);
    const auto minorFaults = number(fields[10]);
    const auto majorFaults = number(fields[12]);
    // The parent and flags are range-checked here because they are narrowed to 32 bits below.
    if (fields[3].size() != 1 || !user || !system || !start || !rss || !parent || *parent > INT32_MAX || !flags ||
        *flags > UINT32_MAX || !minorFaults || !majorFaults)
        return std::nullopt;
    // Written only when the parse succeeds; an unreadable thread count gives 0 and does not fail
    // the whole line.
    if (threads != nullptr) *threads = number(fields[20]).value_or(0);
    return ProcessStatFields{fields[3][0], *user, *system, *start, *rss,
                             std::string(text.substr(open + 1, close - open - 1)), static_cast<std::int32_t>(*parent),
                             static_cast<std::uint32_t>(*flags), *minorFaults + *majorFaults};
}

std::optional<ProcessStatusFields> parseProcessStatus(std::string_view text) {
    ProcessStatusFields fields;
    const bool complete = forEachKeyValue(text, [&](std::string_view key, std::string_view value) {
        std::uint64_t* target = nullptr;
        if (key == "RssAnon") target = &fields.anonymousResidentBytes;
        else if (key == "RssShmem") target = &fields.sharedMemoryResidentBytes;
        else if (key == "VmSwap") target = &fields.swappedBytes;
        else if (key == "voluntary_ctxt_switches") target = &fields.voluntaryContextSwitches;
        else if (key == "nonvoluntary_ctxt_switches") target = &fields.involuntaryContextSwitches;
        // Keys that are not needed are passed over unparsed, so their format cannot fail the
        // reading.
        if (target == nullptr) return true;
        const auto parsed = sizeValue(value);
        if (!parsed) return false;
        *target = *parsed;
        return true;
    });
    if (!complete) return std::nullopt;
    return fields;
}

std::optional<ProcessIOFields> parseProcessIO(std::string_view text) {
    std::optional<std::uint64_t> read, written;
    const bool complete = forEachKeyValue(text, [&](std::string_view key, std::string_view value) {
        if (key == "read_bytes") read = number(trimmed(value));
        else if (key == "write_bytes") written = number(trimmed(value));
        else return true;
        // Stops at a malformed figure; a line that is missing altogether is caught after the walk.
        return key == "read_bytes" ? read.has_value() : written.has_value();
    });
    if (!complete || !read || !written) return std::nullopt;
    return ProcessIOFields{*read, *written};
}

std::string repairedUTF8(std::string_view bytes) {
    std::string text;
    appendRepairedUTF8(bytes, text);
    return text;
}

void appendRepairedUTF8(std::string_view bytes, std::string& text) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    text.reserve(text.size() + bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t minimum = 0;
        // Sets the sequence length and the smallest scalar that needs it. Continuation bytes, C0,
        // C1 and F5 upwards keep length 0 and are invalid.
        if (lead < 0x80) length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF) length = 2, minimum = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3, minimum = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4, minimum = 0x10000;

        bool valid = length > 0 && i + length <= bytes.size();
        // The mask keeps the payload bits of the lead byte, and each continuation byte adds six:
        // E2 82 AC gives 2, then 0x82, then 0x20AC.
        char32_t scalar = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            scalar = scalar << 6 | (next & 0x3F);
        }
        // Refuses overlong forms (E0 80 80), surrogates (ED A0 80) and values past the Unicode
        // range (F4 90 80 80).
        if (valid && length > 1 && (scalar < minimum || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)))
            valid = false;
        if (valid) {
            text.append(bytes.substr(i, length));
            i += length;
        } else {
            // Moves on by one byte only, so a good character after a broken lead survives: E2 41
            // becomes U+FFFD and "A".
            text.append(replacement);
            ++i;
        }
    }
}

}  // namespace platform
