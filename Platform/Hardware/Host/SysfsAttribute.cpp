/*
 * Turns small attribute files under a root folder into trimmed text or numbers. File contents come
 * from readProcFile, pass through trimmedText and, for numbers, go on to parseUnsigned; the first
 * step that fails makes the result absent. parseHexadecimal and ueventValue open no files and work
 * on text the caller already holds.
 */
#include "Platform/Hardware/Host/SysfsAttribute.hpp"

#include <charconv>

#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {

std::string trimmedText(std::string_view text) {
    // The explicit length of 7 keeps the final NUL in the set; without it the view would end just
    // before that character.
    constexpr std::string_view blanks{" \t\r\n\v\f\0", 7};
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

std::optional<std::string> readSysfsBytes(const std::filesystem::path& root, std::string_view relativePath) {
    return readProcFile(root, relativePath);
}

std::optional<std::string> readSysfsText(const std::filesystem::path& root, std::string_view relativePath) {
    auto contents = readProcFile(root, relativePath);
    if (!contents) return std::nullopt;
    std::string text = trimmedText(*contents);
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<std::uint64_t> readSysfsUnsigned(const std::filesystem::path& root, std::string_view relativePath) {
    const auto text = readSysfsText(root, relativePath);
    if (!text) return std::nullopt;
    return parseUnsigned(*text);
}

std::optional<std::uint64_t> parseHexadecimal(std::string_view text) {
    // The prefix is dropped only when something follows it, so a bare "0x" stays whole and fails
    // below, where parsing stops at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::string> ueventValue(std::string_view uevent, std::string_view key) {
    while (!uevent.empty()) {
        const std::size_t end = uevent.find('\n');
        const std::string_view line = uevent.substr(0, end);
        uevent = end == std::string_view::npos ? std::string_view() : uevent.substr(end + 1);
        // The "=" must follow the key at once, so a search for DEVTYPE passes over a line such as
        // "DEVTYPE_X=1".
        if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=')
            return std::string(line.substr(key.size() + 1));
    }
    return std::nullopt;
}

}  // namespace platform
