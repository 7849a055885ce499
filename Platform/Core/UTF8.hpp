#pragma once

#include <string_view>

namespace platform {

/// True when `text` is well-formed UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF, no
/// truncated sequence. NUL bytes are valid UTF-8; callers that cannot carry them check for them themselves.
bool isValidUTF8(std::string_view text);

}  // namespace platform
