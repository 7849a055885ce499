#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

using Data = std::vector<std::uint8_t>;

/// Two lower-case hex digits per byte, no separators.
std::string hexString(const Data& data);
/// The bytes as UTF-8 text; none when they are not valid UTF-8.
std::optional<std::string> utf8String(const Data& data);
/// Bytes from pairs of hex digits (either case; a pair may also be a sign and one digit, "+f", as long as the
/// value is not negative); none for empty text, an odd length or any pair that does not read.
std::optional<Data> dataFromHexString(std::string_view text);

/// The integer whose bytes start at `offset`, in machine byte order; none when they do not all lie in the data.
template <std::integral T>
std::optional<T> readInteger(const Data& data, std::ptrdiff_t offset) {
    if (offset < 0 || static_cast<std::size_t>(offset) > data.size() ||
        data.size() - static_cast<std::size_t>(offset) < sizeof(T))
        return std::nullopt;
    T value;
    std::memcpy(&value, data.data() + offset, sizeof(T));
    return value;
}

}  // namespace korvel
