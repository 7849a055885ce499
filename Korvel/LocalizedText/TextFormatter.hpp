#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "Korvel/LocalizedText/FormatString.hpp"

namespace platform {
class FormattingBackend;
}

namespace korvel {

/// One argument as the lookup passes it: a value's description or a signed 64-bit integer.
using FormatArgument = std::variant<std::string, std::int64_t>;

/// Fills a parsed text with its arguments. Integers take the locale's digits grouping and minus sign from
/// `backend`. Throws FormatString::Error when the arguments do not match the text's signature (count or kind),
/// so nothing is ever read that was not given.
std::string formatText(const FormatString& format, std::span<const FormatArgument> arguments,
                       const platform::FormattingBackend& backend);

/// True when the arguments have exactly the kinds of `signature`.
bool argumentsMatch(std::span<const FormatArgument> arguments, std::span<const FormatArgumentKind> signature);

}  // namespace korvel
