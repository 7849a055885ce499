/*
 * Writes a double as text by taking its shortest digits and decimal exponent from std::to_chars,
 * then placing the point and zeros itself. This keeps the choice between plain and exponent form
 * in this function.
 */
#include "BrenlowFoundation/FileSystem/DoubleDescription.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace brenlow {

std::string doubleDescription(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Zero is below 1e-4 and would otherwise take the exponent form; signbit is needed because
    // -0.0 < 0 is false.
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest round-trip digits and their exponent, from the scientific form "d.ddde±x".
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string scientific(buffer, ec == std::errc() ? end : buffer);
    const auto e = scientific.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (scientific[i] != '.') digits += scientific[i];
    const int exponent = std::atoi(scientific.c_str() + e + 1);  // value = d.ddd × 10^exponent

    std::string text = value < 0 ? "-" : "";
    const double magnitude = std::fabs(value);
    if (magnitude < 1e-4 || magnitude >= 9007199254740992.0) {
        text += digits.substr(0, 1);
        if (digits.size() > 1) text += "." + digits.substr(1);
        const int shown = std::abs(exponent);
        text += exponent < 0 ? "e-" : "e+";
        if (shown < 10) text += '0';
        text += std::to_string(shown);
        return text;
    }
    if (exponent < 0) {
        // 0.0123 has digits "123" and exponent -2, so one zero goes between the point and the
        // digits.
        text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        // The number of digits before the point. 500 has digit "5" and exponent 2, so two zeros
        // fill it up to "500.0"; 123.5 has digits "1235" and is split after the third.
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            text += digits + std::string(whole - digits.size(), '0') + ".0";
        } else {
            text += digits.substr(0, whole) + "." + digits.substr(whole);
        }
    }
    return text;
}

}  // namespace brenlow
