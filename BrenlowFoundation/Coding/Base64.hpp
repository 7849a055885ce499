#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brenlow {

/// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string base64Encoded(const std::vector<std::uint8_t>& bytes);
/// Strict decoding: only the alphabet, a length that is a multiple of 4 and padding at the end; none otherwise.
std::optional<std::vector<std::uint8_t>> base64Decoded(std::string_view text);

}  // namespace brenlow
