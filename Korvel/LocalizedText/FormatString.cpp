/*
 * Reads a text once from left to right, cutting it into literal runs and argument references, and
 * derives the argument kinds from the references found. The pieces keep the order of the text,
 * while the signature is built after the scan from a map sorted by argument index. The text table
 * generator compares that signature with the declared arguments. The first broken rule throws, so
 * a caller never gets a partly read result.
 */
#include "Korvel/LocalizedText/FormatString.hpp"

#include <charconv>
#include <map>

namespace korvel {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const char* formatArgumentKindName(FormatArgumentKind kind) {
    return kind == FormatArgumentKind::value ? "value" : "integer";
}

FormatString FormatString::parse(std::string_view text) {
    FormatString result;
    std::string literal;
    std::map<int, FormatArgumentKind> kinds;  // by 0-based argument index
    int sequential = 0;
    bool anyPositional = false;
    bool anySequential = false;

    // Runs before each argument piece and once after the loop, so no empty literal piece is
    // stored. The clear is needed because a moved-from string has no guaranteed content.
    auto flushLiteral = [&] {
        if (!literal.empty()) {
            result.pieces_.push_back(Piece{std::move(literal), -1, FormatArgumentKind::value});
            literal.clear();
        }
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            literal += text[i];
            continue;
        }
        const std::size_t start = i;
        if (++i >= text.size()) {
            throw Error(ErrorCode::unterminatedSpecifier, "a \"%\" ends the text");
        }
        // An escaped percent joins the current run: "5%% of %@" gives the literal "5% of " and
        // then argument 0.
        if (text[i] == '%') {
            literal += '%';
            continue;
        }
        // An optional position: digits followed by "$".
        int position = -1;
        std::size_t digitsEnd = i;
        while (digitsEnd < text.size() && isDigit(text[digitsEnd])) {
            ++digitsEnd;
        }
        // Without the "$" the digits are not skipped, so "%5d" fails below as an unknown specifier
        // at "5".
        if (digitsEnd > i && digitsEnd < text.size() && text[digitsEnd] == '$') {
            int value = 0;
            if (digitsEnd - i > 2 || std::from_chars(text.data() + i, text.data() + digitsEnd, value).ec != std::errc{} ||
                value < 1) {
                throw Error(ErrorCode::badPosition,
                            "position out of range in \"" + std::string(text.substr(start, digitsEnd + 1 - start)) + "\"");
            }
            position = value - 1;
            i = digitsEnd + 1;
        }
        // Length modifiers of 64-bit integers; they change nothing here.
        std::size_t conversion = i;
        if (text.substr(conversion, 2) == "ll") {
            conversion += 2;
        } else if (conversion < text.size() && (text[conversion] == 'l' || text[conversion] == 'q')) {
            conversion += 1;
        }
        if (conversion >= text.size()) {
            throw Error(ErrorCode::unterminatedSpecifier, "a specifier ends the text unfinished");
        }
        FormatArgumentKind kind;
        const char c = text[conversion];
        // A length modifier moves `conversion` past `i`, so "%l@" is refused.
        if (c == '@' && conversion == i) {
            kind = FormatArgumentKind::value;
        } else if (c == 'd' || c == 'i') {
            kind = FormatArgumentKind::integer;
        } else {
            throw Error(ErrorCode::unknownSpecifier,
                        "unsupported specifier \"" + std::string(text.substr(start, conversion + 1 - start)) + "\"");
        }
        // The loop's own increment then steps past the conversion letter.
        i = conversion;
        int argument;
        if (position >= 0) {
            anyPositional = true;
            argument = position;
        } else {
            anySequential = true;
            argument = sequential++;
        }
        if (anyPositional && anySequential) {
            throw Error(ErrorCode::mixedPositions, "positional and plain specifiers are mixed");
        }
        if (!kinds.emplace(argument, kind).second) {
            throw Error(ErrorCode::repeatedArgument, "argument " + std::to_string(argument + 1) + " is used twice");
        }
        flushLiteral();
        result.pieces_.push_back(Piece{{}, argument, kind});
    }
    flushLiteral();

    int expected = 0;
    // "%2$d %1$@" gives the signature value, integer. With "%1$@ %3$@" index 2 meets an expected
    // 1, and the increment has already made `expected` the 1-based number of the missing argument,
    // 2.
    for (const auto& [argument, kind] : kinds) {
        if (argument != expected++) {
            throw Error(ErrorCode::badPosition, "argument " + std::to_string(expected) + " is never used");
        }
        result.signature_.push_back(kind);
    }
    return result;
}

}  // namespace korvel
