#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <string>

#include "Platform/Core/Formatting/ByteCountFormatter.hpp"

// The short texts of gauges, cards and widgets. Percent texts end in U+2008 PUNCTUATION SPACE and "%"; the
// megahertz text ends in " MHz"; whole numbers are plain decimal digits with a leading "-" for negatives.
namespace korvel {

/// U+2008 PUNCTUATION SPACE followed by "%".
inline constexpr const char* kPercentSuffix = "\u2008%";

/// The fraction times 100, cut toward zero ("99 %" for 0.999, "57 %" for 0.57).
std::string percentString(double fraction);
/// The fraction times 100 cut toward zero, after a nudge of 1e-9 away from zero: the product's rounding error
/// (0.57 × 100 = 56.99999999999999) must not cost a whole percent.
double truncatedPercent(double fraction);
/// The fraction times 100, rounded half away from zero.
std::string roundedPercentString(double fraction);
/// A percent value rounded half away from zero.
std::string roundedPercentValueString(double percent);
/// A percent value cut to one decimal, with the locale's decimal separator ("45.6 %").
std::string oneDecimalPercentValueString(double percent);
/// A frequency in megahertz rounded half away from zero ("2400 MHz").
std::string megahertzString(double megahertz);
/// The shortest text that reads back as the same double; a whole value keeps one decimal ("45.0").
std::string interpolatedDescription(double value);

/// A byte count cut down to whole mebibytes when strictly between 2^20 and 2^30; otherwise cut toward zero.
std::int64_t formatterByteCount(double byteCount);
/// The shared file-style text of a prepared byte count.
std::string fileByteCountString(double byteCount);
/// The shared memory-style text of a prepared byte count (memory style, whatever the name says).
std::string decimalByteCountString(double byteCount);
/// The text of `formatter` for the prepared byte count.
std::string byteCountFromShared(double byteCount, const platform::ByteCountFormatter& formatter);

/// A percent value as a whole number ("42 %").
std::string percentString(std::integral auto percent) {
    return std::to_string(static_cast<std::int64_t>(percent)) + kPercentSuffix;
}
std::string interpolatedDescription(std::integral auto value) { return std::to_string(value); }

/// The whole-mebibyte truncation when `wholeMebibytes` is set (compared in the count's own type); otherwise the
/// count unchanged.
template <std::integral T>
std::int64_t formatterByteCount(T byteCount, bool wholeMebibytes) {
    if constexpr (sizeof(T) >= 4) {  // narrower types never reach a mebibyte
        if (wholeMebibytes && byteCount > (T(1) << 20) && byteCount < (T(1) << 30))
            return static_cast<std::int64_t>(std::trunc(static_cast<double>(byteCount) * 0x1p-20)) << 20;
    }
    return static_cast<std::int64_t>(byteCount);
}
/// A new formatter for this call, with the given units and style.
template <std::integral T>
std::string byteCountString(T byteCount, std::uint32_t allowedUnits,
                            platform::ByteCountFormatter::CountStyle countStyle, bool wholeMebibytes) {
    platform::ByteCountFormatter formatter;
    formatter.allowedUnits = allowedUnits;
    formatter.countStyle = countStyle;
    return formatter.string(formatterByteCount(byteCount, wholeMebibytes));
}
/// Bytes to decimal megabytes (÷ 1,000,000, toward zero) and back.
template <std::integral T>
T decimalMegabytes(T byteCount) {
    return byteCount / T(1'000'000);
}
template <std::integral T>
T decimalMegabytesToBytes(T megabytes) {
    return megabytes * T(1'000'000);
}

}  // namespace korvel
