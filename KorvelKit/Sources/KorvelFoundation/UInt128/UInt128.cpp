#include "KorvelFoundation/UInt128/UInt128.hpp"

#include <bit>
#include <cmath>

namespace korvel {

namespace {
using Wide = unsigned __int128;

Wide toWide(UInt128 v) { return (static_cast<Wide>(v.upperBits) << 64) | v.lowerBits; }
UInt128 fromWide(Wide v) { return {static_cast<std::uint64_t>(v >> 64), static_cast<std::uint64_t>(v)}; }

[[noreturn]] void fail(UInt128Error::Code code, const char* description) { throw UInt128Error(code, description); }

// The value of a digit character in any radix up to 36, or -1.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return -1;
}

std::optional<UInt128> parseDigits(std::string_view text, unsigned radix) {
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    Wide value = 0;
    const Wide limit = ~Wide{0};
    for (char c : text) {
        const int digit = digitValue(c);
        if (digit < 0 || static_cast<unsigned>(digit) >= radix) return std::nullopt;
        if (value > limit / radix) return std::nullopt;
        value *= radix;
        if (negative) {
            // After a minus sign only zeros keep the value in range.
            if (digit != 0 || value != 0) return std::nullopt;
        } else {
            if (value > limit - static_cast<Wide>(digit)) return std::nullopt;
            value += static_cast<Wide>(digit);
        }
    }
    return fromWide(value);
}
}  // namespace

UInt128 UInt128::fromDouble(double value) {
    if (!(value > -1.0 && value < 0x1p64)) fail(UInt128Error::Code::outOfRange, "floating-point value out of range");
    return {0, static_cast<std::uint64_t>(value)};
}

std::optional<UInt128> UInt128::exactlyFromDouble(double value) {
    if (value == 0) return UInt128{};
    if (!std::isfinite(value) || value < 1 || value >= 0x1p64 || std::trunc(value) != value) return std::nullopt;
    return UInt128{0, static_cast<std::uint64_t>(value)};
}

std::optional<UInt128> UInt128::parse(std::string_view text) {
    unsigned radix = 10;
    if (text.size() >= 2 && text[0] == '0') {
        if (text[1] == 'b') radix = 2;
        else if (text[1] == 'o') radix = 8;
        else if (text[1] == 'x') radix = 16;
        if (radix != 10) text.remove_prefix(2);
    }
    return parseDigits(text, radix);
}

UInt128 UInt128::fromText(std::string_view text) {
    if (auto value = parse(text)) return *value;
    fail(UInt128Error::Code::invalidString, "invalidString");
}

UInt128 UInt128::fromStringLiteral(std::string_view text) { return parse(text).value_or(UInt128{}); }

std::optional<UInt128> UInt128::fromDecimal(std::string_view text) { return parseDigits(text, 10); }

std::string UInt128::toString(int radix, bool uppercase) const {
    if (radix < 2 || radix > 36) fail(UInt128Error::Code::outOfRange, "radix outside 2...36");
    const char* digits = uppercase ? "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "0123456789abcdefghijklmnopqrstuvwxyz";
    Wide value = toWide(*this);
    if (value == 0) return "0";
    std::string text;
    while (value != 0) {
        text.insert(text.begin(), digits[static_cast<int>(value % static_cast<unsigned>(radix))]);
        value /= static_cast<unsigned>(radix);
    }
    return text;
}

UInt128 operator+(UInt128 a, UInt128 b) {
    auto [sum, overflow] = a.addingReportingOverflow(b);
    if (overflow) fail(UInt128Error::Code::overflow, "sum beyond 128 bits");
    return sum;
}
UInt128 operator-(UInt128 a, UInt128 b) {
    auto [difference, overflow] = a.subtractingReportingOverflow(b);
    if (overflow) fail(UInt128Error::Code::overflow, "difference below zero");
    return difference;
}
UInt128 operator*(UInt128 a, UInt128 b) {
    auto [product, overflow] = a.multipliedReportingOverflow(b);
    if (overflow) fail(UInt128Error::Code::overflow, "product beyond 128 bits");
    return product;
}
UInt128 operator/(UInt128 a, UInt128 b) { return a.quotientAndRemainder(b).first; }
UInt128 operator%(UInt128 a, UInt128 b) { return a.quotientAndRemainder(b).second; }

UInt128 UInt128::wrappingMultiply(UInt128 b) const { return multipliedFullWidth(b).second; }

std::pair<UInt128, bool> UInt128::addingReportingOverflow(UInt128 b) const {
    const Wide sum = toWide(*this) + toWide(b);
    return {fromWide(sum), sum < toWide(*this)};
}
std::pair<UInt128, bool> UInt128::subtractingReportingOverflow(UInt128 b) const {
    return {fromWide(toWide(*this) - toWide(b)), b > *this};
}
std::pair<UInt128, bool> UInt128::multipliedReportingOverflow(UInt128 b) const {
    const auto [high, low] = multipliedFullWidth(b);
    return {low, !high.isZero()};
}
std::pair<UInt128, bool> UInt128::dividedReportingOverflow(UInt128 b) const {
    if (b.isZero()) return {*this, true};
    return {fromWide(toWide(*this) / toWide(b)), false};
}
std::pair<UInt128, bool> UInt128::remainderReportingOverflow(UInt128 b) const {
    if (b.isZero()) return {*this, true};
    return {fromWide(toWide(*this) % toWide(b)), false};
}

std::pair<UInt128, UInt128> UInt128::multipliedFullWidth(UInt128 b) const {
    // Schoolbook on 64-bit halves; each partial product fits 128 bits.
    const Wide ll = static_cast<Wide>(lowerBits) * b.lowerBits;
    const Wide lh = static_cast<Wide>(lowerBits) * b.upperBits;
    const Wide hl = static_cast<Wide>(upperBits) * b.lowerBits;
    const Wide hh = static_cast<Wide>(upperBits) * b.upperBits;
    const Wide middle = (ll >> 64) + static_cast<std::uint64_t>(lh) + static_cast<std::uint64_t>(hl);
    const std::uint64_t low0 = static_cast<std::uint64_t>(ll);
    const std::uint64_t low1 = static_cast<std::uint64_t>(middle);
    const Wide high = hh + (lh >> 64) + (hl >> 64) + (middle >> 64);
    return {fromWide(high), UInt128{low1, low0}};
}

std::pair<UInt128, UInt128> UInt128::quotientAndRemainder(UInt128 divisor) const {
    if (divisor.isZero()) fail(UInt128Error::Code::divisionByZero, "division by zero");
    return {fromWide(toWide(*this) / toWide(divisor)), fromWide(toWide(*this) % toWide(divisor))};
}

std::pair<UInt128, UInt128> UInt128::dividingFullWidth(std::pair<UInt128, UInt128> dividend) const {
    if (isZero()) fail(UInt128Error::Code::divisionByZero, "division by zero");
    const auto [high, low] = dividend;
    int first;
    if (!high.isZero()) first = 255 - high.leadingZeroBitCount();
    else if (low.isZero()) return {UInt128{}, UInt128{}};
    else first = 127 - low.leadingZeroBitCount();
    // Bit by bit; the remainder stays below the divisor, so it needs one bit more than 128 only transiently.
    Wide remainder = 0;
    Wide quotient = 0;
    const Wide divisor = toWide(*this);
    for (int index = first; index >= 0; --index) {
        const Wide word = index >= 128 ? toWide(high) : toWide(low);
        const unsigned bit = static_cast<unsigned>((word >> (index % 128)) & 1);
        const bool carry = (remainder >> 127) != 0;
        remainder = (remainder << 1) | bit;
        if (carry || remainder >= divisor) {
            remainder -= divisor;
            if (index < 128) quotient |= Wide{1} << index;
        }
    }
    return {fromWide(quotient), fromWide(remainder)};
}

bool UInt128::isMultiple(UInt128 of) const {
    if (of.isZero()) return isZero();
    return toWide(*this) % toWide(of) == 0;
}

UInt128 UInt128::maskingShiftLeft(UInt128 amount) const {
    return fromWide(toWide(*this) << (amount.lowerBits % 128));
}
UInt128 UInt128::maskingShiftRight(UInt128 amount) const {
    return fromWide(toWide(*this) >> (amount.lowerBits % 128));
}
UInt128 UInt128::smartShift(bool left, std::uint64_t amount) const {
    if (amount >= 128) return {};
    return left ? fromWide(toWide(*this) << amount) : fromWide(toWide(*this) >> amount);
}

int UInt128::leadingZeroBitCount() const {
    return upperBits != 0 ? std::countl_zero(upperBits) : 64 + std::countl_zero(lowerBits);
}
int UInt128::trailingZeroBitCount() const {
    return lowerBits != 0 ? std::countr_zero(lowerBits) : 64 + std::countr_zero(upperBits);
}
int UInt128::nonzeroBitCount() const { return std::popcount(upperBits) + std::popcount(lowerBits); }

int UInt128::log2() const {
    if (isZero()) fail(UInt128Error::Code::outOfRange, "logarithm of zero");
    return 127 - leadingZeroBitCount();
}

std::int64_t UInt128::distance(UInt128 other) const {
    const bool forward = other >= *this;
    const Wide magnitude = forward ? toWide(other) - toWide(*this) : toWide(*this) - toWide(other);
    if (magnitude > static_cast<Wide>(std::numeric_limits<std::int64_t>::max()))
        fail(UInt128Error::Code::overflow, "distance beyond 64 bits");
    const auto value = static_cast<std::int64_t>(magnitude);
    return forward ? value : -value;
}

UInt128 UInt128::advanced(std::int64_t stride) const {
    if (stride >= 0) return *this + UInt128(stride);
    return *this - UInt128(0, static_cast<std::uint64_t>(-(stride + 1)) + 1);
}

std::vector<UInt128> UInt128::stride(UInt128 from, UInt128 to, std::int64_t stride) {
    if (stride == 0) fail(UInt128Error::Code::outOfRange, "stride of zero");
    std::vector<UInt128> values;
    UInt128 current = from;
    while (stride > 0 ? current < to : current > to) {
        values.push_back(current);
        std::pair<UInt128, bool> next =
            stride > 0 ? current.addingReportingOverflow(UInt128(stride))
                       : current.subtractingReportingOverflow(UInt128(0, static_cast<std::uint64_t>(-(stride + 1)) + 1));
        if (next.second) {  // saturate at the bound, and stop after it
            const UInt128 bound = stride > 0 ? max() : UInt128{};
            if (stride > 0 ? bound < to : bound > to) values.push_back(bound);
            break;
        }
        current = next.first;
    }
    return values;
}

std::optional<double> UInt128::toDouble() const {
    if (upperBits != 0) return std::nullopt;
    return static_cast<double>(lowerBits);
}

void to_json(JSON& json, const UInt128& value) {
    json = JSON::object();
    json["upperBits"] = value.upperBits;
    json["lowerBits"] = value.lowerBits;
}

void from_json(const JSON& json, UInt128& value) {
    if (!json.is_object()) throw DecodingError(DecodingError::Code::typeMismatch, "", "Expected an object");
    auto word = [&](const char* key) {
        const auto it = json.find(key);
        if (it == json.end()) throw DecodingError(DecodingError::Code::keyNotFound, key, "No value for the key");
        if (it->is_null()) throw DecodingError(DecodingError::Code::valueNotFound, key, "Null for the key");
        if (!it->is_number_integer() || (!it->is_number_unsigned() && it->get<std::int64_t>() < 0))
            throw DecodingError(DecodingError::Code::typeMismatch, key, "Expected an unsigned 64-bit number");
        return it->get<std::uint64_t>();
    };
    value = UInt128{word("upperBits"), word("lowerBits")};
}

}  // namespace korvel
