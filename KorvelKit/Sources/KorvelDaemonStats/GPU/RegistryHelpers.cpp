/*
 * Converts a property value of whichever number kind the driver published into the one kind the
 * caller wants. Each alternative is tested separately because the variant lookup matches the
 * stored type exactly and converts nothing.
 */
#include "KorvelDaemonStats/GPU/RegistryHelpers.hpp"

#include <cmath>

namespace korvel {

namespace {

// Truncation as a number object's signed 64-bit reading does it; beyond that range (or NaN) nothing.
std::optional<std::uint64_t> truncatedNonNegative(double value) {
    // The check precedes the final cast, which is undefined for a value the integer cannot hold.
    if (!std::isfinite(value)) return std::nullopt;
    const double truncated = std::trunc(value);
    // The upper bound is 2^63. 2.9 gives 2, and -0.7 truncates to negative zero, which is not
    // below 0 and so gives 0.
    if (truncated < 0 || truncated >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::uint64_t>(truncated);
}

}  // namespace

std::optional<std::uint64_t> registryInteger(const RegistryValue* value) {
    if (value == nullptr) return std::nullopt;
    if (const auto* v = value->get<std::uint64_t>()) return *v;
    // Without the sign check, -1 would turn into the largest unsigned value.
    if (const auto* v = value->get<std::int64_t>()) return *v >= 0 ? std::optional<std::uint64_t>(*v) : std::nullopt;
    if (const auto* v = value->get<double>()) return truncatedNonNegative(*v);
    if (const auto* v = value->get<float>()) return truncatedNonNegative(*v);
    if (const auto* v = value->get<bool>()) return *v ? 1 : 0;
    return std::nullopt;
}

std::optional<double> registryDouble(const RegistryValue* value) {
    if (value == nullptr) return std::nullopt;
    if (const auto* v = value->get<double>()) return *v;
    if (const auto* v = value->get<float>()) return static_cast<double>(*v);
    if (const auto* v = value->get<std::int64_t>()) return static_cast<double>(*v);
    // Integers above 2^53 may be rounded to the nearest double.
    if (const auto* v = value->get<std::uint64_t>()) return static_cast<double>(*v);
    if (const auto* v = value->get<bool>()) return *v ? 1.0 : 0.0;
    return std::nullopt;
}

}  // namespace korvel
