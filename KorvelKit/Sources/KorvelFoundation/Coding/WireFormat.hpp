#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// Whole messages and files in and out of the keyed form. Parsing failures are DecodingErrors with the code
// dataCorrupted, so a caller handles bad bytes and a bad record alike.
namespace wire {

// Nesting deeper than this is refused before it is built: no record of ours comes close, and the binary
// reader descends recursively, so unbounded input depth would exhaust the stack.
inline constexpr std::size_t kMaximumNestingDepth = 64;

JSON parseJSONText(std::string_view text);
JSON parseCBOR(std::span<const std::uint8_t> bytes);

template <class T>
T decodeJSONText(std::string_view text) {
    return coding::decodeValue<T>(parseJSONText(text));
}

template <class T>
T decodeCBOR(std::span<const std::uint8_t> bytes) {
    return coding::decodeValue<T>(parseCBOR(bytes));
}

template <class T>
std::string encodeJSONText(const T& value) {
    return coding::encodeValue(value).dump();
}

template <class T>
std::vector<std::uint8_t> encodeCBOR(const T& value) {
    return JSON::to_cbor(coding::encodeValue(value));
}

}  // namespace wire
}  // namespace korvel
