#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvel {

/// What an argument of a text is: "%@" takes a value's description, "%d" and "%i" a signed 64-bit integer.
enum class FormatArgumentKind { value, integer };

/// A text of the table read as a format: literal runs and argument references. Only "%%", "%@", "%d", "%i" (with
/// the length modifiers l, ll and q) and their positional forms ("%2$@") are understood; anything else after a
/// "%" is an error, so a translation can never make the formatter read what it was not given.
class FormatString {
public:
    struct Piece {
        std::string literal;       // used when argument < 0
        int argument = -1;         // 0-based index into the arguments
        FormatArgumentKind kind = FormatArgumentKind::value;
        bool operator==(const Piece&) const = default;
    };

    enum class ErrorCode { unknownSpecifier, unterminatedSpecifier, mixedPositions, badPosition, repeatedArgument };
    class Error : public std::runtime_error {
    public:
        Error(ErrorCode code, std::string message) : std::runtime_error(std::move(message)), code_(code) {}
        ErrorCode code() const { return code_; }

    private:
        ErrorCode code_;
    };

    /// Throws Error for a specifier it does not understand, for positional and plain specifiers mixed in one
    /// text, for a position of 0 or beyond 99, for an argument referenced twice and for a gap in the positions.
    static FormatString parse(std::string_view text);

    const std::vector<Piece>& pieces() const { return pieces_; }
    /// The kinds of the arguments, in argument order.
    const std::vector<FormatArgumentKind>& signature() const { return signature_; }

private:
    std::vector<Piece> pieces_;
    std::vector<FormatArgumentKind> signature_;
};

const char* formatArgumentKindName(FormatArgumentKind kind);

}  // namespace korvel
