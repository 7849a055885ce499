/*
 * Converts byte strings to padded base64 and back, and ties that to JSON. Encoding packs three
 * bytes into a 24-bit group and cuts it into four 6-bit characters; decoding reverses this through
 * a lookup table derived from the same alphabet. decodeBase64 reports bad text by returning false,
 * and from_json turns that into a DecodingError.
 */
#include "KorvelFoundation/Inventory/BinaryData.hpp"

#include <array>
#include <nlohmann/json.hpp>

#include "KorvelFoundation/Coding/DecodingError.hpp"

namespace korvel {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps each possible byte to its 6-bit value, or to -1 outside the alphabet. The padding sign is
// also -1, so the decoder must handle it before the lookup.
constexpr std::array<int, 256> makeReverseAlphabet() {
    std::array<int, 256> table{};
    for (auto& entry : table) entry = -1;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = int(i);
    return table;
}

constexpr std::array<int, 256> kReverseAlphabet = makeReverseAlphabet();

}  // namespace

std::string BinaryData::base64EncodedString() const {
    std::string text;
    // The exact length, since a started group counts in full: 4 bytes give (4 + 2) / 3 * 4 = 8
    // characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The first byte goes highest. The bytes 4D 61 6E (hex) form 0x4D616E, read out six bits
        // at a time as "TWFu".
        const std::uint32_t group =
            (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) text.push_back(kAlphabet[(group >> shift) & 0x3F]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two bytes remain and the missing ones count as zero bits. 4D alone gives "TQ==",
        // 4D 61 gives "TWE=".
        std::uint32_t group = std::uint32_t(bytes[i]) << 16;
        if (rest == 2) group |= std::uint32_t(bytes[i + 1]) << 8;
        text.push_back(kAlphabet[(group >> 18) & 0x3F]);
        text.push_back(kAlphabet[(group >> 12) & 0x3F]);
        text.push_back(rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
        text.push_back('=');
    }
    return text;
}

// Empty text is valid and gives no bytes. The output is cleared first and filled group by group,
// so after a false result it may hold the groups that came before the bad one.
bool BinaryData::decodeBase64(std::string_view text, std::vector<std::uint8_t>& out) {
    out.clear();
    if (text.size() % 4 != 0) return false;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int padding = 0;
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            if (c == '=') {
                // Padding only at the end of the last group, and at most two characters of it.
                if (!last || j < 2) return false;
                ++padding;
                // Shifts in six zero bits, so the real bytes stay at the same places as in a full
                // group.
                group <<= 6;
                continue;
            }
            // A character after padding is refused, as in "TQ=A".
            if (padding > 0) return false;
            // The cast matters where char is signed: a byte above 127 would otherwise be a
            // negative index.
            const int value = kReverseAlphabet[static_cast<unsigned char>(c)];
            if (value < 0) return false;
            group = (group << 6) | std::uint32_t(value);
        }
        out.push_back(std::uint8_t(group >> 16));
        // Each padding character stands for one byte less: "TQ==" yields one byte, "TWE=" two, a
        // full group three.
        if (padding < 2) out.push_back(std::uint8_t(group >> 8));
        if (padding < 1) out.push_back(std::uint8_t(group));
    }
    return true;
}

void to_json(nlohmann::json& json, const BinaryData& data) { json = data.base64EncodedString(); }

void from_json(const nlohmann::json& json, BinaryData& data) {
    if (!json.is_string()) {
        throw DecodingError(DecodingError::Code::typeMismatch, "",
                            std::string("Expected base64 text but found ") + json.type_name() + " instead.");
    }
    // Decodes straight into data.bytes, so its earlier content is gone even when this throws.
    if (!BinaryData::decodeBase64(json.get_ref<const std::string&>(), data.bytes)) {
        throw DecodingError(DecodingError::Code::dataCorrupted, "", "The text is not valid base64.");
    }
}

}  // namespace korvel
