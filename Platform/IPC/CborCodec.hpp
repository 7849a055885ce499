#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::ipc {

/// Deepest nesting of arrays and maps a body may have. The decoder recurses once per level, so an unbounded
/// depth would let a small hostile frame exhaust the stack; our records nest fewer than ten levels.
inline constexpr std::size_t kMaxCborNesting = 128;

/// The CBOR form of a value.
std::vector<std::uint8_t> encodeCbor(const nlohmann::json& value);

/// Appends the CBOR form of `value` to `out`: the same bytes as nlohmann's writer (map keys in the tree's order,
/// each number in its shortest form, floats as single precision when that is exact), written straight into
/// `out`, so that encoding allocates nothing but out's growth.
void appendCbor(const nlohmann::json& value, std::vector<std::uint8_t>& out);

/// Decodes one complete CBOR item filling all of `bytes`. Throws IPCError(malformedFrame) when the bytes are not
/// exactly one well-formed item (trailing bytes, truncation, CBOR tags, nesting deeper than kMaxCborNesting).
nlohmann::json decodeCbor(std::span<const std::uint8_t> bytes);

}  // namespace platform::ipc
