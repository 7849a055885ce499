#pragma once

#include <string>
#include <string_view>

namespace brenlow::AppLogger {

/// `text` made safe to put in a log line when it comes from outside (a client's path, a peer's name): every
/// control character (C0, DEL, C1), the line and paragraph separators and the bidirectional overrides are
/// written as an escape ("\n", "\t", "\x1b", "\u{2028}"), a backslash as "\\" so that an escape cannot be
/// forged, and a byte that is not well-formed UTF-8 as "\xNN". Everything else stays as it is, so a line
/// never gains a line break, a terminal sequence or reordered text from what it quotes.
std::string escaped(std::string_view text);

}  // namespace brenlow::AppLogger
