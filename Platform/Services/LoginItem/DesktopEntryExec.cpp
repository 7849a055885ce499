#include "Platform/Services/LoginItem/DesktopEntryExec.hpp"

#include <string_view>

namespace platform {

namespace {

// The characters that make an argument need quotes (the Desktop Entry rules for the Exec key).
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
// The characters escaped by a backslash inside quotes.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        std::uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

void check(const std::string& argument) {
    if (argument.empty()) throw std::invalid_argument("An empty argument cannot be written in a desktop entry.");
    if (!isValidUtf8(argument))
        throw std::invalid_argument("A desktop entry cannot hold text that is not UTF-8: " + argument);
    for (const char c : argument) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n' && c != '\t' && c != '\r') || byte == 0x7F)
            throw std::invalid_argument("A desktop entry cannot hold a control character.");
    }
}

// One argument by the quoting rule, with '%' doubled.
std::string quoted(const std::string& argument) {
    const bool needsQuotes = argument.find_first_of(kReserved) != std::string::npos || argument.find('\r') != std::string::npos;
    std::string out;
    if (needsQuotes) out += '"';
    for (const char c : argument) {
        if (c == '%') {
            out += "%%";
            continue;
        }
        if (needsQuotes && kEscapedInQuotes.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    if (needsQuotes) out += '"';
    return out;
}

// The string value's own escapes, applied last (a reader undoes them first).
std::string escapedValue(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string desktopEntryExec(const std::string& program, const std::vector<std::string>& arguments) {
    check(program);
    if (program.front() != '/') throw std::invalid_argument("The program must be given by its absolute path: " + program);
    std::string line = quoted(program);
    for (const auto& argument : arguments) {
        check(argument);
        line += ' ';
        line += quoted(argument);
    }
    return escapedValue(line);
}

}  // namespace platform
