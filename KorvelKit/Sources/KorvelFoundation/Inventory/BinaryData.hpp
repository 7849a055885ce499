#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// A byte string in a record (an EDID block, a firmware image). Encoded as standard base64 text with
// padding, which JSON text and CBOR frames both carry; decoding accepts only well-formed base64 and fails
// with dataCorrupted otherwise. Compares byte by byte.
struct BinaryData {
    std::vector<std::uint8_t> bytes;

    friend bool operator==(const BinaryData&, const BinaryData&) = default;

    std::string base64EncodedString() const;
    // False unless the text is padded base64 (length a multiple of 4, no line breaks or blanks).
    static bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out);
};

void to_json(nlohmann::json& json, const BinaryData& data);
void from_json(const nlohmann::json& json, BinaryData& data);

}  // namespace korvel
