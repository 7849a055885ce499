#include "Korvel/LocalizedText/TextFormatter.hpp"

#include <string_view>

#include "Platform/Core/Formatting/FormattingBackend.hpp"

namespace korvel {

bool argumentsMatch(std::span<const FormatArgument> arguments, std::span<const FormatArgumentKind> signature) {
    if (arguments.size() != signature.size()) {
        return false;
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const bool isInteger = std::holds_alternative<std::int64_t>(arguments[i]);
        if (isInteger != (signature[i] == FormatArgumentKind::integer)) {
            return false;
        }
    }
    return true;
}

std::string formatText(const FormatString& format, std::span<const FormatArgument> arguments,
                       const platform::FormattingBackend& backend) {
    if (!argumentsMatch(arguments, format.signature())) {
        throw FormatString::Error(FormatString::ErrorCode::badPosition,
                                  "the arguments do not match the text's placeholders");
    }
    std::string result;
    for (const auto& piece : format.pieces()) {
        if (piece.argument < 0) {
            result += piece.literal;
            continue;
        }
        const auto& argument = arguments[static_cast<std::size_t>(piece.argument)];
        if (const auto* text = std::get_if<std::string>(&argument)) {
            result += *text;
        } else {
            result += backend.localizeNumber(std::to_string(std::get<std::int64_t>(argument)), true);
        }
    }
    return result;
}

}  // namespace korvel
