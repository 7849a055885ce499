#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brenlow {

/// The rules of a text field that holds six hex digits of a colour (the UI wraps it in its field validator).
class HexFormatter {
public:
    /// The 22 characters 0-9, A-F and a-f.
    static constexpr std::string_view hexCharacterSet = "0123456789ABCDEFabcdef";

    static const HexFormatter& shared();

    /// The object value for a text: the text without a leading "#" (a "#" elsewhere stays). Always succeeds.
    std::string objectValue(std::string_view text) const;
    /// The text for an object value: the value itself when it is exactly six hex digits (case kept), else none.
    std::optional<std::string> string(const std::optional<std::string>& objectValue) const;
    /// Whether a proposed text may stand in the field: at most six characters, all hex digits (empty is fine).
    bool isPartialStringValid(std::string_view text) const;

private:
    static bool allHexDigits(std::string_view text);
};

}  // namespace brenlow
