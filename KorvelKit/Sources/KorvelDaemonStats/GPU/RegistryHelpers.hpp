#pragma once

#include <cstdint>
#include <optional>

#include "KorvelDaemonStats/GPU/RegistryValue.hpp"

namespace korvel {

// A property value as an unsigned integer: unsigned numbers as they are, signed ones when not negative,
// floating-point ones truncated toward zero when not negative, a flag as 0 or 1. Text, data, maps, lists
// and negative numbers give nothing.
std::optional<std::uint64_t> registryInteger(const RegistryValue* value);

// A property value as a double: any number (a flag as 0 or 1); nothing for text, data, maps and lists.
std::optional<double> registryDouble(const RegistryValue* value);

}  // namespace korvel
