/*
 * Makes the short percent, frequency and byte texts, each by first reducing the number and then
 * writing it out. The whole-number texts round or cut the value before a shared integer
 * conversion. The one-decimal percent goes through interpolatedDescription and swaps in the
 * locale's separator. Byte texts first pass through formatterByteCount, then through a shared
 * formatter.
 */
#include "KorvelFoundation/Formatters/ValueText.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "KorvelFoundation/Formatters/SharedFormatters.hpp"
#include "Platform/Core/Formatting/FormattingBackend.hpp"

namespace korvel {

namespace {
// The cast cuts toward zero, so callers round beforehand. It needs a finite value in the 64-bit
// range. Going through an integer also drops a negative zero: -0.004 rounded prints as "0".
std::string wholeNumber(double value) { return std::to_string(static_cast<std::int64_t>(value)); }
}  // namespace

double truncatedPercent(double fraction) {
    const double percent = fraction * 100;
    // copysign points the nudge away from zero on both sides: -0.57 gives -57, where a plain +1e-9
    // would leave -56.
    return std::trunc(percent + std::copysign(1e-9, percent));
}

std::string percentString(double fraction) { return wholeNumber(truncatedPercent(fraction)) + kPercentSuffix; }

std::string roundedPercentString(double fraction) { return wholeNumber(std::round(fraction * 100)) + kPercentSuffix; }

std::string roundedPercentValueString(double percent) { return wholeNumber(std::round(percent)) + kPercentSuffix; }

std::string oneDecimalPercentValueString(double percent) {
    // 45.67 becomes 456 tenths and then 45.6; 45 becomes "45.0". A small negative such as -0.05
    // becomes integer 0 and loses its sign.
    const auto tenths = static_cast<std::int64_t>(percent * 10);  // toward zero
    std::string text = interpolatedDescription(static_cast<double>(tenths) / 10) + kPercentSuffix;
    std::string separator = platform::FormattingBackend::current()->numberSymbols().decimalSeparator;
    if (separator.empty()) separator = ",";
    // The search resumes after the inserted separator. Starting again at the same place would
    // never end when the separator is itself a point.
    for (auto at = text.find('.'); at != std::string::npos; at = text.find('.', at + separator.size()))
        text.replace(at, 1, separator);
    return text;
}

std::string megahertzString(double megahertz) { return wholeNumber(std::round(megahertz)) + " MHz"; }

std::string interpolatedDescription(double value) {
    // These must leave early: to_chars writes them without an exponent, which the parsing below
    // relies on.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
    // The shortest round-trip digits, laid out in fixed notation for exponents -4...15 and as d.ddde±XX
    // otherwise.
    std::array<char, 64> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::scientific).ptr;
    const std::string scientific(buffer.data(), end);
    const auto e = scientific.find('e');
    const int exponent = std::stoi(scientific.substr(e + 1));
    const bool negative = scientific[0] == '-';
    std::string digits;
    // Drops the sign and the point, leaving bare digits whose place the exponent gives: 45.5 is
    // "4.55e+01", so digits "455" and exponent 1.
    for (char c : scientific.substr(0, e))
        if (c >= '0' && c <= '9') digits += c;
    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= 16) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        const std::string power = std::to_string(std::abs(exponent));
        // The exponent has at least two digits: 0.000015 gives "1.5e-05".
        out += (power.size() < 2 ? "0" : "") + power;
        return out;
    }
    if (exponent < 0) {
        // 0.00123 has digits "123" and exponent -3, so two zeros go in after the point.
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        return out;
    }
    const auto wholeDigits = static_cast<std::size_t>(exponent + 1);
    if (digits.size() <= wholeDigits) {
        // 1200 has digits "12" and four whole places: two zeros fill up, giving "1200.0".
        out += digits + std::string(wholeDigits - digits.size(), '0') + ".0";
    } else {
        out += digits.substr(0, wholeDigits) + "." + digits.substr(wholeDigits);
    }
    return out;
}

std::int64_t formatterByteCount(double byteCount) {
    // Both bounds are exclusive. 5,500,000 is about 5.2 mebibytes, cut to 5 and returned as
    // 5,242,880. Scaling by a power of two is exact, so the cut adds no rounding error.
    if (byteCount > 1'048'576.0 && byteCount < 1'073'741'824.0)
        return static_cast<std::int64_t>(std::trunc(byteCount * 0x1p-20)) << 20;
    // NaN and values beyond the integer range have no byte count; converting them would be undefined.
    if (!(byteCount > -0x1p63 && byteCount < 0x1p63)) return 0;
    return static_cast<std::int64_t>(byteCount);
}

std::string byteCountFromShared(double byteCount, const platform::ByteCountFormatter& formatter) {
    return formatter.string(formatterByteCount(byteCount));
}

std::string fileByteCountString(double byteCount) { return byteCountFromShared(byteCount, ByteCountFormatter::file()); }

std::string decimalByteCountString(double byteCount) {
    return byteCountFromShared(byteCount, ByteCountFormatter::memory());
}

}  // namespace korvel
