/*
 * Reads typed values out of a registry dictionary, accepting a number in whichever numeric kind it
 * was stored. The integer readers share exactInteger, which refuses a value it would have to round
 * or wrap, whereas floatingPoint accepts the loss of precision and flag builds on it. A missing
 * key and a value of an unusable kind both come back as an empty optional, so callers need one
 * check.
 */
#include "KorvelDaemonStats/Battery/BatteryProperties.hpp"

#include <cmath>
#include <limits>

namespace korvel::BatteryProperties {

namespace {

// Booleans count as 1 and 0. A double of 3.0 gives 3, but 3.5 gives nothing rather than a
// truncated figure.
std::optional<std::int64_t> exactInteger(const RegistryValue& value) {
    if (const auto* v = value.get<std::int64_t>()) return *v;
    if (const auto* v = value.get<std::uint64_t>())
        return *v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::optional<std::int64_t>(static_cast<std::int64_t>(*v))
                   : std::nullopt;
    if (const auto* v = value.get<bool>()) return *v ? 1 : 0;
    double number = 0;
    if (const auto* v = value.get<double>()) number = *v;
    else if (const auto* v = value.get<float>()) number = *v;
    else return std::nullopt;
    // The upper bound is exclusive because 2^63 is a double but does not fit the signed type,
    // while -2^63 does fit. The test must come before the cast, which is undefined for values out
    // of range.
    if (!std::isfinite(number) || std::trunc(number) != number || number < -9223372036854775808.0 ||
        number >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(number);
}

}  // namespace

std::optional<std::int64_t> integer(const RegistryDictionary& properties, std::string_view key) {
    return integerValue(registryValue(properties, key));
}

// Takes the pointer a lookup returns, so a null one simply reads as absent; list elements can be
// passed by address too.
std::optional<std::int64_t> integerValue(const RegistryValue* value) {
    return value ? exactInteger(*value) : std::nullopt;
}

std::optional<double> floatingPoint(const RegistryDictionary& properties, std::string_view key) {
    const RegistryValue* value = registryValue(properties, key);
    if (value == nullptr) return std::nullopt;
    if (const auto* v = value->get<double>()) return *v;
    if (const auto* v = value->get<float>()) return *v;
    if (const auto* v = value->get<std::int64_t>()) return static_cast<double>(*v);
    if (const auto* v = value->get<std::uint64_t>()) return static_cast<double>(*v);
    if (const auto* v = value->get<bool>()) return *v ? 1.0 : 0.0;
    return std::nullopt;
}

std::optional<std::string> text(const RegistryDictionary& properties, std::string_view key) {
    const RegistryValue* value = registryValue(properties, key);
    if (value == nullptr) return std::nullopt;
    if (const auto* v = value->get<std::string>()) return *v;
    return std::nullopt;
}

std::optional<bool> flag(const RegistryDictionary& properties, std::string_view key) {
    const auto number = floatingPoint(properties, key);
    if (!number) return std::nullopt;
    // Any nonzero number is true, even 0.5, since the value is not narrowed to an integer first.
    return *number != 0;
}

std::optional<std::uint64_t> unsignedInteger(const RegistryValue* value) {
    if (value == nullptr) return std::nullopt;
    // Tried before exactInteger, which would refuse unsigned values above the signed maximum.
    if (const auto* v = value->get<std::uint64_t>()) return *v;
    const auto exact = exactInteger(*value);
    if (!exact || *exact < 0) return std::nullopt;
    return static_cast<std::uint64_t>(*exact);
}

}  // namespace korvel::BatteryProperties
