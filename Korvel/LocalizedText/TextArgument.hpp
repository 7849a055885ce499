#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

class QString;

namespace korvel {

/// A "value" argument of a text: any value, shown by its standard description. Texts are kept as they are;
/// integers are their decimal digits; floating-point numbers the shortest form that reads back the same
/// ("5.0", "0.1", "nan", "inf"); truth values "true" and "false". Numbers are not localised here: a caller who
/// wants a locale's number passes the formatted text.
class TextArgument {
public:
    TextArgument(std::string text) : description_(std::move(text)) {}
    TextArgument(std::string_view text) : description_(text) {}
    TextArgument(const char* text) : description_(text ? text : "") {}
    TextArgument(const QString& text);
    TextArgument(bool value) : description_(value ? "true" : "false") {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    TextArgument(T value) : description_(std::to_string(value)) {}
    TextArgument(double value);
    TextArgument(float value) : TextArgument(static_cast<double>(value)) {}

    const std::string& description() const { return description_; }

private:
    std::string description_;
};

}  // namespace korvel
