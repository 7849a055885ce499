#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "KorvelFoundation/Strings/UnicodeText.hpp"

// Text clean-up and slicing. Offsets count user-perceived characters from the start. Text that is not valid
// UTF-8 is handled byte by byte as if each byte were a scalar of its own (nothing is dropped by accident).
namespace korvel {

/// The text without the scalars that belong to `set`; the others keep their order.
std::string removingCharacters(std::string_view text, const CharacterSet& set);
/// The same, with the set made of the scalars of `characters`.
std::string removingCharacters(std::string_view text, std::string_view characters);
/// Only the decimal digits of the text (every Unicode decimal digit), in order.
std::string digitsOnly(std::string_view text);
/// The text between the end of the first `start` and the first `end` after it; none when either is missing.
std::optional<std::string> substringBetween(std::string_view text, std::string_view start, std::string_view end);
/// The characters from `from` (included) to `to` (excluded); offsets past the end are cut to it.
std::string substring(std::string_view text, std::size_t from, std::size_t to);
/// The character offset where `needle` (a character or a text) first begins; none when absent.
std::optional<std::size_t> characterOffset(std::string_view text, std::string_view needle);

}  // namespace korvel
