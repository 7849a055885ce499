#include "KorvelFoundation/Inventory/NaturalTextOrder.hpp"

#include <cstddef>
#include <string>

namespace korvel {
namespace {

// Reads one code point from UTF-8. A malformed byte stands for itself in a private range above every valid
// code point, so malformed text still gets a fixed order.
char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    }
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return 0x110000 + lead;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return 0x110000 + lead;
        }
        value = (value << 6) | (next & 0x3F);
    }
    pos += length;
    return value;
}

// Width and case folding for the primary comparison: full-width forms become their ASCII counterparts, then
// Latin capitals (ASCII and Latin-1) become small letters.
char32_t fold(char32_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E) c = c - 0xFF01 + 0x21;
    if (c == 0x3000) c = 0x20;
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    return c;
}

bool isDigit(char32_t folded) { return folded >= U'0' && folded <= U'9'; }

struct Cursor {
    std::string_view text;
    std::size_t pos = 0;

    bool atEnd() const { return pos >= text.size(); }
    char32_t peek() const {
        std::size_t copy = pos;
        return fold(nextCodePoint(text, copy));
    }
    char32_t take() { return fold(nextCodePoint(text, pos)); }
};

// Compares two digit runs by value: leading zeros are skipped, then the longer run is the larger number,
// then the digits decide.
std::strong_ordering compareDigitRuns(Cursor& a, Cursor& b) {
    auto readRun = [](Cursor& c) {
        std::u32string digits;
        while (!c.atEnd() && isDigit(c.peek())) {
            const char32_t d = c.take();
            if (!(digits.empty() && d == U'0')) digits.push_back(d);
        }
        return digits;
    };
    const std::u32string left = readRun(a);
    const std::u32string right = readRun(b);
    if (left.size() != right.size()) return left.size() <=> right.size();
    return left <=> right;
}

std::strong_ordering primaryCompare(std::string_view lhs, std::string_view rhs) {
    Cursor a{lhs};
    Cursor b{rhs};
    while (!a.atEnd() && !b.atEnd()) {
        const char32_t ca = a.peek();
        const char32_t cb = b.peek();
        if (isDigit(ca) && isDigit(cb)) {
            if (const auto order = compareDigitRuns(a, b); order != 0) return order;
            continue;
        }
        if (ca != cb) return ca <=> cb;
        a.take();
        b.take();
    }
    if (a.atEnd() && b.atEnd()) return std::strong_ordering::equal;
    return a.atEnd() ? std::strong_ordering::less : std::strong_ordering::greater;
}

}  // namespace

std::strong_ordering naturalTextCompare(std::string_view lhs, std::string_view rhs) {
    if (const auto order = primaryCompare(lhs, rhs); order != 0) return order;
    return lhs.compare(rhs) <=> 0;
}

}  // namespace korvel
