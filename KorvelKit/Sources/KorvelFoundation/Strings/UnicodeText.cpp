#include "KorvelFoundation/Strings/UnicodeText.hpp"

#include <algorithm>
#include <array>

namespace korvel {

std::optional<std::vector<char32_t>> decodeUTF8(std::string_view text) {
    std::vector<char32_t> scalars;
    scalars.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length;
        char32_t scalar;
        if (lead < 0x80) { length = 1; scalar = lead; }
        else if (lead >= 0xC2 && lead <= 0xDF) { length = 2; scalar = lead & 0x1F; }
        else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; scalar = lead & 0x0F; }
        else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; scalar = lead & 0x07; }
        else return std::nullopt;
        if (i + length > text.size()) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            scalar = (scalar << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((length == 3 && scalar < 0x800) || (length == 4 && (scalar < 0x10000 || scalar > 0x10FFFF)) ||
            (scalar >= 0xD800 && scalar <= 0xDFFF))
            return std::nullopt;
        scalars.push_back(scalar);
        i += length;
    }
    return scalars;
}

void appendUTF8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isWhitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isDecimalDigit(char32_t c) {
    // The first digit (zero) of every run of ten decimal digits in Unicode 15.
    static constexpr std::array<char32_t, 64> kZeros{
        0x0030,  0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,  0x0C66,
        0x0CE6,  0x0D66,  0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,  0x1810,  0x1946,
        0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900,  0xA9D0,
        0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066, 0x110F0, 0x11136, 0x111D0, 0x112F0,
        0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0, 0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x11F50,
        0x16A60, 0x16AC0, 0x16B50, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0, 0x1D7CE};
    if (c >= 0x1D7CE && c <= 0x1D7FF) return true;  // five runs of mathematical digits
    return std::any_of(kZeros.begin(), kZeros.end(), [c](char32_t zero) { return c >= zero && c < zero + 10; });
}

namespace {
bool attachesToPrevious(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x0591 && c <= 0x05BD) ||
           (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || (c >= 0x0900 && c <= 0x0903) ||
           (c >= 0x093A && c <= 0x094F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF) ||
           c == 0x200D;
}
bool isRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
}  // namespace

std::vector<std::size_t> characterBoundaries(std::string_view text) {
    std::vector<std::size_t> boundaries;
    std::size_t i = 0;
    char32_t previous = 0;
    bool afterJoiner = false;
    bool openRegionalPair = false;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const auto decoded = decodeUTF8(text.substr(i, std::min(length, text.size() - i)));
        const char32_t c = decoded && decoded->size() == 1 ? (*decoded)[0] : 0xFFFD;
        bool joins = !boundaries.empty() &&
                     ((previous == '\r' && c == '\n') || attachesToPrevious(c) || afterJoiner ||
                      (openRegionalPair && isRegionalIndicator(c)));
        if (!joins) boundaries.push_back(i);
        openRegionalPair = isRegionalIndicator(c) && !(joins && openRegionalPair);
        afterJoiner = c == 0x200D;
        previous = c;
        i += decoded ? length : 1;
    }
    boundaries.push_back(text.size());
    return boundaries;
}

}  // namespace korvel
