#include "KorvelFoundation/Strings/DataHelpers.hpp"

#include "KorvelFoundation/Strings/UnicodeText.hpp"

namespace korvel {

namespace {
std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}
std::optional<std::uint8_t> readPair(char first, char second) {
    const auto low = hexDigit(second);
    if (!low) return std::nullopt;
    if (first == '+') return static_cast<std::uint8_t>(*low);
    if (first == '-') return *low == 0 ? std::optional<std::uint8_t>(0) : std::nullopt;
    const auto high = hexDigit(first);
    if (!high) return std::nullopt;
    return static_cast<std::uint8_t>(*high * 16 + *low);
}
}  // namespace

std::string hexString(const Data& data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(data.size() * 2);
    for (auto byte : data) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

std::optional<std::string> utf8String(const Data& data) {
    std::string text(data.begin(), data.end());
    if (!decodeUTF8(text)) return std::nullopt;
    return text;
}

std::optional<Data> dataFromHexString(std::string_view text) {
    // Every accepted character is ASCII, so counting bytes counts characters for any text that can succeed.
    if (text.empty() || text.size() % 2 != 0) return std::nullopt;
    Data data;
    data.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto byte = readPair(text[i], text[i + 1]);
        if (!byte) return std::nullopt;
        data.push_back(*byte);
    }
    return data;
}

}  // namespace korvel
