#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

/// A set of Unicode scalars, as a membership test.
using CharacterSet = std::function<bool(char32_t)>;

/// The scalars of UTF-8 text, in order; none for text that is not valid UTF-8.
std::optional<std::vector<char32_t>> decodeUTF8(std::string_view text);
/// Appends the UTF-8 form of a scalar.
void appendUTF8(std::string& out, char32_t scalar);

/// White space and the other space separators (space, tab, line breaks, no-break and the typographic spaces).
bool isWhitespace(char32_t scalar);
/// Every Unicode decimal digit (category Nd), not only 0 to 9.
bool isDecimalDigit(char32_t scalar);

/// Byte offsets where user-perceived characters begin, plus the end: a scalar with the marks, joiners and
/// modifiers that attach to it, CR LF, and regional-indicator pairs each count as one character.
std::vector<std::size_t> characterBoundaries(std::string_view text);

}  // namespace korvel
