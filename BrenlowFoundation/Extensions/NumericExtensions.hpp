#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "BrenlowFoundation/Extensions/Ranges.hpp"

namespace brenlow {

/// Cut toward zero to a 64-bit whole number (finite values inside the 64-bit range; others saturate, NaN is 0).
template <std::floating_point T>
std::int64_t intValue(T value) {
    if (std::isnan(value)) return 0;
    if (value >= T(0x1p63)) return std::numeric_limits<std::int64_t>::max();
    if (value < T(-0x1p63)) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

template <std::floating_point T>
T clamped(T value, ClosedRange<T> range) {
    return std::min(range.upper, std::max(range.lower, value));
}
template <std::floating_point T>
T clamped(T value, PartialRangeFrom<T> range) {
    return std::max(range.lower, value);
}
template <std::floating_point T>
T clamped(T value, PartialRangeThrough<T> range) {
    return std::min(range.upper, value);
}
/// The upper bound is replaced by the next value below it (so an empty range gives a value below its lower bound).
template <std::floating_point T>
T clamped(T value, HalfOpenRange<T> range) {
    return clamped(value, ClosedRange<T>{range.lower, std::nextafter(range.upper, -std::numeric_limits<T>::infinity())});
}
template <std::floating_point T>
T clamped(T value, PartialRangeUpTo<T> range) {
    return std::min(value, std::nextafter(range.upper, -std::numeric_limits<T>::infinity()));
}

/// The value moved linearly from `source` to `target`, unclamped.
template <std::floating_point T>
T mapped(T value, ClosedRange<T> source, ClosedRange<T> target) {
    return (value - source.lower) / (source.upper - source.lower) * (target.upper - target.lower) + target.lower;
}

/// The point of the quadratic Bezier curve p0, p1, p2 at t (t is not limited to 0...1).
template <std::floating_point T>
T quadraticBezierValue(T t, T p0, T p1, T p2) {
    const T u = T(1) - t;
    return (p0 * (u * u) + ((T(2) * p1) * u) * t) + p2 * (t * t);
}

/// The integer as a 64-bit float (nearest).
template <std::integral T>
double doubleValue(T value) {
    if constexpr (std::is_signed_v<T>) return static_cast<double>(static_cast<std::int64_t>(value));
    else return static_cast<double>(static_cast<std::uint64_t>(value));
}

template <std::integral T>
T clamped(T value, ClosedRange<T> range) {
    return std::min(range.upper, std::max(range.lower, value));
}
template <std::integral T>
T clamped(T value, PartialRangeFrom<T> range) {
    return std::max(range.lower, value);
}
template <std::integral T>
T clamped(T value, PartialRangeThrough<T> range) {
    return std::min(range.upper, value);
}
/// Limited to lower...upper-1; an empty range (lower == upper) gives lower.
template <std::integral T>
T clamped(T value, HalfOpenRange<T> range) {
    const T last = range.lower < range.upper ? T(range.upper - 1) : range.lower;
    return std::min(last, std::max(range.lower, value));
}
/// Limited to upper-1. A range up to the type's smallest value holds nothing; it gives that smallest value.
template <std::integral T>
T clamped(T value, PartialRangeUpTo<T> range) {
    if (range.upper == std::numeric_limits<T>::min()) return range.upper;
    return std::min(value, T(range.upper - 1));
}

}  // namespace brenlow
