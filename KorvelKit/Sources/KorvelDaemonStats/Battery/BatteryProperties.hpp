#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "KorvelDaemonStats/GPU/RegistryValue.hpp"

namespace korvel::BatteryProperties {

// The kinds the battery's properties are read as; a value of another kind counts as absent.

// A number that converts exactly to a signed 64-bit integer.
std::optional<std::int64_t> integer(const RegistryDictionary& properties, std::string_view key);
std::optional<std::int64_t> integerValue(const RegistryValue* value);
// Any number, as a double.
std::optional<double> floatingPoint(const RegistryDictionary& properties, std::string_view key);
std::optional<std::string> text(const RegistryDictionary& properties, std::string_view key);
// Any number, read as a boolean.
std::optional<bool> flag(const RegistryDictionary& properties, std::string_view key);
// A non-negative integer as an unsigned one (the digit-coded manufacture date).
std::optional<std::uint64_t> unsignedInteger(const RegistryValue* value);

}  // namespace korvel::BatteryProperties
