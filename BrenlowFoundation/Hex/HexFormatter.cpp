#include "BrenlowFoundation/Hex/HexFormatter.hpp"

namespace brenlow {

const HexFormatter& HexFormatter::shared() {
    static const HexFormatter formatter;
    return formatter;
}

bool HexFormatter::allHexDigits(std::string_view text) {
    // Hex digits are ASCII, so a text of them has as many characters as bytes; any other byte refuses the text.
    return text.find_first_not_of(hexCharacterSet) == std::string_view::npos;
}

std::string HexFormatter::objectValue(std::string_view text) const {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    return std::string(text);
}

std::optional<std::string> HexFormatter::string(const std::optional<std::string>& objectValue) const {
    if (!objectValue || objectValue->size() != 6 || !allHexDigits(*objectValue)) return std::nullopt;
    return objectValue;
}

bool HexFormatter::isPartialStringValid(std::string_view text) const { return text.size() <= 6 && allHexDigits(text); }

}  // namespace brenlow
