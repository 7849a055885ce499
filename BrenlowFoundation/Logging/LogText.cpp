/*
 * Rewrites text for log lines one code point at a time. escaped asks sequenceAt for the next
 * well-formed UTF-8 sequence, then either copies its bytes or writes an escape, and consumes
 * exactly what it has handled, so the loop ends for any input.
 */
#include "BrenlowFoundation/Logging/LogText.hpp"

#include <cstdint>
#include <cstdio>

namespace brenlow::AppLogger {

namespace {

void appendHexByte(std::string& out, unsigned char byte) {
    // Four characters, such as "\x1b", and the terminating null.
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02x", byte);
    out += text;
}

// The length of the well-formed UTF-8 sequence at the start of `text` and its code point; 0 when there is none.
std::size_t sequenceAt(std::string_view text, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Needs non-empty text. On a result of 0 the code point may hold a partial value, so callers
    // test the length first.
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // C0 and C1 could only start overlong forms, and leads above F4 exceed U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    // Rejects overlong forms and surrogates: E0 80 80 decodes to 0, below the three-byte minimum
    // 0x800.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

bool isHiddenFormatting(char32_t c) {
    return c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0x200E || c == 0x200F || c == 0x061C;
}

}  // namespace

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t c = 0;
        const std::size_t length = sequenceAt(text, c);
        if (length == 0) {
            appendHexByte(out, static_cast<unsigned char>(text.front()));
            // Skips one byte only, so valid text after a broken lead survives: C3 41 gives
            // "\xc3A".
            text.remove_prefix(1);
            continue;
        }
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    appendHexByte(out, static_cast<unsigned char>(c));
                } else if ((c >= 0x80 && c <= 0x9F) || isHiddenFormatting(c)) {
                    char escape[12];
                    std::snprintf(escape, sizeof escape, "\\u{%04x}", static_cast<unsigned>(c));
                    out += escape;
                } else {
                    out.append(text.substr(0, length));
                }
        }
        text.remove_prefix(length);
    }
    return out;
}

}  // namespace brenlow::AppLogger
