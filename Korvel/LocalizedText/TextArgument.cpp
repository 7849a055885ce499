#include "Korvel/LocalizedText/TextArgument.hpp"

#include <charconv>
#include <cmath>

#include <QString>

namespace korvel {

TextArgument::TextArgument(const QString& text) : description_(text.toStdString()) {}

TextArgument::TextArgument(double value) {
    if (std::isnan(value)) {
        description_ = "nan";
        return;
    }
    if (std::isinf(value)) {
        description_ = value < 0 ? "-inf" : "inf";
        return;
    }
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    description_.assign(buffer, end);
    // A whole number keeps one decimal place, as a floating-point value's description does ("5.0").
    if (description_.find_first_of(".e") == std::string::npos) {
        description_ += ".0";
    }
}

}  // namespace korvel
