#pragma once

#include <array>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/UInt128/UInt128Error.hpp"

namespace korvel {

/// An unsigned 128-bit integer: upperBits × 2^64 + lowerBits.
///
/// The checked operations (+, -, *, /, %, the conversions that need a value in range) throw UInt128Error
/// instead of wrapping or inventing a result; the wrapping (&*, maskingShift*) and reporting forms never throw.
/// Dividing by zero is always an error, except in the reporting forms, which give the dividend and set the flag.
struct UInt128 {
    std::uint64_t upperBits = 0;
    std::uint64_t lowerBits = 0;

    constexpr UInt128() = default;
    constexpr UInt128(std::uint64_t upper, std::uint64_t lower) : upperBits(upper), lowerBits(lower) {}
    /// Any integer that is not negative (integer literals too).
    template <std::integral T>
    constexpr UInt128(T value) : lowerBits(static_cast<std::uint64_t>(value)) {
        if constexpr (std::is_signed_v<T>) {
            if (value < 0) throw UInt128Error(UInt128Error::Code::outOfRange, "negative value for an unsigned integer");
        }
    }

    static constexpr UInt128 zero() { return {}; }
    static constexpr UInt128 max() { return {~std::uint64_t{0}, ~std::uint64_t{0}}; }
    static constexpr int bitWidth = 128;

    template <std::integral T>
    static constexpr std::optional<UInt128> exactly(T value) {
        if constexpr (std::is_signed_v<T>) {
            if (value < 0) return std::nullopt;
        }
        return UInt128(0, static_cast<std::uint64_t>(value));
    }
    /// The low 128 bits of the two's-complement form; negative values are sign-extended (-1 gives max()).
    template <std::integral T>
    static constexpr UInt128 truncating(T value) {
        if constexpr (std::is_signed_v<T>) {
            return {value < 0 ? ~std::uint64_t{0} : 0, static_cast<std::uint64_t>(static_cast<std::int64_t>(value))};
        } else {
            return {0, static_cast<std::uint64_t>(value)};
        }
    }
    template <std::integral T>
    static constexpr UInt128 clamping(T value) {
        if constexpr (std::is_signed_v<T>) {
            if (value < 0) return {};
        }
        return {0, static_cast<std::uint64_t>(value)};
    }
    /// Cut toward zero; the number must lie above -1 and below 2^64.
    static UInt128 fromDouble(double value);
    /// None for a fraction, a negative number, a value of 2^64 or more, an infinity or a NaN.
    static std::optional<UInt128> exactlyFromDouble(double value);

    /// Text with an optional lower-case radix prefix (0b, 0o, 0x) and sign; none when it does not read.
    static std::optional<UInt128> parse(std::string_view text);
    /// As parse, throwing `invalidString` for text that does not read.
    static UInt128 fromText(std::string_view text);
    /// As parse, with 0 for text that does not read.
    static UInt128 fromStringLiteral(std::string_view text);
    /// Decimal text without a prefix (the lossless text form).
    static std::optional<UInt128> fromDecimal(std::string_view text);

    std::string toString(int radix = 10, bool uppercase = false) const;
    std::string description() const { return toString(10); }

    std::array<std::uint64_t, 2> words() const { return {lowerBits, upperBits}; }

    // Arithmetic.
    friend UInt128 operator+(UInt128 a, UInt128 b);
    friend UInt128 operator-(UInt128 a, UInt128 b);
    friend UInt128 operator*(UInt128 a, UInt128 b);
    friend UInt128 operator/(UInt128 a, UInt128 b);
    friend UInt128 operator%(UInt128 a, UInt128 b);
    UInt128& operator+=(UInt128 b) { return *this = *this + b; }
    UInt128& operator-=(UInt128 b) { return *this = *this - b; }
    UInt128& operator*=(UInt128 b) { return *this = *this * b; }
    UInt128& operator/=(UInt128 b) { return *this = *this / b; }
    UInt128& operator%=(UInt128 b) { return *this = *this % b; }
    /// The low 128 bits of the product.
    UInt128 wrappingMultiply(UInt128 b) const;

    std::pair<UInt128, bool> addingReportingOverflow(UInt128 b) const;
    std::pair<UInt128, bool> subtractingReportingOverflow(UInt128 b) const;
    std::pair<UInt128, bool> multipliedReportingOverflow(UInt128 b) const;
    /// Division by zero gives this value with the flag set.
    std::pair<UInt128, bool> dividedReportingOverflow(UInt128 b) const;
    std::pair<UInt128, bool> remainderReportingOverflow(UInt128 b) const;
    /// The 256-bit product as (high, low).
    std::pair<UInt128, UInt128> multipliedFullWidth(UInt128 b) const;
    std::pair<UInt128, UInt128> quotientAndRemainder(UInt128 divisor) const;
    /// Divides the 256-bit (high, low) by this value: (quotient, remainder); quotient bits above 127 are dropped.
    std::pair<UInt128, UInt128> dividingFullWidth(std::pair<UInt128, UInt128> dividend) const;
    /// Of 0, only 0 is a multiple.
    bool isMultiple(UInt128 of) const;
    int signum() const { return isZero() ? 0 : 1; }
    bool isZero() const { return upperBits == 0 && lowerBits == 0; }

    // Bits.
    friend UInt128 operator~(UInt128 a) { return {~a.upperBits, ~a.lowerBits}; }
    friend UInt128 operator&(UInt128 a, UInt128 b) { return {a.upperBits & b.upperBits, a.lowerBits & b.lowerBits}; }
    friend UInt128 operator|(UInt128 a, UInt128 b) { return {a.upperBits | b.upperBits, a.lowerBits | b.lowerBits}; }
    friend UInt128 operator^(UInt128 a, UInt128 b) { return {a.upperBits ^ b.upperBits, a.lowerBits ^ b.lowerBits}; }
    UInt128& operator&=(UInt128 b) { return *this = *this & b; }
    UInt128& operator|=(UInt128 b) { return *this = *this | b; }
    UInt128& operator^=(UInt128 b) { return *this = *this ^ b; }
    /// Shifts by the amount's low word modulo 128.
    UInt128 maskingShiftLeft(UInt128 amount) const;
    UInt128 maskingShiftRight(UInt128 amount) const;
    /// Smart shifts: a negative amount shifts the other way; 128 or more gives 0.
    template <std::integral T>
    friend UInt128 operator<<(UInt128 a, T amount) {
        return a.smartShift(!(amount < 0), absoluteAmount(amount));
    }
    template <std::integral T>
    friend UInt128 operator>>(UInt128 a, T amount) {
        return a.smartShift(amount < 0, absoluteAmount(amount));
    }
    template <std::integral T>
    UInt128& operator<<=(T amount) { return *this = *this << amount; }
    template <std::integral T>
    UInt128& operator>>=(T amount) { return *this = *this >> amount; }

    int leadingZeroBitCount() const;
    int trailingZeroBitCount() const;
    int nonzeroBitCount() const;
    UInt128 significantBitCount() const { return UInt128(128 - leadingZeroBitCount()); }
    /// The index of the highest set bit; the value must not be zero.
    int log2() const;

    UInt128 byteSwapped() const { return {__builtin_bswap64(lowerBits), __builtin_bswap64(upperBits)}; }
    UInt128 bigEndian() const { return byteSwapped(); }
    UInt128 littleEndian() const { return *this; }
    static UInt128 fromBigEndian(UInt128 value) { return value.byteSwapped(); }
    static UInt128 fromLittleEndian(UInt128 value) { return value; }

    /// other - this, which must fit a signed 64-bit integer.
    std::int64_t distance(UInt128 other) const;
    /// This value moved by `stride`; the result must lie in range.
    UInt128 advanced(std::int64_t stride) const;
    /// The values from `from` stepping by `stride` while before `to` (toward it); a step that would leave 0...max
    /// stops at the bound, and that value is the last.
    static std::vector<UInt128> stride(UInt128 from, UInt128 to, std::int64_t stride);

    /// The value as a double; none when the upper word is not 0.
    std::optional<double> toDouble() const;

    friend bool operator==(const UInt128&, const UInt128&) = default;
    friend std::strong_ordering operator<=>(const UInt128& a, const UInt128& b) {
        if (auto c = a.upperBits <=> b.upperBits; c != 0) return c;
        return a.lowerBits <=> b.lowerBits;
    }

private:
    template <std::integral T>
    static std::uint64_t absoluteAmount(T amount) {
        if constexpr (std::is_signed_v<T>) {
            return amount < 0 ? static_cast<std::uint64_t>(-(static_cast<std::int64_t>(amount) + 1)) + 1
                              : static_cast<std::uint64_t>(amount);
        } else {
            return static_cast<std::uint64_t>(amount);
        }
    }
    UInt128 smartShift(bool left, std::uint64_t amount) const;
};

/// {"upperBits": u, "lowerBits": l}; both keys required, each an unsigned 64-bit number.
void to_json(JSON& json, const UInt128& value);
void from_json(const JSON& json, UInt128& value);

}  // namespace korvel

template <>
struct std::hash<korvel::UInt128> {
    std::size_t operator()(const korvel::UInt128& value) const noexcept {
        std::size_t seed = std::hash<std::uint64_t>{}(value.lowerBits);
        seed ^= std::hash<std::uint64_t>{}(value.upperBits) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        return seed;
    }
};
