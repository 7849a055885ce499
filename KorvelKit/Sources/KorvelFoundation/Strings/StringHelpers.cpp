#include "KorvelFoundation/Strings/StringHelpers.hpp"

#include <algorithm>
#include <vector>

namespace korvel {

namespace {
// Walks the text scalar by scalar; an invalid byte is passed on as a scalar of its own.
template <class Visit>
void forEachScalar(std::string_view text, Visit visit) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const auto piece = text.substr(i, std::min(length, text.size() - i));
        const auto decoded = decodeUTF8(piece);
        if (decoded && decoded->size() == 1) {
            visit((*decoded)[0], piece);
            i += piece.size();
        } else {
            visit(char32_t{0xFFFD}, text.substr(i, 1));
            i += 1;
        }
    }
}
}  // namespace

std::string removingCharacters(std::string_view text, const CharacterSet& set) {
    std::string out;
    out.reserve(text.size());
    forEachScalar(text, [&](char32_t scalar, std::string_view bytes) {
        if (!set(scalar)) out.append(bytes);
    });
    return out;
}

std::string removingCharacters(std::string_view text, std::string_view characters) {
    std::vector<char32_t> members;
    forEachScalar(characters, [&](char32_t scalar, std::string_view) { members.push_back(scalar); });
    return removingCharacters(text, [&](char32_t scalar) {
        return std::find(members.begin(), members.end(), scalar) != members.end();
    });
}

std::string digitsOnly(std::string_view text) {
    std::string out;
    forEachScalar(text, [&](char32_t scalar, std::string_view bytes) {
        if (isDecimalDigit(scalar)) out.append(bytes);
    });
    return out;
}

std::optional<std::string> substringBetween(std::string_view text, std::string_view start, std::string_view end) {
    const auto first = text.find(start);
    if (first == std::string_view::npos) return std::nullopt;
    const auto from = first + start.size();
    const auto last = text.find(end, from);
    if (last == std::string_view::npos) return std::nullopt;
    return std::string(text.substr(from, last - from));
}

std::string substring(std::string_view text, std::size_t from, std::size_t to) {
    const auto boundaries = characterBoundaries(text);
    const std::size_t count = boundaries.size() - 1;
    from = std::min(from, count);
    to = std::clamp(to, from, count);
    return std::string(text.substr(boundaries[from], boundaries[to] - boundaries[from]));
}

std::optional<std::size_t> characterOffset(std::string_view text, std::string_view needle) {
    const auto boundaries = characterBoundaries(text);
    // A match counts only where it starts and ends on character boundaries ("e" is not found in "é").
    for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) {
        const auto start = std::lower_bound(boundaries.begin(), boundaries.end(), at);
        if (start == boundaries.end() || *start != at) continue;
        if (!std::binary_search(boundaries.begin(), boundaries.end(), at + needle.size())) continue;
        return static_cast<std::size_t>(start - boundaries.begin());
    }
    return std::nullopt;
}

}  // namespace korvel
